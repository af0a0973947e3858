#pragma once
// What a person sees of an offline game at rest, to compare the table parked for an online session
// with the one given back at its end; and a file's bytes, to see that the game kept on disk did not
// change meanwhile.
#include "tests/game/game_fixture.h"

#include "cards/hands.h"
#include "game/state.h"
#include "scores/state.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <ostream>
#include <string>
#include <vector>

namespace onlinetest {

// Each hand, the cards on the table, the scores, the status line, the start button, the goal
// counter and where the computer's hand is drawn (on a table laid out before the game was dealt,
// as the program's start lays it out).
struct TableAtRest {
    std::vector<int> person, computer, played;
    std::vector<int> scores;
    std::string status;
    std::vector<int> flow; // the play status, the deal waiting, the start button waiting
    std::string goal;      // the goal counter's caption
    // The computer's hand as it is laid out for drawing, in window pixels: the top of its row,
    // then the left edge of each card it holds, slot by slot.
    std::vector<double> computerPlace;
    bool operator==(const TableAtRest&) const = default;
};

inline void PrintTo(const TableAtRest& t, std::ostream* os)
{
    const auto list = [os](const char* name, const std::vector<int>& v) {
        *os << name << ":";
        for (int x : v)
            *os << " " << x;
        *os << "; ";
    };
    list("person", t.person);
    list("computer", t.computer);
    list("played", t.played);
    list("scores", t.scores);
    list("flow", t.flow);
    *os << "computer's place:";
    for (double x : t.computerPlace)
        *os << " " << x;
    *os << "; goal: \"" << t.goal << "\"; status: \"" << t.status << "\"";
}

// A table whose deal waits for the start button shows no hands, no cards played and no tricks:
// what is left of the last deal in memory is not part of it.
inline TableAtRest SeeTable()
{
    const auto& d = game::Deal;
    const auto& b = scores::Board;
    const bool dealt = !d.DealPending;
    TableAtRest t;
    if (dealt) {
        t.person = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
        t.computer = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);
        for (int i = 1; i <= d.PlayedCount; ++i)
            t.played.push_back(d.PlayedCards[i]);
    }
    t.scores = {d.PlayerRoundPoints, d.OpponentRoundPoints, d.PlayerGameTotal, d.OpponentGameTotal,
                b.PlayerRunningTotal, b.OpponentRunningTotal};
    if (dealt) {
        t.scores.push_back(d.PlayerTricks);
        t.scores.push_back(d.OpponentTricks);
    }
    t.status = d.StatusText.toStdString();
    t.flow = {d.PlayStatus, d.DealPending, table::Services.WaitingForStart};
    t.goal = table::GoalCaption().toStdString();
    const table::Area& area = table::Services.OpponentArea;
    t.computerPlace.push_back(area.Top);
    for (qint16 i = 1; dealt && i <= d.HandCount[0]; ++i)
        if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] != 0)
            t.computerPlace.push_back(area.Left + cards::OpponentSlotLeft(i));
    return t;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace onlinetest
