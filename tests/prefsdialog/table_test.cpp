// What the Preferences window's Preview and Apply show on the real table: colours, pictures,
// window and card sizes, music, the colour test on the status bar and the boxes that change the
// table mid-deal.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/pixels.h"
#include "tests/support/fixture.h"
#include "tests/support/kept.h"
#include "tests/support/table.h"
#include "tests/support/wav.h"

#include "audio/music.h"
#include "audio/state.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/toolbar.h"
#include "table/windowsize.h"
#include "table/sizes.h"
#include "commands/viewcmds.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/picture.h"
#include "platform/recognition.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "prefsdialog/config.h"
#include "prefsdialog/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/colours.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QList>
#include <QPair>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>
#include <vector>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickNode;
using prefsdialogtest::ClickBox;
using prefsdialogtest::PrefsWindow;

QRgb Shown(qint32 ref)
{
    return platform::FromColorRef(ref) | 0xFF000000u;
}

struct ShownColours {
    QRgb Main, MainPixel, Player, Table, Discard, SheetBack, SheetText, RulesBack;
};

ShownColours ColoursOnTable()
{
    auto& s = table::Services;
    const platform::Picture& main = table::MainSurface()->Pic();
    return {main.BackColor(), main.Image().pixel(10, main.Height() / 2), table::Pic(s.PlayerArea).BackColor(),
            table::Pic(s.Table).BackColor(),        table::Pic(s.DiscardArea).BackColor(),
            table::Pic(s.Scoresheet).BackColor(),   table::Pic(s.Scoresheet).ForeColor(),
            table::Pic(s.Rules).BackColor()};
}

// Another picture browsed for the window's background, already shown, is what the window shows
// after Apply.
TEST_F(PrefsWindow, AnotherBackgroundPictureBrowsedForShowsAtApply)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    const QString folder = shell::App.ProgramFolder + "/Effects";
    p.TableEffect = -1;
    p.TableEffectFile = folder + "/Mahogany.wmf";
    table::Display.MainEffectLoaded = 0;
    table::RedisplayColors();
    const QRgb before = ColoursOnTable().MainPixel;
    bool picked = false;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        ShowSection(f, 0);
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* list = w->findChild<QListWidget*>("filList");
                if (w == f || !list || picked)
                    return false;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == "GreenCloth.wmf") {
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          list->visualItemRect(list->item(i)).center());
                        picked = true;
                    }
                QTest::mouseClick(w->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
                return true;
            },
            [&] { QTest::mouseClick(f->Command6, Qt::LeftButton); });
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    ASSERT_TRUE(picked) << "the selector did not list the other picture";
    EXPECT_EQ(p.TableEffectFile, folder + "/GreenCloth.wmf");
    EXPECT_NE(ColoursOnTable().MainPixel, before) << "the window still shows the old picture";
}

// With the scores in the title bar, a new skill applied names the opponent anew in the title.
TEST_F(PrefsWindow, ASkillAppliedRenamesTheOpponentInTheTitleBarScores)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    p.TitleBarScores = -1;
    p.SheetScores = p.StatusScores = 0;
    p.OpponentSkill[0] = 2;
    p.PlayerName = "Casey";
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 12);
        f->cboSkill->setCurrentIndex(f->cboSkill->findText("Master"));
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.OpponentSkill[0], 5);
    EXPECT_TRUE(form->windowTitle().endsWith(", Master:0")) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->windowTitle().contains(" - Casey:0")) << form->windowTitle().toStdString();
}

// The person's own colours, none of them a default, on the table: what it shows is returned. The
// bar is green, the highlight's default, so that the bar's own default must still replace it.
ShownColours GiveOwnColours()
{
    auto& p = prefs::Prefs;
    p.TableEffect = 0;
    p.MatEffect = 0;
    p.MainTableColor = 0x00102030;
    p.MatColor = 0x00405060;
    p.ErrorBackColor = 0x00111111;
    p.ErrorTextColor = 0x00222222;
    p.ScoresheetBackColor = 0x00333333;
    p.ScoresheetTextColor = 0x00444444;
    p.ScoreWinColor = 0x00555555;
    p.ScoreLossColor = 0x00666666;
    p.DialogBackColor = 0x0000FF00;
    p.CardHiliteColor = 0x00888888;
    table::RedisplayColors();
    return ColoursOnTable();
}

