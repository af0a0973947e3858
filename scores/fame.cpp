/*
 * Scans the finished games of each listed player once and turns the extremes into the hall of fame
 * text, then speaks and shows it. HallOfFameText takes the names from PlayerListing and the games
 * from ReadFinishedGames, and offers each game to Higher and Lower, which keep the running
 * records. ShowHOF takes an empty text as the sign that no game has been finished and shows a
 * short notice instead.
 */
#include "scores/fame.h"

#include "audio/speech.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "shell/error.h"
#include "shell/message.h"

namespace scores {

namespace {

struct Record {
    int Value;
    QString Player;
    int Game = 0;
};

// Strict comparisons: of equal values the first one found holds the record.
void Higher(Record& r, int value, const QString& player, int game, bool applies = true)
{
    // The applies flag lets one pass serve both kinds of margin: a game the person lost is offered
    // to the winning records too, but cannot change them.
    if (applies && value > r.Value)
        r = {value, player, game};
}

void Lower(Record& r, int value, const QString& player, int game, bool applies = true)
{
    if (applies && value < r.Value)
        r = {value, player, game};
}

// These starting values also mean that no record was found. A margin that applies is at least 1,
// so the first one always beats -1.
constexpr int kUnsetHigh = -1;
constexpr int kUnsetLow = 9999;
const QString kEnd = "\r\n";

} // namespace

QString HallOfFameText()
{
    Record highPlayer{kUnsetHigh, {}}, lowPlayer{kUnsetLow, {}};
    Record wideWin{kUnsetHigh, {}}, narrowWin{kUnsetLow, {}};
    Record highOpponent{kUnsetHigh, {}}, lowOpponent{kUnsetLow, {}};
    Record wideLoss{kUnsetHigh, {}}, narrowLoss{kUnsetLow, {}};
    for (const ListingEntry& e : PlayerListing()) {
        if (!e.Player)
            continue;
        // Games are numbered from 1 within each player's own file, so the same number can appear
        // under several names.
        int game = 0;
        for (const FinishedGame& g : ReadFinishedGames(ScoreboardPath(e.Name))) {
            ++game;
            const int p = g.Player, c = g.Opponent;
            Higher(highPlayer, p, e.Name, game);
            Lower(lowPlayer, p, e.Name, game);
            // A tie passes neither p > c nor c > p, so it counts for the scores but for no margin.
            // Wins of 100 to 80 and 90 to 85 give a widest margin of 20 and a narrowest of 5.
            Higher(wideWin, p - c, e.Name, game, p > c);
            Lower(narrowWin, p - c, e.Name, game, p > c);
            Higher(highOpponent, c, e.Name, game);
            Lower(lowOpponent, c, e.Name, game);
            Higher(wideLoss, c - p, e.Name, game, c > p);
            Lower(narrowLoss, c - p, e.Name, game, c > p);
        }
    }
    // lowPlayer is offered each game without a condition, so if it still holds its starting value
    // there is nothing to report.
    if (lowPlayer.Value == kUnsetLow)
        return {};

    // Gives lines such as "Player: 120 points scored by Ann in game 3", indented by four spaces.
    auto scored = [](const char* side, const Record& r, const char* how) {
        return QString("    %1: %2 points scored %3 %4 in game %5").arg(side).arg(r.Value).arg(how, r.Player).arg(r.Game)
               + kEnd;
    };
    auto margin = [](const char* which, const Record& r, const char* how) {
        return QString("    %1: %2 %3 %4 points in game %5").arg(which, r.Player, how).arg(r.Value).arg(r.Game) + kEnd;
    };
    QString text = "Highest Scores:" + kEnd;
    text += scored("Player", highPlayer, "by");
    text += scored("Opponent", highOpponent, "against");
    text += kEnd + "Lowest Scores:" + kEnd;
    text += scored("Player", lowPlayer, "by");
    text += scored("Opponent", lowOpponent, "against");
    // The section is left out, heading included, when nobody has won a game; the losing margins
    // below follow the same rule.
    if (wideWin.Value != kUnsetHigh || narrowWin.Value != kUnsetLow) {
        text += kEnd + "Winning Margins:" + kEnd;
        if (wideWin.Value != kUnsetHigh)
            text += margin("Widest", wideWin, "won by");
        if (narrowWin.Value != kUnsetLow)
            text += margin("Narrowest", narrowWin, "won by");
    }
    if (wideLoss.Value != kUnsetHigh || narrowLoss.Value != kUnsetLow) {
        text += kEnd + "Losing Margins:" + kEnd;
        if (wideLoss.Value != kUnsetHigh)
            text += margin("Widest", wideLoss, "lost by");
        if (narrowLoss.Value != kUnsetLow)
            text += margin("Narrowest", narrowLoss, "lost by");
    }
    // Each line was closed with kEnd, so the last one is cut off to keep the message from ending
    // in an empty line.
    text.chop(kEnd.size());
    return text;
}

void ShowHOF()
{
    shell::Trap("Scoring:ShowHOF", [] {
        // The text is built before anything is spoken, so a fault in reading comes before the
        // announcement.
        const QString text = HallOfFameText();
        if (text.isEmpty()) {
            audio::SpeakOut(0, "There is no hall of fame.");
            shell::ShowMessage("No games have been completed yet.", 1, "OK", "", "", "", 1, kFameCaption);
            return;
        }
        audio::SpeakOut(0, "Hall of fame.");
        shell::ShowMessage(text, 1, "OK", "", "", "", 1, kFameCaption);
    });
}

} // namespace scores
