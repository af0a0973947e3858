#include "audio/state.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"
#include "strategy/state.h"
#include "tests/support/fixture.h"
#include "tests/support/speechlines.h"
#include "platform/sound.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

namespace {

using testsupport::ProgramTest;
using testsupport::WithModalDriver;

shell::Dialog* OpenBox(QWidget* w)
{
    return qobject_cast<shell::Dialog*>(w);
}

TEST_F(ProgramTest, MessageBoxReturnsTheNumberOfTheButtonPressed)
{
    struct Row { int press; qint16 want; };
    const Row rows[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.press);
        QStringList shown;
        const auto press = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            for (QPushButton* b : box->Command1)
                if (b->isVisible())
                    shown << b->text();
            QTest::mouseClick(box->Command1[r.press], Qt::LeftButton);
            return true;
        };
        qint16 result = 0;
        WithModalDriver(press, [&] { result = shell::ShowMessage("Pick one.", 1, "A", "B", "C", "D", 1, "Corvane Duel"); });
        EXPECT_EQ(result, r.want);
        EXPECT_EQ(shown, QStringList({"A", "B", "C", "D"}));
        EXPECT_EQ(shell::App.MessageBoxUp, 0);
    }
}

// With the pointer set to go to each box's default button, the box puts it on that button as it
// opens; without, the pointer stays where the person left it.
TEST_F(ProgramTest, TheBoxBringsThePointerToItsDefaultButtonOnlyWhenAskedTo)
{
    struct Row { const char* name; bool autoPointer; int defaultButton; int under; /* 0 for none */ };
    const Row rows[] = {{"first button", true, 1, 1}, {"fourth button", true, 4, 4}, {"not asked", false, 2, 0}};
    const QPoint away(3, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prefs::Prefs.AutoDialog = r.autoPointer ? -1 : 0;
        QCursor::setPos(away);
        QPoint seen;
        int under = 0;
        const auto look = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            seen = QCursor::pos();
            for (int i = 0; i < 4; ++i)
                if (box->Command1[i]->rect().contains(box->Command1[i]->mapFromGlobal(seen)))
                    under = i + 1;
            QTest::mouseClick(box->Command1[0], Qt::LeftButton);
            return true;
        };
        WithModalDriver(look, [&] { shell::ShowMessage("Pick one.", 1, "A", "B", "C", "D", r.defaultButton, "Corvane Duel"); });
        EXPECT_EQ(under, r.under);
        if (!r.autoPointer)
            EXPECT_EQ(seen, away);
    }
}

TEST_F(ProgramTest, MessageBoxClosedWithoutAPressGivesTheDefaultButton)
{
    bool noHasFocus = false;
    int visible = 0;
    const auto escape = [&](QWidget* w) {
        shell::Dialog* box = OpenBox(w);
        noHasFocus = box->Command1[1]->hasFocus() || box->focusWidget() == box->Command1[1];
        for (QPushButton* b : box->Command1)
            visible += b->isVisible();
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    };
    qint16 result = 0;
    WithModalDriver(escape, [&] { result = shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 2, "Corvane Duel"); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(visible, 2);
    EXPECT_TRUE(noHasFocus);
}

// Enter answers with the box's default button wherever the focus has moved; only a click or the
// space bar answers with the button under the focus.
TEST_F(ProgramTest, EnterAnswersWithTheDefaultButtonWhereverTheFocusIs)
{
    struct Row { int focus; Qt::Key key; qint16 want; };
    const Row rows[] = {{0, Qt::Key_Return, 1}, {1, Qt::Key_Return, 1}, {2, Qt::Key_Enter, 1},
                        {1, Qt::Key_Space, 2}, {2, Qt::Key_Space, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "focus on button " << r.focus + 1 << ", key " << r.key);
        const auto press = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            // The focus moves only within the active window: on a busy machine the box becomes it
            // a little after it shows.
            EXPECT_TRUE(testsupport::PumpUntil([&] { return box->isActiveWindow(); }));
            box->Command1[r.focus]->setFocus();
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, box->Command1[r.focus]);
            QTest::keyClick(focus ? focus : box->Command1[r.focus], r.key);
            return true;
        };
        qint16 result = 0;
        WithModalDriver(press, [&] { result = shell::ShowMessage("Pick one.", 1, "A", "B", "C", "", 1, "Corvane Duel"); });
        EXPECT_EQ(result, r.want);
    }
}

