#pragma once
// What the preference store asks of online play before online play lands: the rule-variation
// masks it exchanges, and the online preferences' reader and writer.
#include <QtGlobal>

namespace online {

// The masks of online play (to join its state when that lands).
struct MaskState {
    qint32 OnlinePrefsWorking = 0; // the mask this side offers
    qint32 OnlinePrefsPeer = 0;    // the mask the partner offered
    // Element 0 the agreed mask; element 1 the mask of the offline preferences
    // ("OfflinePrefsCode" elsewhere).
    qint32 OnlinePrefsAgreed[2] = {};
};

extern MaskState Masks;

void OnlineOptionsRead();
void OnlineOptionsSave();
void IPClose();

} // namespace online
