#include "shell/warning.h"

#include "audio/speech.h"
#include "audio/state.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/services.h"

namespace shell {
namespace {

struct Warning {
    qint16 code;
    const char* shown;
    const char* spoken;
};

// Every warning but "wait for your turn" offers the Assist button.
constexpr Warning kWarnings[] = {
    {1, "Wait for your turn.", "Please wait for your turn."},
    {2, "Play a card.", "You must play a card."},
    {3, "No more cards.", "No more cards."},
    {10, "You cannot alter the box.", "Take a card."},
    {11, "You cannot play from a concealed box.", "Dee select cards first."},
    {12, "You cannot lead from the box.", "Too many cards."},
    {13, "You can follow from your main hand.", "You must trump."},
    {15, "You must follow suit.", "You must follow suit."},
    {18, "Double-click right button to discard.", "Double-click right button to discard."},
    {121, "Cannot meld more than eight cards.", "Too many cards."},
};

const Warning* FindWarning(qint16 code)
{
    for (const Warning& w : kWarnings)
        if (w.code == code)
            return &w;
    return nullptr;
}

} // namespace

QString ErrorText(qint16 code)
{
    const Warning* w = FindWarning(code);
    return w ? QString::fromUtf8(w->shown) : QString();
}

QString ErrorSpeak(qint16 code)
{
    return Trap("Message:ErrorSpeak", [=] {
        const Warning* w = FindWarning(code);
        return w ? QString::fromUtf8(w->spoken) : QString();
    }, code);
}

void ErrorMessage(qint16 code)
{
    Trap("Message:ErrorMessage", [=] {
        auto& d = game::Deal;
        const auto& a = strategy::Auto;
        if (a.AutoPlayStopping && a.AutoPlayActive)
            return;
        if (code == 0) {
            // A spoken command's move clears no notice: the person asked by voice and still
            // needs to read why the last try was refused.
            if (!d.StatusNoticeText.isEmpty() && !audio::Audio.Voice.SpokenPlayActive) {
                qint16 shown = d.StatusDisplayCode;
                game::ShowStatusDisplay(shown);
                d.StatusNoticeText.clear();
            }
            d.LastWarningCode = 0;
            return;
        }
        if (!FindWarning(code))
            return;
        if (code != d.LastWarningCode)
            SoundBell();
        if (audio::Audio.SpeechCurrent.Mode < 1) {
            App.DialogSpeechText.clear();
        } else {
            App.DialogSpeechVoice = 0;
            App.DialogSpeechText = ErrorSpeak(code);
        }
        d.StatusNoticeText = ErrorText(code);
        const QString second = code == 1 ? QString() : QString("Assist");
        d.LastWarningCode = code;
        if (prefs::Prefs.DisplayErrorBox) {
            const qint16 pressed = ShowMessage(d.StatusNoticeText, 2, "OK", second, "", "", 1, kWarningCaption);
            // A box that was not shown (another one open, the tutorial) left its line unspoken:
            // it must not be said by the next box instead.
            App.DialogSpeechText.clear();
            if (!second.isEmpty() && pressed == 2)
                ShowWizard();
            d.StatusNoticeText.clear();
        } else {
            table::DrawButtonDown(11);
            audio::SpeakOut(0, App.DialogSpeechText);
            // Spoken now; left set, the next box would say it again.
            App.DialogSpeechText.clear();
        }
    }, code);
}

void ShowWizard()
{
    Trap("Message:ShowWizard", [] {
        QString text = "No action required at this time";
        QString caption = "Explaining - ";
        if (game::Deal.PlayStatus == 3) {
            text = "Play a card from your hand by right-clicking on it.";
            caption += "Your Turn To Play";
        }
        App.DialogSpeechVoice = 0;
        App.DialogSpeechText = "These are your options";
        ShowMessage(text, 1, "OK", "", "", "", 1, caption);
        App.DialogSpeechText.clear();
    });
}

} // namespace shell
