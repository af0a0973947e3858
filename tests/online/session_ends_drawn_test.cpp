// A table of session ends drawn from seeds, beside the hand-picked rows of session_end_test.cpp.
// Each seed draws the person's offline game and rules, a level, a moment of the first online deal
// and a cause: the partner says it leaves, closes, is killed or stops answering past the give-up,
// or the person disconnects or exits; a stranger's leave may come first, while the host waits.
// A guest whose connection goes at the first deal's seed, before that deal is under way, has left
// as a stranger leaves: the host is told so and waits on for the next guest.
// After the end the person has been told once, with the cause's own notice; the parked table,
// the game kept on disk and the person's rule and display settings are back; and the program can
// host again.
//   CORVANE_END_SEEDS=N        how many seeds (6 in the suite; scripts/soak runs hundreds)
//   CORVANE_END_SEED_BASE=S    the first seed; a failing seed reruns alone with N=1 and S=seed
// The suite's six, from seed 202, draw each cause once, a stranger, four levels, the first deal's
// seed as the moment, a table waiting for its deal and an animated one.
#include "tests/game/game_fixture.h"
#include "tests/online/link_fixture.h"
#include "tests/online/table_at_rest.h"
#include "tests/support/fixture.h"

#include "game/backup.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/state.h"
#include "window/mouseact.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onlinetest;

enum class Cause { PartnersLeave, PartnersClose, PartnerKilled, PartnerStalls, PersonsDisconnect, PersonsExit };

const char* const kCauseNames[] = {"the partner's leave (EX)", "the partner's close", "the partner killed",
                                   "the partner stalling past the give-up", "the person's Disconnect",
                                   "the person's Exit"};

// The settings an online session keeps aside and gives back: the rules and the display's pace.
struct Setting {
    const char* name;
    qint16 prefs::PrefsState::*pref;
    bool drawn; // a rule the seed may switch on for the offline game
};

const Setting kSettings[] = {
    {"TournamentSequenceCode", &prefs::PrefsState::TournamentSequenceCode, false},
    {"LoserStarts", &prefs::PrefsState::LoserStarts, true},
    {"AllTricks", &prefs::PrefsState::AllTricks, true},
    {"ScoreByRound", &prefs::PrefsState::ScoreByRound, true},
    {"SimpleBoxPlay", &prefs::PrefsState::SimpleBoxPlay, true},
    {"BoxDeal", &prefs::PrefsState::BoxDeal, true},
    {"FullHonors", &prefs::PrefsState::FullHonors, true},
    {"PartialHonors", &prefs::PrefsState::PartialHonors, true},
    {"RotateTrumps", &prefs::PrefsState::RotateTrumps, true},
    {"NoTrumpRounds", &prefs::PrefsState::NoTrumpRounds, true},
    {"QuickDisplay", &prefs::PrefsState::QuickDisplay, false},
    {"NoAnimation", &prefs::PrefsState::NoAnimation, false},
    {"QuickDeal", &prefs::PrefsState::QuickDeal, false},
    {"ShowOpponentFaceUp", &prefs::PrefsState::ShowOpponentFaceUp, true},
    {"NewGameDealCut", &prefs::PrefsState::NewGameDealCut, false},
};

std::vector<qint16> SettingsNow()
{
    std::vector<qint16> v;
    for (const Setting& s : kSettings)
        v.push_back(prefs::Prefs.*s.pref);
    return v;
}

std::string SettingsText(const std::vector<qint16>& v)
{
    std::string text;
    for (size_t i = 0; i < v.size(); ++i)
        text += std::string(kSettings[i].name) + "=" + std::to_string(v[i]) + " ";
    return text;
}

// One row of the table, as its seed draws it.
struct DrawnEnd {
    unsigned seed = 0;
    Cause cause = Cause::PartnersLeave;
    int level = 4;              // the partner's offer; the link takes the smaller, at least 1
    std::string code;           // the program's packet at whose count-th coming the moment is
    int count = 1;
    bool partnerHangs = false;  // the person's causes: the partner stops answering at the moment
    bool strangerFirst = false; // a connection that never says hello leaves while the host waits
    bool strangerCloses = false;
    int offlinePlays = 0;       // the person's cards played offline before the park; -1: no deal
    bool animated = false;      // cards fly and pauses run
    std::vector<int> rules;     // the rules switched on, as places in kSettings
};

