// A memory presentation space with a bitmap selected, for tests that draw
// and then read pels back.
#ifndef HOST_GPI_TEST_FIXTURE_H
#define HOST_GPI_TEST_FIXTURE_H

#include "os2gpi.h"

#include <gtest/gtest.h>

struct MemoryPS {
    HDC dc = 0;
    HPS ps = 0;
    HBITMAP bm = 0;

    // A w x h bitmap of bits per pel (1 or 24), in RGB mode, filled with fill.
    MemoryPS(LONG w, LONG h, USHORT bits = 24, LONG fill = 0xFFFFFF)
    {
        dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL page{w, h};
        ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 hdr{};
        hdr.cbFix = 16;
        hdr.cx = ULONG(w);
        hdr.cy = ULONG(h);
        hdr.cPlanes = 1;
        hdr.cBitCount = bits;
        bm = GpiCreateBitmap(ps, &hdr, 0, nullptr, nullptr);
        GpiSetBitmap(ps, bm);
        GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
        clear(fill);
    }
    ~MemoryPS()
    {
        GpiSetBitmap(ps, 0);
        GpiDeleteBitmap(bm);
        GpiDestroyPS(ps);
        DevCloseDC(dc);
    }
    MemoryPS(const MemoryPS &) = delete;
    MemoryPS &operator=(const MemoryPS &) = delete;

    // Fills the whole bitmap with a colour, leaving attributes as they were.
    void clear(LONG color)
    {
        LONG oldMix = GpiQueryMix(ps), oldPat = GpiQueryPattern(ps), oldColor = GpiQueryColor(ps);
        POINTL oldPos;
        GpiQueryCurrentPosition(ps, &oldPos);
        GpiSetMix(ps, FM_OVERPAINT);
        GpiSetPattern(ps, PATSYM_SOLID);
        GpiSetColor(ps, color);
        POINTL a{0, 0}, b{4095, 4095};
        GpiMove(ps, &a);
        GpiBox(ps, DRO_FILL, &b, 0, 0);
        GpiSetMix(ps, oldMix);
        GpiSetPattern(ps, oldPat);
        GpiSetColor(ps, oldColor);
        GpiMove(ps, &oldPos);
    }
    LONG pel(LONG x, LONG y) const
    {
        POINTL p{x, y};
        return GpiQueryPel(ps, &p);
    }
    void move(LONG x, LONG y) const
    {
        POINTL p{x, y};
        GpiMove(ps, &p);
    }
    void line(LONG x, LONG y) const
    {
        POINTL p{x, y};
        GpiLine(ps, &p);
    }
    // Number of pels of colour c in the rectangle [x0, x1) x [y0, y1).
    int count(LONG c, LONG x0, LONG y0, LONG x1, LONG y1) const
    {
        int n = 0;
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x)
                n += pel(x, y) == c;
        return n;
    }
};

#endif
