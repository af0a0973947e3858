#pragma once
// The one road to the speakers: every spoken line and every effect goes through SoundPlay,
// which waits until the sound before it is over and then starts the new one without waiting.
#include "audio/comments.h"
#include "audio/engines.h"
#include "audio/settings.h"

#include <QString>

namespace audio {

void SpeakOut(int speaker, const QString& text);
void WSSpeak(int speaker, const QString& text);
void MS4Speak(int speaker, const QString& text);
void MS5Speak(int speaker, const QString& text);
void SoundPlay(int kind, int speaker, const QString& text);
void WaitForQuiet(); // pumps events until the last sound or speech has ended, at most 4 s
bool IsMS4Speaking();
void ShutSpeechUp();

// The engines' own notices, on the UI thread.
void WSSpeechEnded();          // the word library has finished an utterance
void TTS4_AudioStart();
void TTS4_AudioStop();
void TTS5_StartStream(int voice);
void TTS5_EndStream(int voice);

// A line as the voice pair gets it: wrapped in the speaker's pitch, every element closed.
QString VoicePairMarkup(int pitch, const QString& text);

inline constexpr int kQuietWaitMs = 4000;

} // namespace audio
