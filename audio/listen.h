#pragma once
// Listening for spoken commands: whether recognition can run here, starting and stopping it
// with the shipped or the player's grammar, and handing each word heard to the table commands
// or to the open dialog through the hidden window's one-shot triggers.
#include <QString>

namespace audio {

// Which trigger of the hidden window carries a word over.
inline constexpr int kMainListenTrigger = 1;
inline constexpr int kDialogListenTrigger = 2;
inline constexpr int kDialogListen2Trigger = 3;

inline constexpr char kShippedGrammar[] = "corvgram.xml";
inline constexpr char kShippedWordList[] = "corvspch.txt";
// What the Microphone page says while recognition cannot run on this machine.
inline constexpr char kRecognitionUnavailable[] = "Speech Recognition is not activated on your system.";

bool CheckSRInstalled();
void CheckSpeechRec();
void InitListen(int mode);   // 1 check and start, 2 start when enabled and available
void ResetSpeechRec();
// The recogniser heard a phrase: its value (the spoken word) and its text.
void RecoContext_Recognition(const QString& word, const QString& phrase);
void MainListenTrigger_Timer();
void DialogListenTrigger_Timer();   // also the second dialog trigger's tick
// The player's own copy of a shipped speech file: "<player>_<file>" in the data folder.
QString PersonalSpeechFile(const QString& shipped);

} // namespace audio
