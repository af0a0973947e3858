#pragma once
// The online preferences of the player.

namespace online {

void OnlineOptionsRead();
void OnlineOptionsSave();
// The player's online options from the player's section.
void ReadOnlineOptions();

} // namespace online
