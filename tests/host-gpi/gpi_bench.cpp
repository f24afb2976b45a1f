// Rasteriser benchmarks: a full-screen fill and 10,000 lines on the desktop.
#include "gpi/screen.h"

#include "os2gpi.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The caller owns the PS and must release it with destroyScreenPS. RGB mode makes the colour
// arguments plain 0xRRGGBB values instead of table indices.
HPS fullScreenPS()
{
    SIZEL s = gpi::screenSize();
    HPS hps = gpi::createScreenPS({0, 0}, gpi::Region(gpi::Rect{0, 0, s.cx, s.cy}));
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    return hps;
}

void FullScreenFill(benchmark::State &state)
{
    HPS hps = fullScreenPS();
    SIZEL s = gpi::screenSize();
    RECTL rc{0, 0, s.cx, s.cy};
    LONG color = 0;
    for (auto _ : state)
        gpi::fillRect(hps, rc, color++ & 0xFFFFFF);
    // One item is one pel, so the rate reads as pels per second. The cast keeps the product in 64
    // bits.
    state.SetItemsProcessed(state.iterations() * int64_t(s.cx) * s.cy);
    gpi::destroyScreenPS(hps);
}
BENCHMARK(FullScreenFill);

void TenThousandLines(benchmark::State &state)
{
    HPS hps = fullScreenPS();
    SIZEL s = gpi::screenSize();
    uint32_t seed = 1;
    // A linear congruential generator with a fixed seed, so each run draws the same lines. Its low
    // bits repeat with short periods, hence the shift by 8; the result lies in 0 to m - 1.
    auto next = [&seed](LONG m) {
        seed = seed * 1103515245u + 12345u;
        return LONG((seed >> 8) % uint32_t(m));
    };
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            POINTL a{next(s.cx), next(s.cy)}, b{next(s.cx), next(s.cy)};
            GpiSetColor(hps, LONG(seed & 0xFFFFFF));
            GpiMove(hps, &a);
            GpiLine(hps, &b);
        }
    }
    gpi::destroyScreenPS(hps);
}
BENCHMARK(TenThousandLines)->Unit(benchmark::kMillisecond);

void WideStrokedPolyline(benchmark::State &state)
{
    HPS hps = fullScreenPS();
    GpiSetLineWidthGeom(hps, 9);
    GpiSetLineJoin(hps, LINEJOIN_ROUND);
    POINTL pts[64];
    for (int i = 0; i < 64; ++i)
        pts[i] = {20 + i * 15, 100 + (i % 2) * 300};
    for (auto _ : state) {
        // GpiPolyLine starts at the current position and leaves it at the last point, so each pass
        // has to move back to draw the same path.
        POINTL start{10, 10};
        GpiMove(hps, &start);
        GpiBeginPath(hps, 1);
        GpiPolyLine(hps, 64, pts);
        GpiEndPath(hps);
        GpiStrokePath(hps, 1, 0);
    }
    gpi::destroyScreenPS(hps);
}
BENCHMARK(WideStrokedPolyline)->Unit(benchmark::kMillisecond);

} // namespace
