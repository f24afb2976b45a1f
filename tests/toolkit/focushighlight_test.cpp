// The focus highlight: a ring of the given width just inside the window's
// edges, in the GC's colour, checked at the pels where it begins and ends.
#include "drawTest.h"

using FocusHighlightTest = DrawTest;

TEST_F(FocusHighlightTest, RingLiesJustInsideTheWindow)
{
    XSetForeground(D(), gc, red.pixel);
    Vek_DrawFocusHighlight(top, gc, 3, W());
    Picture shot = Shot();
    struct Pel {
        int x, y;
        bool ring;
    } pels[] = {
        {0, 0, true},     {299, 0, true},    {150, 2, true},   {150, 3, false},
        {0, 199, true},   {299, 199, true},  {150, 197, true}, {150, 196, false},
        {2, 100, true},   {3, 100, false},   {297, 100, true}, {296, 100, false},
        {150, 100, false}, {2, 3, true},     {3, 3, false},    {296, 196, false},
    };
    for (const Pel &p : pels) {
        EXPECT_EQ(At(shot, p.x, p.y), p.ring ? red.rgb : white.rgb) << p.x << "," << p.y;
    }
}

// A window smaller than two rings is all ring, and nothing is drawn below
// or beside it in a larger drawable.
TEST_F(FocusHighlightTest, SmallWindowIsAllRing)
{
    Vek_ResizeWindow(top, 5, 4);
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 20, 20, top->depth);
    Fill(pixmap, white, 0, 0, 20, 20);
    XSetForeground(D(), gc, red.pixel);
    Vek_DrawFocusHighlight(top, gc, 3, pixmap);
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 20; x++) {
            EXPECT_EQ(PixmapPel(pixmap, x, y), x < 5 && y < 4 ? red.rgb : white.rgb)
                << x << "," << y;
        }
    }
    Vek_FreePixmap(D(), pixmap);
}
