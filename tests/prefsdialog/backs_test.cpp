// The card backs chosen in the Preferences window: the standard backs of a design, the designs
// linked or not, and the custom back's picture.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/selector.h"
#include "prefsdialog/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::PrefsWindow;

// A standard back picked in the list is shown in the preview at once, before and after an
// Apply has put the designs' other backs in place, and Apply stores the one picked.
TEST_F(PrefsWindow, AStandardBackPickedIsPreviewedAndStored)
{
    EveryBoxClickable();
    prefs::Prefs.CardPicture = 1;
    ASSERT_TRUE(cards::LoadCards(72)); // the regular size
    // The preview's pixels inside its black frame, and whether any of them is not white.
    const auto preview = [](ConfigForm* f) {
        return f->CardBack[0]->pixmap().toImage().copy(1, 1, 69, 94).convertToFormat(QImage::Format_RGB32);
    };
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    };
    // A back's cell of a sheet as the preview should show it: at its own size, 71 by 96, pixel
    // for pixel on white, seen inside the frame.
    const auto atOwnSize = [](const QImage& sheet, int x, int y) {
        QImage want(71, 96, QImage::Format_RGB32);
        want.fill(Qt::white);
        QPainter painter(&want);
        painter.drawImage(0, 0, sheet.copy(x, y, 71, 96));
        painter.end();
        return want.copy(1, 1, 69, 94);
    };
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_TRUE(f->optCardBack[0]->isChecked());
        ASSERT_TRUE(f->Combo1->isEnabled());
        EXPECT_FALSE(f->Command13->isEnabled()) << "a standard back has no file to browse for";
        ASSERT_GE(f->Combo1->count(), 4);
        f->Combo1->setCurrentIndex(1);
        const QImage second = preview(f);
        // The design's own backs stand in the card sheet's fifth row, one card place each from
        // the third place on: back 2 is in the fourth.
        EXPECT_EQ(second, atOwnSize(cards::Sheet.CardImages.Image(), 3 * 72, 4 * 96));
        f->Combo1->setCurrentIndex(2);
        const QImage third = preview(f);
        EXPECT_FALSE(blank(second));
        EXPECT_FALSE(blank(third));
        EXPECT_NE(second, third);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(prefs::Prefs.CardPicture, 3);
        // After the Apply the backs come from the card sheet: still shown, still each its own,
        // back 4 at its own size from the sixth place.
        f->Combo1->setCurrentIndex(3);
        const QImage fourth = preview(f);
        EXPECT_FALSE(blank(fourth));
        EXPECT_EQ(fourth, atOwnSize(cards::Sheet.CardImages.Image(), 5 * 72, 4 * 96));
        f->Combo1->setCurrentIndex(2);
        EXPECT_FALSE(blank(preview(f)));
        EXPECT_NE(preview(f), fourth);
        f->Combo1->setCurrentIndex(3);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardPicture, 4);
}

