/*
 * Turns a DealState into lines of text and back, names the files that hold it and judges whether
 * what was read could lie on a table. FormatBackup and ParseBackup walk the same fields in the
 * same order, and the text carries no field names, so a value added, moved or dropped in one must
 * change in the other. ParseBackup bounds the counts that BackupValuesSound then uses as indexes,
 * so reading comes before judging. The file names follow the live Deal and the player's
 * preferences, not a DealState passed in.
 */
#include "game/backupfile.h"

#include "online/state.h"
#include "prefs/state.h"
#include "scores/records.h"
#include "shell/error.h"
#include "shell/state.h"
#include "strategy/state.h"

#include <set>

namespace game {

namespace {

constexpr char kLineEnd[] = "\r\n";

void Check(int count, int low, int high)
{
    if (count < low || count > high)
        CV_RAISE(shell::kErrSubscript, "Subscript out of range");
}

struct Writer {
    QByteArray out;
    void Put(qint64 n) { out += QByteArray::number(n) + kLineEnd; }
    // Texts stand between double quotes; a quote inside one could not be read back.
    void PutText(const QString& text) { out += '"' + text.toLatin1().replace('"', "") + '"' + kLineEnd; }
};

// Reads the values in order; any failure ends the read with result 2. Values are taken by a
// checked index: should a bound check ever be wrong, the read fails instead of going past the list.
struct Reader {
    // Held by reference, so the split values must outlive the reader.
    const std::vector<scores::RecordValue>& values;
    size_t at = 0;
    // Once false it stays false, and later calls return 0 or an empty text without moving on. A
    // run of reads therefore needs only one test at its end.
    bool ok = true;

