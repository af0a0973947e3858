// Who starts each game and each deal, the announcement of the starter and the start button.
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/services.h"
#include "cards/state.h"
#include "cards/stock.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/services.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QFile>
#include <QTextStream>

namespace game {

qint16 WhoStartsGame(qint16 gameNumber)
{
    return shell::Trap("Gamectrl:WhoStartsGame", [=]() -> qint16 {
        qint16 side;
        // Online both copies must name the same leader: each keeps its own records, so only the
        // alternation by game number holds for both.
        if (prefs::Prefs.LoserStarts && gameNumber > 1 && !online::Link.OnlineConnected) {
            // A missing or unreadable record counts as empty: the person starts.
            side = kPerson;
            QFile file(GameRecordFile());
            if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream in(&file);
                while (!in.atEnd()) {
                    const QStringList f = in.readLine().split(',');
                    if (f.size() < 6)
                        continue;
                    if (f[0].trimmed().toInt() == -1 && f[1].trimmed().toDouble() == -1)
                        break;
                    const bool personWon = f[4].trimmed().toInt() > f[5].trimmed().toInt();
                    side = personWon ? kComputer : kPerson;
                }
            }
        } else {
            side = gameNumber % 2 == 1 ? kPerson : kComputer;
        }
        if (online::Link.GameLink.OnlineRole == 1 && online::Link.OnlineConnected)
            side = side == kPerson ? kComputer : kPerson;
        return side;
    }, gameNumber);
}

void StartRound(bool flag)
{
    shell::Trap("Gamectrl:StartRound", [] {
        ActionScope action;
        Deal.RedealSameCards = 0;
        NewDeal();
    }, flag);
}

void ShowStarter(qint16 side)
{
    shell::Trap("Gamectrl:ShowStarter", [=] {
        auto& d = Deal;
        const auto& p = prefs::Prefs;
        // Nobody is told who starts a deal that is being left.
        if (online::Link.GameLink.DeferredDrop[0] || window::Main.StartHiddenMode || shell::LeaveHurries())
            return;
        QString open, close;
        if (audio::Audio.SpeechCurrent.Engine == 2) {
            open = "\\emp\\";
        } else if (audio::Audio.SpeechCurrent.Engine == 3) {
            open = "<emph>";
            close = "</emph>";
        }
        // Numbers keep the blank that the number-to-text conversion puts before them.
        if (d.RoundNumber == 1)
            d.StarterText = "Game " + open + " " + QString::number(d.GameNumber) + " " + close;
        else
            d.StarterText = "Round " + open + " " + QString::number(d.RoundNumber) + " " + close;
        shell::App.DialogSpeechText = audio::GetRandomText(side == kComputer ? 18 : 19);
        shell::App.DialogSpeechVoice = 1;
        if (p.NoStartReminder)
            audio::SpeakOut(1, shell::App.DialogSpeechText);
        if (strategy::Auto.AutoPlayActive)
            return;
        if (!d.FinishDealQuickly && !p.NoStartReminder) {
            const QString name = side == kComputer ? "You" : "Opponent";
            QString reason = " dealt.";
            if (d.GameNumber > 1 && (!p.NewGameDealCut || (!d.RedealSameCards && !d.DealtAfterCut))) {
                if (p.LoserStarts)
                    reason = d.RoundNumber == 1 ? " won the previous game" : " won the previous round";
                else
                    reason = d.RoundNumber == 1 ? " led to the previous game" : " led to the previous round";
            }
            const QString text = name + reason + "\n\n"
                                 + (side == kComputer ? "Opponent's turn to start." : "Your turn to start.");
            const QString caption = "Game " + QString::number(d.GameNumber) + " - Round " + QString::number(d.RoundNumber);
            shell::ShowMessage(text, 5, "OK", "", "", "", 1, caption);
        }
        shell::WaitForSilence();
    }, side);
}

void ClickButtonToStart()
{
    shell::Trap("Gamectrl:ClickButtonToStart", [] {
        ActionScope action;
        auto& d = Deal;
        d.MustWait = -1;
        table::Services.WaitingForStart = 0;
        if (d.StartButtonWait) {
            table::RedrawStatusBar(true);
            d.MustWait = 0;
            return;
        }
        // When automatic play presses the button itself, it keeps the menus, the pointer and
        // the status bar as its own run has them.
        if (!strategy::Auto.AutoPlayPointerFollow) {
            shell::Knock(Neighbours.StartMenusEnabled, true);
            if (!strategy::Auto.AutoPlayActive) {
                // Just above the pressed button, off the status bar, so that no button lights up
                // under the pointer while the deal goes on.
                const auto& t = table::Services;
                table::MovePointerTo(t.StatusBar.Left + t.ButtonsLeft + (6 * t.ButtonSize + 10) / 2.0,
                                     t.StatusBar.Top - t.ButtonSize);
            }
            table::ClearStatusBar();
            if (prefs::Prefs.StatusScores)
                scores::CheckScoremasts();
            table::ShowButtons(0);
        }
        d.StartButtonDeal = -1;
        d.NewDealRequested = -1;
        StartRound(false);
        d.MustWait = 0;
        d.NewDealRequested = 0;
    });
}

void ShowStartButton(bool movePointer)
{
    shell::Trap("Layout:ShowStartButton", [=] {
        auto& d = Deal;
        auto& t = table::Services;
        const auto& p = prefs::Prefs;
        shell::Knock(Neighbours.StartMenusEnabled, false);
        d.WhoseTurn = 0;
        d.StockPosition = -1;
        shell::SetMousePointer(96);
        d.StatusText.clear();
        if (!d.StartButtonWait)
            ShowStatus(16);
        t.WaitingForStart = -1;
        table::DrawButtonUp(998);
        // The pointer and the spoken prompt come once per player, and never over the
        // Preferences window.
        if (movePointer && !shell::Knock(Neighbours.ConfigVisible) && table::MainVisible() && t.StartPointerMoved != -1) {
            window::AutoMouseToStart();
            audio::SpeakOut(0, audio::GetRandomText(3));
            t.StartPointerMoved = -1;
        }
        // The stock waits on the side of whoever leads the coming deal; the cut keeps it where
        // the cut needs it.
        if (!p.NewGameDealCut) {
            const auto& cs = cards::Services;
            const int drawnWidth = cs.CardWidth - 1;
            const double x = t.Table.Left + table::IntDiv(table::RoundEven(t.Table.Width - drawnWidth), 2);
            const double y = WhoStartsRound(d.RoundNumber) == kPerson
                                 ? t.Table.Top + 10
                                 : t.Table.Top + t.Table.Height - cs.CardHeight - 10;
            if (!p.QuickDeal && !p.NoAnimation)
                cards::SlideDeckBox(x, y);
            else
                cards::SetDeckBoxPlace(x, y);
        }
    }, movePointer);
}

} // namespace game
