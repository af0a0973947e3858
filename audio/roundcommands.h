#pragma once
// The end-of-deal commands: the window's four buttons and the four spoken words ("OK",
// "Replay", "Undo", "Details") both run them. Each leaves its request for the end of the deal.

namespace audio {

void RoundScoreCommand1(); // OK: go on
void RoundScoreCommand2(); // Replay after a confirmation; online, Disconnect
void RoundScoreCommand3(); // Undo: back to the deal's last turn
void RoundScoreCommand4(); // Details: the deal's scoring lines; the window stays

} // namespace audio