TEST_F(ProgramTest, MessageBoxRefusesASecondBoxWhileOneIsOpen)
{
    qint16 inner = -1;
    const auto nest = [&](QWidget* w) {
        inner = shell::ShowMessage("Second", 1, "OK", "", "", "", 1, "Corvane Duel");
        QTest::mouseClick(OpenBox(w)->Command1[0], Qt::LeftButton);
        return true;
    };
    qint16 outer = 0;
    WithModalDriver(nest, [&] { outer = shell::ShowMessage("First", 1, "OK", "", "", "", 1, "Corvane Duel"); });
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outer, 1);
}

// A box stands in the middle of the main window, a little below its centre. The tutorial's box
// stands aside at the window's right while cards lie on the table: at the top, under the menus,
// in the play-out half; level with the middle in the stock half.
TEST_F(ProgramTest, ABoxStandsOverTheMainWindowAndTheTutorialsStandsAsideWhileCardsLie)
{
    enum Place { Middle, RightTop, RightMiddle };
    struct Row { const char* what; bool tutorial; qint16 phase, played, playerTricks, opponentTricks; Place place; };
    const Row rows[] = {
        {"an ordinary box in the play-out", false, 2, 3, 1, 0, Middle},
        {"play-out, a card led", true, 2, 3, 1, 0, RightTop},
        {"play-out, half the pack played", true, 2, 12, 6, 0, Middle},
        {"play-out, the whole pack played", true, 2, 24, 6, 6, Middle},
        {"play-out, nothing played yet", true, 2, 0, 0, 0, RightTop},
        {"stock half, a card led", true, 1, 3, 1, 0, RightMiddle},
        {"stock half, the first card led", true, 1, 1, 0, 0, RightMiddle},
        {"stock half, a trick taken and nothing led", true, 1, 2, 0, 1, Middle},
        {"stock half, nothing played", true, 1, 0, 0, 0, Middle},
        {"stock half, the whole pack played", true, 1, 24, 11, 0, Middle},
        {"no hand on", true, 0, 3, 1, 0, Middle},
    };
    QMainWindow main;
    main.menuBar()->addMenu("&Game");
    main.setGeometry(100, 80, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    table::RegisterMainWindow(&main, nullptr);
    const auto forget = qScopeGuard([] { table::RegisterMainWindow(nullptr, nullptr); });
    const QRect area = main.frameGeometry();
    const int menuBottom = main.geometry().top() + main.menuBar()->height();
    ASSERT_GT(main.menuBar()->height(), 0);
    auto& d = game::Deal;
    d.PackSize = 24;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        d.Phase = r.phase;
        d.PlayedCount = r.played;
        d.PlayerTricks = r.playerTricks;
        d.OpponentTricks = r.opponentTricks;
        strategy::Auto.TutorialActive = r.tutorial ? -1 : 0;
        QRect box;
        WithModalDriver(
            [&](QWidget* w) {
                shell::Dialog* open = OpenBox(w);
                if (!open)
                    return false;
                // Placed by its frame's corner, measured by its own size.
                box = QRect(open->pos(), open->size());
                QTest::mouseClick(open->Command1[2], Qt::LeftButton);
                return true;
            },
            [&] {
                shell::ShowMessage("Lead a card.", 0, "Help", "Stop", "Next >>", "", 3,
                                   r.tutorial ? shell::kTutorialCaption : "Corvane Duel");
            });
        ASSERT_FALSE(box.isEmpty());
        const int middleX = area.x() + (area.width() - box.width()) / 2;
        const int middleY = area.y() + (area.height() - box.height()) / 2 + 10;
        switch (r.place) {
        case Middle:
            EXPECT_EQ(box.x(), middleX);
            EXPECT_EQ(box.y(), middleY);
            break;
        case RightTop:
            EXPECT_EQ(box.x() + box.width(), area.right());
            EXPECT_EQ(box.y(), menuBottom);
            break;
        case RightMiddle:
            EXPECT_EQ(box.x() + box.width(), area.right());
            EXPECT_EQ(box.y(), middleY);
            break;
        }
    }
    strategy::Auto.TutorialActive = 0;
}

