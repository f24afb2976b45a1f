// Pel storage: surfaces whose rows take a value as they are first reached,
// storage mapped from the system, and the desktop that starts in its
// background colour however its rows are first reached.
#include "fixture.h"

#include "gpi/screen.h"
#include "gpi/surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using gpi::Rect;
using gpi::Region;

namespace {

constexpr uint32_t kBackground = 0x808080;

// Rows reached in any order, by reading and by writing, read the value until
// written, and keep what was written when reached again, also after every
// row has been reached.
TEST(Surface, LazilyFilledRowsReadTheValueAndKeepWhatIsWritten)
{
    constexpr int32_t w = 7, h = 6;
    gpi::Surface s(w, h, false);
    s.fillLazily(0xABCDEF);
    std::vector<uint32_t> want(size_t(w) * size_t(h), 0xABCDEF);
    auto put = [&](int32_t x, int32_t y, uint32_t v) {
        s.row(y)[x] = v;
        want[size_t(y) * size_t(w) + size_t(x)] = v;
    };
    auto check = [&](const char *when) {
        for (int32_t y = h; y-- > 0;)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(s.at(x, y), want[size_t(y) * size_t(w) + size_t(x)]) << when << " at " << x << "," << y;
    };
    put(2, 3, 1);          // a row first reached by writing
    EXPECT_EQ(s.at(6, 0), 0xABCDEFu); // one first reached by reading
    put(6, 0, 2);
    put(0, 3, 3);          // a row reached again
    check("with rows left");
    put(4, 5, 4);          // every row has been reached by now
    put(3, 1, 5);
    check("all reached");
    // Reaching rows through a const surface fills them too.
    gpi::Surface t(3, 2, false);
    t.fillLazily(7);
    const gpi::Surface &ct = t;
    EXPECT_EQ(ct.row(1)[2], 7u);
    EXPECT_EQ(ct.at(0, 0), 7u);
}

// Mapped storage holds what is written in every pel, moves with its
// owner, and an empty one holds nothing.
TEST(Surface, MappedStorageHoldsEveryPel)
{
    const size_t count = size_t(1500) * 1100; // over two large pages
    gpi::PelBuffer b = gpi::PelBuffer::mapped(count);
    ASSERT_NE(b.data(), nullptr);
    ASSERT_EQ(b.size(), count);
    for (size_t i = 0; i < count; ++i)
        b.data()[i] = uint32_t(i * 2654435761u);
    gpi::PelBuffer moved(std::move(b));
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    gpi::PelBuffer assigned(16);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), count);
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(assigned.data()[i], uint32_t(i * 2654435761u)) << i;
    EXPECT_EQ(gpi::PelBuffer::mapped(0).size(), 0u);
}

// Mapped storage lies in a mapping that holds every whole large-page run
// its pels reach into, wherever the system places the mapping, so that a
// large page can back any of its rows (the system backs only runs that lie
// wholly inside one mapping). Several sizes, all held at once, so that the
// mappings land at many places.
TEST(Surface, MappedStorageHoldsWholeLargePageRuns)
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    std::vector<gpi::PelBuffer> buffers;
    for (size_t i = 0; i < 24; ++i) {
        const size_t count = size_t(1024) * 768 + i * 70001; // 3 MB and more
        buffers.push_back(gpi::PelBuffer::mapped(count));
        const gpi::PelBuffer &b = buffers.back();
        ASSERT_TRUE(b.isMapped()) << i;
        const uintptr_t first = reinterpret_cast<uintptr_t>(b.data()) & ~(kLargePage - 1);
        const uintptr_t last =
            (reinterpret_cast<uintptr_t>(b.data() + count) + kLargePage - 1) & ~(kLargePage - 1);
        const uintptr_t map = reinterpret_cast<uintptr_t>(b.mapping());
        EXPECT_LE(map, first) << i;
        EXPECT_GE(map + b.mappingBytes(), last) << "buffer " << i << " of " << count << " pels";
    }
}

// Rows asked for ahead of drawing (runs of them, some reached before, in
// both mapped and ordinary storage, and ranges beyond the surface) read
// the lazy value until written and keep what was written.
TEST(Surface, RowsAskedForAheadKeepTheirValues)
{
    for (bool mapped : {true, false}) {
        constexpr int32_t w = 1024, h = 40;
        gpi::Surface s(w, h, false);
        if (mapped)
            s.px = gpi::PelBuffer::mapped(size_t(w) * size_t(h));
        s.fillLazily(0x808080);
        s.row(5)[3] = 1;
        s.row(6)[1023] = 2;
        s.reachRows(-3, 12);
        s.reachRows(30, h + 10);
        s.reachRows(20, 20);
        s.row(8)[0] = 3;
        s.reachRows(0, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x : {0, 1, 3, 512, 1023}) {
                uint32_t want = 0x808080;
                if (y == 5 && x == 3)
                    want = 1;
                else if (y == 6 && x == 1023)
                    want = 2;
                else if (y == 8 && x == 0)
                    want = 3;
                ASSERT_EQ(s.at(x, y), want) << (mapped ? "mapped " : "") << x << "," << y;
            }
    }
}

// Every pel of the desktop reads as the background colour until drawn,
// whether read directly, copied within the screen or read by a blit from a
// window, and drawing in some rows leaves the others so.
void checkFreshDesktop()
{
    const SIZEL size = gpi::screenSize();
    ASSERT_EQ(gpi::screenSurface().width, size.cx);
    ASSERT_EQ(gpi::screenSurface().height, size.cy);
    HPS win = gpi::createScreenPS({0, 100}, Region(Rect{0, 100, size.cx, 110}));
    GpiCreateLogColorTable(win, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL band{0, 0, size.cx, 10};
    gpi::fillRect(win, band, 0x123456);
    gpi::destroyScreenPS(win);

    // Rows of the desktop never reached, copied onto others never reached.
    gpi::copyScreenArea(Region(Rect{20, 300, 40, 304}), 5, -200);
    // A window over rows never reached, read by a blit into a bitmap.
    HPS src = gpi::createScreenPS({600, 600}, Region(Rect{600, 600, 640, 640}));
    MemoryPS dst(40, 40, 24, 0x000000);
    POINTL pts[3] = {{0, 0}, {40, 40}, {0, 0}};
    EXPECT_EQ(GpiBitBlt(dst.ps, src, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    gpi::destroyScreenPS(src);
    for (LONG y = 0; y < 40; y += 13)
        for (LONG x = 0; x < 40; x += 13)
            EXPECT_EQ(dst.pel(x, y), LONG(kBackground)) << x << "," << y;

    const gpi::Surface &screen = gpi::screenSurface();
    for (int32_t y : {0, 99, 100, 109, 110, 300, 503, size.cy - 1})
        for (int32_t x : {0, 25, 44, size.cx - 1}) {
            const uint32_t want = y >= 100 && y < 110 ? 0x123456 : kBackground;
            EXPECT_EQ(screen.at(x, y), want) << x << "," << y;
        }
}

// The desktop of a process that has not drawn yet (the check runs in a
// fresh run of this program, as other tests draw on the desktop).
TEST(Surface, DesktopStartsInTheBackgroundColourEverywhere)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            checkFreshDesktop();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
