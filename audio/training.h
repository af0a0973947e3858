#pragma once
// The player's own copies of the recognition grammar and of the training word list: made from
// the shipped files and opened for editing, or removed after a confirmation; and the training
// command, which this recogniser does not offer.
#include <QString>

namespace audio {

void SpeechGramEdit();
void SpeechTrainEdit();
void SpeechGramReset();
void SpeechTrainReset();
void SAPI5Train();

} // namespace audio
