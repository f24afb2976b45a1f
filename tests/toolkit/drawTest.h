// drawTest.h -- the fixture of the drawing tests: a mapped top-level window
// to draw into, colours allocated in the screen's colormap, and pels read
// back from the desktop snapshot (what a person sees) or from pixmaps.  To
// look at what a test drew, run it with VEK_DRAW_SNAPSHOT naming a PNG file:
// each test writes the desktop there as it ends.
#ifndef DRAWTEST_H
#define DRAWTEST_H

#include "vekTest.h"

#include <cstdint>
#include <vector>

// A picture of the desktop, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pels; // 0xRRGGBB
    uint32_t at(int x, int y) const { return pels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A colour allocated in the default colormap: its pixel and the RGB value
// the screen shows for it.
struct Ink {
    unsigned long pixel;
    uint32_t rgb;
};

class DrawTest : public VekTest {
protected:
    // The window's place on the screen, X coordinates.
    static constexpr int kLeft = 30, kTop = 40, kWidth = 300, kHeight = 200;

    void SetUp() override;
    void TearDown() override;

    Display *D() { return mainWindow->display; }
    Window W() { return top->windowId; }
    Ink Color(uint32_t rgb);
    // Fills an area of a drawable with a colour, through a GC of its own.
    void Fill(Drawable drawable, const Ink &ink, int x, int y, int width, int height);
    // The desktop now, and a pel of the window in the window's coordinates.
    Picture Shot();
    uint32_t At(const Picture &picture, int x, int y) const
    {
        return picture.at(kLeft + x, kTop + y);
    }
    // Where the pel (x, y) of the window lies in desktop coordinates of the
    // input script (origin at the bottom left).
    int DesktopX(int x) const { return kLeft + x; }
    int DesktopY(int y) const { return vekOS2PM.cyScreen - 1 - (kTop + y); }
    // A pel of a pixmap, X coordinates: its RGB value, or 0 or 1 for a
    // depth-1 pixmap.
    uint32_t PixmapPel(Pixmap pixmap, int x, int y);
    // A depth-1 pixmap of rows given as strings of '#' (set) and '.'.
    Pixmap Bitmap(const std::vector<const char *> &rows);

    VekWindow *top = nullptr;
    GC gc = nullptr;
    Ink white{}, black{}, red{}, green{}, blue{};
};

#endif