// The colours GiveOwnColours set are back, on the table and in the preferences.
void ExpectOwnColoursBack(const ShownColours& own)
{
    const ShownColours back = ColoursOnTable();
    EXPECT_EQ(back.Main, own.Main);
    EXPECT_EQ(back.MainPixel, own.MainPixel);
    EXPECT_EQ(back.Player, own.Player);
    EXPECT_EQ(back.Table, own.Table);
    EXPECT_EQ(back.Discard, own.Discard);
    EXPECT_EQ(back.SheetBack, own.SheetBack);
    EXPECT_EQ(back.SheetText, own.SheetText);
    const auto& p = prefs::Prefs;
    EXPECT_EQ(p.MainTableColor, 0x00102030);
    EXPECT_EQ(p.MatColor, 0x00405060);
    EXPECT_EQ(p.ErrorBackColor, 0x00111111);
    EXPECT_EQ(p.ErrorTextColor, 0x00222222);
    EXPECT_EQ(p.ScoresheetBackColor, 0x00333333);
    EXPECT_EQ(p.ScoresheetTextColor, 0x00444444);
    EXPECT_EQ(p.ScoreWinColor, 0x00555555);
    EXPECT_EQ(p.ScoreLossColor, 0x00666666);
    EXPECT_EQ(p.DialogBackColor, 0x0000FF00);
    EXPECT_EQ(p.CardHiliteColor, 0x00888888);
}

// A new window size applied with a card size keeps that card size, on the table, in the list and
// in the store: filling the window-size list again after Apply chooses no size on its own.
TEST_F(PrefsWindow, AWindowSizeAppliedKeepsTheCardSizeChosenWithIt)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    ASSERT_EQ(p.CardSizeHuge, 0);
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        ASSERT_TRUE(f->cboScreenSize->isVisible());
        f->cboScreenSize->setCurrentIndex(f->cboScreenSize->findText("1024x768"));
        ShowSection(f, 2);
        f->cboCardSize->setCurrentIndex(f->cboCardSize->findText("Extra Large"));
        ASSERT_EQ(f->cboCardSize->currentText(), "Extra Large");
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(f->cboCardSize->currentText().toStdString(), "Extra Large");
        EXPECT_FALSE(f->cmdApply->isEnabled()) << "nothing left to apply";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(table::MainWidthTwips() / table::Display.TwipsPerPixelX, 1024);
    EXPECT_EQ(table::MainHeightTwips() / table::Display.TwipsPerPixelY, 768);
    EXPECT_EQ(p.CardSizeHuge, -1);
    EXPECT_EQ(p.CardSizeRegular, 0);
    EXPECT_EQ(table::Display.CardSizeInUse, 4);
    EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "CardSize", 0), 4);
}

// Preferences > Screen opened from the menu: Return is OK wherever the person's focus stands on the
// page, so the window closes with the ticked box kept, and no "Browse..." opens a file selector.
TEST_F(PrefsWindow, ReturnOnTheScreenPagePressesOK)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    struct Row {
        const char* where;
        std::function<QWidget*(ConfigForm*)> focus; // the control the person clicks last
    };
    const Row rows[] = {
        {"on the ticked box", [](ConfigForm* f) -> QWidget* { return f->optnum[1]; }},
        {"on the Size list", [](ConfigForm* f) -> QWidget* { return f->cboScreenSize; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        p.TableEffect = 0;
        prefs::IniWrite(p.PlayerName, "TableEffect", 0, 99);
        QStringList opened; // the windows that opened over the Preferences window
        bool closedByReturn = false;
        WithWindow(
            [&](ConfigForm* f) {
                ASSERT_TRUE(f->cboScreenSize->isVisible()) << "not the Screen page";
                ClickBox(f, 1); // "Enable Table effect"
                QWidget* target = r.focus(f);
                target->setFocus(Qt::MouseFocusReason);
                ASSERT_EQ(f->focusWidget(), target);
                // A window that opens on the Return (or on the Cancel after it) is noted and closed,
                // so a wrong press fails here instead of waiting on a window nobody answers.
                testsupport::WithModalDriver(
                    [&](QWidget* w) {
                        if (w == f)
                            return false;
                        opened << w->windowTitle();
                        w->hide();
                        return true;
                    },
                    [&] {
                        QTest::keyClick(target, Qt::Key_Return);
                        closedByReturn = !f->isVisible();
                        if (f->isVisible())
                            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
                    });
            },
            [] { commands::OpenPrefPage(0); });
        EXPECT_EQ(opened.join(", ").toStdString(), "");
        EXPECT_TRUE(closedByReturn) << "Return left the window open";
        EXPECT_EQ(p.TableEffect, -1) << "the ticked box was not kept, as OK keeps it";
        EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "TableEffect", 0), -1);
    }
}

