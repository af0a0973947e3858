/*
 * Turns the state of the game into what the person reads on screen: a one-line status text and a
 * panel of rules or scoring notes. A change of play status picks a text code, the code becomes
 * words according to the preferences and automatic play, and the words are drawn when they differ
 * from those shown. The two panel methods share a pair of flags in Deal that tell which panel is
 * up.
 */
#include "game/status.h"

#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/services.h"

namespace game {

// The code is stored first, so it holds in automatic play too, where turn, menu, warning and text
// are left alone. Codes other than kPersonTakes and kPersonPlays are stored and do nothing more.
void SetPlayStatus(qint16 code)
{
    shell::Trap("Gamectrl:SetPlayStatus", [=] {
        auto& d = Deal;
        d.PlayStatus = code;
        if (strategy::Auto.AutoPlayActive)
            return;
        if (code == kPersonTakes) {
            d.WhoseTurn = kPerson;
            shell::Knock(Neighbours.EnableSwapCardsMenu, true);
            shell::ErrorMessage(0);
        } else if (code == kPersonPlays) {
            shell::ErrorMessage(0);
            table::Services.PlayerArea.Enabled = -1;
            qint16 text = 5;
            // A meld needs three cards, so 2 selected cards give text 7 and 3 give text 9.
            if (d.MeldSelectCount == 1 || d.MeldSelectCount == 2)
                text = 7;
            else if (d.MeldSelectCount > 2)
                text = 9;
            ShowStatusDisplay(text);
        }
    }, code);
}

// The tests run in order of precedence: a leave under way, automatic play, the preferences that
// blank the bar, then the plain texts. An empty result means there is nothing to show.
QString StatusTextFor(qint16& code)
{
    const auto& d = Deal;
    const auto& a = strategy::Auto;
    const auto& p = prefs::Prefs;
    const auto& end = online::Link.SessionEnd;
    if (end.Cause == online::EndCause::PersonLeaves && !end.Carried && !p.NoStatus && !p.StatusScores)
        return kLeavingOnlineText;
    // Code 15 passes this block by, so that the end of automatic play gets its own text. NoStatus
    // is not tested here and so does not blank the automatic view; StatusScores does.
    if (a.AutoPlayActive && code != 15 && !p.StatusScores) {
        const QString m = a.TutorialActive ? QStringLiteral("Tutorial")
                          : a.AutoPlayMode ? QStringLiteral("AutoPlay")
                                           : QStringLiteral("AutoStep");
        switch (code) {
        case 1: return m + ": Stopped";
        case 3: return m + ": Dealing...";
        case 1001: return m + ": Starting...";
        case 1002:
            if (d.PausedTrickWinner == kPerson)
                return m + " Paused: (Player Wins Trick)";
            if (d.PausedTrickWinner != 0)
                return m + " Paused: (Opponent Wins Trick)";
            return m + (d.WhoseTurn == kPerson ? " Paused: (Player's Turn)" : " Paused: (Opponent's Turn)");
        default: break;
        }
        // While DealPending is set no turn is named, and of the codes left only 39 has a text.
        if (d.DealPending) {
            if (code == 39)
                return m + (WhoStartsRound(d.RoundNumber) == kComputer ? ": Waiting for OK to deal..." : ": Waiting for deal...");
            return QString();
        }
        // The turn is shown after every move: whole literal texts cost no building.
        auto pick = [&](const QString& tutorial, const QString& autoPlay, const QString& autoStep) {
            return a.TutorialActive ? tutorial : a.AutoPlayMode ? autoPlay : autoStep;
        };
        // Codes without a text of their own give way to the turn: code 10 on the computer's turn
        // comes back as 902.
        if (d.WhoseTurn == kPerson) {
            code = 901;
            return pick(QStringLiteral("Tutorial: Player's Turn"), QStringLiteral("AutoPlay: Player's Turn"),
                        QStringLiteral("AutoStep: Player's Turn"));
        }
        code = 902;
        return pick(QStringLiteral("Tutorial: Opponent's Turn"), QStringLiteral("AutoPlay: Opponent's Turn"),
                    QStringLiteral("AutoStep: Opponent's Turn"));
    }
    // Code 16 gets through, so the start prompt shows even where the other texts are turned off.
    if ((p.NoStatus || p.StatusScores) && code != 16)
        return QString();
    switch (code) {
    case 1: return "Setting up game...";
    case 2: return "Shuffling...";
    case 21: return "Cutting for deal...";
    case 3: return "Dealing...";
    case 39: return WhoStartsRound(d.RoundNumber) == kComputer ? "Waiting for OK to deal..." : "Waiting for deal...";
    case 5: return "Play a card.";
    case 7: return "Select at least three cards to meld.";
    case 9: return "Click on the table to play the meld.";
    case 10: return online::Link.OnlineConnected ? "Waiting for online opponent..." : "Opponent is thinking...";
    case 11: return "End of round.";
    case 12: return "End of game.";
    case 13: return "Ready to start.";
    case 15: return "End of AutoPlay.";
    case 16: return "  <--- Press button to start";
    default: return QString();
    }
}

void ShowStatusDisplay(qint16& code)
{
    // The lambda takes code by reference, so a change to 901 or 902 reaches the caller and is also
    // what StatusDisplayCode keeps.
    shell::Trap("Gamectrl:ShowStatusDisplay", [&] {
        auto& d = Deal;
        const QString t = StatusTextFor(code);
        // A notice forces a redraw even when the status text is the same, because the notice is
        // cleared here.
        if (!d.StatusNoticeText.isEmpty() || t != d.StatusText) {
            d.StatusNoticeText.clear();
            d.StatusText = t;
            if (code != 16)
                table::DrawButtonDown(10);
            else
                table::PrintOnStatusBar(t, table::Services.ButtonsRight, 2);
        }
        d.StatusDisplayCode = t.isEmpty() ? 0 : code;
        table::RefreshStatusBar();
    }, code);
}

// Draws again the kind of panel that is up, so scoring notes stay scoring notes. With no panel up
// and no rules in force it turns to the scoring panel as well.
void ShowRules()
{
    shell::Trap("Gamectrl:ShowRules", [] {
        auto& d = Deal;
        const bool visible = d.RulesPanelVisible != 0;
        // ScorePanelShown counts only together with a visible panel.
        if ((d.ScorePanelShown && visible) || (!RulesActive() && !visible)) {
            ShowScorePanel();
            return;
        }
        if ((RulesActive() || ScoresActive()) && !prefs::Prefs.NoRulesPanel) {
            table::DrawRulesPanel("Rules", RulesPanelLines(false));
            d.RulesPanelVisible = -1;
            d.ScorePanelShown = 0;
        } else {
            table::HideRulesPanel();
            d.RulesPanelVisible = 0;
        }
    });
}

void ShowScorePanel()
{
    shell::Trap("Gamectrl:ShowScorePanel", [] {
        auto& d = Deal;
        // Either kind of variation is enough to draw the panel; otherwise, or with NoRulesPanel
        // set, the panel and both flags go together.
        if ((ScoresActive() || RulesActive()) && !prefs::Prefs.NoRulesPanel) {
            table::DrawRulesPanel("Scoring", RulesPanelLines(true));
            d.RulesPanelVisible = -1;
            d.ScorePanelShown = -1;
        } else {
            table::HideRulesPanel();
            d.RulesPanelVisible = 0;
            d.ScorePanelShown = 0;
        }
    });
}

} // namespace game
