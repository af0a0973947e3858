// Spoken commands at the table: words handed over one at a time through the table's trigger,
// what the status bar shows after them, whether the command waits for "OK", and what it reaches
// when carried out. The commands' routines above this layer are reached through its door, which
// each row watches.
#include "tests/support/fixture.h"
#include "tests/support/speechlines.h"

#include "audio/answers.h"
#include "audio/listen.h"
#include "audio/neighbours.h"
#include "audio/spoken.h"
#include "audio/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "online/state.h"
#include "prefsdialog/state.h"
#include "scores/endrnd.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QLoggingCategory>
#include <QCursor>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace {

using audio::Audio;

// Ten of clubs, ace of spades, queen of spades, ace of hearts, king of hearts.
const qint16 kHand[] = {100, 270, 380, 400, 520};

class SpokenTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetClockForTests([this] { return 1000 + (reads += 50); });
        auto& n = audio::Neighbours;
        n.DoHint = [this](int mode) { actions << QString("hint %1").arg(mode); };
        n.ClickmenuConfigure = [this] { actions << QString("configure %1").arg(prefsdialog::PrefDialog.PrefSection); };
        n.ClickmenuAssist = [this] { actions << "assist"; };
        n.ClickmenuQuit = [this] { actions << "quit"; };
        n.PlayerMouseDown = [this](int b, int, double x, double y) { actions << QString("down %1 %2,%3").arg(b).arg(x).arg(y); };
        n.PlayerMouseUp = [this](int b, int, double x, double y) { actions << QString("up %1 %2,%3").arg(b).arg(x).arg(y); };
        // The hidden window's triggers fire at once here.
        n.ArmListenTrigger = [](int trigger) {
            if (trigger == audio::kMainListenTrigger)
                audio::MainListenTrigger_Timer();
            else
                audio::DialogListenTrigger_Timer();
        };
        auto& d = game::Deal;
        d.HandCount[1] = 5;
        for (int k = 0; k < 5; ++k)
            d.PlayerHand[k + 1] = kHand[k];
        d.PlayerHandLeft = 10;
        d.PlayerHandWidth[1] = 20;
        d.PlayStatus = 3;
        prefs::Prefs.SpeechRecBeta = -1;
    }
    void TearDown() override
    {
        audio::Neighbours = audio::NeighbourCalls {};
        platform::SetClockForTests({});
    }
    // Says the words as the recogniser hands them over, one phrase at a time.
    static void Say(const QStringList& words)
    {
        for (const QString& w : words)
            audio::RecoContext_Recognition(w, w.toLower());
    }
    QStringList actions;
    qint64 reads = 0;
};