// On a screen too short for standard cards under a toolbar at the top, the 640x480 window has
// only small cards; moving the toolbar to the left, with no list touched, makes room, and the card
// size list offers "Standard" again at the next opening.
TEST_F(PrefsWindow, AToolbarMovedLeftOnAShortScreenOffersStandardCardsAgain)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    table::Display.Screen = {800, 500, 800, 470};
    table::SetScreenRes();
    table::SwitchToRes640();
    table::SetCardLimits();
    ASSERT_TRUE(commands::ToolbarVisible());
    ASSERT_EQ(p.LeftToolbar, 0);
    const auto offered = [&] {
        bool standard = false;
        WithWindow([&](ConfigForm* f) {
            ClickNode(f, "Screen");
            ShowSection(f, 2);
            standard = f->cboCardSize->findText("Standard") >= 0;
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        return standard;
    };
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        ShowSection(f, 0);
        ClickBox(f, 34);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(p.LeftToolbar, -1);
    EXPECT_TRUE(offered());
}

// A card size applied on its own is what the table draws with and what the settings file keeps.
TEST_F(PrefsWindow, ACardSizeAppliedAloneIsDrawnAndStored)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    ASSERT_NE(table::Display.CardSizeInUse, 1);
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 2);
        f->cboCardSize->setCurrentIndex(f->cboCardSize->findText("Small"));
        ASSERT_EQ(f->cboCardSize->currentText(), "Small");
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(cards::Services.CardWidth, prefs::kCardWidths[1]);
    EXPECT_EQ(p.CardSizeSmall, -1);
    EXPECT_EQ(table::Display.CardSizeInUse, 1);
    EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "CardSize", 0), 1);
}

// Music applied from a folder of two tunes can be skipped to the other one from Music Status.
TEST_F(PrefsWindow, MusicAppliedFromAFolderOfTwoTunesOffersSkip)
{
    auto& p = prefs::Prefs;
    const QString folder = testsupport::TempHome() + "/two-tunes";
    QDir().mkpath(folder);
    for (const char* name : {"a.mp3", "b.mp3"})
        ASSERT_TRUE(testsupport::WriteRecognitionWav(folder + "/" + name, std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    p.MusicOn = -1;
    p.Music = folder + "/a.mp3";
    p.MusicPlayMethod = 0;
    p.MusicFilesAvailable = 0; // as read before the second tune was added
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 7);
        QTest::mouseClick(f->optMusic[1], Qt::LeftButton, {}, QPoint(6, f->optMusic[1]->height() / 2));
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    QStringList buttons;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible())
                    buttons << b->text();
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && b->text() == "OK") {
                    b->click();
                    break;
                }
            return true;
        },
        [] { commands::clickmenuMusicNowPlaying(); });
    EXPECT_TRUE(buttons.contains("Skip")) << buttons.join(",").toStdString();
    audio::StopMusic();
}

// Music switched off while its tune plays stops the tune at Apply, with the same file still
// chosen.
TEST_F(PrefsWindow, MusicSwitchedOffStopsTheTuneAtApply)
{
    auto& p = prefs::Prefs;
    const QString track = testsupport::TempHome() + "/long-tune.mp3";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(track, std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    p.MusicOn = -1;
    p.Music = track;
    p.MusicPlayMethod = 0;
    audio::StartMusic(track);
    ASSERT_EQ(audio::Audio.Music.MusicNowPlaying, track) << "the silent driver plays music";
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 7);
        ASSERT_TRUE(f->optnum[4]->isChecked());
        ClickBox(f, 4);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.MusicOn, 0);
    EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, QString());
    audio::StopMusic();
}

