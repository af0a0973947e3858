// Warnings: the texts shown and spoken, when the bell rings, the notice on the status bar, the
// box with its Assist explanation, and the removal.
#include "audio/state.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "tests/support/fixture.h"
#include "tests/support/speechlines.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::ProgramTest;
using testsupport::WithModalDriver;

// One warning as the tests expect it. The shown and spoken texts can differ: code 10 shows "You
// cannot alter the box." but says "Take a card."
struct Row {
    qint16 code;
    const char* shown;
    const char* spoken;
    bool assist;
};

// Only code 1 comes without Assist. The codes have gaps, and ACodeOutsideTheTableIsIgnored takes
// its unknown codes from them, so a row added for 4, 14, 99 or 120 would break that test.
const Row kTable[] = {
    {1, "Wait for your turn.", "Please wait for your turn.", false},
    {2, "Play a card.", "You must play a card.", true},
    {3, "No more cards.", "No more cards.", true},
    {10, "You cannot alter the box.", "Take a card.", true},
    {11, "You cannot play from a concealed box.", "Dee select cards first.", true},
    {12, "You cannot lead from the box.", "Too many cards.", true},
    {13, "You can follow from your main hand.", "You must trump.", true},
    {15, "You must follow suit.", "You must follow suit.", true},
    {18, "Double-click right button to discard.", "Double-click right button to discard.", true},
    {121, "Cannot meld more than eight cards.", "Too many cards.", true},
};

// What each box was given to say, read as it is shown and before it speaks and clears it.
struct BoxLines : QObject {
    QStringList lines;
    QList<qint16> voices;
    // A filter on the application sees an event before the receiving widget does, which is how the
    // line can be read before the box uses it. The object must therefore exist before the box
    // opens.
    BoxLines() { qApp->installEventFilter(this); }
    ~BoxLines() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sees the events of every object in the program, so the cast keeps out the
        // Show events of labels, buttons and other windows.
        if (e->type() == QEvent::Show && qobject_cast<shell::Dialog*>(o)) {
            lines << shell::App.DialogSpeechText;
            voices << shell::App.DialogSpeechVoice;
        }
        // Returning true would swallow the event, and the box would never handle its own Show.
        return false;
    }
};

struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
};

// Answers every box with the button of the given caption (the first one when it has none).
auto Press(QList<SeenBox>& seen, const QString& answer)
{
    // The list is captured by reference and must outlive the driver, while the answer is copied. A
    // widget that is not a shell::Dialog is left alone.
    return [&seen, answer](QWidget* w) {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        SeenBox s{box->windowTitle(), box->Label1[0]->text(), {}};
        QPushButton* target = box->Command1[0];
        // Only visible buttons are recorded, so the list compared in the tests is what the person
        // would see, not every button the box holds.
        for (QPushButton* b : box->Command1)
            if (b->isVisible()) {
                s.buttons << b->text();
                if (b->text() == answer)
                    target = b;
            }
        // Recorded before the click, because the click may open a further box that is answered by
        // this same function. Appending afterwards could put the second box ahead of the first.
        seen << s;
        QTest::mouseClick(target, Qt::LeftButton);
        return true;
    };
}

TEST_F(ProgramTest, EveryWarningStandsOnTheStatusBarWithItsText)
{
    for (const Row& r : kTable) {
        SCOPED_TRACE(r.code);
        shell::ErrorMessage(0);
        shell::ErrorMessage(r.code);
        EXPECT_EQ(game::Deal.StatusNoticeText, QString(r.shown));
        EXPECT_EQ(game::Deal.LastWarningCode, r.code);
        EXPECT_EQ(shell::ErrorText(r.code), QString(r.shown));
        EXPECT_EQ(shell::ErrorSpeak(r.code), QString(r.spoken));
        // Said at once on the bar, so no later box says it again.
        EXPECT_TRUE(shell::App.DialogSpeechText.isEmpty());
    }
    // With speech on, the bar's warning is spoken in its spoken form by the host.
    testsupport::SpeechOnWithTheWordLibrary();
    shell::ErrorMessage(0);
    // The recorder starts after the removal, so only what warning 2 causes is compared.
    testsupport::SpeechLines lines;
    shell::ErrorMessage(2);
    EXPECT_EQ(lines.Said(), QStringList{"0:You must play a card."});
}

TEST_F(ProgramTest, ACodeOutsideTheTableIsIgnored)
{
    shell::ErrorMessage(15);
    // The count of sounds is a running total, so the tests compare it with a value taken
    // beforehand and not with a fixed number.
    const int rung = platform::WarningSoundsGiven();
    // 4 and 14 fall in gaps between low codes, 99 and 120 between 18 and 121, and -1 lies below
    // the table. Each must leave the text and code of warning 15 standing.
    for (qint16 code : {4, 14, 99, 120, -1}) {
        shell::ErrorMessage(code);
        EXPECT_EQ(game::Deal.StatusNoticeText, QString("You must follow suit.")) << code;
        EXPECT_EQ(game::Deal.LastWarningCode, 15) << code;
        EXPECT_TRUE(shell::ErrorSpeak(code).isEmpty()) << code;
    }
    EXPECT_EQ(platform::WarningSoundsGiven(), rung);
}