TEST_F(ProgramTest, TutorialAnswersOtherBoxesWithTheirDefault)
{
    strategy::Auto.TutorialActive = -1;
    QStringList seen;
    const auto press = [&](QWidget* w) {
        seen << w->windowTitle();
        QTest::mouseClick(OpenBox(w)->Command1[2], Qt::LeftButton);
        return true;
    };
    qint16 other = 0, tutorial = 0, underbar = 0;
    WithModalDriver(press, [&] {
        other = shell::ShowMessage("Deal again?", 1, "Yes", "No", "", "", 2, "Corvane Duel");
        tutorial = shell::ShowMessage("Lead a card.", 0, "Help", "Stop", "Next >>", "", 3, "Corvane Duel Tutorial");
        strategy::Auto.TutorialUnderbarMode = 1;
        underbar = shell::ShowMessage("Lead a card.", 0, "Help", "Stop", "Next >>", "", 1, "Corvane Duel Tutorial");
    });
    EXPECT_EQ(other, 2);
    EXPECT_EQ(tutorial, 3);
    EXPECT_EQ(underbar, 1);
    EXPECT_EQ(seen, QStringList({"Corvane Duel Tutorial"}));
}

// "Scores" and "Results" open the score window over the box and are no answer: the box stays
// open until another button answers it.
TEST_F(ProgramTest, ScoreButtonsOpenTheScoreWindowAndLeaveTheBoxOpen)
{
    struct Row { const char* button; qint16 game; qint16 request; };
    const Row rows[] = {
        {"Scores", 1, 2}, {"Scores", 3, 2}, {"Results", 1, 2}, {"Results", 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.button) + " in game " + std::to_string(r.game));
        game::Deal.GameNumber = r.game;
        game::Deal.MustWait = 0;
        int opened = 0, cleared = 0;
        qint16 nestedWhileOpen = 0, busyWhileOpen = 0, requestWhileOpen = 0;
        shell::Neighbours.ShowScoreboard = [&] {
            ++opened;
            nestedWhileOpen = shell::App.NestedWindowOpen;
            busyWhileOpen = game::Deal.MustWait;
            requestWhileOpen = scores::Board.ScoreDisplayRequest;
        };
        shell::Neighbours.ClearMustWait = [&] { ++cleared; game::Deal.MustWait = 0; };
        int presses = 0;
        bool openAfterScores = false;
        const auto press = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            if (presses++ == 0) {
                QTest::mouseClick(box->Command1[2], Qt::LeftButton);
                openAfterScores = box->isVisible();
            } else {
                QTest::mouseClick(box->Command1[1], Qt::LeftButton);
            }
            return true;
        };
        qint16 result = 0;
        WithModalDriver(press, [&] {
            result = shell::ShowMessage("Play again?", 2, "Yes", "No", r.button, "", 1, "Corvane Duel");
        });
        EXPECT_TRUE(openAfterScores);
        EXPECT_EQ(result, 2) << "the box is answered by the button pressed after the score window";
        EXPECT_EQ(presses, 2);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(requestWhileOpen, r.request);
        EXPECT_EQ(nestedWhileOpen, -1);
        EXPECT_EQ(busyWhileOpen, -1);
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(shell::App.NestedWindowOpen, 0);
        EXPECT_EQ(game::Deal.MustWait, 0);
    }
    shell::Neighbours = {};
}

