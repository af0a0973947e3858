// The cut for deal on the table: the cut cards lie face up in their holders beside the stock
// while the cut is decided, and the hand areas go back to their places afterwards.
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "platform/picture.h"
#include "table/areas.h"
#include "table/neighbours.h"
#include "table/state.h"

#include <QCursor>
#include <cmath>
#include <QTimer>

namespace {

using tabletest::PixelOf;
using tabletest::FacePixel;
using tabletest::SheetPixel;
using tabletest::TableTest;

// How far a holder's picture is from a card's face, and from an empty holder: the mean difference
// of the colour channels over the card's inside. A card that turned over on its way may blend its
// face a little; an empty holder is far from any face.
struct Likeness {
    double toFace = 0;
    double toEmpty = 0;
};

Likeness Compare(table::Area& holder, qint16 card)
{
    const int w = cards::DrawnCardWidth();
    const int h = cards::Services.CardHeight;
    const QRgb empty = table::Pic(holder).BackColor() | 0xFF000000u;
    double face = 0, blank = 0;
    int n = 0;
    const auto diff = [](QRgb a, QRgb b) {
        return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) / 3.0;
    };
    for (int y = 4; y < h - 4; y += 2)
        for (int x = 4; x < w - 4; x += 2) {
            const QRgb got = PixelOf(holder, x, y);
            face += diff(got, FacePixel(card, x, y));
            blank += diff(got, empty);
            ++n;
        }
    return {face / n, blank / n};
}

class CutTest : public TableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CutTest, TheCutCardsShowFaceUpInTheirHoldersAndTheAreasGoBack)
{
    const bool noAnimation = GetParam();
    auto& d = game::Deal;
    auto& t = table::Services;
    prefs::Prefs.NewGameDealCut = -1;
    prefs::Prefs.NoAnimation = noAnimation ? -1 : 0;
    table::Neighbours.ToolBarTopOffset = [] { return 28; };
    d.DealSeed = 4242;
    d.GameNumber = 1; // the person cuts first, then the computer
    t.Table.Visible = 0; // the first deal shows the table with its border
    platform::Picture& tablePic = table::Pic(t.Table);
    platform::FillBox(tablePic, 0, 0, tablePic.Width() - 1, tablePic.Height() - 1, tablePic.BackColor());
    t.ButtonsLeft = 40;
    t.ButtonSize = 22;

    struct Seen {
        bool done = false;
        Likeness person, computer;
        double personLeft = 0, computerTop = 0, deckLeft = 0, deckTop = 0;
        QSize personBox, computerBox;
        QPoint pointer;
    } seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (d.CutState == 1 || d.CutState == 3) {
            d.CutState = 2; // the cut button is pressed
            return;
        }
        // Both cards are up and the cut is being decided: look at the holders once.
        if (!seen.done && d.CutState == 2 && t.PlayerArea.Visible && t.OpponentArea.Visible
            && !table::FloatCardArea().Visible) {
            seen.done = true;
            seen.person = Compare(t.PlayerArea, d.Stock[13]);
            seen.computer = Compare(t.OpponentArea, d.Stock[26]);
            seen.personLeft = t.PlayerArea.Left;
            seen.computerTop = t.OpponentArea.Top;
            seen.personBox = table::BoxOf(t.PlayerArea)->size();
            seen.computerBox = table::BoxOf(t.OpponentArea)->size();
            seen.deckLeft = cards::Services.DeckBoxLeft;
            seen.deckTop = cards::Services.DeckBoxTop;
            seen.pointer = table::MainSurface()->mapFromGlobal(QCursor::pos());
            tabletest::SaveScreen(noAnimation ? "cut-cards-no-animation" : "cut-cards");
        }
    });
    watch.start();
    testsupport::AnswerFirstButton([] { game::NewDeal(); });
    watch.stop();
    table::Neighbours.ToolBarTopOffset = nullptr;

    ASSERT_TRUE(seen.done);
    // While the cut is decided the pointer stands off the cut button, above the status bar.
    EXPECT_EQ(seen.pointer, QPoint(int(t.StatusBar.Left) + 40 + (6 * 22 + 10) / 2, int(t.StatusBar.Top) - 22));
    // The table's sunken border: dark at the top left, light at the bottom right.
    EXPECT_EQ(PixelOf(t.Table, 0, 20), 0xFF000000u);
    EXPECT_EQ(PixelOf(t.Table, int(t.Table.Width) - 1, 20), 0xFFFFFFFFu);
    for (const Likeness& l : {seen.person, seen.computer}) {
        if (noAnimation) {
            EXPECT_EQ(l.toFace, 0) << "drawn straight from the card sheet";
        } else {
            EXPECT_LT(l.toFace, 25) << "the turned face may blend a little";
        }
        EXPECT_GT(l.toEmpty, 4 * std::max(l.toFace, 1.0));
    }
    EXPECT_EQ(seen.personLeft, seen.deckLeft - cards::DrawnCardWidth() - 5);
    EXPECT_EQ(seen.computerTop, seen.deckTop - 30);
    // Each holder is one card in size, so each cut card shows whole.
    const QSize card(cards::DrawnCardWidth(), cards::Services.CardHeight);
    EXPECT_EQ(seen.personBox, card);
    EXPECT_EQ(seen.computerBox, card);

    // Afterwards the computer's area sits below the toolbar, the person's below the table.
    EXPECT_EQ(d.CutState, 0);
    EXPECT_EQ(t.OpponentArea.Top, 28 + 1);
    EXPECT_EQ(t.OpponentArea.Left, t.Table.Left + 6);
    EXPECT_EQ(t.PlayerArea.Top, t.Table.Top + t.Table.Height);
}

INSTANTIATE_TEST_SUITE_P(Animation, CutTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "NoAnimation" : "Animated"); });

} // namespace
