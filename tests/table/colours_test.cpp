// The colours of the table: the colour dialog with the sixteen custom colours kept in the
// program-wide section, the colour preferences put on the areas, and the redraw after a change.
#include "tests/table/table_fixture.h"

#include "game/state.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "table/areas.h"
#include "table/colours.h"
#include "table/state.h"

#include <QColorDialog>
#include <functional>

namespace {

using tabletest::PixelOf;
using tabletest::TableTest;

class ColourTest : public TableTest {
protected:
    // Opens the dialog on `current`; while it is open, `act` sets it up and says whether to
    // confirm. Returns what GetNewColor returned; `shown` gets the custom colours it opened with.
    qint32 Choose(qint32 current, const std::function<bool(QColorDialog*)>& act)
    {
        qint32 result = 0;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* dialog = qobject_cast<QColorDialog*>(w);
                if (!dialog)
                    return false;
                shown.clear();
                for (int i = 0; i < 16; ++i)
                    shown << (QColorDialog::customColor(i).rgb() | 0xFF000000u);
                opened = dialog->currentColor().rgb() | 0xFF000000u;
                if (act(dialog))
                    dialog->accept();
                else
                    dialog->reject();
                return true;
            },
            [&] { result = table::GetNewColor(current, 3); });
        return result;
    }
    static QString Stored(int n)
    {
        return prefs::RegistryRead(prefs::kProduct, "CustomColor" + QString::number(n), "(none)");
    }
    QList<QRgb> shown;
    QRgb opened = 0;
};

TEST_F(ColourTest, TheDialogKeepsItsCustomColoursAndReturnsTheChoice)
{
    const QRgb lightGrey = qRgb(192, 192, 192);
    // First use: every custom cell light grey; the dialog opens on the current colour.
    const qint32 chosen = Choose(0x00336699, [](QColorDialog* d) {
        QColorDialog::setCustomColor(3, QColor(255, 0, 0));
        d->setCurrentColor(QColor(10, 20, 30));
        return true;
    });
    EXPECT_EQ(shown, QList<QRgb>(16, lightGrey));
    EXPECT_EQ(opened, qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(chosen, 0x001E140A); // (10, 20, 30) as stored: blue, green, red
    EXPECT_EQ(Stored(3), " 255");
    EXPECT_EQ(Stored(4), "(none)") << "light grey is not written";

    // Cancelled: the current colour comes back, nothing is written, and the stored colours open
    // the dialog again next time.
    const qint32 kept = Choose(0x00112233, [](QColorDialog*) {
        QColorDialog::setCustomColor(5, QColor(0, 0, 255));
        return false;
    });
    EXPECT_EQ(kept, 0x00112233);
    EXPECT_EQ(Stored(5), "(none)");
    Choose(0, [](QColorDialog*) { return false; });
    EXPECT_EQ(shown[3], qRgb(255, 0, 0));
    EXPECT_EQ(shown[5], lightGrey);

    // A colour set back to light grey is not written: its stored value returns next time.
    Choose(0, [](QColorDialog*) {
        QColorDialog::setCustomColor(3, QColor(192, 192, 192));
        return true;
    });
    EXPECT_EQ(Stored(3), " 255");
}

TEST_F(ColourTest, TheBackgroundPictureKeepsTheWindowsOwnColour)
{
    auto& p = prefs::Prefs;
    auto& t = table::Services;
    platform::Picture& main = table::MainSurface()->Pic();
    main.SetBackColor(qRgb(1, 2, 3));
    p.MainTableColor = 0x00405060;
    p.MatColor = 0x00008000;
    p.ScoresheetBackColor = 0x00F0F0F0;
    p.ScoresheetTextColor = 0x000000FF;
    struct Row { const char* what; qint16 effect; QRgb mainBack; };
    const Row rows[] = {{"picture on", -1, qRgb(1, 2, 3)}, {"picture off", 0, qRgb(0x60, 0x50, 0x40)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        p.TableEffect = r.effect;
        table::ShowColors();
        EXPECT_EQ(main.BackColor() | 0xFF000000u, r.mainBack);
        for (table::Area* a : {&t.PlayerArea, &t.OpponentArea, &t.DeckBox})
            EXPECT_EQ(table::Pic(*a).BackColor() | 0xFF000000u, qRgb(0x60, 0x50, 0x40));
        EXPECT_EQ(table::Pic(t.Table).BackColor() | 0xFF000000u, qRgb(0, 0x80, 0));
        EXPECT_EQ(table::Pic(t.Rules).BackColor() | 0xFF000000u, qRgb(0xF0, 0xF0, 0xF0));
        EXPECT_EQ(table::Pic(t.Scoresheet).ForeColor() | 0xFF000000u, qRgb(0xFF, 0, 0));
    }
}

TEST_F(ColourTest, ANewTableColourIsDrawnAtOnce)
{
    auto& p = prefs::Prefs;
    auto& t = table::Services;
    p.TableEffect = p.MatEffect = 0;
    p.MatColor = 0x00C00000; // blue
    // Three tricks won so far: their piles lie on the table.
    auto& d = game::Deal;
    d.PlayStatus = 3;
    d.OpponentTricks = 2;
    d.PlayerTricks = 1;
    for (int k = 1; k <= 3; ++k)
        d.TrickWinners[k] = k == 2 ? game::kPerson : game::kComputer;
    table::SetVisible(t.Table, true);
    table::RedisplayColors();
    EXPECT_EQ(PixelOf(t.Table, int(t.Table.Width) / 2, 5), qRgb(0, 0, 0xC0));
    EXPECT_EQ(PixelOf(t.DiscardArea, 10, 10), qRgb(0, 0, 0xC0));
    // The piles are drawn again over the new colour.
    int notCloth = 0;
    for (int y = 0; y < int(t.DiscardArea.Height); ++y)
        for (int x = 0; x < int(t.DiscardArea.Width); ++x)
            notCloth += PixelOf(t.DiscardArea, x, y) != qRgb(0, 0, 0xC0);
    EXPECT_GT(notCloth, 1000) << "the won tricks' piles";
    // The status bar is drawn again too, with its black top line.
    EXPECT_EQ(PixelOf(t.StatusBar, 50, 0), qRgb(0, 0, 0));
}

} // namespace