TEST(MessageText, LongTextsSplitAtTheLastLineBreakInReach)
{
    struct Row { const char* name; QString text; int firstLen; QString secondStart; };
    QString crlfAt900 = QString(898, 'a') + "\r\n" + QString(600, 'b');      // line feed at position 900
    QString lfAt900 = QString(899, 'a') + "\n" + QString(600, 'b');
    QString noBreak = QString(1500, 'c');
    QString shortText = "Short\r\nline";
    QString fullWithBreak = QString(500, 'd') + "\r\n" + QString(522, 'e');  // 1024 long: still one part
    const Row rows[] = {
        {"CR LF at 900", crlfAt900, 898, QString(600, 'b')},
        {"LF alone keeps the character before it", lfAt900, 899, QString(600, 'b')},
        {"no break splits at 1024", noBreak, 1024, QString(476, 'c')},
        {"short text stays whole", shortText, int(shortText.size()), QString()},
        {"text of exactly 1024 stays whole", fullWithBreak, 1024, QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString first, second;
        shell::SplitMessageText(r.text, first, second);
        EXPECT_EQ(first.size(), r.firstLen);
        EXPECT_EQ(second, r.secondStart);
    }
}

TEST_F(ProgramTest, MessageBoxLayoutCentresTheNarrowerRow)
{
    struct Geometry { int width; int buttonLeft; int labelLeft; bool logo; };
    const auto measure = [](const QString& text, int icon) {
        Geometry g{};
        const auto look = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            g = {box->width(), box->Command1[0]->x(), box->Label1[0]->x(), box->Image2->isVisible()};
            const QImage shot = box->grab().toImage();
            QDir().mkpath(testsupport::BuildFolder() + "/screens");
            shot.save(testsupport::BuildFolder() + "/screens/message_box_icon" + QString::number(icon) + ".png");
            // The text is drawn: the label's area holds more than one colour.
            const QImage label = shot.copy(box->Label1[0]->geometry());
            bool inked = false;
            for (int y = 0; y < label.height() && !inked; ++y)
                for (int x = 0; x < label.width() && !inked; ++x)
                    inked = label.pixel(x, y) != label.pixel(0, 0);
            EXPECT_TRUE(inked);
            // The whole text fits inside the label's border.
            QLabel* l = box->Label1[0];
            const QSize need = l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, l->text()).size();
            EXPECT_GE(l->contentsRect().width(), need.width());
            EXPECT_GE(l->contentsRect().height(), need.height());
            QTest::mouseClick(box->Command1[0], Qt::LeftButton);
            return true;
        };
        WithModalDriver(look, [&] { shell::ShowMessage(text, icon, "OK", "", "", "", 1, "Corvane Duel"); });
        return g;
    };
    const Geometry tiny = measure("Hi", 0);
    EXPECT_GE(tiny.width, 18 + 67 + 18);
    EXPECT_EQ(tiny.labelLeft > 18, true); // a short text is centred over the wider button row
    EXPECT_FALSE(tiny.logo);

    const Geometry wide = measure(QString("A line of text that is much wider than one button."), 1);
    EXPECT_TRUE(wide.logo);
    EXPECT_EQ(wide.labelLeft, 72);
    EXPECT_NEAR(wide.buttonLeft + 67 / 2.0, wide.width / 2.0, 1.0); // the lone button stands centred

    const Geometry noIcon = measure(QString("A line of text that is much wider than one button."), 0);
    EXPECT_EQ(noIcon.labelLeft, 18);
}

// A box is wide enough for its caption in a window manager's title bar, which centres the caption
// between the window's icon on one side and its three buttons (about 56 pixels with their gaps)
// on the other: a short question under a long caption no longer cuts the caption short. The text
// and the buttons move in to the middle of the wider box.
TEST_F(ProgramTest, ABoxIsWideEnoughForItsCaptionInATitleBar)
{
    const char* const captions[] = {"Exit Corvane Duel", "Game 1 - Round 1", "Corvane Duel Backup And Scoreboard Mismatch"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        int width = 0, buttonsLeft = 0, buttonsRight = 0, textLeft = 0, textRight = 0;
        const auto look = [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            width = box->width();
            buttonsLeft = box->Command1[0]->x();
            buttonsRight = width - box->Command1[1]->geometry().right() - 1;
            textLeft = box->Label1[0]->x();
            textRight = width - box->Label1[0]->geometry().right() - 1;
            QTest::mouseClick(box->Command1[0], Qt::LeftButton);
            return true;
        };
        WithModalDriver(look, [&] { shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, caption); });
        QFont title = QApplication::font();
        title.setBold(true);
        EXPECT_GE(width, QFontMetrics(title).horizontalAdvance(caption) + 2 * 56);
        EXPECT_NEAR(buttonsLeft, buttonsRight, 1) << "the buttons stand centred";
        EXPECT_GT(textLeft, 72) << "the text did not move in to the middle of the wider box";
        EXPECT_GE(textRight, 0);
    }
}