// A back design picked and applied is the person's: a Cancel after the Apply keeps it, and the
// window opened again shows it picked.
TEST_F(PrefsWindow, ABackDesignAppliedOutlastsACancelAndShowsWhenOpenedAgain)
{
    prefs::Prefs.CardDeckDesign = "Standard";
    prefs::Prefs.CardBackDesign = "Standard";
    ASSERT_TRUE(cards::LoadCards(72)); // the regular size
    // A deck design picked with the link, which brings its backs, and cancelled without an
    // Apply: both designs stay as they were.
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_TRUE(f->optnum[78]->isChecked());
        f->cboCardDesign->setCurrentIndex(f->cboCardDesign->findText("Nocturne"));
        ASSERT_EQ(f->cboCardBack->currentText(), "Nocturne");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Standard");
    EXPECT_EQ(prefs::Prefs.CardDeckDesign, "Standard");
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_EQ(f->cboCardBack->currentText(), "Standard");
        const int nocturne = f->cboCardBack->findText("Nocturne");
        ASSERT_GE(nocturne, 0);
        f->cboCardBack->setCurrentIndex(nocturne);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
    EXPECT_EQ(prefs::Prefs.CardDeckDesign, "Standard");
    WithWindow([&](ConfigForm* f) {
        EXPECT_EQ(f->cboCardBack->currentText(), "Nocturne");
        EXPECT_EQ(f->cboCardDesign->currentText(), "Standard");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
}

class BacksOnTheTable : public testsupport::QuickTableTest {};

// A back applied while tricks lie on the table shows on their piles at once, as on the computer's
// hand: what the window shows there is the piles drawn with the new back, not the old picture.
// The person is to lead, so that no card of a trick under way is drawn over the piles as well.
TEST_F(BacksOnTheTable, TheTrickPilesShowABackAppliedAtOnce)
{
    auto& d = game::Deal;
    prefs::Prefs.CardPicture = 1;
    ClickDeal();
    const auto settled = [&] { return d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes; };
    for (int move = 0; move < 60; ++move) {
        ASSERT_TRUE(testsupport::PumpUntil(settled));
        if (d.OpponentTricks + d.PlayerTricks >= 2 && d.PlayStatus == game::kPersonPlays && d.PlayedCount % 2 == 0)
            break;
        if (d.PlayStatus == game::kPersonTakes) {
            const int H = cards::Services.CardHeight;
            testsupport::AnswerFirstButton([&] {
                window::DeckMouseDown(1, 0, 2, H);
                window::DeckMouseUp(1, 0, 2, H);
            });
            continue;
        }
        d.SelectedHandPosition = testsupport::FirstLegalSlot();
        ASSERT_NE(d.SelectedHandPosition, 0);
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
    }
    ASSERT_GE(d.OpponentTricks + d.PlayerTricks, 2);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.PlayedCount % 2, 0) << "the person is not to lead";
    auto& area = table::Services.DiscardArea;
    const auto onScreen = [&] {
        QApplication::processEvents();
        const QPoint at = form->DiscardArea->mapTo(form.get(), QPoint(0, 0));
        return form->screen()->grabWindow(form->winId()).toImage().copy(QRect(at, form->DiscardArea->size()))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = onScreen();
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        f->Combo1->setCurrentIndex(2);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ASSERT_EQ(prefs::Prefs.CardPicture, 3);
        const QImage after = onScreen();
        EXPECT_NE(after, before) << "the piles show the old back";
        EXPECT_EQ(after, table::Pic(area).Image().convertToFormat(QImage::Format_RGB32))
            << "the window does not show the piles as drawn";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
}

// With the deck and back designs linked, a deck design picked brings its own backs: the back
// list names it and the preview shows its back, not the one shown before. Unlinked, the back
// design stays as it was.
TEST_F(PrefsWindow, ADeckDesignPickedWithTheLinkBringsItsOwnBacks)
{
    const auto preview = [](ConfigForm* f) {
        return f->CardBack[0]->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        prefs::Prefs.CardDeckDesign = "Standard";
        prefs::Prefs.CardBackDesign = "Standard";
        prefs::Prefs.CardPicture = 1;
        ASSERT_TRUE(cards::LoadCards(72)); // the regular size
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 3);
            ASSERT_TRUE(f->optnum[78]->isChecked());
            if (!linked) {
                int section = -1;
                for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                    if (f->Panel[s]->isAncestorOf(f->optnum[78]))
                        section = s;
                if (section != 3)
                    ShowSection(f, section);
                ClickBox(f, 78);
                ShowSection(f, 3);
                ASSERT_FALSE(f->optnum[78]->isChecked());
            }
            ASSERT_EQ(f->cboCardBack->currentText(), "Standard");
            const QImage standard = preview(f);
            const int nocturne = f->cboCardDesign->findText("Nocturne");
            ASSERT_GE(nocturne, 0);
            f->cboCardDesign->setCurrentIndex(nocturne);
            EXPECT_EQ(f->cboCardBack->currentText(), linked ? "Nocturne" : "Standard");
            if (linked) {
                EXPECT_EQ(f->Combo1->currentIndex(), 0);
                EXPECT_NE(preview(f), standard) << "the new design's back in the preview";
            } else {
                EXPECT_EQ(preview(f), standard) << "the back shown before";
                // Linking them again brings the picked deck design's backs.
                int section = -1;
                for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                    if (f->Panel[s]->isAncestorOf(f->optnum[78]))
                        section = s;
                ShowSection(f, section);
                ClickBox(f, 78);
                ASSERT_TRUE(f->optnum[78]->isChecked());
                ShowSection(f, 3);
                EXPECT_EQ(f->cboCardBack->currentText(), "Nocturne") << "after linking again";
                EXPECT_EQ(f->Combo1->currentIndex(), 0);
                EXPECT_NE(preview(f), standard) << "the new design's back after linking again";
            }
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, ALayoutWithFewerBacksSelectsTheLastOne)
{
    ConfigForm* f = prefsdialog::Config();
    struct Row {
        int Names;
        qint16 Back;
        int Selected;
    };
    for (const Row& r : {Row{3, 5, 2}, Row{3, 11, 2}, Row{6, 5, 4}, Row{0, 4, -1}, Row{3, 0, 0}}) {
        prefsdialog::FillingGuard fill;
        f->Combo1->clear();
        for (int i = 0; i < r.Names; ++i)
            f->Combo1->addItem(QString("Back %1").arg(i + 1));
        prefsdialog::PrefDialog.PrefCardBack = r.Back;
        prefsdialog::LoadStandardControl();
        EXPECT_EQ(f->Combo1->currentIndex(), r.Selected) << r.Names << " names, back " << r.Back;
    }
    delete f;
}

// The Card Back section shows the custom back as its picture file holds it, however the picture
// changes: painted anew while another section is in front, it shows when the section is chosen;
// another picture chosen with Browse shows at once, while the section stays open, not only when
// the section is next shown.
TEST_F(PrefsWindow, TheCardBackSectionShowsTheCustomBackAsItsFileHoldsIt)
{
    const auto paint = [](const QString& file, Qt::GlobalColor colour) {
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(file);
    };
    const auto previewColour = [](ConfigForm* f) {
        const QPixmap preview = f->CardBack[1]->pixmap();
        return preview.isNull() ? QColor() : preview.toImage().pixelColor(35, 48);
    };
    // The back's picture is red, another picture in its folder green.
    struct Row {
        const char* What;
        bool SeenFirst; // the section shown, and its preview read, before the change
        // Changes the picture with the window open and leaves the Card Back section in front;
        // false when the change could not be made.
        std::function<bool(ConfigForm*, const QString& back)> Change;
        Qt::GlobalColor After;
    };
    const Row rows[] = {
        {"the picture painted anew while another section is in front", false,
         [&](ConfigForm* f, const QString& back) {
             ShowSection(f, 0);
             const bool painted = paint(back, Qt::blue);
             ShowSection(f, 3);
             return painted;
         },
         Qt::blue},
        {"another picture chosen with Browse", true,
         [](ConfigForm* f, const QString&) {
             bool chosen = false;
             testsupport::WithModalDriver(
                 [&](QWidget* w) {
                     auto* s = qobject_cast<prefsdialog::Selector*>(w);
                     if (!s || chosen)
                         return false;
                     chosen = true;
                     const auto found = s->filList->findItems("other.bmp", Qt::MatchExactly);
                     if (!found.isEmpty()) {
                         const QRect r = s->filList->visualItemRect(found.first());
                         QTest::mouseClick(s->filList->viewport(), Qt::LeftButton, {}, r.center());
                     }
                     QTest::mouseClick(s->cmdExit, Qt::LeftButton);
                     return true;
                 },
                 [&] { QTest::mouseClick(f->Command13, Qt::LeftButton); });
             return chosen;
         },
         Qt::green},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        EveryBoxClickable();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString back = folder.filePath("back.bmp");
        ASSERT_TRUE(paint(back, Qt::red));
        ASSERT_TRUE(paint(folder.filePath("other.bmp"), Qt::green));
        prefs::Prefs.CustomCardFile = back;
        QColor before, after;
        bool changed = false;
        WithWindow([&](ConfigForm* f) {
            if (r.SeenFirst) {
                ShowSection(f, 3);
                before = previewColour(f);
            }
            changed = r.Change(f, back);
            after = previewColour(f);
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        ASSERT_TRUE(changed) << "the picture could not be changed";
        if (r.SeenFirst) {
            EXPECT_EQ(before, QColor(Qt::red));
        }
        EXPECT_EQ(after, QColor(r.After));
    }
}

} // namespace
