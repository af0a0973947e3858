#pragma once
// Speech output. No speech engine is present yet, so nothing is spoken.
#include <QString>

namespace audio {

void SpeakOut(int speaker, const QString& text);
QString GetRandomText(int situation);
void ShutSpeechUp();
void ResetSpeechActions();
void WaitForQuiet(); // pumps events until the last sound or speech has ended, at most 4 s
void CheckWSEngineClosed(); // closes the word library when it is open
// The player's speech settings. They belong to the speech engines, none of which is present
// yet: with no engine there is nothing to read or write.
void ReadSpeechRegistry();
void WriteSpeechRegistry();
// Listening for spoken commands; there is no recogniser yet to start.
void InitListen(int mode);
// Which speech engines the machine has. None of the three is present yet: no engine is chosen.
void CheckEngines();
// Whether spoken commands can be recognised. There is no recogniser yet: not available.
void CheckSpeechRec();

inline constexpr int kQuietWaitMs = 4000;
inline constexpr int ConfirmRemarkOffset = 0;

} // namespace audio
