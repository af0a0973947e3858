#pragma once
// The online commands of the menus and the toolbar.

namespace online {

void ClickOnlineDirectConnect(); // wait for a partner as host
void ClickOnlineDirectGuest();   // join a host as guest
void ClickOnlineFind();          // the partner finder
void ClickOnlineStatus();        // the link's state
void ClickOnlinePrefs();         // align the rule variations with the partner
void ClickOnlineDisconnect();    // leave the online game
// Plays the person's side of an online game until called again with false.

} // namespace online