// The draws take whole numbers from the generator itself, which is the same on every platform.
DrawnEnd Draw(unsigned seed)
{
    std::mt19937 g(seed);
    const auto below = [&g](unsigned n) { return int(g() % n); };
    DrawnEnd r;
    r.seed = seed;
    r.cause = Cause(below(6));
    r.level = below(5);
    // A partner that stops answering is given up on only where a packet waits for its receipt:
    // at level 4, in the deal.
    if (r.cause == Cause::PartnerStalls)
        r.level = 4;
    const int step = below(8);
    const bool inHello = step == 0 && r.cause != Cause::PartnerStalls;
    if (inHello) {
        r.code = "DF"; // the first deal's seed: the host's first-deal box is up
    } else if (step <= 4) {
        r.code = "OR"; // this side's card
        r.count = 1 + below(26);
    } else {
        r.code = "MA"; // this side says it waits on the partner's card, or has it
        r.count = 1 + below(50);
    }
    r.partnerHangs = (r.cause == Cause::PersonsDisconnect || r.cause == Cause::PersonsExit) && below(2) == 0;
    // The first deal's box stands until the partner acknowledges the deal: a person whose partner
    // never does leaves by the box's own Disconnect, and exits only after that.
    if (r.cause == Cause::PersonsExit && inHello)
        r.partnerHangs = false;
    r.strangerFirst = below(4) == 0;
    r.strangerCloses = below(2) == 0;
    r.offlinePlays = below(8) == 0 ? -1 : below(21);
    r.animated = below(5) == 0;
    for (int i = 0; i < int(std::size(kSettings)); ++i)
        if (kSettings[i].drawn && below(4) == 0)
            r.rules.push_back(i);
    return r;
}

std::string Describe(const DrawnEnd& r)
{
    std::string text = "seed " + std::to_string(r.seed) + ": " + kCauseNames[int(r.cause)];
    if (r.partnerHangs)
        text += ", the partner having stopped answering";
    text += " at " + r.code + ":" + std::to_string(r.count) + ", level " + std::to_string(r.level);
    if (r.strangerFirst)
        text += std::string(", after a stranger's EX while the host waited (the stranger ")
                + (r.strangerCloses ? "closing" : "staying") + ")";
    text += r.offlinePlays < 0 ? ", no offline deal" : ", " + std::to_string(r.offlinePlays) + " offline cards played";
    text += r.animated ? ", animated" : ", quick";
    text += ", rules:";
    for (int i : r.rules)
        text += std::string(" ") + kSettings[i].name;
    if (r.rules.empty())
        text += " none";
    return text + " (rerun: CORVANE_END_SEEDS=1 CORVANE_END_SEED_BASE=" + std::to_string(r.seed) + ")";
}

unsigned FromEnv(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    return end && *end == 0 ? unsigned(v) : fallback;
}

std::vector<unsigned> Seeds()
{
    const unsigned count = FromEnv("CORVANE_END_SEEDS", 6);
    const unsigned base = FromEnv("CORVANE_END_SEED_BASE", 202);
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i)
        seeds.push_back(base + i);
    return seeds;
}

const char kPartnerLeftNotice[] = "Your opponent has disconnected.\r\n\r\nYou are no longer online.";
const char kLinkFailedNotice[] = "Can no longer communicate with opponent.\r\n\r\nYou are no longer online.";
const char kTimedOutNotice[] = "Your opponent's computer has not responded\r\nto repeated attempts to verify the connection\r\n"
                               "during the past 60 seconds.\r\n\r\nYou are no longer online.";
const char kRestored[] = "Your offline game has been restored.";
const char kGuestLeftNotice[] = "Your guest has left.\r\n\r\nYou are still connected as a waiting host.";

// The boxes of a session's start and play, which the person sees whatever ends it.
bool BoxOfTheSessionsCourse(const QString& caption)
{
    return caption == "Wait For Corvane Duel Guest (Direct)" || caption == "Corvane Duel - Guest Acceptance"
           || caption == "Corvane Duel - Default Preferences" || caption == "Awaiting Confirmation"
           || caption == "Corvane Duel - Online" || caption == "Confirmation Received";
}

