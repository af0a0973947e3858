#include "scores/details.h"

#include "game/cards.h"
#include "game/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"

namespace scores {

namespace {

constexpr char kLineBreak[] = "\n";

// One side's lines. The trick number counts the scoring entries of both sides, so it is the
// trick's place among the tricks that scored; each side's numbers skip the other side's tricks.
QString SideLines(qint16 side)
{
    const auto& d = game::Deal;
    QString text;
    int trick = 0;
    bool any = false;
    for (int i = 1; i <= d.ScoreEntryCount && i <= game::kRoundDetails; ++i) {
        const game::ScoreEntry& e = d.RoundDetails[i];
        if (e.Text == "Trick")
            ++trick;
        if (e.Side != side)
            continue;
        any = true;
        // A beaten card of the winner's suit is named by its value alone.
        const QString beaten = game::Suitof(e.LoseCard) == game::Suitof(e.WinCard) ? game::DescribeValue(e.LoseCard)
                                                                                  : game::DescribeCard(e.LoseCard);
        text += kLineBreak + QString("    ") + QString::number(e.Points) + " for " + game::DescribeCard(e.WinCard)
                + " over " + beaten + " (Trick " + QString::number(trick) + ")";
    }
    if (!any)
        text += kLineBreak + QString("    No points");
    return text;
}

} // namespace

QString RoundDetailsText()
{
    const auto& d = game::Deal;
    if (d.ScoreEntryCount < 1)
        return "No points scored yet.";
    return "Opponent (" + QString::number(d.OpponentRoundPoints) + " points) :" + SideLines(game::kComputer)
           + kLineBreak + kLineBreak + "Player (" + QString::number(d.PlayerRoundPoints) + " pts) :"
           + SideLines(game::kPerson);
}

void ShowRoundDetails()
{
    shell::Trap("Scoring:ShowRoundDetails", [] {
        const QString text = RoundDetailsText();
        shell::App.DialogSpeechVoice = 0;
        shell::App.DialogSpeechText = "Points details";
        shell::ShowMessage(text, 1, "OK", "", "", "", 1,
                           "Points Scored In Round " + QString::number(game::Deal.RoundNumber));
    });
}

} // namespace scores
