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