TEST_F(SpokenTest, CommandWordsReachTheirActions)
{
    struct Row {
        const char* name;
        QStringList words;
        bool confirmPlay, confirmGame;
        qint16 playStatus, cutState;
        QString shown;          // the status bar's spoken text after the last word
        qint16 state;           // SpeechInputState after it
        bool lastRejected;      // the last word is shown set apart as rejected
        QStringList expected;   // what was reached
    };
    const QStringList none;
    const QStringList aceOfHearts = {"down 2 81,1", "up 2 71,1"}; // slot 4: 10 + 3 x 20
    const Row rows[] = {
        {"play ace hearts waits for OK", {"Play", "Ace", "Hearts"}, true, true, 3, 0, "Play Ace Hearts ?", 1, false, none},
        {"OK plays it", {"Play", "Ace", "Hearts", "OK"}, true, true, 3, 0, "", 3, false, aceOfHearts},
        {"without confirmation it is played at once", {"Play", "Ace", "Hearts"}, false, true, 3, 0, "", 3, false, aceOfHearts},
        {"the hand's last card", {"Play", "King", "Hearts"}, false, true, 3, 0, "", 3, false,
         {"down 2 101,1", "up 2 91,1"}}, // slot 5: 10 + 4 x 20
        {"the command word may come last", {"Ace", "Hearts", "Play", "OK"}, true, true, 3, 0, "", 3, false, aceOfHearts},
        {"the command word inside is refused", {"Ace", "Play", "Hearts"}, true, true, 3, 0, "Ace Play Hearts ", 3, true, none},
        {"play while the computer is to play", {"Play"}, true, true, 5, 0, "Play ", 3, true, none},
        {"a lone hint waits for OK", {"Hint"}, true, true, 3, 0, "Hint ...", 1, false, none},
        {"OK gives the hint", {"Hint", "OK"}, true, true, 3, 0, "", 3, false, {"hint 1"}},
        {"hint without confirmation", {"Hint"}, true, false, 3, 0, "", 3, false, {"hint 1"}},
        {"cut while no cut is pending", {"Cut"}, true, false, 3, 0, "Cut ", 3, true, none},
        {"cut while the cut is pending", {"Cut"}, true, false, 3, 1, "", 3, false, none},
        {"preferences open the Microphone page", {"Preferences"}, true, false, 3, 0, "", 3, false, {"configure 19"}},
        {"assist", {"Assist"}, true, false, 3, 0, "", 3, false, {"assist"}},
        {"exit", {"Exit"}, true, false, 3, 0, "", 3, false, {"quit"}},
        {"undo does nothing at the table", {"Undo"}, true, false, 3, 0, "Undo ", 3, true, none},
        {"a word after a complete command is refused", {"Play", "Ace", "Hearts", "Queen"}, true, true, 3, 0,
         "Play Ace Hearts Queen ", 1, true, none},
        {"OK then drops the refused word and plays", {"Play", "Ace", "Hearts", "Queen", "OK"}, true, true, 3, 0, "", 3,
         false, aceOfHearts},
        {"no takes back the last word", {"Play", "Ace", "No", "Hearts"}, true, true, 3, 0, "Play Hearts ...", 3, false, none},
        {"forget clears everything", {"Play", "Ace", "Forget"}, true, true, 3, 0, "", 3, false, none},
        {"a card not in the hand", {"Play", "Jack"}, true, true, 3, 0, "Play Jack ", 3, true, none},
        {"a card without play is never carried out", {"Ace", "Hearts", "OK"}, true, true, 3, 0, "Ace Hearts OK ", 3,
         true, none},
        {"stock names no card to play", {"Play", "Ace", "Stock", "OK"}, true, true, 3, 0, "Play Ace Stock ", 3, true, none},
        {"junk changes nothing", {"Junk"}, true, true, 3, 0, "", 3, false, none},
        {"two cards named one after the other", {"Ace", "Spades", "Queen", "Spades"}, true, true, 3, 0,
         "Ace Spades Queen Spades ...", 3, false, none},
        {"two ranks before their suit", {"Ace", "King", "Hearts"}, true, true, 3, 0, "Ace King Hearts ...", 3, false, none},
        // Refused though the hand holds both cards the words could name (an ace, and the ace of hearts).
        {"a rank after that suit is refused", {"Ace", "King", "Hearts", "Ace"}, true, true, 3, 0,
         "Ace King Hearts Ace ", 3, true, none},
        {"two suits before their rank", {"Hearts", "Spades", "Ace"}, true, true, 3, 0, "Hearts Spades Ace ...", 3, false,
         none},
        // Refused though the hand holds both cards the words could name (a club, and the ace of hearts).
        {"a suit after that rank is refused", {"Clubs", "Spades", "Ace", "Hearts"}, true, true, 3, 0,
         "Clubs Spades Ace Hearts ", 3, true, none},
        {"a word that is no command word", {"Banana"}, true, true, 3, 0, "", 3, false, none},
    };
    for (const Row& r : rows) {
        testsupport::ResetProgramState();
        SetUp();
        actions.clear();
        prefs::Prefs.SRConfAct = r.confirmPlay ? -1 : 0;
        prefs::Prefs.SRConfGame = r.confirmGame ? -1 : 0;
        game::Deal.PlayStatus = r.playStatus;
        game::Deal.CutState = r.cutState;
        Say(r.words);
        const auto& h = Audio.Listen;
        EXPECT_EQ(Audio.Heard.SpokenCommandText, r.shown) << r.name;
        EXPECT_EQ(h.SpeechInputState, r.state) << r.name;
        EXPECT_EQ(h.SpokenWordCount > 0 && h.RejectedWordMark == h.SpokenWordCount - 1, r.lastRejected) << r.name;
        EXPECT_EQ(actions, r.expected) << r.name;
        if (QString(r.name) == "cut while the cut is pending")
            EXPECT_EQ(game::Deal.CutState, 2);
    }
}

