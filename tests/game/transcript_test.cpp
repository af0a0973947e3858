// Whole games by calls, recorded move by move: every card each side chose at every skill level,
// every trick winner and every score, the status line before each move and the games won and
// lost, for hundreds of seeded games with the rule variations on and off. The recording must
// match the one kept beside the tests: any change to what the game does shows here. The whole
// recording is written to build/transcript.txt for a diff; setting CORVANE_RECORD=1 writes the
// kept file anew (after a deliberate change of behaviour only).
#include "tests/game/game_fixture.h"
#include "tests/strategy/selfplay.h"
#include "tests/support/kept.h"

#include "game/state.h"
#include "scores/entry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

namespace {

struct RecordedVariation {
    const char* name;
    selfplay::Rules rules;
};

const RecordedVariation kVariations[] = {
    {"plain", {}},
    {"rotate-notrump", {.rotate = true, .noTrump = true}},
    {"box", {.box = true}},
    {"simplebox-byrounds", {.box = true, .simpleBox = true, .byRounds = true}},
    {"alltricks-honours", {.allTricks = true, .full = true}},
    {"everything", {.rotate = true, .noTrump = true, .box = true, .simpleBox = true, .allTricks = true, .full = true,
                    .partial = true}},
};

QString Cards(const qint16* table, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(table[i]);
    return out.join(' ');
}

// Records the deal as it stands before each of the person's moves.
class Recorder {
public:
    void Watch()
    {
        const auto& d = game::Deal;
        if (d.RoundNumber != round_) {
            round_ = d.RoundNumber;
            seen_ = 0;
            out_ << "\nD" << d.RoundNumber << " trump " << d.TrumpSuit << " P[" << Cards(d.PlayerHand, 1, d.HandCount[1])
                 << "] C[" << Cards(d.OpponentHand, 1, d.HandCount[0]) << "] S[" << Cards(d.Stock, 1, game::kStockSlots)
                 << "]\n";
        }
        if (d.PlayedCount < seen_)
            seen_ = 0;
        out_ << "m " << Cards(d.PlayedCards, seen_ + 1, d.PlayedCount) << " | st " << d.StockPosition << " tr "
             << d.PlayerTricks << ':' << d.OpponentTricks << " w " << Cards(d.TrickWinners, 1, d.PlayerTricks + d.OpponentTricks)
             << " pts " << d.PlayerRoundPoints << ':' << d.OpponentRoundPoints << " tot " << d.PlayerGameTotal << ':'
             << d.OpponentGameTotal << " h " << d.PlayerHonorsCount << ':' << d.OpponentHonorsCount << " | "
             << d.StatusText << '\n';
        for (int e = 1; e <= d.ScoreEntryCount && e <= game::kRoundDetails; ++e)
            out_ << "  e " << d.RoundDetails[e].Side << ' ' << d.RoundDetails[e].Text << ' ' << d.RoundDetails[e].Points
                 << ' ' << d.RoundDetails[e].WinCard << ' ' << d.RoundDetails[e].LoseCard << '\n';
        seen_ = d.PlayedCount;
    }

    void Finish(const selfplay::GameResult& r)
    {
        out_ << "\nend " << r.finished << ' ' << r.deals << ' ' << r.personPoints << ':' << r.computerPoints << " won "
             << scores::Board.GamesWon << " lost " << scores::Board.GamesLost << " | " << game::Deal.StatusText << '\n';
        for (int row = 1; row <= r.deals && row <= scores::kRoundRows; ++row)
            out_ << "row " << row << ' ' << scores::Board.RoundTable[row][1] << ' ' << scores::Board.RoundTable[row][3]
                 << ' ' << scores::Board.RoundTable[row][4] << '\n';
    }

    QString Text() const { return text_; }

private:
    QString text_;
    QTextStream out_{&text_};
    int round_ = -1;
    int seen_ = 0;
};

class Transcript : public gametest::GameTest {};

TEST_F(Transcript, WholeGamesAtEveryLevelPlayAsRecorded)
{
    QStringList summary;
    QString full;
    for (const RecordedVariation& v : kVariations) {
        for (int computer = 0; computer <= 5; ++computer) {
            for (int n = 0; n < 8; ++n) {
                testsupport::ResetProgramState();
                selfplay::Prepare(v.rules);
                const int gameNumber = 101 + 37 * n + computer;
                // The person's seat: every level in turn, and a seeded random player on one game in four.
                std::mt19937 random(gameNumber);
                selfplay::Seat seat;
                seat.skill = n % 4 == 3 ? -1 : (n + computer) % 6;
                seat.random = &random;
                Recorder rec;
                const auto result = selfplay::PlayGame(gameNumber, computer, seat, [&] { rec.Watch(); });
                rec.Finish(result);
                const QString head = QString("%1 c%2 p%3 g%4").arg(v.name).arg(computer).arg(seat.skill).arg(gameNumber);
                const QByteArray hash =
                    QCryptographicHash::hash(rec.Text().toUtf8(), QCryptographicHash::Sha1).toHex();
                summary << QString("%1 deals=%2 score=%3:%4 %5")
                               .arg(head)
                               .arg(result.deals)
                               .arg(result.personPoints)
                               .arg(result.computerPoints)
                               .arg(QString::fromLatin1(hash));
                full += "=== " + head + rec.Text() + "\n";
                EXPECT_TRUE(result.finished) << head.toStdString();
            }
        }
    }
    const QString all = summary.join('\n') + '\n';

    QFile written(testsupport::BuildFolder() + "/transcript.txt");
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(full.toUtf8());
    written.close();

    testsupport::CompareWithKept("transcript.txt", all);
}

} // namespace
