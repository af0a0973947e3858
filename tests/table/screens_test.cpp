// The table as drawn at each card size, after a seeded deal and a few tricks, compared pixel for
// pixel with the pictures recorded beside the tests (kept as hashes of their pixels). Each picture
// is saved under build/screens/ to look at; CORVANE_RECORD=1 records the hashes anew.
#include "tests/support/pixels.h"
#include "tests/support/kept.h"
#include "tests/support/table.h"
#include "tests/table/table_fixture.h"

#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"

#include <QCryptographicHash>

namespace {

using tabletest::TableTest;

class Screens : public TableTest {};

TEST_F(Screens, TheTableAtEachCardSizeLooksAsRecorded)
{
    struct Size {
        int card, width, height;
    };
    const Size sizes[] = {{58, 640, 480}, {72, 800, 600}, {90, 1024, 768}, {112, 1280, 1024}};
    QStringList lines;
    for (const Size& s : sizes) {
        for (int stage = 0; stage < 3; ++stage) {
            testsupport::ResetProgramState();
            TearDown();
            SetUp();
            auto& d = game::Deal;
            prefs::Prefs.NoAnimation = -1;
            prefs::Prefs.QuickDeal = -1;
            UseCards(s.card);
            SizeWindow(s.width, s.height);
            d.DealSeed = 777 + s.card;
            testsupport::AnswerFirstButton([] { game::InitiateRedeal(false); });
            ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
            // Stage 0 the fresh deal, 1 after four of the person's moves, 2 after twelve.
            const int moves = stage == 0 ? 0 : stage == 1 ? 4 : 12;
            for (int m = 0; m < moves && d.PlayStatus == game::kPersonPlays; ++m) {
                const qint16 slot = testsupport::FirstLegalSlot();
                ASSERT_NE(slot, 0);
                d.SelectedHandPosition = slot;
                testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
            }
            const QString name = QString("table-%1-stage%2").arg(s.card).arg(stage);
            const QImage shot = tabletest::SaveScreen(name);
            lines << name + ' ' + testsupport::PixelHash(shot);
        }
    }
    const QString all = lines.join('\n') + '\n';
    testsupport::CompareWithKept("screens.txt", all);
}

} // namespace