// "Say Again" is spoken for a word that cannot stand where it was said and for a command that
// cannot be carried out; a command carried out is not answered with it.
TEST_F(SpokenTest, SayAgainAnswersOnlyWhatCannotBeDone)
{
    struct Row {
        const char* name;
        QStringList words;
        int sayAgain;
    };
    const Row rows[] = {
        {"OK plays the card", {"Play", "Ace", "Hearts", "OK"}, 0},
        {"OK gives the hint", {"Hint", "OK"}, 0},
        {"OK opens the Microphone page", {"Preferences", "OK"}, 0},
        {"a card not in the hand", {"Play", "Jack"}, 1},
        {"undo cannot be done at the table", {"Undo", "OK"}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        SetUp();
        prefs::Prefs.SRConfAct = -1;
        prefs::Prefs.SRConfGame = -1;
        shell::App.SoundAvailable = -1;
        Audio.SpeechCurrent.Engine = audio::kVoiceControl;
        Audio.SpeechCurrent.Mode = 1;
        QStringList said;
        {
            testsupport::SpeechLines lines;
            Say(r.words);
            said = lines.Logged();
        }
        EXPECT_EQ(said.filter("\"Say Again\"").size(), r.sayAgain) << said.join('\n').toStdString();
    }
}

TEST_F(SpokenTest, WordsAreBuiltIntoCardEntries)
{
    struct Row {
        QStringList words;
        QStringList entries; // command/rank/suit of each entry
    };
    const Row rows[] = {
        {{"Ace", "King", "Hearts"}, {"/Ace/", "/King/Hearts"}},
        {{"Ace", "Hearts", "King", "Spades"}, {"/King/Spades"}},
        {{"Play", "Ace", "Hearts"}, {"Play/Ace/Hearts"}},
        {{"Ace", "Hearts", "Play"}, {"Play/Ace/Hearts"}},
        {{"Play", "Ace", "King"}, {"Play/Ace/", "Play/King/"}},
        {{"Hearts", "Spades"}, {"//Hearts", "//Spades"}},
    };
    for (const Row& r : rows) {
        auto& h = Audio.Listen;
        h.SpokenWordCount = 0;
        for (const QString& w : r.words) {
            ++h.SpokenWordCount;
            h.SpokenWords[h.SpokenWordCount] = w;
            h.SpokenWordTypes[h.SpokenWordCount] = audio::WhatTypeIsIt(w);
        }
        audio::ConstructCommands();
        QStringList got;
        for (int e = 1; e <= h.SpokenCommandCount; ++e)
            got << h.SpokenCommands[e].CommandWord + "/" + h.SpokenCommands[e].RankWord + "/" + h.SpokenCommands[e].SuitWord;
        EXPECT_EQ(got, r.entries) << r.words.join(' ').toStdString();
    }
}

TEST_F(SpokenTest, CardWordsGiveCardNumbers)
{
    struct Row {
        const char* rank;
        const char* suit;
        int number;
    };
    const Row rows[] = {
        {"Ace", "Hearts", 40}, {"King", "Hearts", 52}, {"2", "Clubs", 2}, {"10", "Diamonds", 23},
        {"Queen", "Spades", 38}, {"Jack", "Clubs", 11}, {"Ace", "Stock", -12}, {"Ace", "", -12},
    };
    for (const Row& r : rows)
        EXPECT_EQ(audio::ConvertSpokenCard(r.rank, r.suit), r.number) << r.rank << " " << r.suit;
    EXPECT_EQ(audio::WhatRankSpoken("Ace"), 14);
    EXPECT_EQ(audio::WhatRankSpoken(""), 0);
    EXPECT_EQ(audio::WhatSuitSpoken("Stock"), 0);
}

// The buffer holds 50 words; the 51st is refused and nothing is written past its end.
TEST_F(SpokenTest, WordsBeyondTheBufferAreRefused)
{
    auto& d = game::Deal;
    d.HandCount[1] = 60;
    for (int k = 1; k <= 60; ++k)
        d.PlayerHand[k] = 400;
    for (int i = 0; i < 50; ++i)
        Say({"Hearts"});
    auto& h = Audio.Listen;
    ASSERT_EQ(h.SpokenWordCount, 50);
    EXPECT_EQ(h.RejectedWordMark, 50);
    Say({"Hearts"});
    EXPECT_EQ(h.SpokenWordCount, 50);
    EXPECT_EQ(h.SpokenCommands[0].SuitWord, "");
    Say({"Forget"});
    EXPECT_EQ(h.SpokenWordCount, 0);
}

// Words for a message box: a caption alone presses its button, at once in a one-button box,
// after "OK" otherwise; more than the caption, or another word while one waits, is refused.
TEST_F(SpokenTest, DialogCaptionsAnswerTheMessageBox)
{
    struct Row {
        const char* name;
        QStringList buttons;
        bool confirm;
        QStringList words;   // word|phrase
        qint16 answer;       // what ShowMessage returned; 0 when the box stayed open
    };
    const Row rows[] = {
        {"one button closes on OK", {"OK"}, true, {"OK|ok"}, 1},
        {"yes waits for OK", {"Yes", "No"}, true, {"Yes|yes"}, 0},
        {"OK answers the waiting yes", {"Yes", "No"}, true, {"Yes|yes", "OK|ok"}, 1},
        {"no then OK", {"Yes", "No"}, true, {"No|No", "OK|okay"}, 2},
        {"without confirmation no alone", {"Yes", "No"}, false, {"No|no"}, 2},
        {"more than the caption is refused", {"Yes", "No"}, false, {"Yes|yes please"}, 0},
        {"letter case of the phrase does not matter", {"Yes", "No"}, false, {"Yes|YES"}, 1},
        {"a second word while one waits is refused", {"Yes", "No"}, true, {"Yes|yes", "No|no", "OK|ok"}, 1},
        {"forget drops the waiting word", {"Yes", "No"}, true, {"Yes|yes", "Forget|forget", "No|no", "OK|ok"}, 2},
        {"a word that is no caption", {"Yes", "No"}, false, {"Replay|replay"}, 0},
    };
    for (const Row& r : rows) {
        testsupport::ResetProgramState();
        SetUp();
        prefs::Prefs.SRConfDialog = r.confirm ? -1 : 0;
        bool closedBySpeech = false;
        qint16 result = -1;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (!qobject_cast<shell::Dialog*>(w))
                    return false;
                for (const QString& said : r.words) {
                    audio::RecoContext_Recognition(said.section('|', 0, 0), said.section('|', 1, 1));
                    if (!shell::MessageBoxVisible()) {
                        closedBySpeech = true;
                        return true;
                    }
                }
                shell::CloseMessageBox();
                return true;
            },
            [&] {
                result = shell::ShowMessage("Deal again?", 2, r.buttons.value(0), r.buttons.value(1), "", "", 1, "Test");
            });
        EXPECT_EQ(closedBySpeech ? result : qint16(0), r.answer) << r.name;
    }
}