    // The result is narrowed to qint16, so a caller's range must stay within -32768 to 32767.
    qint16 Number(qint64 low = -32768, qint64 high = 32767)
    {
        if (!ok || at >= values.size()) {
            ok = false;
            return 0;
        }
        const auto n = scores::RecordNumber(values.at(at++), low, high);
        if (!n)
            ok = false;
        return n ? qint16(*n) : 0;
    }
    QString Text()
    {
        // A bare number where a text is due fails the read, which shows up a file whose values
        // have slipped by a line.
        if (!ok || at >= values.size() || !values.at(at).Quoted) {
            ok = false;
            return {};
        }
        return QString::fromLatin1(values.at(at++).Text);
    }
};

// The card number times 10 plus a marker of 0 to 2: 10 is card 1, 522 is card 52 with marker 2,
// while 523 fails on its marker.
bool IsCardCode(qint16 code)
{
    return code >= 10 && code <= 522 && code % 10 <= 2;
}

bool IsSide(qint16 side)
{
    return side == kComputer || side == kPerson;
}

// Flags are stored as 0 or -1, so a 1 is refused.
bool IsTruth(qint16 value)
{
    return value == 0 || value == -1;
}

// Returns false so that a check can name its fault and leave in one statement; `fault` may be
// null.
bool Fail(QString* fault, const QString& text)
{
    if (fault)
        *fault = text;
    return false;
}

} // namespace

// The lent mode is tested first, so it decides the name even while a session has parked the
// offline game. Lower case gives one set of files however the player's name is capitalised.
QString TurnFilesOwner()
{
    // A spell's own deals never write or clean the turns of the person whose game it borrowed, nor
    // do the deals of an online session while the person's offline game is parked.
    if (strategy::Auto.LentMode)
        return QString(strategy::kLentTurnsName);
    if (online::Link.OnlineSession.ParkedThisSession)
        return QString(online::kSessionTurnsName);
    return prefs::Prefs.PlayerName.toLower();
}

// Only mode 5 uses `turn`. The other modes keep the player's own name even when TurnFilesOwner
// would give another.
QString BackupFileName(int mode, qint16 turn)
{
    const QString player = prefs::Prefs.PlayerName.toLower();
    const auto& app = shell::App;
    switch (mode) {
    case 3:
        return app.MakerFolder + "/" + player + ".cvktmp";
    case 4:
        return app.MakerFolder + "/" + player + ".cvkoff";
    case 5:
        // Game 12, round 3, turn 7 gives a name ending in "~g12r3t7.cvt".
        return app.MakerFolder + "/Turn Data/" + TurnFilesOwner() + "~g" + QString::number(Deal.GameNumber) + "r"
               + QString::number(Deal.RoundNumber) + "t" + QString::number(turn) + ".cvt";
    default:
        return app.DataFolder + "/" + player + ".cvk";
    }
}

QByteArray FormatBackup(const DealState& d)
{
    // All counts are checked before a line is written, because the loops below use them to index
    // fixed tables.
    Check(d.HandCount[0], 0, kHandSlots);
    Check(d.HandCount[1], 0, kHandSlots);
    Check(d.PackSize, 0, kStockSlots);
    // The tricks of both sides share the one TrickWinners table, so it is their sum that must fit.
    Check(d.OpponentTricks + d.PlayerTricks, 0, kTrickSlots);
    Check(d.PlayedCount, 0, kHandSlots);
    Check(d.ScoreEntryCount, 0, kRoundDetails);

    Writer w;
    w.out.reserve(2048);
    w.Put(kBackupVersion);
    w.Put(d.GameNumber);
    w.Put(d.GameStarter);
    w.Put(d.RoundNumber);
    // The sign of the trick counter carries DealPending.
    w.Put(d.DealPending ? -d.TrickNumber : d.TrickNumber);
    w.Put(d.BackupTurn);
    w.Put(d.PreviousBackupTurn);
    w.Put(d.OpponentRoundPoints);
    w.Put(d.OpponentRoundsWon);
    w.Put(d.OpponentGameTotal);
    // Each count stands before its items, which tells the reader how many lines belong to the
    // list. The slots are numbered from 1, and slot 0 is not written.
    w.Put(d.HandCount[0]);
    for (int i = 1; i <= d.HandCount[0]; ++i)
        w.Put(d.OpponentHand[i]);
    // The index is 1 after the opponent's hand, although that hand's count is index 0, and 0 after
    // the player's. ParseBackup crosses them the same way; changing one side alone would swap the
    // two splits.
    w.Put(d.SplitIndex[1]);
    w.Put(d.OpponentRemovedCount);
    w.Put(d.PlayerRoundPoints);
    w.Put(d.PlayerRoundsWon);
    w.Put(d.PlayerGameTotal);
    w.Put(d.HandCount[1]);
    for (int i = 1; i <= d.HandCount[1]; ++i)
        w.Put(d.PlayerHand[i]);
    w.Put(d.SplitIndex[0]);
    w.Put(d.PlayerRemovedCount);
    w.Put(d.StockPosition);
    w.Put(d.PackSize);
    for (int i = 1; i <= d.PackSize; ++i)
        w.Put(d.Stock[i]);
    w.Put(d.PlayerTricks);
    w.Put(d.OpponentTricks);
    for (int i = 1; i <= d.OpponentTricks + d.PlayerTricks; ++i)
        w.Put(d.TrickWinners[i]);
    w.Put(d.PlayedCount);
    for (int i = 1; i <= d.PlayedCount; ++i)
        w.Put(d.PlayedCards[i]);
    w.Put(d.PlayStatus);
    // Phase 0 is written as 1 unless a deal is pending, so a file holds phase 0 only together with
    // DealPending.
    w.Put(d.Phase == 0 && !d.DealPending ? 1 : d.Phase);
    w.Put(d.TrickLeader);
    w.Put(d.TrumpSuit);
    w.Put(d.PlayerBoxActive);
    w.Put(d.OpponentBoxActive);
    w.Put(d.ScoreEntryCount);
    for (int i = 1; i <= d.ScoreEntryCount; ++i) {
        const ScoreEntry& e = d.RoundDetails[i];
        w.Put(e.Side);
        w.PutText(e.Text);
        w.Put(e.Points);
        w.Put(e.WinCard);
        w.Put(e.LoseCard);
    }
    // The two lists alternate, A1, B1, A2, B2 and so on, and have no count: 140 lines are written
    // whatever they contain.
    for (int i = 1; i <= kSpareSlots; ++i) {
        w.Put(d.SpareListA[i]);
        w.Put(d.SpareListB[i]);
    }
    return w.out;
}

// `into` must already hold the expected game and round numbers, which are compared and not
// replaced. It is filled as the values arrive, so any result but 0 can leave it partly changed.
// LastTrickWinner, WhoseTurn and DealUntouched have no line of their own and are worked out from
// the lists.
qint16 ParseBackup(const QByteArray& bytes, DealState& into)
{
    const auto values = scores::SplitRecordValues(bytes);
    if (!values)
        return kBackupCorrupt;
    Reader r{*values};
    auto& d = into;

    // A failed read returns 0, which also differs from the version, so `ok` separates the cases: a
    // first value of 4 is another version, a first value that is no number is corrupt.
    if (r.Number() != kBackupVersion)
        return r.ok ? kBackupOtherVersion : kBackupCorrupt;
    const qint16 game = r.Number();
    if (!r.ok)
        return kBackupCorrupt;
    if (game != d.GameNumber)
        return kBackupOtherGame;
    d.GameStarter = r.Number();
    const qint16 round = r.Number();
    // Tested before the comparison, or an unreadable round number would come back as 0 and be
    // reported as another game.
    if (!r.ok)
        return kBackupCorrupt;
    if (round != d.RoundNumber)
        return kBackupOtherGame;

    // -32768 has no positive counterpart: the trick counter is read from -32767 up.
    const qint16 trick = r.Number(-32767);
    // -7 becomes trick 7 with a deal pending, 7 becomes trick 7 without one.
    d.TrickNumber = trick < 0 ? qint16(-trick) : trick;
    d.DealPending = trick < 0 ? -1 : 0;
    d.BackupTurn = r.Number();
    d.PreviousBackupTurn = r.Number();
    d.OpponentRoundPoints = r.Number();
    d.OpponentRoundsWon = r.Number();
    d.OpponentGameTotal = r.Number();
    // The range keeps the loop inside the table; a count outside it comes back as 0 with `ok`
    // false, so the loop does not run.
    d.HandCount[0] = r.Number(0, kHandSlots);
    for (int i = 1; r.ok && i <= d.HandCount[0]; ++i)
        if ((d.OpponentHand[i] = r.Number()) == 0)
            return kBackupCorrupt;
    d.SplitIndex[1] = r.Number();
    d.OpponentRemovedCount = r.Number();
    d.PlayerRoundPoints = r.Number();
    d.PlayerRoundsWon = r.Number();
    d.PlayerGameTotal = r.Number();
    d.HandCount[1] = r.Number(0, kHandSlots);
    for (int i = 1; r.ok && i <= d.HandCount[1]; ++i)
        if ((d.PlayerHand[i] = r.Number()) == 0)
            return kBackupCorrupt;
    d.SplitIndex[0] = r.Number();
    d.PlayerRemovedCount = r.Number();
    d.StockPosition = r.Number();
    d.PackSize = r.Number(0, kStockSlots);
    for (int i = 1; r.ok && i <= d.PackSize; ++i)
        d.Stock[i] = r.Number();
    d.PlayerTricks = r.Number(0, kTrickSlots);
    d.OpponentTricks = r.Number(0, kTrickSlots);
    // Each count can pass its own limit while the two together overrun the shared table.
    if (r.ok && d.PlayerTricks + d.OpponentTricks > kTrickSlots)
        return kBackupCorrupt;
    const int tricks = d.PlayerTricks + d.OpponentTricks;
    for (int i = 1; r.ok && i <= tricks; ++i)
        d.TrickWinners[i] = r.Number();
    // The winners are in order of play, so the last entry gives the last winner. With no tricks
    // the value already in `into` stays.
    if (r.ok && tricks > 0)
        d.LastTrickWinner = d.TrickWinners[tricks];
    d.PlayedCount = r.Number(0, kHandSlots);
    // Runs over the whole table and clears the slots after PlayedCount, so no card from an earlier
    // state of `into` remains there.
    for (int i = 1; r.ok && i <= kHandSlots; ++i)
        d.PlayedCards[i] = i <= d.PlayedCount ? r.Number() : 0;
    // A trick half played: the person is to answer.
    if (r.ok && d.PlayedCount % 2 == 1)
        d.WhoseTurn = kPerson;
    d.PlayStatus = r.Number();
    d.Phase = r.Number();
    d.TrickLeader = r.Number();
    d.TrumpSuit = r.Number();
    d.PlayerBoxActive = r.Number();
    d.OpponentBoxActive = r.Number();
    d.ScoreEntryCount = r.Number(0, kRoundDetails);
    for (int i = 1; r.ok && i <= d.ScoreEntryCount; ++i) {
        ScoreEntry& e = d.RoundDetails[i];
        e.Side = r.Number();
        e.Text = r.Text();
        e.Points = r.Number();
        e.WinCard = r.Number();
        e.LoseCard = r.Number();
    }
    for (int i = 1; r.ok && i <= kSpareSlots; ++i) {
        d.SpareListA[i] = r.Number();
        d.SpareListB[i] = r.Number();
    }
    // Catches every failure since the round number in one test, and also a file with values left
    // over.
    if (!r.ok || r.at != values->size())
        return kBackupCorrupt;
    // One card on the table still counts as untouched; the second ends that.
    d.DealUntouched = d.PlayedCount < 2 ? -1 : 0;
    return kBackupRestored;
}

// One occupied slot is tolerated: a single card with StockPosition 0 is no deal, the same card
// with StockPosition 1 is one.
bool HoldsNoDeal(const DealState& d)
{
    return d.HandCount[0] + d.HandCount[1] + d.PlayedCount <= 1 && d.StockPosition < 1;
}

// Stops at the first fault. The counts must already lie within their tables, as ParseBackup
// ensures, since the loops index by them.
bool BackupValuesSound(const DealState& d, QString* fault)
{
    if (d.PackSize != 52)
        return Fail(fault, "pack size");
    std::set<int> stock;
    for (int i = 1; i <= d.PackSize; ++i) {
        // Dividing by 10 drops the marker, so 101 and 102 are the same card. With 52 positions and
        // 52 possible cards, no repeat means that the pack is complete.
        if (!IsCardCode(d.Stock[i]) || !stock.insert(d.Stock[i] / 10).second)
            return Fail(fault, QString("stock position %1").arg(i));
    }
    // A deal in progress stands at a card of the stock (1 to the pack's size) or past its last
    // card; -1 and 0 belong to a table without a deal, and the computer's choice reads the
    // stock at this position.
    if (d.StockPosition < 1 || d.StockPosition > d.PackSize + 1)
        return Fail(fault, "stock position");
    // The stock keeps the whole pack; a card may stand there and in a hand, but once only among
    // the cards held and played.
    std::set<int> held;
    const qint16* hands[2] = {d.OpponentHand, d.PlayerHand};
    const qint16 removed[2] = {d.OpponentRemovedCount, d.PlayerRemovedCount};
    for (int side = 0; side < 2; ++side) {
        if (removed[side] < 0 || removed[side] > d.HandCount[side])
            return Fail(fault, "removed count");
        for (int i = 1; i <= d.HandCount[side]; ++i) {
            const qint16 card = hands[side][i];
            // An empty slot counts in HandCount but holds no card, so several may occur without
            // being duplicates.
            if (card == kEmptySlot)
                continue;
            if (!IsCardCode(card) || !held.insert(card / 10).second)
                return Fail(fault, QString("hand slot %1").arg(i));
        }
    }
    // Uses the set already filled from both hands, so a played card still standing in a hand is
    // refused.
    for (int i = 1; i <= d.PlayedCount; ++i)
        if (!IsCardCode(d.PlayedCards[i]) || !held.insert(d.PlayedCards[i] / 10).second)
            return Fail(fault, QString("played card %1").arg(i));
    // Each hand keeps a slot for every card it may still take from the stock: a taken card goes
    // into the slot after the hand's last.
    const int inStock = d.StockPosition > d.PackSize ? 0 : d.PackSize - d.StockPosition + 1;
    // Half the remaining stock, rounded up because either side may get the odd card: at position
    // 28 of 52 there are 25 left, and each hand needs 13 free slots.
    for (int side = 0; side < 2; ++side)
        if (d.HandCount[side] + (inStock + 1) / 2 > kHandSlots)
            return Fail(fault, "hand slots");
    for (qint16 split : d.SplitIndex)
        if (split != kNoSplit && (split < 1 || split > kHandSlots))
            return Fail(fault, "box split");
    if (!IsTruth(d.PlayerBoxActive) || !IsTruth(d.OpponentBoxActive))
        return Fail(fault, "box flag");
    // 0 is no trumps. The rotation index 5 that FormalizeTrumpSuit converts is refused here.
    if (d.TrumpSuit < 0 || d.TrumpSuit > 4)
        return Fail(fault, "trump suit");
    if (d.Phase < 0 || d.Phase > 2)
        return Fail(fault, "phase");
    if (!IsSide(d.GameStarter) || !IsSide(d.TrickLeader))
        return Fail(fault, "side");
    for (int i = 1; i <= d.PlayerTricks + d.OpponentTricks; ++i)
        if (!IsSide(d.TrickWinners[i]))
            return Fail(fault, QString("trick winner %1").arg(i));
    for (int i = 1; i <= d.ScoreEntryCount; ++i) {
        const ScoreEntry& e = d.RoundDetails[i];
        if (!IsSide(e.Side) || !IsCardCode(e.WinCard) || !IsCardCode(e.LoseCard))
            return Fail(fault, QString("score entry %1").arg(i));
    }
    const qint16 counters[] = {d.PlayerRoundPoints, d.OpponentRoundPoints, d.PlayerRoundsWon,
                               d.OpponentRoundsWon, d.PlayerGameTotal, d.OpponentGameTotal};
    for (qint16 n : counters)
        if (n < 0)
            return Fail(fault, "a negative count");
    return true;
}

} // namespace game
