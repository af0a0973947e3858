#pragma once
// What the preference store asks of online play before online play lands: the rule-variation
// masks it exchanges, and the online preferences' reader and writer.
#include <QtGlobal>

namespace online {

void OnlineOptionsRead();
void OnlineOptionsSave();
void IPClose();

} // namespace online