// A text too long for one label shows in two, the second under the first and as far left;
// the box grows to hold both whole, and the buttons stand below them.
TEST_F(ProgramTest, ALongTextShowsWholeInTwoPartsOneBelowTheOther)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QString("Line %1 of a long report").arg(i, 2, 10, QChar('0'));
    lines[50] = "The widest line of the whole report, in its second part";
    const QString text = lines.join("\r\n");
    ASSERT_GT(text.size(), 1024);
    QString first, second;
    QRect box, label0, label1, button;
    QSize need0, need1;
    bool shown0 = false, shown1 = false;
    const auto look = [&](QWidget* w) {
        shell::Dialog* d = OpenBox(w);
        first = d->Label1[0]->text();
        second = d->Label1[1]->text();
        shown0 = d->Label1[0]->isVisible();
        shown1 = d->Label1[1]->isVisible();
        box = d->rect();
        label0 = d->Label1[0]->geometry();
        label1 = d->Label1[1]->geometry();
        button = d->Command1[0]->geometry();
        const auto needed = [](QLabel* l) {
            return l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, l->text()).size();
        };
        need0 = needed(d->Label1[0]);
        need1 = needed(d->Label1[1]);
        QDir().mkpath(testsupport::BuildFolder() + "/screens");
        d->grab().toImage().save(testsupport::BuildFolder() + "/screens/message_box_two_parts.png");
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        return true;
    };
    WithModalDriver(look, [&] { shell::ShowMessage(text, 1, "OK", "", "", "", 1, "Corvane Duel"); });
    // Split after line 39: its line break, at 39 x 26 = 1014, is the last within 1024 characters.
    EXPECT_EQ(first, lines.mid(0, 39).join("\r\n"));
    EXPECT_EQ(second, lines.mid(39).join("\r\n"));
    EXPECT_TRUE(shown0 && shown1);
    EXPECT_EQ(label1.left(), label0.left());
    EXPECT_GE(label1.top(), label0.top() + need0.height());
    EXPECT_GE(label0.width(), need0.width());
    EXPECT_GE(label1.width(), need1.width());
    EXPECT_GE(label1.height(), need1.height());
    EXPECT_TRUE(box.contains(label0) && box.contains(label1));
    EXPECT_GE(button.top(), label1.top() + need1.height());
    EXPECT_TRUE(box.contains(button));
    // Two parts leave room for both: the first starts 5 pixels from the top, not 24.
    EXPECT_EQ(label0.top(), 5);
}


// Runs one box, doing `inside` while it is open and then pressing its first button.
qint16 OneBox(const QString& text, const QString& caption, const std::function<void(shell::Dialog*)>& inside,
              const QString& button1 = "Yes", const QString& button2 = "No")
{
    qint16 result = 0;
    WithModalDriver(
        [&](QWidget* w) {
            shell::Dialog* box = OpenBox(w);
            if (!box)
                return false;
            inside(box);
            QTest::mouseClick(box->Command1[0], Qt::LeftButton);
            return true;
        },
        [&] { result = shell::ShowMessage(text, 1, button1, button2, "", "", 1, caption); });
    return result;
}

