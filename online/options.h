#pragma once
// The online preferences of the player.

namespace online {

void OnlineOptionsRead();
void OnlineOptionsSave();

} // namespace online
