#pragma once
// Spoken commands at the table: the words heard are classed, collected into a command, checked
// against the game and the person's hand after every word, shown on the status bar, and carried
// out through the same routines as the mouse and the menus.
#include <QString>
#include <QtGlobal>

namespace audio {

void ProcessWord();
qint16 WhatTypeIsIt(const QString& word);
bool IsExpected(qint16 wordClass);
bool ValidSoFar();
void ConstructCommands();
bool CardExistOK();
void ShowSoFar(int mode);   // 1 words accepted, 2 command being carried out, 3 last word rejected
bool ExecuteSpeechAction();
int ConvertSpokenCard(const QString& rankWord, const QString& suitWord);
int WhatSuitSpoken(const QString& word);
int WhatRankSpoken(const QString& word);
void SayAgain();
void ResetSpeechActions();

// The page of the Preferences window that "Preferences" opens: the Microphone page.
inline constexpr int kMicrophonePage = 19;
// How long a command stays on the status bar, in the look of one being carried out.
inline constexpr int kSpokenCommandShowMs = 500;

} // namespace audio
