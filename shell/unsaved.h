#pragma once
// The person's scoreboard and game kept when a session ends or is set aside, and what could not
// be kept named for the person.
#include <QString>
#include <QStringList>

namespace shell {

// The person's scoreboard and game saved on the way out, before a sleep or before a switch of
// players. A folder that cannot be written is no fault of the program: what could not be saved is
// added to unsaved (once each) for TellUnsaved, never sent to the error report, whose second fault
// would end the program in the close's place.
void SaveScoreboardAtEnd(const QString& player, QStringList& unsaved);
void SaveGameAtEnd(const QString& player, QStringList& unsaved);
// Names for the person what the end could not save, and where; nothing when all was saved.
// Without a person to answer (a close from outside) it is only logged.
// outcome, when given, closes the box with what became of the action that needed the saves.
void TellUnsaved(const QStringList& unsaved, bool personThere, const QString& outcome = {});

} // namespace shell