// A box with an icon shows the game's mark: a green card edged in gold behind a white one.
TEST_F(ProgramTest, TheBoxsMarkIsAGreenCardEdgedInGoldBehindAWhiteOne)
{
    QImage mark;
    OneBox("Look at the mark.", "Corvane Duel", [&](shell::Dialog* box) { mark = box->Image2->pixmap().toImage(); });
    ASSERT_EQ(mark.size(), QSize(32, 32));
    struct Spot {
        const char* what;
        QPoint at;
        QColor colour;
    };
    const Spot spots[] = {
        {"the gold edge", {2, 15}, QColor(230, 200, 90)},
        {"the gold edge", {3, 15}, QColor(230, 200, 90)},
        {"the green card", {6, 15}, QColor(20, 90, 50)},
        {"the white card", {13, 6}, QColor(255, 255, 255)},
        {"clear beside the cards", {1, 15}, QColor(0, 0, 0, 0)},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(mark.pixelColor(s.at), s.colour) << s.what << " at " << s.at.x() << "," << s.at.y();
}

TEST_F(ProgramTest, TheBoxRaisesTheMainWindowOnlyWhenItIsMinimised)
{
    int raised = 0;
    shell::Neighbours.RaiseMain = [&] { ++raised; };
    struct Row { qint16 state; int raises; };
    for (const Row& r : {Row{0, 0}, Row{2, 0}, Row{1, 1}}) {
        raised = 0;
        table::Display.MainState = r.state;
        OneBox("Go on?", "Corvane Duel", [](shell::Dialog*) {});
        EXPECT_EQ(raised, r.raises) << "window state " << r.state;
    }
}

TEST_F(ProgramTest, TheBoxClosesTheSplashFirst)
{
    int closed = 0;
    shell::Neighbours.CloseSplash = [&] { ++closed; };
    shell::App.SplashShowing = -1;
    bool splashGoneWhileOpen = false;
    OneBox("Go on?", "Corvane Duel", [&](shell::Dialog*) { splashGoneWhileOpen = shell::App.SplashShowing == 0; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(splashGoneWhileOpen);
    OneBox("Again?", "Corvane Duel", [](shell::Dialog*) {});
    EXPECT_EQ(closed, 1) << "no splash, nothing to close";
}

TEST_F(ProgramTest, TheBoxStaysOnTopBeforeStartUpEndsAndForAnAbnormalEnd)
{
    struct Row { const char* text; const char* caption; qint16 startupDone; bool onTop; };
    const Row rows[] = {
        {"Reading preferences.", "Corvane Duel", 0, true},
        {"Press Deal to take your turn to start.", "Corvane Duel", 0, false},
        {"A question in play.", "Corvane Duel", -1, false},
        {"The program did not end properly.", "Corvane Duel - Abnormal Termination", -1, true},
    };
    for (const Row& r : rows) {
        window::Main.StartupDone = r.startupDone;
        bool onTop = false;
        OneBox(r.text, r.caption, [&](shell::Dialog* box) { onTop = box->windowFlags() & Qt::WindowStaysOnTopHint; });
        EXPECT_EQ(onTop, r.onTop) << r.caption << ": " << r.text;
    }
}

TEST_F(ProgramTest, TheBoxLendsItsButtonWordsToVoiceAndGivesTheDialogUnderItsOwnBack)
{
    auto& v = audio::Audio.Voice;
    v.VoiceDialogOpen = -1;
    v.VoiceDialogButtons[0] = "Deal";
    v.VoiceDialogButtons[1] = "Close";
    QStringList whileOpen;
    qint16 listening = 0;
    OneBox("Save the game?", "Corvane Duel", [&](shell::Dialog*) {
        for (const QString& w : v.VoiceDialogButtons)
            whileOpen << w;
        listening = v.SpeechDialogOpen;
    });
    EXPECT_EQ(whileOpen, QStringList({"Yes", "No", "", ""}));
    EXPECT_EQ(listening, -1);
    EXPECT_EQ(v.VoiceDialogOpen, -1);
    EXPECT_EQ(v.VoiceDialogButtons[0], "Deal");
    EXPECT_EQ(v.VoiceDialogButtons[1], "Close");
    EXPECT_EQ(v.SpeechDialogOpen, -1);

    // With no dialog under it, the box leaves voice commands off when it closes.
    v = audio::VoiceState{};
    OneBox("Save the game?", "Corvane Duel", [](shell::Dialog*) {});
    EXPECT_EQ(v.VoiceDialogOpen, 0);
    EXPECT_EQ(v.SpeechDialogOpen, 0);
}

// The box says its words as it opens; a person who lets speech be interrupted hears them cut off
// by the answer, any other hears them to their end.
TEST_F(ProgramTest, AnsweringABoxCutsItsWordsShortOnlyWhenSpeechMayBeInterrupted)
{
    struct Row {
        const char* name;
        qint16 interrupt;
        bool heardAfter;
    };
    for (const Row& r : {Row{"interrupted", -1, false}, Row{"left to finish", 0, true}}) {
        SCOPED_TRACE(r.name);
        testsupport::SpeechOnWithTheWordLibrary();
        prefs::Prefs.SoundEnabled = -1;
        auto& c = audio::Audio.SpeechCurrent;
        for (int s = 0; s < 2; ++s) {
            c.Speed[s] = 215;
            c.Pitch[s] = 55;
            c.Volume[s] = 128;
        }
        prefs::Prefs.SpeechInterrupt = r.interrupt;
        shell::App.DialogSpeechVoice = 0;
        // Words long enough to go on well past the answer on a busy machine.
        shell::App.DialogSpeechText = QString("Let's meet again soon. ").repeated(8).trimmed();
        bool heardWhileOpen = false;
        OneBox("Play again?", "Corvane Duel",
               [&](shell::Dialog*) { heardWhileOpen = platform::SpeechSamplesPlaying(); });
        EXPECT_TRUE(heardWhileOpen);
        EXPECT_EQ(platform::SpeechSamplesPlaying(), r.heardAfter);
        EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SpeechSamplesPlaying(); }));
    }
}

