#pragma once
// Help requests: every Help button and command ends here with a context number or a topic name.
#include <QString>
#include <QtGlobal>

namespace shell {

// Opens help at the topic: a number (-1 the index, else a context number) or a topic name.
// Returns at once; the help window never holds up the caller.
void ShowHelp(const QString& topic);
inline void ShowHelp(qint32 context) { ShowHelp(QString::number(context)); }

} // namespace shell