TEST_F(PrefsWindow, PreviewShowsTheDefaultColoursOnTheTableAndCancelTakesThemBack)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    const ShownColours own = GiveOwnColours();
    ASSERT_EQ(own.Table, Shown(0x00405060));
    ASSERT_EQ(own.Main, Shown(0x00102030));
    ASSERT_EQ(own.MainPixel, Shown(0x00102030));

    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
        // Nothing shows before Preview.
        EXPECT_EQ(ColoursOnTable().Table, own.Table);
        EXPECT_EQ(p.ErrorBackColor, 0x00111111);
        QTest::mouseClick(f->Preview, Qt::LeftButton);
        const ShownColours seen = ColoursOnTable();
        EXPECT_EQ(seen.Main, Shown(0x00800080));
        EXPECT_EQ(seen.MainPixel, Shown(0x00800080)) << "the window is painted in it";
        EXPECT_EQ(seen.Player, Shown(0x00800080));
        EXPECT_EQ(seen.Table, Shown(0x00008000));
        EXPECT_EQ(seen.Discard, Shown(0x00008000));
        EXPECT_EQ(seen.SheetBack, Shown(0x00DAFBFE));
        EXPECT_EQ(seen.SheetText, Shown(0x00000000));
        EXPECT_EQ(seen.RulesBack, Shown(0x00DAFBFE));
        // The table, the mat and the score sheet are shown only; the others are stored.
        EXPECT_EQ(p.MainTableColor, 0x00102030);
        EXPECT_EQ(p.MatColor, 0x00405060);
        EXPECT_EQ(p.ScoresheetBackColor, 0x00333333);
        EXPECT_EQ(p.ErrorBackColor, 0x000000FF);
        EXPECT_EQ(p.ErrorTextColor, 0x00000000);
        EXPECT_EQ(p.ScoreWinColor, 0x00800000);
        EXPECT_EQ(p.ScoreLossColor, 0x00000080);
        EXPECT_EQ(p.DialogBackColor, qint32(0x8000000F));
        EXPECT_EQ(p.CardHiliteColor, 0x0000FF00);
        EXPECT_EQ(prefsdialog::PrefDialog.PrefDialogFlags[1], -1);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    ExpectOwnColoursBack(own);
}

// Colours previewed and then started over are the ones the window opened with again, whether the
// window is then cancelled or closed with OK: on the table and in the preferences alike.
TEST_F(PrefsWindow, ColoursPreviewedThenStartedOverAreThePersonsAgainAfterCancelOrOk)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const ShownColours own = GiveOwnColours();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
            QTest::mouseClick(f->Preview, Qt::LeftButton);
            EXPECT_EQ(ColoursOnTable().Table, Shown(0x00008000)) << "previewed";
            QTest::mouseClick(f->Command8, Qt::LeftButton); // "Start Over"
            QTest::mouseClick(ok ? f->cmdOK : f->cmdCancel, Qt::LeftButton);
        });
        ExpectOwnColoursBack(own);
    }
}

// While the Colors section is in front the status bar carries the colour test in the error
// colours, an Apply in between too; leaving the section takes it off.
class ColourTestOnTheBar : public testsupport::QuickTableTest {
protected:
    // A point of the notice panel right of its text.
    static QRgb panelColour()
    {
        auto& t = table::Services;
        const QImage& bar = table::Pic(t.StatusBar).Image();
        return bar.pixel(int(t.StockCounterRight + t.CounterPanelWidth) - 6, bar.height() / 2);
    }
};

TEST_F(ColourTestOnTheBar, TheNoticeStaysThroughApplyUntilTheSectionIsLeft)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        EXPECT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test") << "after Apply";
        EXPECT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor)) << "after Apply";
        ShowSection(f, 0);
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The window closed while the Colors section is in front, by OK or by Cancel, takes the colour test
// off the status bar.
TEST_F(ColourTestOnTheBar, ClosingTheWindowOnColorsTakesTheNoticeOff)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            ASSERT_EQ(d.StatusNoticeText, "This is a color test");
            ASSERT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
            QTest::mouseClick(ok ? f->cmdOK : f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
    }
}