// A box answered in the first pass of events after it appears (inside its own opening) took no
// spoken words, and gives none back: they go on to the window, or to the dialog under the box,
// whatever an earlier box over a dialog kept.
TEST_F(ProgramTest, ABoxAnsweredWhileItOpensLeavesSpokenWordsForTheWindow)
{
    auto& v = audio::Audio.Voice;
    const auto endOfDealOpens = [&v] {
        v = audio::VoiceState{};
        const QString words[4] = {"OK", "Replay", "Undo", "Details"};
        for (int i = 0; i < 4; ++i)
            v.VoiceDialogButtons[i] = words[i];
        v.SpeechDialogOpen = -1;
        v.VoiceDialogOpen = -1;
    };
    struct Row {
        const char* name;
        std::function<void()> before;
        qint16 speechDialogOpen, voiceDialogOpen;
        QStringList words;
    };
    const Row rows[] = {
        {"no dialog open", [&v] { v = audio::VoiceState{}; }, 0, 0, {"", "", "", ""}},
        {"over the end-of-deal window", endOfDealOpens, -1, -1, {"OK", "Replay", "Undo", "Details"}},
        {"after a box over the end-of-deal window, which has closed since",
         [&] {
             endOfDealOpens();
             OneBox("Save the game?", "Corvane Duel", [](shell::Dialog*) {});
             // The end-of-deal window closes.
             v.SpeechDialogOpen = 0;
             v.VoiceDialogOpen = 0;
         },
         0, 0, {"OK", "Replay", "Undo", "Details"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.before();
        bool pressed = false;
        std::function<void()> pressWhenShown = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<shell::Dialog*>(w); box && box->isVisible()) {
                    pressed = true;
                    box->Command1[0]->click();
                    return;
                }
            QTimer::singleShot(0, pressWhenShown);
        };
        QTimer::singleShot(0, pressWhenShown);
        const qint16 result = shell::ShowMessage("Deal again?", 4, "Yes", "No", "", "", 2, "Corvane Duel");
        EXPECT_TRUE(pressed);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(v.SpeechDialogOpen, r.speechDialogOpen) << "spoken words go to a box";
        EXPECT_EQ(v.VoiceDialogOpen, r.voiceDialogOpen) << "spoken words go to a dialog";
        QStringList words;
        for (const QString& w : v.VoiceDialogButtons)
            words << w;
        EXPECT_EQ(words, r.words);
    }
}

TEST_F(ProgramTest, APressWithShiftAloneIsRemembered)
{
    struct Row { Qt::KeyboardModifiers keys; qint16 shiftDown; };
    for (const Row& r : {Row{Qt::ShiftModifier, -1}, Row{Qt::NoModifier, 0},
                         Row{Qt::ShiftModifier | Qt::ControlModifier, 0}}) {
        shell::App.TutorialShiftDown = 7;
        WithModalDriver(
            [&](QWidget* w) {
                shell::Dialog* box = OpenBox(w);
                if (!box)
                    return false;
                QTest::mouseClick(box->Command1[0], Qt::LeftButton, r.keys);
                return true;
            },
            [] { shell::ShowMessage("Next?", 0, "Next >>", "", "", "", 1, "Corvane Duel"); });
        EXPECT_EQ(shell::App.TutorialShiftDown, r.shiftDown);
    }
}

// A fault while a box is up (here its showing fails) ends that box's call with 0; the boxes after
// it still open and take their answers.
// While the program ends, neither a press nor the close box closes a box: the end closes its
// windows itself.
TEST_F(ProgramTest, WhileTheProgramEndsAPressLeavesTheBoxOpen)
{
    bool openAfterPress = false;
    bool openAfterCloseBox = false;
    const auto press = [&](QWidget* w) {
        shell::Dialog* box = OpenBox(w);
        shell::App.ProgramEnding = -1;
        QTest::mouseClick(box->Command1[0], Qt::LeftButton);
        openAfterPress = box->isVisible();
        box->close();
        openAfterCloseBox = box->isVisible();
        shell::App.ProgramEnding = 0;
        QTest::mouseClick(box->Command1[1], Qt::LeftButton);
        return true;
    };
    qint16 result = 0;
    WithModalDriver(press, [&] { result = shell::ShowMessage("Pick one.", 1, "A", "B", "", "", 1, "Corvane Duel"); });
    EXPECT_TRUE(openAfterPress);
    EXPECT_TRUE(openAfterCloseBox);
    EXPECT_EQ(result, 2) << "the press made while the program ended answered the box";
}