// Words for the end-of-deal window: each caption, once confirmed, runs that button's command.
// Replay asks first and restarts the round only on a spoken yes; online it ends the match at once.
// What is left behind is what the end of the deal acts on once the window has gone. With the
// pointer led to each window's button, the details' box gives the pointer back to the window's OK.
TEST_F(SpokenTest, CaptionsSpokenToTheEndOfDealWindowLeaveItsRequests)
{
    struct Row {
        const char* name;
        bool online;
        QStringList words;      // to the window, word|phrase
        QStringList boxWords;   // to each box it raises
        bool stillOpen;
        qint16 replay, undo, onlineReplay;
        const char* boxes;      // captions of the boxes raised
        bool pointerLed = false; // the pointer is led to each window's button
    };
    const Row rows[] = {
        {"OK", false, {"OK|ok", "OK|ok"}, {}, false, 0, 0, 0, ""},
        {"Replay answered no", false, {"Replay|replay", "OK|ok"}, {"No|no", "OK|ok"}, true, 0, 0, 0, "Restart Round 3"},
        {"Replay answered yes", false, {"Replay|replay", "OK|ok"}, {"Yes|yes", "OK|ok"}, false, -1, 0, 0,
         "Restart Round 3"},
        {"Replay online ends the match", true, {"Replay|replay", "OK|ok"}, {}, false, 0, 0, -1, ""},
        {"Undo", false, {"Undo|undo", "OK|ok"}, {}, false, 0, -1, 0, ""},
        {"Details", false, {"Details|details", "OK|ok"}, {"OK|ok"}, true, 0, 0, 0, "Points Scored In Round 3"},
        {"Details with the pointer led", false, {"Details|details", "OK|ok"}, {"OK|ok"}, true, 0, 0, 0,
         "Points Scored In Round 3", true},
        {"a caption not confirmed does nothing", false, {"Undo|undo"}, {}, true, 0, 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        SetUp();
        prefs::Prefs.SRConfDialog = -1;
        if (r.pointerLed)
            prefs::Prefs.AutoDialog = -1;
        auto& b = scores::Board;
        game::Deal.RoundNumber = 3;
        game::Deal.BackupTurn = 4;
        QStringList boxes;
        QSet<QWidget*> answered;
        bool said = false;
        bool openAfter = false;
        QPoint pointer, ok; // where the pointer is after the words, and the window's OK
        // The words go from the event loop, not from the driver's tick: a box they raise runs its
        // own loop, where the driver must tick on.
        const auto speak = [&](scores::EndRnd* e) {
            QPointer<scores::EndRnd> window(e);
            for (const QString& w : r.words)
                audio::RecoContext_Recognition(w.section('|', 0, 0), w.section('|', 1, 1));
            openAfter = window && window->isVisible();
            if (openAfter) {
                pointer = QCursor::pos();
                ok = window->Command1->mapToGlobal(window->Command1->rect().center());
                window->CloseByCommand();
            }
        };
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                    if (!said) {
                        said = true;
                        online::Link.OnlineConnected = r.online ? -1 : 0;
                        QMetaObject::invokeMethod(e, [=] { speak(e); }, Qt::QueuedConnection);
                    }
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    if (!answered.contains(box)) {
                        answered.insert(box);
                        boxes << box->windowTitle();
                        const QStringList words = r.boxWords;
                        QMetaObject::invokeMethod(box, [words] {
                            for (const QString& w : words)
                                audio::RecoContext_Recognition(w.section('|', 0, 0), w.section('|', 1, 1));
                        }, Qt::QueuedConnection);
                    }
                    return true;
                }
                return false;
            },
            [] { scores::ShowEndRoundDialog(); });
        online::Link.OnlineConnected = 0;
        EXPECT_TRUE(said);
        EXPECT_EQ(openAfter, r.stillOpen);
        EXPECT_EQ(b.RoundReplayChosen, r.replay);
        EXPECT_EQ(b.RoundUndoChosen, r.undo);
        EXPECT_EQ(b.OnlineReplayChosen, r.onlineReplay);
        EXPECT_EQ(boxes.join('|').toStdString(), r.boxes);
        if (r.pointerLed)
            EXPECT_EQ(pointer, ok) << "the pointer stays where the details' box left it";
    }
}