// Before a deal, while the start button waits, the colour test leaves the bar with the Colors
// section and the start button's prompt stands there again.
TEST_F(ColourTestOnTheBar, LeavingColorsBeforeADealPutsTheStartPromptBack)
{
    prefsdialog::SetTreeEquivs();
    auto& d = game::Deal;
    d.StartButtonWait = 0;
    game::ShowStartButton(false);
    ASSERT_TRUE(table::Services.WaitingForStart);
    ASSERT_EQ(d.StatusText, "  <--- Press button to start");
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        ShowSection(f, 0);
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        EXPECT_EQ(d.StatusText, "  <--- Press button to start");
        EXPECT_TRUE(table::Services.WaitingForStart);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The Colors section chosen again in the tree is still in front: the colour test stays on the
// bar until another section is chosen.
TEST_F(ColourTestOnTheBar, TheNoticeStaysWhenColorsIsChosenAgainInTheTree)
{
    prefsdialog::SetTreeEquivs();
    prefs::Prefs.ButtonNavigator = 0;
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    WithWindow([&](ConfigForm* f) {
        ASSERT_TRUE(f->TreeView1->isVisible());
        for (const char* time : {"chosen", "chosen again"}) {
            SCOPED_TRACE(time);
            ClickNode(f, "Colors");
            ASSERT_TRUE(f->Panel[1]->isVisible());
            EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        }
        ClickNode(f, "Screen");
        EXPECT_EQ(d.StatusNoticeText, "");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// What Apply changes about the cards shows on the table at once: a new back design on the
// opponent's face-down cards, then the opponent's cards face up.
class CardsOnTheTable : public testsupport::QuickTableTest {};

// Turning the 3D effects off frames the table and the banners flat in black at Apply; on again,
// they are sunken with their light edge at the bottom right.
TEST_F(CardsOnTheTable, TheThreeDChoiceReframesTheTableAtApply)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    // The scores in no other place: the banners show the names and the games won.
    auto& p = prefs::Prefs;
    p.SheetScores = p.StatusScores = p.TitleBarScores = 0;
    scores::CheckScoremasts();
    // What a banner shows inside its frame.
    const auto inside = [](table::Area& a) {
        return table::Pic(a).Image().copy(1, 1, table::RoundEven(a.Width) - 2, table::RoundEven(a.Height) - 2);
    };
    const QImage shownLeft = inside(table::Display.Banner[0]), shownRight = inside(table::Display.Banner[1]);
    ASSERT_TRUE(table::Display.Banner[1].Visible);
    const auto bottomRight = [](table::Area& a) {
        return table::Pic(a).Image().pixel(table::RoundEven(a.Width) - 1, table::RoundEven(a.Height) - 1);
    };
    const auto topLeft = [](table::Area& a) { return table::Pic(a).Image().pixel(0, 0); };
    auto& s = table::Services;
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "3D off" : "3D on");
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            ShowSection(f, 0);
            ASSERT_NE(f->optnum[3]->isChecked(), flat);
            ClickBox(f, 3);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(0x60, 0x60, 0x60);
            EXPECT_EQ(bottomRight(s.Table), flat ? black : white);
            EXPECT_EQ(topLeft(s.Table), black);
            // The scoresheet and the rules stand out from the table: light at the top left.
            for (table::Area* a : {&s.Scoresheet, &s.Rules}) {
                EXPECT_EQ(bottomRight(*a), flat ? black : grey);
                EXPECT_EQ(topLeft(*a), flat ? black : white);
            }
            // The two banners are sunken into the table as the table is into the window.
            for (table::Area* a : {&table::Display.Banner[0], &table::Display.Banner[1]}) {
                EXPECT_EQ(bottomRight(*a), flat ? black : white);
                EXPECT_EQ(topLeft(*a), black);
            }
            // Reframed, the banners keep what they showed.
            EXPECT_EQ(inside(table::Display.Banner[0]), shownLeft);
            EXPECT_EQ(inside(table::Display.Banner[1]), shownRight);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
    }
}

// A new highlight colour shows at Preview on the hand's marked cards, the last card too.
TEST_F(CardsOnTheTable, ANewHighlightColourShowsAtPreviewOnTheHandsMarkedLastCard)
{
    ClickDeal();
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    ASSERT_NE(prefs::Prefs.CardHiliteColor, 0);
    d.PlayerHilites[d.HandCount[1]] = -1;
    cards::ShowPlayer(true);
    const QImage before = table::Pic(area).Image();
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->optColor[8], Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_EQ(f->Command1->text(), "Black");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QTest::mouseClick(f->Preview, Qt::LeftButton);
        EXPECT_NE(table::Pic(area).Image(), before) << "the marked card keeps the old colour";
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// Locking the hand's order in the preferences locks it at Apply; a later Apply of something
// else leaves the lock as the person has since set it from the status bar.
TEST_F(CardsOnTheTable, TheSortLockFollowsItsBoxOnlyWhenTheBoxChanged)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    auto& d = game::Deal;
    ASSERT_EQ(d.SortLocked, 0);
    const auto tick = [](ConfigForm* f, int box) {
        int section = -1;
        for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
            if (f->Panel[s]->isAncestorOf(f->optnum[box]))
                section = s;
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
        ClickBox(f, box);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    };
    WithWindow([&](ConfigForm* f) { tick(f, 23); });
    ASSERT_EQ(prefs::Prefs.NoPlayerSort, -1);
    EXPECT_EQ(d.SortLocked, -1) << "locked at Apply";
    d.SortLocked = 0; // unlocked from the status bar's sort button
    WithWindow([&](ConfigForm* f) { tick(f, 72); });
    EXPECT_EQ(d.SortLocked, 0) << "another option's Apply leaves the lock alone";
}

// The scores in the status bar take the place of its text at Apply, and give it back when
// unticked, while a deal is under way.
TEST_F(CardsOnTheTable, ScoresInTheStatusBarReplaceItsTextAtApplyAndGiveItBack)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(prefs::Prefs.StatusScores, 0);
    const auto bar = [] { return table::Pic(table::Services.StatusBar).Image().copy(); };
    const QImage text = bar();
    WithWindow([&](ConfigForm* f) {
        int section = -1;
        for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
            if (f->Panel[s]->isAncestorOf(f->optnum[49]))
                section = s;
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
        ClickBox(f, 49);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ASSERT_EQ(prefs::Prefs.StatusScores, -1);
        const QImage scores = bar();
        EXPECT_NE(scores, text) << "the scores drawn in place of the text";
        ClickBox(f, 49);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ASSERT_EQ(prefs::Prefs.StatusScores, 0);
        EXPECT_NE(bar(), scores) << "the text drawn again";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
}

TEST_F(CardsOnTheTable, ABackDesignAndFaceUpCardsShowOnTheOpponentsHandAtApply)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "a deal under way";
    ASSERT_EQ(game::Deal.OpponentHandFaceUp, 0);
    const auto opponent = [] { return table::Pic(table::Services.OpponentArea).Image().copy(); };
    const QImage standard = opponent();
    QImage nocturne;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        const int index = f->cboCardBack->findText("Nocturne");
        ASSERT_GE(index, 0);
        f->cboCardBack->setCurrentIndex(index);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        nocturne = opponent();
        EXPECT_NE(nocturne, standard) << "the backs in the new design";
        ShowSection(f, 12);
        ClickBox(f, 30);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(game::Deal.OpponentHandFaceUp, -1);
        EXPECT_NE(opponent(), nocturne) << "the faces instead of the backs";
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
    EXPECT_EQ(prefs::Prefs.ShowOpponentFaceUp, -1);
}

// Each box that changes the table, ticked or unticked mid-deal and applied: the whole main
// window afterwards (its pixels, its title and status text, the hands' order, the opponent's
// cards face up or not, the toolbar's place, what its menus, toolbar and status-bar buttons
// offer) as kept beside the tests. The same seeded deal starts every row.
struct TableBoxRow {
    const char* Name;
    int Box;
    std::function<void()> Before; // preferences set before the deal, when the row needs them
};

// A menu entry's or a box's text as it reads: the marked letter's & taken out, && shown as &.
QString Plain(QString text)
{
    text.replace("&&", QChar(1));
    text.remove('&');
    text.replace(QChar(1), "&");
    return text;
}

// One entry of a menu or a button of the toolbar as a person sees it: its text, then how it looks.
QString EntrySeen(const QString& text, const QAction* a)
{
    QString seen = text;
    if (a->isCheckable() && a->isChecked())
        seen += " (pressed)";
    if (!a->isEnabled())
        seen += " (greyed)";
    return seen;
}

// A menu as it opens: its shown entries in order, a "-" where separators part them (the menu
// draws one where several meet and none at its ends).
QString MenuSeen(const QMenu* menu)
{
    QStringList seen;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            if (!seen.isEmpty() && seen.last() != "-")
                seen << "-";
            continue;
        }
        seen << EntrySeen(Plain(a->text()), a);
    }
    while (!seen.isEmpty() && seen.last() == "-")
        seen.removeLast();
    return seen.join(", ");
}