class DrawnEnds : public OnlineTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // The person's offline game as the seed draws it, on a table laid out as the start lays it out.
    void PlayOfflineGame(const DrawnEnd& r)
    {
        auto& d = game::Deal;
        auto& p = prefs::Prefs;
        p.AutoRestore = -1;
        p.NoTurnSave = -1;
        for (int i : r.rules)
            p.*kSettings[i].pref = -1;
        table::AdjustTableLayout();
        if (r.offlinePlays < 0) {
            p.AutoStart = 0;
            d.DealPending = -1;
            game::ShowStartButton(false);
            table::Services.WaitingForStart = -1;
            return;
        }
        const std::function<bool()> atRest = [&] {
            return (d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes) && !d.MustWait;
        };
        // The deal is the program's own draw: a box it opens on the way (honours scored under
        // the drawn rules) is answered as the person would.
        Drive([&] {
            game::InitiateRedeal(false);
            for (int played = 0; played < r.offlinePlays; ++played) {
                ASSERT_TRUE(PumpUntil(atRest));
                while (d.PlayStatus == game::kPersonTakes) {
                    window::DeckMouseUp(1, 0, 0, 0);
                    ASSERT_TRUE(PumpUntil(atRest));
                }
                const auto legal = gametest::LegalPersonSlots();
                ASSERT_FALSE(legal.empty());
                gametest::PlaySlot(legal.front());
            }
            ASSERT_TRUE(PumpUntil(atRest));
        });
        ASSERT_FALSE(HasFatalFailure());
        game::KeepGameInProgress();
    }

    // A connection that never says hello sends only a leave while the host waits: the host goes on
    // waiting.
    void StrangerLeaves(const DrawnEnd& r)
    {
        RawGuest stranger;
        ASSERT_TRUE(stranger.Join(port));
        stranger.Send("~M5/EX=OK");
        if (r.strangerCloses)
            stranger.socket.disconnectFromHost();
        ASSERT_TRUE(PumpUntil([] { return online::SocketState() != 7 && online::Link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(50);
        ASSERT_EQ(online::SocketState(), 2) << "the host no longer listens after a stranger's leave";
        ASSERT_TRUE(online::Link.GameLink.HostWaiting) << "the host no longer waits after a stranger's leave";
    }
};

TEST_P(DrawnEnds, ToldOnceTheParkedGameAndSettingsBackAndTheProgramCanHostAgain)
{
    const DrawnEnd r = Draw(GetParam());
    SCOPED_TRACE(Describe(r));
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& link = online::Link;
    ASSERT_NO_FATAL_FAILURE(PlayOfflineGame(r));
    if (r.animated) {
        p.QuickDisplay = 0;
        p.NoAnimation = 0;
        p.QuickDeal = 0;
        d.QuickDisplayNow = 0;
    }
    const QString keptFile = game::BackupFileName(1, d.BackupTurn);
    const QByteArray keptBytes = FileBytes(keptFile);
    const TableAtRest parked = SeeTable();
    const std::vector<qint16> settings = SettingsNow();

    const bool persons = r.cause == Cause::PersonsDisconnect || r.cause == Cause::PersonsExit;
    QString by = "exit";
    switch (r.cause) {
    case Cause::PartnersLeave: by = "exit"; break;
    case Cause::PartnersClose: by = "close"; break;
    case Cause::PartnerKilled: by = "hold"; break;
    case Cause::PartnerStalls: by = "stall"; break;
    case Cause::PersonsDisconnect:
    case Cause::PersonsExit: by = r.partnerHangs ? "stall" : "mark"; break;
    }
    const QString marker = by == "mark" ? "MOMENT" : "LEFT";
    // The partner's connection goes at the first deal's seed, before the deal is under way.
    const bool guestLeft = r.code == "DF" && (r.cause == Cause::PartnersClose || r.cause == Cause::PartnerKilled);

    // What the test does at the drawn moment, inside whatever the program is doing then: it kills
    // the partner, lets the give-up's minute pass on the program's clock, or is the person, who
    // clicks once no window of the program's stands in the way.
    Peer peer;
    bool acted = false, exitRan = false;
    std::vector<qint16> settingsSaved;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (acted || !peer.Has(marker))
            return;
        switch (r.cause) {
        case Cause::PartnersLeave:
        case Cause::PartnersClose:
            acted = true;
            break;
        case Cause::PartnerKilled:
            acted = true;
            peer.process.kill();
            break;
        case Cause::PartnerStalls:
            acted = true;
            now = platform::TickCount();
            StepClock(10); // each reading of the clock moves it on 10 ms
            break;
        case Cause::PersonsDisconnect:
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // The first deal's box, which waits for the partner's acknowledgement, has a
                // Disconnect of its own; any other box is answered first.
                auto* box = qobject_cast<shell::Dialog*>(modal);
                if (box && box->windowTitle() == "Awaiting Confirmation")
                    for (QPushButton* b : box->Command1)
                        if (b && b->isVisible() && b->text() == "Disconnect") {
                            acted = true;
                            b->click();
                        }
                return;
            }
            acted = true;
            // The menu's and the toolbar's Disconnect.
            online::RunPersonsCommand(online::PersonsCommand::Leave, [] { online::ClickOnlineDisconnect(); });
            break;
        case Cause::PersonsExit:
            if (QApplication::activeModalWidget())
                return;
            acted = true;
            // The exit command's steps: the program's doors close, the partner is told and the link
            // closed, and the player's settings are saved; from then on nothing reaches the
            // player's files (the finishing marker is the player) and no wait of the program's
            // waits any more (the ending is asked for), whatever the game action that the exit
            // came in does on its way out.
            online::RunPersonsCommand(online::PersonsCommand::Exit, [&] {
                exitRan = true;
                shell::App.AccessClosed = -1;
                online::IPLinkPrepareDrop(false);
                online::IPClose();
                settingsSaved = SettingsNow();
                p.PlayerName = prefs::kFinishingMarker;
                shell::App.EndingRequested = -1;
            });
            break;
        }
    });

    const qsizetype firstBox = answers.texts.size();
    const auto notices = [&] {
        QStringList list;
        for (qsizetype i = firstBox; i < answers.texts.size(); ++i)
            if (!BoxOfTheSessionsCourse(answers.captions[i]))
                list << answers.texts[i];
        return list;
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        if (r.strangerFirst) {
            ASSERT_NO_FATAL_FAILURE(StrangerLeaves(r));
        }
        hand.start(0);
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", QString::number(r.level),
                               "--tricks", "26", "--leave-on", QString::fromStdString(r.code + ":" + std::to_string(r.count)),
                               "--leave-by", by, "--then", "stay"},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return link.OnlineConnected || peer.Has(marker); }));
        PlayProgramSide(peer);
        ASSERT_TRUE(PumpUntil([&] { return acted || peer.Has("PLAYED"); }));
        ASSERT_TRUE(acted) << "the drawn moment never came: the partner played the deal out";
        ASSERT_TRUE(PumpUntil([&] {
            return !link.OnlineConnected && online::SocketState() != 7 && !game::ActionUnderWay() && !d.MustWait
                   && (r.cause != Cause::PersonsExit || exitRan);
        })) << "the session never ended";
        ASSERT_TRUE(SettleHandling());
        // The notices that wait for the handling's end have opened, and any further box that an
        // end told twice would open has had its turn.
        const int told = r.cause == Cause::PersonsExit ? 0 : persons ? 1 : 2;
        ASSERT_TRUE(PumpUntil([&] { return notices().size() >= told; })) << notices().join(" | ").toStdString();
        // The partner's copy ends once its connection is gone, its log of the wire complete.
        ASSERT_TRUE(PumpUntil([&] { return peer.process.state() == QProcess::NotRunning; }))
            << "the partner's connection was never closed";
        testsupport::PumpPastTimer(300);
    });
    hand.stop();

    QString expected;
    switch (r.cause) {
    case Cause::PartnersLeave:
    case Cause::PartnersClose:
        expected = kPartnerLeftNotice;
        break;
    case Cause::PartnerKilled:
        // A killed copy's system closes the connection, or resets it over unread input.
        expected = notices().value(0) == kLinkFailedNotice ? kLinkFailedNotice : kPartnerLeftNotice;
        break;
    case Cause::PartnerStalls:
        expected = kTimedOutNotice;
        break;
    case Cause::PersonsDisconnect:
    case Cause::PersonsExit:
        break;
    }
    // A guest whose connection goes before its first deal is under way (it never acknowledged the
    // deal's seed) has left, as a stranger leaves: nothing was played, and the host waits on.
    const bool hostWaitsOn = guestLeft && expected == kPartnerLeftNotice;
    if (hostWaitsOn)
        expected = kGuestLeftNotice;
    QStringList want;
    if (!expected.isEmpty())
        want << expected;
    if (r.cause != Cause::PersonsExit)
        want << kRestored;
    // The return of the offline game names the preferences given back with it.
    QStringList seen = notices();
    for (QString& t : seen)
        if (t.startsWith(kRestored))
            t = kRestored;
    EXPECT_EQ(seen.join(" | ").toStdString(), want.join(" | ").toStdString()) << "the boxes after the start: "
                                                                                << notices().join(" | ").toStdString();
    // The person who exits never sees the table again; the settings are those that the exit saves.
    if (r.cause != Cause::PersonsExit) {
        EXPECT_EQ(SeeTable(), parked);
    }
    EXPECT_EQ(FileBytes(keptFile).toStdString(), keptBytes.toStdString()) << "the game kept on disk changed";
    EXPECT_EQ(SettingsText(r.cause == Cause::PersonsExit ? settingsSaved : SettingsNow()), SettingsText(settings));
    // The partner hears of an end of this side's own; a partner that said it leaves is not told.
    const QStringList wire = peer.Wire();
    bool toldTheLeave = false;
    for (const QString& line : wire)
        toldTheLeave = toldTheLeave || (line.startsWith('<') && line.contains("EX=OK"));
    if (persons || r.cause == Cause::PartnerStalls) {
        EXPECT_TRUE(toldTheLeave) << "the partner was not told: " << wire.join("\n").toStdString();
    }
    if (r.cause == Cause::PartnersLeave) {
        EXPECT_FALSE(toldTheLeave) << "the partner's own leave was answered with one: " << wire.join("\n").toStdString();
    }
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();

    // The person could go on with the program: the ending of the Exit is left behind here.
    if (r.cause == Cause::PersonsExit) {
        p.PlayerName = "Ann";
        shell::App.AccessClosed = 0;
        shell::App.ProgramEnding = 0;
        shell::App.EndingRequested = 0;
    }
    // A second session can start: the host listens (a host whose guest left still does), and a
    // guest's hello is answered.
    Drive([&] {
        if (!hostWaitsOn)
            online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2) << (hostWaitsOn ? "the host no longer listens" : "Direct Host does not listen again");
        EXPECT_TRUE(link.GameLink.HostWaiting);
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        EXPECT_TRUE(guest.Greet()) << "the new guest's hello went unanswered: " << guest.Received().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Online, DrawnEnds, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// ---- The other door: a guest's arrival at a drawn moment of the person's offline game.
// Each seed draws the program's role (host, or guest offered other rules), the person's answer
// (accept or decline), the moment the hello's deciding packet comes, a stranger's garbage before
// the real guest, and, once accepted, the partner's leave (EX or a close) at the count-th coming
// of a code it can draw. The moments: inside one of the offline game's own actions (the dealing,
// the computer's card pause after the person's card, the computer's own lead, the trick's end,
// the stock card turning), with a box or a window of the person's standing, in AutoStep or the
// tutorial, or at rest. After each: the person was asked exactly once, at rest; no fault; once
// the session is over the offline game is back as it stood and plays on (the next card comes).
//   CORVANE_ARRIVAL_SEEDS=N      how many seeds, from CORVANE_ARRIVAL_SEED_BASE (22); without it,
//                                the suite's own seeds (scripts/soak runs hundreds)
// The suite's seeds draw each moment of a game action, a box and a window of the person's,
// AutoStep and the tutorial; both roles, an accept and a decline, a stranger's garbage, and
// leaves at OR, MA, xR and xZ, by EX and by a close.

enum class Moment { Dealing, ComputersCardPause, ComputersLead, TricksEnd, StockCard, PersonsBox, PersonsWindow,
                    AutoStep, Tutorial, AtRest };
const char* const kMomentNames[] = {"during the dealing", "in the computer's card pause after the person's card",
                                    "in the computer's own lead", "at the trick's end", "as the stock card turns",
                                    "with a box of the person's standing", "with a window of the person's standing",
                                    "in AutoStep", "in the tutorial", "at rest"};

bool InAGameAction(Moment m) { return m <= Moment::StockCard; }

struct DrawnArrival {
    unsigned seed = 0;
    bool host = true;
    bool accept = true;
    Moment moment = Moment::AtRest;
    bool strangerFirst = false;
    int level = 4;
    std::string leaveCode = "OR";
    int leaveCount = 1;
    bool leaveByClose = false;
    int offlinePlays = 0; // -1: no deal yet, the start button waits
};

DrawnArrival DrawArrival(unsigned seed)
{
    std::mt19937 g(seed);
    const auto below = [&g](unsigned n) { return int(g() % n); };
    DrawnArrival r;
    r.seed = seed;
    r.host = below(2) == 0;
    r.accept = below(3) != 0;
    r.moment = Moment(below(10));
    r.strangerFirst = r.host && below(3) == 0;
    r.level = 1 + below(4);
    // Every code the partner can be told to leave at; the link's receipts only where it has them.
    std::vector<std::string> codes = {"OR", "MA"};
    if (r.level >= 2)
        codes.push_back("xR");
    if (r.level == 4)
        codes.push_back("xZ");
    r.leaveCode = codes[below(unsigned(codes.size()))];
    r.leaveCount = 1 + below(r.leaveCode == "OR" ? 20 : 40);
    r.leaveByClose = below(2) == 0;
    r.offlinePlays = below(12);
    // A deal is dealt when the person presses the start button.
    if (r.moment == Moment::Dealing)
        r.offlinePlays = -1;
    return r;
}

std::string DescribeArrival(const DrawnArrival& r)
{
    return "seed " + std::to_string(r.seed) + ": " + (r.host ? "host" : "guest") + ", " + (r.accept ? "accepts" : "declines")
           + ", the hello " + kMomentNames[int(r.moment)] + (r.strangerFirst ? ", after a stranger's garbage" : "")
           + ", level " + std::to_string(r.level) + ", the partner " + (r.leaveByClose ? "closing" : "leaving (EX)") + " at "
           + r.leaveCode + ":" + std::to_string(r.leaveCount) + ", "
           + (r.offlinePlays < 0 ? std::string("the start button waiting") : std::to_string(r.offlinePlays) + " offline cards played")
           + " (rerun: CORVANE_ARRIVAL_SEEDS=1 CORVANE_ARRIVAL_SEED_BASE=" + std::to_string(r.seed) + ")";
}

std::vector<unsigned> ArrivalSeeds()
{
    if (const unsigned count = FromEnv("CORVANE_ARRIVAL_SEEDS", 0)) {
        const unsigned base = FromEnv("CORVANE_ARRIVAL_SEED_BASE", 22);
        std::vector<unsigned> seeds;
        for (unsigned i = 0; i < count; ++i)
            seeds.push_back(base + i);
        return seeds;
    }
    // 275: a partner that plays before this side has acknowledged its deal, and leaves at once.
    return {85, 54, 31, 28, 14, 24, 63, 25, 5, 275};
}

constexpr char kArrivalOwnCaption[] = "Online Status";

// The pace of the offline game's actions in the rows whose hello comes inside one: the pauses
// pass events, as in a loaded program, and wait on a clock that runs on at each reading while an
// action is under way, so no pause waits out its time; the clock never runs back.
struct ActionPace {
    QElapsedTimer real;
    qint64 base = 0;
    qint64 ahead = 0;
    bool running = true;
};

class DrawnArrivals : public DrawnEnds {
protected:
    // The offline game stands at the drawn moment of one of its actions (read from inside the
    // action's pauses): the cards being dealt; the person's lead lying, the computer to answer it;
    // the computer to lead, both hands full; both cards of a trick lying, the person's part done;
    // the computer to take its stock card.
    static bool AtTheMoment(Moment m)
    {
        const auto& d = game::Deal;
        if (!game::ActionUnderWay())
            return false;
        if (m == Moment::Dealing)
            return d.DealPending && d.StockPosition >= 1;
        if (d.DealPending)
            return false;
        const bool trickOpen = d.PlayedCount % 2 == 1;
        switch (m) {
        case Moment::ComputersCardPause:
            return trickOpen && d.TrickLeader == game::kPerson && d.WhoseTurn == game::kComputer && d.OpponentAction == 3;
        case Moment::ComputersLead:
            return !trickOpen && d.TrickLeader == game::kComputer && d.WhoseTurn == game::kComputer && d.OpponentAction == 3
                   && d.PlayStatus == game::kComputerPlays && d.PlayerLiveCount == d.OpponentLiveCount
                   && (d.Phase == 2 || d.OpponentLiveCount == game::GetDealSize());
        case Moment::TricksEnd:
            return !trickOpen && d.PlayedCount > 0 && d.WhoseTurn == game::kPerson && d.OpponentAction == 3
                   && d.PlayerLiveCount == d.OpponentLiveCount;
        case Moment::StockCard:
            return d.Phase == 1 && d.OpponentAction == 2 && d.WhoseTurn == game::kComputer
                   && d.OpponentLiveCount < game::GetDealSize();
        default:
            return false;
        }
    }

    static std::string GameText()
    {
        const auto& d = game::Deal;
        return "cards played " + std::to_string(d.PlayedCount) + ", leader " + std::to_string(d.TrickLeader) + ", turn "
               + std::to_string(d.WhoseTurn) + ", action " + std::to_string(d.OpponentAction) + ", hands "
               + std::to_string(d.PlayerLiveCount) + "/" + std::to_string(d.OpponentLiveCount) + ", phase "
               + std::to_string(d.Phase) + ", stock " + std::to_string(d.StockPosition) + ", status \""
               + d.StatusText.toStdString() + "\"";
    }
};

TEST_P(DrawnArrivals, AskedOnceAtRestAndTheOfflineGamePlaysOnAfterTheSession)
{
    const DrawnArrival r = DrawArrival(GetParam());
    SCOPED_TRACE(DescribeArrival(r));
    auto& d = game::Deal;
    auto& link = online::Link;
    auto& a = strategy::Auto;
    DrawnEnd offline;
    offline.offlinePlays = r.offlinePlays;
    ASSERT_NO_FATAL_FAILURE(PlayOfflineGame(offline));
    const TableAtRest before = SeeTable();
    // A game action's row: the table to be parked is the one its action leaves.
    std::optional<TableAtRest> atTheQuestion;
    auto pace = std::make_shared<ActionPace>();
    pace->running = false;
    const QString question = r.host ? "Corvane Duel - Guest Acceptance" : "Corvane Duel - Guest Preference Agreement";
    answers.press[question] = r.host ? (r.accept ? "Accept" : "Decline") : (r.accept ? "Accept" : "Disconnect");
    // Where the question found the person when it opened.
    QStringList notAtRest;
    int asked = 0;
    answers.onShown = [&](const QString&) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box->windowTitle() != question)
            return;
        ++asked;
        if (!atTheQuestion)
            atTheQuestion = SeeTable();
        // The session plays at the quick pace of the other rows.
        pace->running = false;
        window::Main.MainLoaded = 0;
        if (game::ActionUnderWay())
            notAtRest << "inside a game action";
        if (a.AutoPlayActive || a.LentMode)
            notAtRest << "in a spell";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible() && w->isModal())
                notAtRest << "over " + w->windowTitle();
    };
    // The deciding packet has been handled: the question waits, stands or has been answered.
    const auto taken = [&] {
        return asked > 0 || link.OnlineConnected || (r.host ? link.GameLink.GuestDeciding != 0 : link.GameLink.HelloExchanged != 0);
    };

    Peer peer;
    const QString level = QString::number(r.level);
    QStringList args{"--port", QString::number(port), "--level", level, "--tricks", "26", "--hello-on-input",
                     "--leave-on", QString::fromStdString(r.leaveCode + ":" + std::to_string(r.leaveCount)),
                     "--leave-by", r.leaveByClose ? "close" : "exit", "--then", "stay"};
    if (r.host)
        args << "--role" << "guest";
    else
        args << "--role" << "host" << "--mask" << "32"; // rules other than the person's: the host's offer is a question
    // The deciding packet is let go at the moment; the hand then holds the moment until it is taken.
    bool told = false;
    const auto tell = [&] {
        told = true;
        peer.Tell("go");
        EXPECT_TRUE(PumpUntil([&] { return taken() || peer.process.state() == QProcess::NotRunning; }))
            << peer.Wire().join("\n").toStdString() << " " << peer.process.readAllStandardError().toStdString();
    };
    Drive([&] {
        if (r.host) {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            if (r.strangerFirst) {
                RawGuest stranger;
                ASSERT_TRUE(stranger.Join(port));
                stranger.Send("GET / HTTP/1.0\r\n\r\n");
                stranger.socket.disconnectFromHost();
                ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 2 && online::Link.Frame.ReceiveDepth == 0; }))
                    << "the host no longer listens after a stranger's garbage";
            }
            peer.Start(args, LogFile("wire.txt"));
            // The host has answered the hello's first half (its xL and PF have reached the partner):
            // a box or window of the person's opened before that would stand inside that handling.
            ASSERT_TRUE(PumpUntil([&] {
                if (online::SocketState() != 7)
                    return false;
                for (const QString& line : peer.Wire())
                    if (line.startsWith('<') && line.contains("PF="))
                        return true;
                return false;
            }));
        } else {
            link.Options.OnlinePrefs = 64;
            peer.Start(args, LogFile("wire.txt"));
            JoinTheListeningPartner(peer);
            ASSERT_TRUE(PumpUntil([&] { return peer.Wire().join("").contains("<~M5/xL=") && peer.Wire().join("").contains("PF="); }));
        }
    });
    ASSERT_FALSE(HasFatalFailure());
    std::string seenAt; // the game as the hello was let go inside one of its actions
    switch (r.moment) {
    case Moment::Dealing:
    case Moment::ComputersCardPause:
    case Moment::ComputersLead:
    case Moment::TricksEnd:
    case Moment::StockCard: {
        // The person plays on offline (presses the start button to deal), the game's pauses
        // passing events, until the drawn moment comes inside one of its actions: the hello is let
        // go there, and must be taken before the action moves on.
        auto& p = prefs::Prefs;
        p.QuickDeal = 0;
        d.QuickDisplayNow = 0;
        pace->base = platform::TickCount();
        pace->real.start();
        pace->running = true;
        platform::SetClockForTests([pace] {
            if (pace->running && game::ActionUnderWay())
                pace->ahead += 5;
            return pace->base + pace->real.elapsed() + pace->ahead;
        });
        bool takenInTheMoment = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Not inside the link's handling of a packet that came in the pause: the hello would
            // wait for that handling, which waits for this.
            if (told || !AtTheMoment(r.moment) || online::Link.Frame.ReceiveDepth > 0)
                return;
            seenAt = GameText();
            tell();
            takenInTheMoment = taken() && AtTheMoment(r.moment);
        });
        const std::function<bool()> atRest = [&] {
            return (d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes) && !d.MustWait
                   && !game::ActionUnderWay();
        };
        Drive([&] {
            window::Main.MainLoaded = -1;
            watch.start(0);
            if (r.moment == Moment::Dealing)
                game::ClickButtonToStart();
            // The computer leads only after a trick it has won: for that row the person plays the
            // last legal card of the hand, not the first, to give it one sooner.
            for (int plays = 0; !told && plays < 26; ++plays) {
                ASSERT_TRUE(PumpUntil(atRest)) << "the offline game is stuck: " << GameText();
                if (d.PlayStatus == game::kPersonTakes) {
                    window::DeckMouseUp(1, 0, 0, 0);
                    continue;
                }
                const auto legal = gametest::LegalPersonSlots();
                ASSERT_FALSE(legal.empty()) << "no card to play before the moment came: " << GameText();
                gametest::PlaySlot(r.moment == Moment::ComputersLead ? legal.back() : legal.front());
            }
            watch.stop();
        });
        watch.stop();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(told) << "the drawn moment never came: " << GameText();
        EXPECT_TRUE(takenInTheMoment) << "the hello was not taken in the moment (" << seenAt << ")";
        break;
    }
    case Moment::PersonsBox:
    case Moment::PersonsWindow: {
        QDialog window;
        window.setWindowTitle(kArrivalOwnCaption);
        window.setModal(true);
        bool seen = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (w->windowTitle() != kArrivalOwnCaption)
                    return answers(w);
                if (!seen) {
                    seen = true;
                    // A driver of its own: this one's timer does not fire again while it runs.
                    testsupport::WithModalDriver(std::ref(answers), [&] {
                        tell();
                        testsupport::PumpPastTimer(150);
                    });
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w))
                    box->Command1[0]->click();
                else
                    window.accept();
                return true;
            },
            [&] {
                if (r.moment == Moment::PersonsBox)
                    QTimer::singleShot(0, [] { shell::ShowMessage("You are waiting.", 2, "OK", "", "", "", 1, kArrivalOwnCaption); });
                else
                    QTimer::singleShot(0, [&] { window.exec(); });
                ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
            });
        break;
    }
    case Moment::AutoStep:
    case Moment::Tutorial: {
        const strategy::AutoState kept = a;
        a.AutoPlayActive = -1;
        a.AutoPlayRequested = -1;
        a.AutoPlayMode = 0;
        a.TutorialActive = r.moment == Moment::Tutorial ? -1 : 0;
        a.LentMode = r.moment == Moment::Tutorial ? strategy::kLentToTutorial : strategy::kLentToAutoStep;
        Drive([&] {
            tell();
            testsupport::PumpPastTimer(150);
        });
        a = kept;
        break;
    }
    case Moment::AtRest:
        Drive(tell);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    SCOPED_TRACE(seenAt.empty() ? std::string("the hello let go outside a game action") : "the hello let go at: " + seenAt);

    // The question, the session if accepted, and its end.
    Drive([&] {
        ASSERT_TRUE(PumpUntil([&] { return asked > 0 || peer.process.state() == QProcess::NotRunning; }))
            << "never asked: " << answers.captions.join(" | ").toStdString();
        if (r.accept) {
            // The partner's hello can be over before this side's session is: its side is played
            // once the session stands.
            ASSERT_TRUE(PumpUntil([&] { return link.OnlineConnected || peer.Has("LEFT") || online::SocketState() != 7; }));
            PlayProgramSide(peer);
        }
        ASSERT_TRUE(PumpUntil([&] {
            return !link.OnlineConnected && online::SocketState() != 7 && !game::ActionUnderWay() && !d.MustWait;
        })) << "the session never ended";
        ASSERT_TRUE(SettleHandling());
        testsupport::PumpPastTimer(300);
    });
    EXPECT_EQ(asked, 1) << answers.captions.join(" | ").toStdString();
    EXPECT_TRUE(notAtRest.isEmpty()) << "asked " << notAtRest.join(", ").toStdString();
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
    if (InAGameAction(r.moment)) {
        ASSERT_TRUE(atTheQuestion.has_value());
        EXPECT_TRUE(atTheQuestion->flow[0] == game::kPersonPlays || atTheQuestion->flow[0] == game::kPersonTakes)
            << "the question came before the person's turn";
        EXPECT_EQ(SeeTable(), *atTheQuestion);
    } else {
        EXPECT_EQ(SeeTable(), before);
    }
    // The offline game plays on: the person's card is answered, or it is their turn again.
    Drive([&] {
        ASSERT_TRUE(PumpUntil([&] {
            return (d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes) && !d.MustWait;
        })) << "the offline game is stuck: " << d.StatusText.toStdString();
        while (d.PlayStatus == game::kPersonTakes) {
            window::DeckMouseUp(1, 0, 0, 0);
            ASSERT_TRUE(PumpUntil([&] { return !d.MustWait; }));
        }
        const qint16 before = d.PlayedCount;
        const qint16 tricksBefore = d.PlayerTricks + d.OpponentTricks;
        const auto legal = gametest::LegalPersonSlots();
        ASSERT_FALSE(legal.empty()) << "no card of the person's can be played";
        gametest::PlaySlot(legal.front());
        ASSERT_TRUE(PumpUntil([&] { return !d.MustWait && !game::ActionUnderWay(); }));
        EXPECT_TRUE(d.PlayedCount > before || d.PlayerTricks + d.OpponentTricks > tricksBefore)
            << "the person's card was not taken: " << d.StatusText.toStdString();
        EXPECT_TRUE(d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes)
            << "the next card never came: " << d.StatusText.toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Online, DrawnArrivals, ::testing::ValuesIn(ArrivalSeeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
