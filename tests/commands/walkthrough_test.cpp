// The program started as a person starts it, then used through its menus and toolbar: every
// menu opened (and saved as a picture under build/screens/), a new game, its replay, swapped
// hands, a hint, the diagnostic file, a customised toolbar, and a switch to another player and
// back that finds the toolbar as it was left.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "commands/customize.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/flow.h"
#include "game/state.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/emailer.h"
#include "shell/state.h"
#include "table/backgrounds.h"
#include "table/colours.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>

namespace {

QList<qint16> Hand(const qint16* cards, int count)
{
    QList<qint16> hand;
    for (int i = 1; i <= count; ++i)
        hand << qint16(cards[i] / 10); // the card without its marker
    std::sort(hand.begin(), hand.end());
    return hand;
}

class Walkthrough : public testsupport::EarlierStartTest {
protected:
    // A menu item chosen as a person chooses it: its menu opens first.
    static void Choose(const char* menu, const char* item)
    {
        emit commands::TopMenu(menu)->aboutToShow();
        QAction* a = commands::Item(item);
        ASSERT_TRUE(a && a->isVisible() && a->isEnabled()) << item;
        a->trigger();
    }
};

TEST_F(Walkthrough, APersonUsesTheMenusAndTheToolbar)
{
    window::MainForm form;
    form.Form_Load();
    testsupport::PumpUntil([] { return window::Main.StartupDone != 0; });
    ASSERT_EQ(window::Main.StartupDone, -1);
    auto& p = prefs::Prefs;
    auto& d = game::Deal;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.NoRUSure = -1;
    const QString player = p.PlayerName;
    scores::NewScoreboard("Robin");
    commands::SetPlayerMenu();

    // Every menu of the bar, as it drops down.
    const QString screens = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(screens);
    for (QAction* top : form.menuBar()->actions()) {
        QMenu* menu = top->menu();
        menu->popup(form.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
        menu->grab().save(screens + "/menu-" + menu->objectName() + ".png");
        menu->hide();
    }
    EXPECT_EQ(commands::Toolbar()->isVisible(), true);
    form.grab().save(screens + "/walkthrough-start.png");

    // The start button deals the first game; then a new game from the menu, and that same
    // game again from its first deal.
    testsupport::AnswerFirstButton([] { game::ClickButtonToStart(); });
    testsupport::AnswerFirstButton([] { Choose("menuGame", "menuDeal"); });
    ASSERT_EQ(d.DealPending, 0);
    const QList<qint16> dealt = Hand(d.PlayerHand, d.HandCount[1]);
    const QList<qint16> theirs = Hand(d.OpponentHand, d.HandCount[0]);
    ASSERT_FALSE(dealt.isEmpty());
    testsupport::AnswerFirstButton([] { Choose("menuGame", "menuRestartgame"); });
    EXPECT_EQ(Hand(d.PlayerHand, d.HandCount[1]), dealt);

    // The hands change places.
    Choose("menuexplore", "menuswitch");
    EXPECT_EQ(Hand(d.PlayerHand, d.HandCount[1]), theirs);
    EXPECT_EQ(Hand(d.OpponentHand, d.HandCount[0]), dealt);
    form.grab().save(screens + "/walkthrough-swapped.png");

    // A hint for the person's move.
    const auto hint = testsupport::PressFirstButtons([] { Choose("menuAssistant", "menuHint"); });
    EXPECT_FALSE(hint.texts.isEmpty());

    // The diagnostic file, after the question; the e-mail window that offers to send it is
    // closed with its "OK / Cancel".
    bool mailOffered = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* mail = qobject_cast<shell::Emailer*>(w)) {
                mailOffered = mail->windowTitle() == "Email Diagnostic File To Pellmoor Games";
                mail->Command2->click();
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        },
        [] { Choose("menuadmin", "menudiag"); });
    EXPECT_TRUE(mailOffered);
    QFile diag(shell::App.DataFolder + "/corvdiag.txt");
    ASSERT_TRUE(diag.open(QIODevice::ReadOnly));
    EXPECT_TRUE(diag.readAll().startsWith("Windows "));

