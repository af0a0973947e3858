#include "game/backup.h"

#include "cards/services.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/sort.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/state.h"
#include "strategy/honours.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace game {

namespace {

constexpr char kFinishingMarker[] = "!!!finishing!!!";

// The deal as a backup holds it: the person's unfinished answer taken back and, outside turn
// files, both hands sorted. Worked out on the live tables, which are then put back exactly:
// nothing between pumps events, and the game on the table never changes by being saved.
DealState DealToWrite(bool takeBackAnswer, bool sortHands)
{
    const DealState live = Deal;
    struct PutBack {
        const DealState& live;
        ~PutBack() { Deal = live; }
    } putBack{live};
    if (takeBackAnswer && table::Services.CanUndo) {
        BackupGameStatus(kPerson, 2);
        strategy::RecountHonors();
    }
    if (sortHands) {
        cards::ClearPlayerHilites();
        SortPlayer(1);
        SortOpponent();
    }
    return Deal;
}

// The hand slot of the card the person took from the stock just before the restored turn, 0 when
// no card was taken since the deal: after each trick of the first half the winner took the
// face-up card (an odd position, kept with marker 2) and the loser the next one.
qint16 JustTakenSlot(const DealState& d)
{
    const int tricks = d.PlayerTricks + d.OpponentTricks;
    const bool taken = d.Phase == 1 ? tricks >= 1 : tricks == 0 && d.PlayedCount >= 2;
    const int faceUp = d.StockPosition - 2;
    if (!taken || faceUp < 1 || faceUp % 2 != 1 || faceUp + 1 > d.PackSize)
        return 0;
    for (const int code : {d.Stock[faceUp] + 2, int(d.Stock[faceUp + 1])})
        for (int i = 1; i <= d.HandCount[1]; ++i)
            if (d.PlayerHand[i] == code)
                return qint16(i);
    return 0;
}

qint16 ReadBackupFile(int mode)
{
    auto& d = Deal;
    const qint16 turn = mode == 5 ? scores::Board.ReturnTurn : d.BackupTurn;
    const auto bytes = scores::ReadWholeFile(BackupFileName(mode, turn), kBackupFileLimit);
    if (!bytes)
        return kBackupCorrupt;

    // The file's values go to a copy of the deal; the game takes them only once all of them hold,
    // so a file that fails leaves the game as it was.
    DealState read = d;
    read.BackupTurn = turn;
    const qint16 result = ParseBackup(*bytes, read);
    if (result != kBackupRestored)
        return result;
    if (!SavingTurns())
        read.BackupTurn = read.PreviousBackupTurn = -99;
    if (read.Phase == 0 && !read.DealPending)
        read.Phase = read.StockPosition > GetStockSize() ? 2 : 1;
    if (HoldsNoDeal(read))
        return kBackupNoDeal;
    QString fault;
    if (!BackupValuesSound(read, &fault)) {
        qCWarning(lcGame) << "backup not restored:" << fault;
        return kBackupCorrupt;
    }
    read.OpponentLiveCount = qint16(read.HandCount[0] - read.OpponentRemovedCount);
    read.PlayerLiveCount = qint16(read.HandCount[1] - read.PlayerRemovedCount);

    table::SetCanUndo(false);
    d = read;
    cards::ClearPlayerHilites();
    CleanupTurnBackups();
    // Honours follow the played cards of the restored deal, not those of the deal it replaced.
    strategy::RecountHonors();
    BackupGameStatus(kPerson, 1);
    // A turn file written while the computer took its stock card after the person's: the
    // person leads next, so the restored turn is the person's to play.
    if (mode == 5 && d.PlayStatus == kComputerPlays)
        d.PlayStatus = kPersonPlays;
    // The mark of the card just taken belongs to the position it was set in, never to the deal
    // this one replaces (another player's, on a switch): the restored deal marks the card taken
    // just before it (the sort keeps the mark on that card), or none.
    d.NewCardSlot = prefs::Prefs.NoTakeHilite ? 0 : JustTakenSlot(d);
    d.NewCardMark = d.NewCardSlot > 0 ? -1 : 0;
    d.TakenCardSlot = 0;
    if (mode == 5 && d.HandCount[1] > 1) {
        SortPlayer(1);
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
    }
    // The status line says what the restored turn asks of the person, not what it said before
    // the return ("End of round." after the end-of-deal Undo).
    if (mode == 5) {
        SetPlayStatus(d.PlayStatus);
        // The turn returned to is the game in progress now.
        KeepGameInProgress();
    }
    return kBackupRestored;
}

} // namespace

