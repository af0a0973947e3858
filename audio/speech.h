#pragma once
// Speech output. No speech engine is present yet, so nothing is spoken.
#include <QString>

namespace audio {

void SpeakOut(int speaker, const QString& text);
QString GetRandomText(int situation);
void ShutSpeechUp();
void ResetSpeechActions();
void WaitForQuiet(); // pumps events until the last sound or speech has ended, at most 4 s

inline constexpr int kQuietWaitMs = 4000;
inline constexpr int ConfirmRemarkOffset = 0;

} // namespace audio