// What the person can read off the menus and bars of the main window, where it shows first:
// each menu of the menu bar and the two menus that pop up, the toolbar's buttons by their tips
// while the toolbar shows, and the tips of the status bar's buttons while the bar shows. The
// menus are read as the Apply left them, before a menu's own opening renames or greys entries
// again, so that what the Apply itself does to them shows.
using Controls = QList<QPair<QString, QString>>;

Controls ControlsSeen(window::MainForm* form)
{
    Controls seen;
    for (const QAction* top : form->menuBar()->actions())
        if (top->isVisible() && top->menu())
            seen.append({"menu " + Plain(top->text()), (top->isEnabled() ? "" : "(greyed) ") + MenuSeen(top->menu())});
    if (const QMenu* m = commands::TopMenu("menupopup"))
        seen.append({"right-click menu", MenuSeen(m)});
    if (const QMenu* m = commands::TopMenu("mPopupSys"))
        seen.append({"tray icon menu", MenuSeen(m)});
    if (commands::ToolbarVisible()) {
        QStringList buttons;
        for (const QAction* a : commands::Toolbar()->actions())
            if (a->isVisible())
                buttons << (a->isSeparator() ? QString("|") : EntrySeen(a->toolTip(), a));
        seen.append({"toolbar", buttons.join(' ')});
    }
    auto& t = table::Services;
    if (t.StatusBar.Visible) {
        const qint16 pointedAt = t.HiliteButton;
        QStringList tips;
        for (int n = 1; n <= t.StatusButtonCount; ++n) {
            t.HiliteButton = qint16(n);
            const QString tip = table::ButtonDescText().trimmed();
            tips << (tip.isEmpty() ? QString("(no tip)") : tip);
        }
        t.HiliteButton = pointedAt;
        seen.append({"status-bar buttons' tips", tips.join(" / ")});
    }
    return seen;
}