void WriteBackup(int mode)
{
    shell::Trap("Backups:WriteBackup", [=] {
        const int m = mode >= 2 && mode <= 5 ? mode : 1;
        auto& d = Deal;
        if (m == 5 && d.BackupTurn == d.PlayedCount / 2 + 1)
            return;
        // A diagnostic dump shows the deal as it is, the answer being resolved included. The
        // offline copy parked for an online session keeps the hands as they lie, played slots
        // included, so that the table comes back laid out as the person left it.
        DealState written = DealToWrite(m != 2, m != 5 && m != 4);
        const QString player = prefs::Prefs.PlayerName.toLower();
        if (m == 2) {
            const QByteArray heading = "\"========== " + player.toLatin1() + ".cvk ==========\"\r\n";
            if (!scores::AppendToFile(shell::App.DiagFilePath, heading + FormatBackup(written)))
                CV_RAISE(shell::kErrFileIO, "Device I/O error");
            return;
        }
        if (player == kFinishingMarker)
            return;
        if (m == 5) {
            d.PreviousBackupTurn = d.BackupTurn;
            d.BackupTurn = qint16(written.PlayedCount / 2 + 1);
            written.PreviousBackupTurn = d.PreviousBackupTurn;
            written.BackupTurn = d.BackupTurn;
        }
        if (!scores::SaveWholeFile(BackupFileName(m, d.BackupTurn), FormatBackup(written)))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
        if (m == 5) {
            // A turn to return to exists now.
            table::DrawButtonUp(3);
            table::RefreshStatusBar();
        }
    }, mode);
}

bool KeepBackup()
{
    try {
        if (prefs::Prefs.PlayerName.toLower() == kFinishingMarker)
            return true;
        return scores::SaveWholeFile(BackupFileName(1, Deal.BackupTurn), FormatBackup(DealToWrite(true, true)));
    } catch (...) {
        qCWarning(lcGame) << "the game file could not be written: a fault while writing";
        return false;
    }
}

void KeepGameInProgress()
{
    const auto& d = Deal;
    const auto& p = prefs::Prefs;
    const auto& a = strategy::Auto;
    // Only a game that the closing would keep: the player keeps games, a deal is on the table,
    // and neither automatic play, the tutorial nor an online game has the table.
    if (!p.AutoRestore || d.DealPending || a.AutoPlayActive || a.TutorialActive || online::Link.OnlineConnected)
        return;
    const QString player = p.PlayerName.toLower();
    if (player.trimmed().isEmpty() || player == kFinishingMarker)
        return;
    try {
        const QString gameFile = BackupFileName(1, d.BackupTurn);
        if (scores::ScoreSaveOutDated()) {
            // The game file left from the deal before no longer matches the scoreboard about to
            // be saved: it goes first, so a stop in between never pairs the two wrongly.
            if (QFileInfo::exists(gameFile) && !QFile::remove(gameFile))
                return;
            if (!scores::KeepScoreboard())
                return;
        }
        if (!scores::SaveWholeFile(gameFile, FormatBackup(DealToWrite(true, true))))
            qCWarning(lcGame) << "the game in progress could not be kept on disk";
    } catch (...) {
        qCWarning(lcGame) << "the game in progress could not be kept on disk: a fault while writing";
    }
}

qint16 ReadBackup(int mode)
{
    const int m = mode >= 3 && mode <= 5 ? mode : 1;
    // Whatever goes wrong, the file simply does not restore: the callers start afresh or go on.
    try {
        return ReadBackupFile(m);
    } catch (...) {
        qCWarning(lcGame) << "backup not restored: a fault while reading, mode" << m;
        return kBackupCorrupt;
    }
}

void CleanupTurnBackups()
{
    shell::Trap("Gamectrl:CleanupTurnBackups", [] {
        const auto& d = Deal;
        const QDir folder(shell::App.MakerFolder + "/Turn Data");
        const QString prefix = TurnFilesOwner() + "~g";
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            // Only this player's turn files: another player whose name merely begins with this
            // one's ("ann" and "anna") keeps its files.
            const QString lower = name.toLower();
            if (!lower.startsWith(prefix) || !lower.endsWith(".cvt"))
                continue;
            const QString rest = lower.mid(prefix.size());
            const qsizetype r = rest.indexOf('r');
            const qsizetype t = rest.indexOf('t', r + 1);
            const qsizetype dot = rest.indexOf('.', t + 1);
            bool okGame = false, okRound = false, okTurn = false;
            const int game = r < 0 ? 0 : rest.left(r).toShort(&okGame);
            const int round = t < 0 ? 0 : rest.mid(r + 1, t - r - 1).toShort(&okRound);
            const int turn = dot < 0 ? 0 : rest.mid(t + 1, dot - t - 1).toShort(&okTurn);
            // A name the program did not make is not its to delete.
            if (!okGame || !okRound || !okTurn)
                continue;
            if (game != d.GameNumber || round != d.RoundNumber || turn > d.TrickNumber || d.BackupTurn == -99)
                shell::KillFile(folder.filePath(name));
        }
    });
}

QStringList LoadTurnReturns()
{
    QStringList turns;
    shell::Trap("Gamectrl:LoadTurnReturns", [&] {
        for (qint16 t = qint16(Deal.TrickNumber - 1); t >= 1; --t)
            if (shell::FileExists(BackupFileName(5, t)))
                turns << QString::number(t);
    });
    return turns;
}

QStringList LoadRoundReturns()
{
    QStringList rounds;
    shell::Trap("Gamectrl:LoadRoundReturns", [&] {
        for (qint16 r = Deal.RoundNumber; r >= 1; --r)
            rounds << QString::number(r);
    });
    return rounds;
}

} // namespace game