TEST_F(ProgramTest, ARepeatedWarningRingsOnceUntilItIsWithdrawn)
{
    const int start = platform::WarningSoundsGiven();
    shell::ErrorMessage(15);
    shell::ErrorMessage(15);
    EXPECT_EQ(platform::WarningSoundsGiven(), start + 1);
    shell::ErrorMessage(2);
    EXPECT_EQ(platform::WarningSoundsGiven(), start + 2) << "another warning rings";
    shell::ErrorMessage(0);
    shell::ErrorMessage(2);
    EXPECT_EQ(platform::WarningSoundsGiven(), start + 3) << "after a removal the same one rings again";

    // Spoken comments stand in for the bell.
    audio::Audio.SpeechCurrent.Mode = 2;
    // Withdrawing warning 2 and raising a different one would ring by the rules above. The total
    // staying at start + 3 is therefore due to the speech mode alone.
    shell::ErrorMessage(0);
    shell::ErrorMessage(10);
    EXPECT_EQ(platform::WarningSoundsGiven(), start + 3);
    EXPECT_EQ(game::Deal.StatusNoticeText, QString("You cannot alter the box."));
}

TEST_F(ProgramTest, ARemovalBringsBackTheStatusTextUnlessASpokenMoveRuns)
{
    auto& d = game::Deal;
    qint16 code = 5;
    game::ShowStatusDisplay(code);
    shell::ErrorMessage(15);
    ASSERT_EQ(d.StatusNoticeText, QString("You must follow suit."));

    audio::Audio.Voice.SpokenPlayActive = -1;
    // The removal takes effect in part here: the code goes to 0 while the text stays on the bar.
    shell::ErrorMessage(0);
    EXPECT_EQ(d.StatusNoticeText, QString("You must follow suit.")) << "kept while a spoken move runs";
    EXPECT_EQ(d.LastWarningCode, 0);

    audio::Audio.Voice.SpokenPlayActive = 0;
    // LastWarningCode is already 0 at this point, yet the call must still clear the notice. A
    // removal that returned early because no code was set would leave the old text standing.
    shell::ErrorMessage(0);
    EXPECT_TRUE(d.StatusNoticeText.isEmpty());
    EXPECT_EQ(d.StatusText, QString("Play a card."));
}

TEST_F(ProgramTest, WhileAutomaticPlayStopsWarningsAndRemovalsAreIgnored)
{
    auto& d = game::Deal;
    shell::ErrorMessage(15);
    auto& a = strategy::Auto;
    a.AutoPlayActive = -1;
    a.AutoPlayStopping = -1;
    const int rung = platform::WarningSoundsGiven();
    // A removal is dropped whole in this state, unlike during a spoken move, where the code is
    // still reset.
    shell::ErrorMessage(0);
    EXPECT_EQ(d.LastWarningCode, 15);
    EXPECT_EQ(d.StatusNoticeText, QString("You must follow suit."));
    shell::ErrorMessage(2);
    EXPECT_EQ(d.StatusNoticeText, QString("You must follow suit."));
    EXPECT_EQ(platform::WarningSoundsGiven(), rung);

    // Stopping alone, without automatic play running, stops nothing.
    a.AutoPlayActive = 0;
    // AutoPlayStopping is still -1 here, so this shows that both flags are needed to hold a
    // warning back.
    shell::ErrorMessage(2);
    EXPECT_EQ(d.StatusNoticeText, QString("Play a card."));
}

TEST_F(ProgramTest, WithBoxesEachWarningAsksInABoxWithAssistButForWaiting)
{
    prefs::Prefs.DisplayErrorBox = -1;
    for (const Row& r : kTable) {
        SCOPED_TRACE(r.code);
        shell::ErrorMessage(0);
        QList<SeenBox> seen;
        // The checks below run after the box has been answered and closed, so they see what the
        // warning leaves behind.
        WithModalDriver(Press(seen, "OK"), [&] { shell::ErrorMessage(r.code); });
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].caption, QString("You Can't Do That"));
        EXPECT_EQ(seen[0].text, QString(r.shown));
        EXPECT_EQ(seen[0].buttons, r.assist ? QStringList({"OK", "Assist"}) : QStringList({"OK"}));
        // The notice lasts only while the box is open.
        EXPECT_TRUE(game::Deal.StatusNoticeText.isEmpty());
        // The code outlives the notice, so an empty notice does not mean that no warning is
        // recorded.
        EXPECT_EQ(game::Deal.LastWarningCode, r.code);
    }
}