QString Lookup(const Controls& controls, const QString& where)
{
    for (const auto& [w, what] : controls)
        if (w == where)
            return what;
    return "not shown";
}

// A card as the person reads it; a code that carries a mark beside the card keeps it, and a
// place left empty shows as "-".
QString CardSeen(qint16 card)
{
    if (card == game::kEmptySlot)
        return "-";
    if (card < 10 || card >= 530)
        return QString("[%1]").arg(card);
    static const char* const kRanks[] = {"", "", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static const char* const kSuits[] = {"", "\u2663", "\u2666", "\u2660", "\u2665"};
    QString seen = QString::fromUtf8(kRanks[game::Valueof(card)]) + QString::fromUtf8(kSuits[game::Suitof(card)]);
    if (card % 10)
        seen += QString("[%1]").arg(card);
    return seen;
}

const TableBoxRow kTableBoxRows[] = {
    {"table-effect", 1, {}},
    {"mat-effect", 2, {}},
    {"no-3d", 3, {}},
    {"no-status", 10, {}},
    {"true-corners", 17, {}},
    {"no-player-sort", 23, {}},
    {"sort-by-suit", 25, {}},
    {"stagger-hand", 26, {}},
    {"show-opponent", 30, {}},
    {"all-tricks", 36, {}},
    {"score-by-round", 37, {}},
    {"left-toolbar", 34, {}},
    {"enable-toolbar", 38, {}},
    {"quick-peek", 47, {}},
    {"title-bar-scores", 48, {}},
    {"status-scores", 49, {}},
    {"sheet-scores", 51, {}},
    {"full-toolbar", 62, {}},
    {"scoresheet-you-me", 65, {}},
    {"scoresheet-names", 66, {}},
    {"handwrite-scores", 70, {}},
    {"double-spread", 73, {}},
    {"double-spread-face-up", 73, [] { prefs::Prefs.ShowOpponentFaceUp = -1; }},
    {"double-spread-box-deal", 73, [] { prefs::Prefs.BoxDeal = -1; }},
    {"no-turn-save", 76, {}},
    {"turn-save-again", 76, [] { prefs::Prefs.NoTurnSave = -1; }},
    {"toolbar-on", 38, [] {
         prefs::Prefs.EnableToolbar = 0;
         commands::HideToolbar();
     }},
    {"deal-indicator", 77, {}},
    {"sort-high-low", 79, {}},
    {"sort-high-low-face-up", 79, [] { prefs::Prefs.ShowOpponentFaceUp = -1; }},
};

class BoxAppliedMidDeal : public testsupport::QuickTableTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
    }
    // What the person sees and reads on the main window, in lines after its pixels' hash: its
    // title and status text, the hands, the toolbar's place, and what its menus and bars offer.
    // The first look lists every menu and bar, one to a line; a later look lists, on one line so
    // that a look keeps its number of lines, only those that changed since.
    QString Seen(const QString& name)
    {
        // The layouts the change asked for (the toolbar's above all) are done before the
        // person looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage shot = form->grab().toImage();
        const QString folder = testsupport::BuildFolder() + "/screens";
        QDir().mkpath(folder);
        shot.save(folder + "/applied-" + name + ".png");
        const auto& d = game::Deal;
        QStringList hand, opponent;
        for (int i = 1; i <= d.HandCount[1]; ++i)
            hand << CardSeen(d.PlayerHand[i]);
        for (int i = 1; i <= d.HandCount[0]; ++i)
            opponent << CardSeen(d.OpponentHand[i]);
        const QToolBar* bar = commands::Toolbar();
        QString seen = name + ' ' + testsupport::PixelHash(shot) + "\n  title=" + form->windowTitle()
                       + " | message=" + d.StatusText
                       + QString(" | toolbar=%1 | goal=%2")
                             .arg(!commands::ToolbarVisible() ? "hidden" : bar->orientation() == Qt::Vertical ? "left" : "top")
                             .arg(d.PointsGoal)
                       + "\n  you: " + hand.join(' ') + "\n  me (face " + (d.OpponentHandFaceUp ? "up" : "down")
                       + "): " + opponent.join(' ');
        const Controls controls = ControlsSeen(form.get());
        const bool first = firstControls.isEmpty();
        if (first)
            firstControls = controls;
        QStringList changed;
        for (const Controls& from : {controls, firstControls})
            for (const auto& [where, what] : from) {
                const QString now = Lookup(controls, where);
                const QString line = where + ": " + now;
                if ((first || now != Lookup(firstControls, where)) && !changed.contains(line))
                    changed << line;
            }
        if (first)
            return seen + "\n  menus and bars:\n    " + changed.join("\n    ");
        if (changed.isEmpty())
            return seen + "\n  menus and bars as at first";
        return seen + "\n  menus and bars changed since the first look: " + changed.join(" // ");
    }
    Controls firstControls;
};

