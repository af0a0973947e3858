#include "shell/warning.h"

#include "audio/speech.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "strategy/state.h"
#include "table/services.h"

namespace shell {

QString ErrorText(qint16 code)
{
    switch (code) {
    case 1: return "Wait for your turn.";
    case 2: return "Play a card.";
    case 3: return "No more cards.";
    case 11: return "You cannot play from a concealed box.";
    case 12: return "You cannot lead from the box.";
    case 13: return "You can follow from your main hand.";
    case 15: return "You must follow suit.";
    default: return QString();
    }
}

void ErrorMessage(qint16 code)
{
    Trap("General:ErrorMessage", [=] {
        auto& d = game::Deal;
        if (strategy::Auto.AutoPlayStopping)
            return;
        if (code == 0) {
            if (!d.StatusNoticeText.isEmpty()) {
                qint16 shown = d.StatusDisplayCode;
                game::ShowStatusDisplay(shown);
            }
            d.LastErrorCode = 0;
            return;
        }
        const QString text = ErrorText(code);
        if (code != d.LastErrorCode)
            SoundBell();
        d.StatusNoticeText = text;
        d.LastErrorCode = code;
        if (prefs::Prefs.DisplayErrorBox) {
            ShowMessage(text, 1, "OK", "Assist", "", "", 1, "You Can't Do That");
        } else {
            table::DrawButtonDown(11);
            audio::SpeakOut(0, text);
        }
    }, code);
}

} // namespace shell
