// A picture file fitted to card size in the float card: its pan range and the frame.
#include "tests/table/table_fixture.h"

#include "cards/floatcard.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/pictures.h"
#include "table/state.h"

#include <QFrame>

namespace {

using tabletest::TableTest;

QString WritePicture(int w, int h, const QString& name)
{
    const QString path = testsupport::TempHome() + "/" + name + ".png";
    tabletest::TestPattern(w, h, 9).save(path);
    return path;
}

TEST_F(TableTest, AFittedPictureGetsThePanRangeOfItsLongerSide)
{
    auto& g = table::Display;
    auto& p = prefs::Prefs;
    p.CardFrame = 0;
    struct Row { int pw, ph, slackX, slackY, scale; };
    const Row rows[] = {{284, 192, 142, 0, 2},  // twice as wide as a card: half its width to pan
                        {71, 200, 0, 104, 1},   // taller than a card
                        {142, 400, 0, 208, 2},  // taller, and twice a card's width: twice the pace
                        {72, 96, 0, 0, 1},      // a slack of one pixel counts as none
                        {71, 96, 0, 0, 1}};     // a card's own proportions
    for (const Row& r : rows) {
        g.CustomBackDragScale = 1;
        table::PicfileToFloat(WritePicture(r.pw, r.ph, QString("p%1x%2").arg(r.pw).arg(r.ph)), 71, 96, true);
        EXPECT_EQ(g.CustomBackSlackX, r.slackX) << r.pw << "x" << r.ph;
        EXPECT_EQ(g.CustomBackSlackY, r.slackY) << r.pw << "x" << r.ph;
        EXPECT_EQ(g.CustomBackDragScale, r.scale) << r.pw << "x" << r.ph;
        EXPECT_EQ(table::FloatCardArea().Width, 71);
    }
    // A picture of a card's own size is drawn as it is, from its first row and column to its last.
    const QImage source = tabletest::TestPattern(71, 96, 9);
    const QImage& drawn = cards::FloatPic().Image();
    for (QPoint at : {QPoint(0, 0), QPoint(35, 48), QPoint(70, 0), QPoint(0, 95), QPoint(70, 95)})
        EXPECT_EQ(drawn.pixel(at) | 0xFF000000u, source.pixel(at) | 0xFF000000u) << at.x() << "," << at.y();
}

// A picture shown as it is (the preview of a background picture) is not stretched: the float card
// shrinks to a picture smaller than the card on each side, and shows only the top-left part of a
// larger one, each pixel where the picture has it.
TEST_F(TableTest, AnUnfittedPictureShowsAsItIsAndTheFloatShrinksToIt)
{
    struct Row { int pw, ph, w, h; };
    const Row rows[] = {{30, 40, 30, 40},     // smaller both ways
                        {200, 300, 71, 96},   // larger both ways: its top-left part
                        {71, 96, 71, 96},     // a card's own size
                        {30, 300, 30, 96},    // narrower, taller
                        {200, 40, 71, 40},    // wider, lower
                        {70, 95, 70, 95}};    // one pixel short each way
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pw << "x" << r.ph);
        const QString name = QString("u%1x%2").arg(r.pw).arg(r.ph);
        table::PicfileToFloat(WritePicture(r.pw, r.ph, name), 71, 96, false);
        const auto& f = table::FloatCardArea();
        EXPECT_EQ(QSizeF(f.Width, f.Height), QSizeF(r.w, r.h));
        EXPECT_EQ(form->picFloatCard->size(), QSize(r.w, r.h));
        const QImage source = tabletest::TestPattern(r.pw, r.ph, 9);
        const QImage& drawn = cards::FloatPic().Image();
        for (QPoint at : {QPoint(0, 0), QPoint(r.w / 2, r.h / 2), QPoint(r.w - 1, 0), QPoint(0, r.h - 1),
                          QPoint(r.w - 1, r.h - 1)})
            EXPECT_EQ(drawn.pixel(at) | 0xFF000000u, source.pixel(at) | 0xFF000000u) << at.x() << "," << at.y();
    }
}

TEST_F(TableTest, AStoredPanBeyondTheSlackIsCutBackAndAMissingFileDrawsNothing)
{
    auto& p = prefs::Prefs;
    p.CustomBackOffsetX = 500;
    p.CustomBackOffsetY = 7;
    table::PicfileToFloat(WritePicture(284, 192, "wide"), 71, 96, true);
    EXPECT_EQ(p.CustomBackOffsetX, 142);
    EXPECT_EQ(p.CustomBackOffsetY, 0);
    const QImage before = cards::FloatPic().Image();
    p.CustomBackOffsetX = 3;
    table::PicfileToFloat(testsupport::TempHome() + "/none.png", 71, 96, true);
    EXPECT_EQ(cards::FloatPic().Image(), before);
    EXPECT_EQ(p.CustomBackOffsetX, 3);
}

TEST_F(TableTest, WithACardFrameThePictureSitsInsideABlackFrame)
{
    prefs::Prefs.CardFrame = -1;
    table::PicfileToFloat(WritePicture(71, 96, "framed"), 71, 96, true);
    const QImage& img = cards::FloatPic().Image();
    const int f = 71 / 15;
    EXPECT_EQ(img.pixel(1, 1) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(f, 40) | 0xFF000000u, qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(71 - f - 1, 40) | 0xFF000000u, qRgb(0, 0, 0));
}

TEST_F(TableTest, FlatLookTakesTheDialogColourAndNoBorder)
{
    // On a red panel, so that the colour seen is the control's own.
    QWidget panel;
    panel.resize(100, 100);
    QPalette red = panel.palette();
    red.setColor(QPalette::Window, Qt::red);
    panel.setPalette(red);
    panel.setAutoFillBackground(true);
    QFrame frame(&panel);
    frame.setGeometry(10, 10, 50, 50);
    frame.setFrameShape(QFrame::Box);
    prefs::Prefs.DialogBackColor = 0x00102030;
    table::SetControl2D(&frame);
    EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(frame.palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    const QImage seen = panel.grab().toImage();
    EXPECT_EQ(seen.pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
    for (QPoint p : {QPoint(10, 10), QPoint(35, 35), QPoint(59, 59)})
        EXPECT_EQ(seen.pixel(p) | 0xFF000000u, qRgb(0x30, 0x20, 0x10)) << p.x() << "," << p.y();
}

} // namespace
