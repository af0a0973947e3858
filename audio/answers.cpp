/*
 * Turns a recognised word into a button press in the open dialog. At most one caption waits at a
 * time, in SpokenWords[1] with SpokenWordCount at 1. A later "OK" looks that caption up again
 * among the current buttons before PressButton acts on it, so a caption the dialog no longer has
 * leads to SayAgain.
 */
#include "audio/answers.h"

#include "audio/roundcommands.h"
#include "audio/spoken.h"
#include "audio/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "table/services.h"

namespace audio {

namespace {

void PressButton(int i)
{
    auto& h = Audio.Listen;
    // The -1 of IsDialogButton arrives here when "OK" follows a caption that is not among the
    // buttons.
    if (i < 0) {
        // The word that waited is no caption of the dialog now open.
        h.SpokenWordCount = 0;
        SayAgain();
        return;
    }
    if (Audio.Voice.VoiceDialogOpen) {
        table::DrawButtonDown(10);
        h.SpokenWordCount = 0;
        switch (i) {
        case 0: RoundScoreCommand1(); break;
        case 1: RoundScoreCommand2(); break;
        case 2: RoundScoreCommand3(); break;
        default: RoundScoreCommand4(); break;
        }
        return;
    }
    // Buttons count from 0 here, while the message box is answered from 1: caption 0 is answer 1.
    shell::AnswerMessageBox(i + 1);
    table::DrawButtonDown(10);
    h.SpokenWordCount = 0;
}

} // namespace

qint16 IsDialogButton(const QString& word)
{
    // Empty slots are skipped, so an empty word matches nothing and gives -1.
    for (int i = 0; i < 4; ++i)
        if (!Audio.Voice.VoiceDialogButtons[i].isEmpty() && Audio.Voice.VoiceDialogButtons[i] == word)
            return qint16(i);
    return -1;
}

int CountDialogButtons()
{
    int n = 0;
    for (const QString& caption : Audio.Voice.VoiceDialogButtons)
        n += !caption.isEmpty();
    return n;
}

void ProcessDialog()
{
    shell::Trap("Speech:ProcessDialog", [] {
        auto& h = Audio.Listen;
        if (h.SpokenWord == "OK" && h.SpokenWordCount == 1) {
            PressButton(IsDialogButton(h.SpokenWords[1]));
        } else if (h.SpokenWord == "Forget") {
            table::DrawButtonDown(10);
            h.SpokenWordCount = 0;
        } else if (h.SpokenWordCount == 0) {
            const qint16 i = IsDialogButton(h.SpokenWord);
            // Only the caption said alone counts.
            if (i >= 0 && h.SpokenWord.compare(h.SpokenPhrase, Qt::CaseInsensitive) == 0) {
                if (CountDialogButtons() == 1) {
                    PressButton(i);
                } else {
                    // With several buttons the caption is only stored and shown; ProcessDialog
                    // presses it when the next word is "OK".
                    h.SpokenWordCount = 1;
                    h.SpokenWords[1] = h.SpokenWord;
                    ShowSoFar(1);
                }
            } else {
                SayAgain();
            }
        } else {
            SayAgain();
        }
        if (h.SpokenWordCount == 1)
            h.SpeechInputState = kComplete;
    });
}

} // namespace audio