TEST_F(ProgramTest, TheBoxSpeaksTheSpokenFormOnlyWithSpeechOn)
{
    prefs::Prefs.DisplayErrorBox = -1;
    struct SpeechRow { qint16 mode; const char* line; };
    for (const SpeechRow& s : {SpeechRow{2, "Take a card."}, SpeechRow{1, "Take a card."}, SpeechRow{0, ""}}) {
        SCOPED_TRACE(s.mode);
        audio::Audio.SpeechCurrent.Mode = s.mode;
        // A stale line and voice are planted so that the values read later must have been set for
        // this box. With mode 0 the line has to be emptied, not merely left alone.
        shell::App.DialogSpeechText = "left over";
        shell::App.DialogSpeechVoice = 1;
        shell::ErrorMessage(0);
        BoxLines said;
        QList<SeenBox> seen;
        WithModalDriver(Press(seen, "OK"), [&] { shell::ErrorMessage(10); });
        ASSERT_EQ(said.lines.size(), 1);
        EXPECT_EQ(said.lines[0], QString(s.line));
        // With mode 0 the line is empty, so the voice that goes with it is not checked.
        if (s.mode > 0) {
            EXPECT_EQ(said.voices[0], 0) << "the host voice";
        }
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].text, QString("You cannot alter the box."));
    }
}

TEST_F(ProgramTest, AssistExplainsWhatThePersonCanDoNow)
{
    prefs::Prefs.DisplayErrorBox = -1;
    audio::Audio.SpeechCurrent.Mode = 2;
    struct AssistRow { qint16 status; const char* text; const char* caption; };
    // Status 3 has advice and a caption of its own. Status 5 gets the general answer, and its
    // caption ends after the dash.
    const AssistRow rows[] = {
        {3, "Play a card from your hand by right-clicking on it.", "Explaining - Your Turn To Play"},
        {5, "No action required at this time", "Explaining - "},
    };
    for (const AssistRow& r : rows) {
        SCOPED_TRACE(r.status);
        game::Deal.PlayStatus = r.status;
        shell::ErrorMessage(0);
        BoxLines said;
        QList<SeenBox> seen;
        // Press answers both boxes. The warning box has an Assist button and that is clicked; the
        // explanation has only OK, so Press falls back to the first button and closes it.
        WithModalDriver(Press(seen, "Assist"), [&] { shell::ErrorMessage(15); });
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[1].caption, QString(r.caption));
        EXPECT_EQ(seen[1].text, QString(r.text));
        EXPECT_EQ(seen[1].buttons, QStringList({"OK"}));
        // The explanation speaks the same introduction for both rows, whatever text it shows.
        EXPECT_EQ(said.lines, QStringList({"You must follow suit.", "These are your options"}));
    }
}

TEST_F(ProgramTest, AWarningRaisedUnderAnOpenBoxRingsButGetsNoBoxOfItsOwn)
{
    prefs::Prefs.DisplayErrorBox = -1;
    audio::Audio.SpeechCurrent.Mode = 0;
    // Starts at a value that no correct run gives, so the check for 1 also fails if the driver
    // never met the box.
    int rungInside = -1;
    QString noticeInside;
    QStringList captions;
    const auto driver = [&](QWidget* w) {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        captions << box->windowTitle();
        const int before = platform::WarningSoundsGiven();
        // Raised while the outer box is still waiting for its answer. Had it opened a box too, the
        // driver would have added a second caption.
        shell::ErrorMessage(1);
        rungInside = platform::WarningSoundsGiven() - before;
        noticeInside = game::Deal.StatusNoticeText;
        QTest::mouseClick(box->Command1[0], Qt::LeftButton);
        return true;
    };
    WithModalDriver(driver, [&] { shell::ShowMessage("Deal again?", 1, "Yes", "No", "", "", 1, "Corvane Duel"); });
    EXPECT_EQ(captions, QStringList({"Corvane Duel"}));
    EXPECT_EQ(rungInside, 1);
    EXPECT_EQ(noticeInside, QString()) << "the box was refused, so the notice went with it";
    EXPECT_EQ(game::Deal.LastWarningCode, 1);
}

TEST_F(ProgramTest, AWarningBoxThatIsNotShownLeavesNoLineForTheNextBox)
{
    prefs::Prefs.DisplayErrorBox = -1;
    audio::Audio.SpeechCurrent.Mode = 2;
    strategy::Auto.TutorialActive = -1;   // the tutorial answers other boxes itself
    // Called without a modal driver, since no box is expected to open. The spoken line must be
    // emptied even so, or the next box would find it waiting.
    shell::ErrorMessage(15);
    EXPECT_TRUE(shell::App.DialogSpeechText.isEmpty());
}

} // namespace