// What the recogniser hands over is taken only while the microphone is on and recognition is
// enabled; words for the table are dropped while the mouse is busy, words for an open dialog are
// not. A dropped word leaves no trace: nothing is handed on and the command being built stands.
TEST_F(SpokenTest, WordsAreTakenOnlyWhileTheMicrophoneIsOnAndForTheTableOnlyWhileTheMouseIsIdle)
{
    enum Busy { kIdle, kMustWait, kPressRejected, kMouseUp, kPressSeen };
    struct Row {
        const char* name;
        bool micMuted;
        bool enabled;
        Busy busy;
        bool dialog;
        const char* word;
        int trigger;   // the trigger that carried the word over; 0 when it was dropped
    };
    const int table = audio::kMainListenTrigger, dialog = audio::kDialogListenTrigger;
    const Row rows[] = {
        {"heard", false, true, kIdle, false, "Hint", table},
        {"microphone muted", true, true, kIdle, false, "Hint", 0},
        {"recognition off", false, false, kIdle, false, "Hint", 0},
        {"a mouse action runs", false, true, kMustWait, false, "Hint", 0},
        {"a press was refused", false, true, kPressRejected, false, "Hint", 0},
        {"a release is being handled", false, true, kMouseUp, false, "Hint", 0},
        {"a press seen is no busy mouse", false, true, kPressSeen, false, "Hint", table},
        {"dialog while a mouse action runs", false, true, kMustWait, true, "Yes", dialog},
        {"dialog while a press was refused", false, true, kPressRejected, true, "Yes", dialog},
        {"dialog while a release is handled", false, true, kMouseUp, true, "Yes", dialog},
        {"dialog, microphone muted", true, true, kIdle, true, "Yes", 0},
        {"dialog, microphone muted, mouse busy", true, true, kMustWait, true, "Yes", 0},
        {"OK at the table", false, true, kIdle, false, "OK", table},
        {"OK, microphone muted", true, true, kIdle, false, "OK", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        SetUp();
        QList<int> armed;
        audio::Neighbours.ArmListenTrigger = [&](int trigger) { armed << trigger; };
        commands::Menus.Mutes.MicrophoneMuted = r.micMuted ? -1 : 0;
        prefs::Prefs.SpeechRecBeta = r.enabled ? -1 : 0;
        auto& d = game::Deal;
        d.MustWait = r.busy == kMustWait ? -1 : 0;
        d.MousePressRejected = r.busy == kPressRejected ? -1 : 0;
        d.MouseUpInProgress[0] = r.busy == kMouseUp ? -1 : 0;
        d.MouseUpInProgress[1] = r.busy == kPressSeen ? -1 : 0;
        Audio.Voice.SpeechDialogOpen = r.dialog ? -1 : 0;
        auto& h = Audio.Listen;
        h.SpeechInputState = audio::kComplete;   // a command waits for "OK"
        h.SavedInputState = audio::kCollecting;

        audio::RecoContext_Recognition(r.word, QString(r.word).toLower());

        const bool taken = r.trigger != 0;
        EXPECT_EQ(armed, taken ? QList<int> {r.trigger} : QList<int> {});
        EXPECT_EQ(h.SpokenWord.toStdString(), taken ? std::string(r.word) : std::string());
        EXPECT_EQ(h.SpokenPhrase.toStdString(), taken ? QString(r.word).toLower().toStdString() : std::string());
        // Any word but "OK" starts a new command and keeps the state it found.
        const bool starts = taken && QString(r.word) != "OK";
        EXPECT_EQ(h.SpeechInputState, starts ? audio::kCollecting : audio::kComplete);
        EXPECT_EQ(h.SavedInputState, starts ? audio::kComplete : audio::kCollecting);
    }
}

// A word for the table is carried out when its turn comes, after the recogniser has handed it
// over: a mouse that has become busy by then drops it; a press merely seen does not.
TEST_F(SpokenTest, AWordForTheTableIsDroppedWhenTheMouseHasBecomeBusyByItsTurn)
{
    enum Busy { kIdle, kMustWait, kPressRejected, kMouseUp, kPressSeen };
    struct Row {
        const char* name;
        Busy busy;
        QStringList expected;
    };
    const Row rows[] = {
        {"the mouse still idle", kIdle, {"hint 1"}},
        {"a mouse action runs", kMustWait, {}},
        {"a press was refused", kPressRejected, {}},
        {"a release is being handled", kMouseUp, {}},
        {"a press seen is no busy mouse", kPressSeen, {"hint 1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        SetUp();
        actions.clear();
        prefs::Prefs.SRConfGame = 0; // a hint goes without "OK"
        audio::Neighbours.ArmListenTrigger = [&r](int trigger) {
            ASSERT_EQ(trigger, audio::kMainListenTrigger);
            auto& d = game::Deal;
            d.MustWait = r.busy == kMustWait ? -1 : 0;
            d.MousePressRejected = r.busy == kPressRejected ? -1 : 0;
            d.MouseUpInProgress[0] = r.busy == kMouseUp ? -1 : 0;
            d.MouseUpInProgress[1] = r.busy == kPressSeen ? -1 : 0;
            audio::MainListenTrigger_Timer();
        };
        Say({"Hint"});
        EXPECT_EQ(actions, r.expected);
    }
}

// Muted, the microphone answers no box either: the box waits for the person's hand.
TEST_F(SpokenTest, AMutedMicrophoneAnswersNoBox)
{
    prefs::Prefs.SRConfDialog = 0;
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        commands::Menus.Mutes.MicrophoneMuted = muted ? -1 : 0;
        bool closedBySpeech = false;
        qint16 result = -1;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (!qobject_cast<shell::Dialog*>(w))
                    return false;
                audio::RecoContext_Recognition("No", "no");
                closedBySpeech = !shell::MessageBoxVisible();
                if (!closedBySpeech)
                    shell::CloseMessageBox();
                return true;
            },
            [&] { result = shell::ShowMessage("Deal again?", 2, "Yes", "No", "", "", 1, "Test"); });
        EXPECT_EQ(closedBySpeech, !muted);
        if (!muted) {
            EXPECT_EQ(result, 2);
        }
    }
}

} // namespace