TEST_F(ProgramTest, ABoxAfterAFaultInsideAnEarlierBoxStillOpensAndAnswers)
{
    struct FailingShow : QObject {
        bool failed = false;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show && !failed && qobject_cast<shell::Dialog*>(watched)) {
                failed = true;
                throw std::runtime_error("fault while the box shows");
            }
            return false;
        }
    } failing;
    qApp->installEventFilter(&failing);
    const qint16 faulted = shell::ShowMessage("Deal again?", 1, "Yes", "No", "", "", 2, "Corvane Duel");
    qApp->removeEventFilter(&failing);
    ASSERT_TRUE(failing.failed);
    EXPECT_EQ(faulted, 0);
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_TRUE(shell::App.LastFaultLocation.startsWith("Message:ShowMessage (Deal again?"))
        << shell::App.LastFaultLocation.toStdString();

    for (const char* text : {"Save the game?", "Play again?"}) {
        QString shown;
        const qint16 answer = OneBox(text, "Corvane Duel", [&](shell::Dialog* box) { shown = box->Label1[0]->text(); });
        EXPECT_EQ(shown, text) << "the box did not open";
        EXPECT_EQ(answer, 1);
    }
}

TEST_F(ProgramTest, TheBoxShowsTheNormalPointerAndPutsBackTheOneItFound)
{
    shell::SetMousePointer(97);
    qint16 whileOpen = 0;
    OneBox("Go on?", "Corvane Duel", [&](shell::Dialog*) { whileOpen = shell::App.CurrentPointerCode; });
    EXPECT_EQ(whileOpen, 96);
    EXPECT_EQ(shell::App.CurrentPointerCode, 97);
}

TEST_F(ProgramTest, OnlineTheEventCatcherRunsWhileTheBoxIsUp)
{
    QList<bool> switched;
    shell::Neighbours.SetEventCatcher = [&](bool on) { switched << on; };
    OneBox("Offline question.", "Corvane Duel", [](shell::Dialog*) {});
    EXPECT_EQ(switched, QList<bool>({false})) << "closing always switches it off";
    switched.clear();
    online::Link.OnlineConnected = -1;
    OneBox("Online question.", "Corvane Duel", [](shell::Dialog*) {});
    EXPECT_EQ(switched, QList<bool>({true, false}));
}


// A box that something closes while the box is still being shown (its activation pumps events,
// and a partner's packet can close it there) must not leave the program waiting on a hidden box.
TEST_F(ProgramTest, ABoxClosedWhileItOpensReturnsAtOnceWithTheDefault)
{
    bool rescued = false;
    // Only reached if the box's wait outlived its window (a hung test): reopen and close it so
    // the test ends.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                rescued = true;
                box->show();
                box->done(0);
            }
    });
    rescue.start(testsupport::kHungMs);
    QTimer::singleShot(0, [] { shell::CloseMessageBox(); });
    const qint16 result = shell::ShowMessage("Waiting for the other side.", 2, "Disconnect", "Stay", "", "", 2,
                                             "Awaiting Confirmation");
    EXPECT_FALSE(rescued) << "the box's wait outlived the box";
    EXPECT_EQ(result, 2);
    EXPECT_EQ(shell::App.MessageBoxUp, 0);
}

// Answering a box over the table hands the pointer back to the table (to the start button, the
// deck or the hand); a box answered over another window leaves it to that window.
TEST_F(ProgramTest, AnsweringABoxHandsThePointerBackToTheTableOnlyOverTheTable)
{
    struct Row { const char* name; qint16 nested; int wantAsked; };
    const Row rows[] = {{"over the table", 0, 1}, {"over another window", -1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int asked = 0;
        shell::Neighbours.CheckMousePosition = [&] { ++asked; };
        shell::App.NestedWindowOpen = r.nested;
        const auto press = [&](QWidget* w) {
            QTest::mouseClick(OpenBox(w)->Command1[0], Qt::LeftButton);
            return true;
        };
        qint16 result = 0;
        WithModalDriver(press, [&] { result = shell::ShowMessage("Pick one.", 1, "A", "B", "", "", 1, "Corvane Duel"); });
        shell::App.NestedWindowOpen = 0;
        shell::Neighbours = {};
        EXPECT_EQ(result, 1);
        EXPECT_EQ(asked, r.wantAsked);
    }
}

} // namespace
