#include "strategy/tutorial.h"

#include "game/cards.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/door.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/apbuttons.h"

namespace strategy {

namespace {

const QString kLineBreak = QStringLiteral("\n"); // the main window's LineBreak
const QString kProgram = QStringLiteral("Corvane Duel");
constexpr int kMaxQueuedRuleNotes = 3;
constexpr int kTrackFlushAt = 4;     // more entries than this wait: the panel shows them first
constexpr int kLastTrackEntry = kScenarioRecords - 1;
constexpr int kLastOperationNote = 21;

// The tutorial's Stop: the Stop control of automatic play.
void PressStop()
{
    table::ProcessAPButton(3, 1);
}

void FillRuleNotes()
{
    auto& n = Auto.RuleNotes;
    if (!n[1].isEmpty())
        return;
    n[1] = "Non-dealer always leads to the first trick.";
    n[2] = "The trick winner will take the visible stock card.";
    n[3] = "The first upturned card on the stock denotes the trump suit.";
    n[4] = "Players must follow suit if they are able to.";
    n[5] = "Both players have seen the upturned stock card.";
    n[6] = "The other player does not see the second card taken.";
    n[7] = "If you cannot follow suit, you may trump or discard.";
    n[8] = "In phase two there are no more stock cards to take.";
    n[9] = "Each trick won in phase two scores one point.";
    n[10] = "Trick points are added to the scores at the end of the round.";
    n[11] = "If both players reach the goal, the goal is extended by 10 points.";
    n[12] = "The goal to win the game is 50 points.";
}

void FillOperationNotes()
{
    auto& n = Auto.OperationNotes;
    if (!n[1].isEmpty())
        return;
    n[1] = "The main window represents the table with a centered mat.";
    n[2] = "The stock and the players' cards are shown on the table.";
    n[3] = "The tricks are played and saved on the mat.";
    n[4] = "The panel on the right of the window is the scoresheet.";
    n[5] = "The top of the scoresheet will show the completed round totals.";
    n[6] = "The bottom is used to display running trick point totals.";
    n[7] = "You use the mouse to play each card.";
    n[8] = "To play a card, you click on it with the right mouse button.";
    n[9] = "The stock cards are moved automatically at the end of each trick.";
    n[10] = "You may prefer drag-and-drop mouse operation.";
    n[11] = "To drag-and-drop, click down on a card and drag it to the mat.";
    n[12] = "When the card is in position, release the mouse.";
    n[13] = "This tutorial is being played with the standard rules.";
    n[14] = "Corvane Duel has a few rule and scoring variations.";
    n[15] = "These are available via Preferences under the Edit menu.";
    n[16] = "There are normally buttons in the center status bar.";
    n[17] = "(These are currently covered by the \"Tutorial Mode\" indicator.)";
    n[18] = "The buttons include facilities for hints and hand organization.";
    n[19] = "This concludes the operational notes.";
    n[20] = "Continue the tutorial to follow more of the action.";
    n[21] = "Stop and restart if you want to walk through these notes again.";
}

bool PanelShown()
{
    return Auto.TutorialUnderbarMode > 0;
}

void ShowLabels()
{
    shell::Knock(game::Neighbours.ShowTutorialLabels);
}

} // namespace

void ShowBriefOverview()
{
    shell::Trap("Autoplay:ShowBriefOverview", [] {
        const QStringList lines = {
            "Before we start, let's review the basics...",
            "",
            kProgram + " is a game of taking tricks, of which each round is",
            "comprised of two phases.",
            "",
            "In Phase 1, the following cycle is repeated until the stock is exhausted:",
            "  1. The players play one card each as a trick",
            "  2. The winner of the trick takes the top card from the stock",
            "  3. The loser takes the next card from the stock",
            "",
            "In Phase 2, the remaining cards in hand are played off as tricks.",
            "",
            "Points are accumulated for winning tricks in phase 2."};
        const qint16 answer =
            shell::ShowMessage(lines.join(kLineBreak), 5, "Help", "Stop", "Next >>", "", 3, kProgram + " Tutorial");
        Auto.BriefOverviewShown = -1;
        if (answer == 2)
            PressStop();
        else
            shell::Knock(game::Neighbours.TryTutorialUnderbar);
    });
}

void AddRuleNote(int index)
{
    shell::Trap("Autoplay:AddRuleNote", [index] {
        auto& a = Auto;
        FillRuleNotes();
        if (index < 0 || index > 15)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        if (index == 0) {
            for (int i = 1; i <= 15; ++i)
                a.RuleNoteShown[i] = 0;
            return;
        }
        // Each note once a tutorial, three at a time: a note refused now is queued later.
        if (a.RuleNoteCount >= kMaxQueuedRuleNotes || a.RuleNoteShown[index])
            return;
        if (!a.PendingRuleNotes.isEmpty())
            a.PendingRuleNotes += kLineBreak;
        a.PendingRuleNotes += a.RuleNotes[index];
        a.RuleNoteShown[index] = -1;
        ++a.RuleNoteCount;
    }, index);
}

QString AddOperationNotes(int count)
{
    return shell::Trap("Autoplay:AddOperationNotes", [count]() -> QString {
        auto& a = Auto;
        FillOperationNotes();
        qint16& stage = a.OperationNoteShown[0];
        if (count == 0) {
            for (qint16& shown : a.OperationNoteShown)
                shown = 0;
            return {};
        }
        if (stage == 0 && PanelShown()) {
            stage = 1;
            return QStringLiteral("NOTE: When there are no pending rule notes for the play on the left,")
                   + " this panel will show notes (in blue) regarding" + " the Corvane Duel user interface.";
        }
        if (stage == 1 && a.OperationNoteShown[19] && !a.TutorialSkipAhead) {
            stage = 2;
            return QStringLiteral("As an alternative to pressing \"Next >>\" at each step, you may press Shift and "
                                  "\"Next >>\" to advance more rapidly.  ")
                   + "The action will pause at the next unseen Rule Note, " + "or at the end of the round.";
        }
        QStringList notes;
        for (int i = 1; i <= kLastOperationNote && notes.size() < count; ++i) {
            if (a.OperationNoteShown[i])
                continue;
            a.OperationNoteShown[i] = -1;
            notes << a.OperationNotes[i];
        }
        return notes.join(kLineBreak);
    }, count);
}

void AddScenarioTrack(qint16 side, qint16 what)
{
    shell::Trap("Autoplay:AddScenarioTrack", [side, what] {
        auto& a = Auto;
        if (a.TutorialActive != -1)
            return;
        if (a.ScenarioTrackCount > kTrackFlushAt && PanelShown())
            DescribeScenarioTrack(1);
        // A track not shown for long (automatic play stopping) keeps its newest entries.
        if (a.ScenarioTrackCount >= kLastTrackEntry) {
            for (int i = 1; i < kLastTrackEntry; ++i)
                a.ScenarioTrack[i] = a.ScenarioTrack[i + 1];
            a.ScenarioTrackCount = kLastTrackEntry - 1;
        }
        ++a.ScenarioTrackCount;
        game::ScenarioRecord& entry = a.ScenarioTrack[a.ScenarioTrackCount];
        entry = game::ScenarioRecord{};
        entry.Side = side;
        if (what >= 100) {
            entry.Kind = what;
            return;
        }
        if (what < 1 || what >= kScenarioRecords)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        const game::ScenarioRecord& from =
            side == game::kComputer ? game::Deal.OpponentScenarios[what] : a.PlayerScenarios[what];
        entry.Kind = from.Kind;
        entry.Count = from.Count;
        entry.Extra = from.Extra;
        for (int i = 1; i <= from.Count && i <= 8; ++i)
            entry.Cards[i] = from.Cards[i];
    }, side, what);
}

void DescribeScenarioTrack(int mode)
{
    shell::Trap("Autoplay:DescribeScenarioTrack", [mode] {
        auto& a = Auto;
        if (a.ScenarioTrackCount == 0 || !a.AutoPlayRequested || a.AutoPlayStopping)
            return;
        const bool firstByPerson = a.ScenarioTrack[1].Side == game::kPerson;
        QStringList sentences;
        QString closing;
        for (int i = 1; i <= a.ScenarioTrackCount; ++i) {
            const game::ScenarioRecord& e = a.ScenarioTrack[i];
            switch (e.Kind) {
            case 107:
                sentences << (e.Side == 0 ? QStringLiteral("This is a no-trump round.")
                                          : game::DescribeSuit(e.Side) + " are trumps.");
                closing = kLineBreak + (firstByPerson ? "The opponent leads" : "You lead") + " to the first trick";
                break;
            case 109:
                sentences << "(The completed tricks have been removed.)" + kLineBreak + "Start of \"Phase 2\""
                                 + (firstByPerson ? "... you lead" : "... the opponent leads") + " to the next trick";
                break;
            case 103:
                // A tied deal has no side to name: the sentence names the result.
                sentences << QStringLiteral("The round was tied");
                break;
            case 105:
                sentences << kLineBreak + "Both players have passed the goal.";
                AddRuleNote(11);
                break;
            default: {
                const bool person = e.Side == game::kPerson;
                QString s = person ? "You " : "The opponent ";
                if (e.Kind == 101)
                    s += person ? "win " : "wins ";
                s += DescribeScenType(e.Kind, e.Cards[1]);
                if (e.Kind == 101) {
                    s += ExplainTrick(e.Side, e.Spare, e.Cards[1], e.Cards[2]);
                    if (game::Deal.Phase == 2) {
                        AddRuleNote(9);
                        AddRuleNote(10);
                    }
                }
                sentences << s;
            }
            }
        }
        QString text = sentences.join(kLineBreak) + closing;

        if (PanelShown()) {
            a.TutorialLabel[0] = text;
            a.TutorialLabel[1] = a.PendingRuleNotes;
            a.TutorialNotesBlue = 0;
            if (mode == 1 && a.TutorialLabel[1].isEmpty() && !a.TutorialSkipAhead) {
                a.TutorialLabel[1] = AddOperationNotes(3);
                a.TutorialNotesBlue = -1;
            }
            ShowLabels();
            if (mode == 1 && !(a.TutorialSkipAhead && a.TutorialLabel[1].isEmpty())) {
                a.TutorialSkipAhead = 0;
                a.TutorialNextShown = -1;
                shell::Knock(game::Neighbours.EnableTutorialButtons, true);
                while (a.TutorialNextShown && a.AutoPlayRequested)
                    shell::GoDoEventsAwaiting();
                a.TutorialNextShown = -1;
            }
        } else {
            bool appended = false;
            if (!a.PendingRuleNotes.isEmpty()) {
                text += kLineBreak + kLineBreak + "Rule Notes:" + kLineBreak + a.PendingRuleNotes;
                appended = true;
            } else if (!a.TutorialSkipAhead) {
                const QString notes = AddOperationNotes(3);
                if (!notes.isEmpty()) {
                    text += kLineBreak + kLineBreak + "Operational Notes:" + kLineBreak + notes;
                    appended = true;
                }
            }
            if (appended)
                a.TutorialSkipAhead = 0;
            if (!a.TutorialSkipAhead) {
                const qint16 answer =
                    shell::ShowMessage(text, 0, "Help", "Stop", "Next >>", "", 3, kProgram + " Tutorial");
                if (answer == 2)
                    PressStop();
            }
        }

        if (mode == 1 || !PanelShown()) {
            a.ScenarioTrackCount = 0;
            a.RuleNoteCount = 0;
            a.PendingRuleNotes.clear();
        }
    }, mode);
}

QString DescribeScenType(qint16 kind, qint16 card)
{
    return shell::Trap("Autoplay:DescribeScenType", [kind, card]() -> QString {
        switch (kind) {
        case 110:
            AddRuleNote(1);
            AddRuleNote(5);
            AddRuleNote(6);
            return "took a card from the stock";
        case 1:
            AddRuleNote(1);
            AddRuleNote(5);
            AddRuleNote(6);
            return "took the " + game::DescribeCard(card) + " from the stock";
        case 2:
            return "played the " + game::DescribeCard(card);
        case 101:
            return "the trick";
        case 102:
            Auto.TutorialSkipAhead = 0;
            AddRuleNote(12);
            return "won the round";
        case 104:
            return "won the game";
        case 106:
            AddRuleNote(1);
            AddRuleNote(3);
            AddRuleNote(2);
            return "dealt";
        default:
            return {};
        }
    }, kind, card);
}

QString ExplainTrick(qint16 side, qint16 leader, qint16 winCard, qint16 loseCard)
{
    return shell::Trap("Autoplay:ExplainTrick", [=]() -> QString {
        AddRuleNote(4);
        const QString winner = side == game::kPerson ? " (you" : " (the opponent";
        const QString loser = side == game::kPerson ? " (the opponent" : " (you";
        const QString winValue = game::DescribeValue(winCard);
        const QString loseValue = game::DescribeValue(loseCard);
        const bool sameSuit = game::Suitof(winCard) == game::Suitof(loseCard);
        if (leader == side) {
            if (!sameSuit) {
                AddRuleNote(7);
                return loser + " discarded)";
            }
            QString s = loser + " played lower";
            if (winValue == "Ten" || loseValue == "Ten")
                s += "; " + winValue + " beats " + loseValue;
            return s + ")";
        }
        if (!sameSuit) {
            AddRuleNote(7);
            return QStringLiteral(" by trumping the lead");
        }
        return winner + " played higher)";
    }, side, leader, winCard, loseCard);
}

QString CardName(int value)
{
    switch (value) {
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    case 14: return QStringLiteral("A");
    default: return QString::number(value);
    }
}

QString SuitName(int suit)
{
    static const char* const kSuits[] = {"Clubs", "Diamonds", "Spades", "Hearts"};
    return suit >= 1 && suit <= 4 ? QString(kSuits[suit - 1]) : QString();
}

} // namespace strategy
