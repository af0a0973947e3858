#pragma once
// The life of the link to the online partner.

namespace online {

// Ends online play; announce shows "You are no longer online.".
void IPLinkDisconnect(bool announce);
// Closes the sockets of the game link.
void IPClose();
// Withdraws from the partner finder.
void FTPClose();

} // namespace online
