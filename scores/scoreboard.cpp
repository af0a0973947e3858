#include "scores/scoreboard.h"

#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/stdbox.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/records.h"
#include "scores/state.h"
#include "shell/bell.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "shell/waits.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mouseact.h"

#include <QFile>
#include <QFileInfo>

namespace scores {

namespace {

constexpr char kFinishingMarker[] = "!!!finishing!!!";
constexpr qint64 k16High = 32767;
constexpr qint64 k16Low = -32768;

bool Fits16(qint64 n)
{
    return n >= k16Low && n <= k16High;
}

// What the deal records add to the game's 16-bit counters must fit them; a file that would
// overflow them is as corrupt as one holding a word.
bool FitsTheCounters(const ScoreboardContent& c)
{
    qint64 player = 0, opponent = 0;
    for (const RoundRecord& r : c.Rounds) {
        player += r.PlayerPoints;
        opponent += r.OpponentPoints;
        if (!Fits16(player) || !Fits16(opponent) || !Fits16(r.Skill))
            return false;
    }
    return true;
}

// The damaged file stays beside the fresh one, so a reset never loses the person's record.
bool KeepDamagedScoreboard(const QString& player)
{
    const QString path = ScoreboardPath(player);
    if (!QFileInfo::exists(path))
        return true;
    // A copy kept by an earlier reset stays too: the next goes beside it ("ann.cvs.bad2", ...).
    const QString first = DamagedScoreboardPath(player);
    QString kept = first;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = first + QString::number(n);
    return QFile::copy(path, kept);
}

void CorruptScoreboard(int mode)
{
    shell::Trap("Scoring:CorruptScoreboard", [=] {
        const QString player = prefs::Prefs.PlayerName;
        if (shell::App.SplashShowing)
            shell::Knock(Neighbours.CloseSplash);
        shell::SoundBell();
        const qint16 answer = shell::ShowMessage(kCorruptQuestion, 1, "Yes", "No", "", "", 1,
                                                 QString(kCorruptCaption) + player);
        if (answer == 1) {
            if (!KeepDamagedScoreboard(player))
                CV_RAISE(shell::kErrFileIO, "Device I/O error");
            NewScoreboard(player);
            ResetScoreboard(1);
            return;
        }
        shell::Knock(Neighbours.EndSession, 999);
        // The ending is through: nothing is left to run, and a start cut short here is no
        // stalled start, so its log goes too.
        if (shell::App.EndingRequested) {
            shell::KillFile(shell::StartLogPath());
            platform::EndProcessNow(0);
        }
    }, mode);
}

// The save itself; a fault is thrown to the caller. `shown` shows the busy pointer and lets
// window events run once before the file is replaced, as the commands' and the closing's saves
// do; a save kept during play does neither.
void WriteScoreboard(int mode, bool shown)
{
    auto& b = Board;
    const auto& d = game::Deal;
    const QString player = prefs::Prefs.PlayerName;
    if (mode != 2 && (player.trimmed().isEmpty() || player.trimmed().toLower() == kFinishingMarker))
        return;
    if (shown)
        window::MouseInhibit(true);
    struct PointerBack {
        bool shown;
        ~PointerBack()
        {
            if (shown)
                window::MouseInhibit(false);
        }
    } pointerBack{shown};
    b.GameRecordsSaved = 0;
    b.RoundRecordsSaved = 0;

    ScoreboardContent c;
    c.Games = ReadGameRecordFile();
    // Every finished game has its line in the game-record file; one that lost lines (a
    // failed rewrite) must not replace a scoreboard that still holds them.
    if (mode != 2 && qint64(c.Games.size()) < qint64(d.GameNumber) - 1)
        CV_RAISE(shell::kErrFileIO, "Device I/O error");
    c.StarterCode = d.GameStarter == game::kPerson ? kPersonStartsCode : kComputerStartsCode;
    for (int r = 1; r <= b.RoundCount; ++r) {
        const RoundRow& row = b.RoundTable[size_t(r)];
        c.Rounds.push_back({d.PackSize, d.DealSeed, row[1], row[2], row[3], row[4]});
    }
    const QByteArray bytes = FormatScoreboard(c);

    if (mode == 2) {
        const QByteArray heading = "\"========== " + player.toLower().toLatin1() + ".cvs ==========\"\r\n";
        if (!AppendToFile(shell::App.DiagFilePath, heading + bytes))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
    } else {
        const QString target = mode == 4 ? ParkedScoreboardPath(player) : ScoreboardPath(player);
        if (shown)
            shell::GoDoEvents();
        if (!SaveWholeFile(target, bytes))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
        // Counted only once the file is on disk: a failed save leaves the scoreboard out of date.
        b.ScoreboardOutdated = 0;
        b.GameRecordsSaved = qint16(c.Games.size());
        b.RoundRecordsSaved = b.RoundCount;
    }
    // A dump for the diagnostic file leaves the person's saved game alone.
    if (mode != 4 && mode != 2 && d.DealPending)
        shell::KillFile(GameInProgressPath(player));
}

} // namespace

void SaveScoreboard(int mode)
{
    shell::Trap("Scoring:SaveScoreboard", [=] { WriteScoreboard(mode, true); }, mode);
}

bool KeepScoreboard()
{
    try {
        WriteScoreboard(1, false);
        return !ScoreSaveOutDated();
    } catch (...) {
        qCWarning(lcScores) << "the scoreboard could not be kept on disk";
        return false;
    }
}

void ReadScoreboard(int mode)
{
    bool corrupt = false;
    shell::Trap("Scoring:ReadScoreboard", [&] {
        auto& b = Board;
        auto& d = game::Deal;
        b.GamesLost = b.GamesWon = 0;
        d.OpponentRoundsWon = d.PlayerRoundsWon = 0;
        b.GameRecordsSaved = b.RoundRecordsSaved = 0;
        if (!SaveWholeFile(game::GameRecordFile(), {}))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");

        const QString player = prefs::Prefs.PlayerName;
        const QString source = mode == 4 ? ParkedScoreboardPath(player) : ScoreboardPath(player);
        b.ScoreboardOutdated = 0;
        QString why = "the file is missing or cannot be read";
        std::optional<ScoreboardContent> content;
        if (const auto bytes = ReadWholeFile(source, kRecordFileLimit))
            content = ParseScoreboard(*bytes, &why);
        if (content && !FitsTheCounters(*content)) {
            why = "the deals' points overflow the game's totals";
            content.reset();
        }
        if (!content) {
            qCWarning(lcScores) << "corrupt scoreboard" << source << why;
            corrupt = true;
            return;
        }

        // The game records go to the game-record file in the 6-field form.
        QByteArray record;
        for (GameRecord g : content->Games) {
            if (content->Fields != 6) {
                g.Pack = 0;
                g.Seed = 0;
            }
            if (g.PlayerPoints > g.OpponentPoints)
                ++b.GamesWon;
            else
                ++b.GamesLost;
            ++b.GameRecordsSaved;
            record += FormatGameRecord(g);
            d.GameNumber = qint16(d.GameNumber + 1);
        }
        shell::Knock(Neighbours.CheckGameMenu);
        d.GameStarter = content->StarterCode == kPersonStartsCode ? game::kPerson : game::kComputer;
        CheckScoremasts();
        if (!SaveWholeFile(game::GameRecordFile(), record))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");

        b.RoundCount = 0;
        b.SkillColumn = 0;
        table::ClearScoresheet();
        if (b.RoundTable.size() < content->Rounds.size() + 1)
            b.RoundTable.resize(content->Rounds.size() + 1, RoundRow{});
        for (const RoundRecord& r : content->Rounds) {
            if (content->Fields >= 4)
                b.SkillColumn = qint16(r.Skill);
            if (content->Fields == 6)
                d.DealSeed = r.Seed;
            if (r.PlayerPoints > r.OpponentPoints)
                ++d.PlayerRoundsWon;
            else
                ++d.OpponentRoundsWon;
            ++b.RoundRecordsSaved;
            b.RoundCount = qint16(b.RoundCount + 1);
            b.RoundTable[size_t(b.RoundCount)] = {0, r.Skill, r.Date, r.PlayerPoints, r.OpponentPoints};
            d.RoundNumber = qint16(d.RoundNumber + 1);
            d.PlayerGameTotal = qint16(d.PlayerGameTotal + r.PlayerPoints);
            d.OpponentGameTotal = qint16(d.OpponentGameTotal + r.OpponentPoints);
            RedrawScoresheet();
        }
    }, mode);
    if (corrupt)
        CorruptScoreboard(mode);
}

namespace {

// A game parked for an online session that the program left without putting it back (its window
// closed mid-session, the program killed) is the player's own again: the scoreboard and the game
// as they stood at the park take their places, and the game is resumed like any game in progress.
// A session that ends puts its park back itself and leaves no copy behind.
void PutBackParkedGame(const QString& player)
{
    if (online::Link.OnlineConnected)
        return;
    const QString board = ParkedScoreboardPath(player);
    const QString game = shell::App.MakerFolder + "/" + player.toLower() + ".cvkoff";
    for (const auto& [parked, own] : {std::pair{board, ScoreboardPath(player)}, std::pair{game, GameInProgressPath(player)}}) {
        if (!QFileInfo::exists(parked))
            continue;
        QFile::remove(own);
        if (!QFile::rename(parked, own))
            qCWarning(lcScores) << "a parked game could not be put back:" << parked;
    }
}

} // namespace

void LoadPlayerScoreboard()
{
    shell::Trap("Scoring:LoadPlayerScoreboard", [] {
        const QString player = prefs::Prefs.PlayerName;
        PutBackParkedGame(player);
        ResetScoreboard(1);
        const QFileInfo file(ScoreboardPath(player));
        if (!file.exists() || file.size() == 0)
            NewScoreboard(player);
        ReadScoreboard(1);
        prefs::IniWriteString(prefs::kProduct, "LastPlayer", player, "@");
    });
}

void ResetScoreboard(int mode)
{
    shell::Trap("Scoring:ResetScoreboard", [=] {
        auto& b = Board;
        auto& d = game::Deal;
        const bool waiting = table::Services.WaitingForStart != 0;
        d.GameNumber = 1;
        shell::Knock(Neighbours.CheckGameMenu);
        d.RoundNumber = 1;
        d.TrickNumber = 1;
        d.BackupTurn = -99;
        d.PreviousBackupTurn = -99;
        if (mode == 1 && !waiting)
            table::ClearCounters();
        if (!waiting)
            table::DrawButtonDown(16);
        b.GamesWon = 0;
        b.GamesLost = 0;
        shell::KillTempFile();
        if (!SaveWholeFile(game::GameRecordFile(), {}))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
        b.RoundCount = 0;
        d.PlayerRoundPoints = d.OpponentRoundPoints = 0;
        d.PlayerGameTotal = d.OpponentGameTotal = 0;
        d.PointsGoal = game::GetPointsGoal(0, 0);
        if (!waiting)
            table::DrawButtonDown(14);
        table::RefreshStatusBar();
    }, mode);
}

void ResetGameTotals()
{
    shell::Trap("Scoring:ResetGameTotals", [] { table::DrawButtonDown(13); });
}

void ShowGameCounters()
{
    shell::Trap("Scoring:ShowGameCounters", [] { table::DisplayGameCounter(); });
}

} // namespace scores
