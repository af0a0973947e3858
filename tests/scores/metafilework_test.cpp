// Metafile pictures a person may pick for the score windows: how much a file may make the reader
// do before it is refused.
#include "tests/support/metafile.h"

#include "platform/metafile.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using testsupport::Dib24;
using testsupport::Rop;
using testsupport::Wmf;

// One 2 x 2 bitmap copied at (1, 1) into a 3 x 4 frame, after `empty` stretched copies that carry
// their place but no bitmap.
QByteArray PictureAfterEmptyCopies(int empty)
{
    Wmf file;
    file.Record(0x020C, Wmf::words({3, 4}));
    const QByteArray noBitmap = Rop() + Wmf::words({2, 2, 0, 0, 2, 2, 0, 0});
    for (int i = 0; i < empty; ++i)
        file.Record(0x0B41, noBitmap);
    return file.Record(0x0940, Rop() + Wmf::words({0, 0, 2, 2, 1, 1}) + Dib24()).Bytes();
}

TEST(MetafileWork, EveryStretchedCopyCountsTowardsTheWorkAFileMayAsk)
{
    struct Row {
        int empty;
        bool drawn;
    };
    // Each record is counted as 64 x 64 pixels of work; four largest pictures' worth is allowed.
    const Row rows[] = {{0, true}, {10, true}, {1400, true}, {1500, false}, {3000, false}};
    for (const Row& r : rows) {
        const QImage image = ReadMetafile(PictureAfterEmptyCopies(r.empty));
        EXPECT_EQ(!image.isNull(), r.drawn) << r.empty << " empty stretched copies";
        if (r.drawn && !image.isNull()) {
            EXPECT_EQ(image.size(), QSize(4, 3)) << r.empty;
            EXPECT_EQ(image.pixel(1, 1) | 0xFF000000u, qRgb(255, 0, 0)) << r.empty;
            EXPECT_EQ(image.pixel(2, 2) | 0xFF000000u, qRgb(255, 255, 255)) << r.empty;
        }
    }
}

} // namespace