    // The toolbar without its first button.
    testsupport::WithModalDriver(
        [](QWidget* w) {
            auto* dialog = qobject_cast<commands::CustomizeDialog*>(w);
            if (!dialog)
                return false;
            dialog->Current->setCurrentRow(0);
            dialog->RemoveButton->click();
            dialog->accept();
            return true;
        },
        [] { commands::ClickToolbar("Toolbar"); });
    const QStringList customised = commands::ToolbarKeys();
    EXPECT_FALSE(customised.contains("New Game"));

    // Another player, who has a bar of their own, and back.
    int robin = 0;
    for (int i = 1; i <= commands::kPlayerItems; ++i)
        if (commands::Caption(commands::PlayerItemName(i)) == "Switch To \"Robin\"")
            robin = i;
    ASSERT_NE(robin, 0);
    testsupport::AnswerFirstButton([&] { Choose("menuPlayer", commands::PlayerItemName(robin).toUtf8().constData()); });
    ASSERT_EQ(p.PlayerName, "Robin");
    EXPECT_TRUE(commands::ToolbarKeys().contains("New Game"));
    int back = 0;
    for (int i = 1; i <= commands::kPlayerItems; ++i)
        if (commands::Caption(commands::PlayerItemName(i)) == "Switch To \"" + player + "\"")
            back = i;
    ASSERT_NE(back, 0);
    testsupport::AnswerFirstButton([&] { Choose("menuPlayer", commands::PlayerItemName(back).toUtf8().constData()); });
    ASSERT_EQ(p.PlayerName, player);
    EXPECT_EQ(commands::ToolbarKeys(), customised);
    form.grab().save(screens + "/walkthrough-end.png");
}

// Without the table's picture or the mat's, the toolbar still stands on the button face, not on
// the table's flat colour: after the preferences turn both off, after Refresh Display, and with
// the bar at the left. Every pixel of the bar that no button, separator or arrow covers is
// looked at as drawn.
TEST_F(Walkthrough, TheToolbarStandsOnTheButtonFaceWithoutTheTablesPictures)
{
    window::MainForm form;
    form.Form_Load();
    testsupport::PumpUntil([] { return window::Main.StartupDone != 0; });
    ASSERT_EQ(window::Main.StartupDone, -1);
    auto& p = prefs::Prefs;
    const QRgb purple = qRgb(128, 0, 128);
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    ASSERT_NE(face, purple);
    p.MainTableColor = 0x800080; // the same purple, stored blue-green-red
    p.TableEffect = 0;
    p.MatEffect = 0;
    table::ShowColors();

    // What the bar shows around its buttons: the count of pixels in the table's colour and in the
    // button face.
    struct Seen {
        int table = 0, buttonFace = 0;
    };
    auto look = [&] {
        QApplication::processEvents();
        QToolBar* bar = commands::Toolbar();
        Seen seen;
        if (!bar || !bar->isVisible()) {
            ADD_FAILURE() << "no toolbar on show";
            return seen;
        }
        const QImage shot = form.Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect place = bar->geometry();
        QList<QRect> covered;
        for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                covered << child->geometry().translated(place.topLeft()).adjusted(-1, -1, 1, 1);
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
                if (!shot.rect().contains(x, y))
                    continue;
                bool under = false;
                for (const QRect& c : covered)
                    under = under || c.contains(x, y);
                if (under)
                    continue;
                const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
                seen.table += pixel == (purple | 0xFF000000u);
                seen.buttonFace += pixel == (face | 0xFF000000u);
            }
        return seen;
    };
    const QString screens = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(screens);

    // Preferences › Screen with both effects unticked, then OK.
    table::CheckTableEffect(1);
    table::CheckMainEffect(1, -1, -1);
    Seen seen = look();
    form.grab().save(screens + "/toolbar-flat-table.png");
    EXPECT_EQ(seen.table, 0) << "bar pixels in the table's colour after the preferences";
    EXPECT_GT(seen.buttonFace, 0);

    commands::RefreshDisplay();
    seen = look();
    EXPECT_EQ(seen.table, 0) << "bar pixels in the table's colour after Refresh Display";
    EXPECT_GT(seen.buttonFace, 0);

    p.LeftToolbar = -1;
    commands::MoveToolBarPosition();
    commands::RefreshDisplay();
    seen = look();
    form.grab().save(screens + "/toolbar-flat-table-left.png");
    EXPECT_EQ(seen.table, 0) << "bar pixels in the table's colour with the bar at the left";
    EXPECT_GT(seen.buttonFace, 0);
}

} // namespace