// Turns the window to the page that holds the box, by way of another page so that the page is
// laid out afresh as a person's turn to it lays it out.
void ShowPageOfBox(ConfigForm* f, int box)
{
    int section = -1;
    for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
        if (f->Panel[s]->isAncestorOf(f->optnum[box]))
            section = s;
    if (section >= 0) {
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
    }
}

TEST_P(BoxAppliedMidDeal, TheMainWindowShowsTheChangeAsKept)
{
    const TableBoxRow& row = kTableBoxRows[GetParam()];
    prefsdialog::SetTreeEquivs();
    if (row.Before)
        row.Before();
    game::Deal.DealSeed = 4711;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "a deal under way";
    QStringList lines{Seen("before")};
    bool was = false;
    QString caption;
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, row.Box);
        ASSERT_TRUE(f->optnum[row.Box]->isEnabled());
        was = f->optnum[row.Box]->isChecked();
        caption = Plain(f->optnum[row.Box]->text()).simplified();
        ClickBox(f, row.Box);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        lines << Seen(QString(row.Name) + "-applied");
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    if (HasFatalFailure())
        return;
    const QString afterOk = Seen(QString(row.Name) + "-after-ok");
    lines << afterOk;
    lines << QString("the box \"%1\" was %2").arg(caption, was ? "ticked" : "clear");
    // The box flipped back and Cancel pressed: the window stays as the OK left it.
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, row.Box);
        EXPECT_NE(f->optnum[row.Box]->isChecked(), was);
        ClickBox(f, row.Box);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    const QString cancelled = Seen(QString(row.Name) + "-after-cancel");
    EXPECT_EQ(cancelled.section(' ', 1).toStdString(), afterOk.section(' ', 1).toStdString()) << "after Cancel";
    testsupport::CompareWithKept(QString("applied/%1.txt").arg(row.Name), lines.join('\n') + '\n');
}

INSTANTIATE_TEST_SUITE_P(Table, BoxAppliedMidDeal, ::testing::Range(0, int(std::size(kTableBoxRows))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QString(kTableBoxRows[info.param].Name).replace('-', '_').toStdString();
                         });

// The hand in an order of the person's own, the sort not locked: an Apply that lays the table out
// anew (here the toolbar switched off) keeps that order.
TEST_F(CardsOnTheTable, AnApplyThatLaysTheTableOutAnewKeepsTheHandsOrder)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    auto& d = game::Deal;
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.SortLocked = 0;
    // The first card moved to the end, as a drop right of the row moves it.
    cards::ShiftPlayerCards(1, d.HandCount[1]);
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    const std::vector<qint16> arranged(d.PlayerHand + 1, d.PlayerHand + d.HandCount[1] + 1);
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, 38);
        ASSERT_TRUE(f->optnum[38]->isChecked());
        ClickBox(f, 38);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + d.HandCount[1] + 1), arranged);
}

} // namespace
