// Benchmarks of drawing through the PM port on the headless desktop: fills,
// lines, polygons, arcs, text, copies and images, into a window and into a
// pixmap.  Each reports pels (or characters, or segments) per second beside
// the time per call, so that the cost of a call's set-up (a presentation
// space per call for windows) and of its pels can be told apart by the
// sizes.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekOS2Int.h"

#include <string>
#include <vector>

namespace {

// Shapes keep inside this square: the largest fill ends at 10 + 500 = 510 and the largest copy at
// 1 + 500 = 501.
constexpr int kSize = 512;

// The display, a mapped top-level of kSize x kSize and a pixmap as large.
struct Scene {
    Kel_Interp *interp = nullptr;
    Display *display = nullptr;
    Window window = None;
    Pixmap pixmap = None;
    GC gc = nullptr;
    unsigned long black = 0, red = 0;
    XFontStruct *font = nullptr;
};

// Shared by every benchmark, GC included, so what one sets in the GC stays for the next. Fill
// style and line width are put back after use; the foreground is not, so each fill that sets none
// draws in the colour last set.
Scene scene;

// Takes 0xRRGGBB and moves each 8-bit part to the high byte of X's 16-bit channel: 0xFF0000 gives
// red 0xFF00, green 0 and blue 0.
unsigned long Allocate(uint32_t rgb)
{
    XColor color = {};
    color.red = static_cast<unsigned short>((rgb >> 16) << 8);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) << 8);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) << 8);
    XAllocColor(scene.display, DefaultColormap(scene.display, 0), &color);
    return color.pixel;
}

// Fills in the scene; false when there is no main window or either drawable is None.
bool MakeScene()
{
    scene.interp = Kel_CreateInterp();
    VekWindow *main = VekCreateMainWindow(scene.interp, "PM:0", "drawbench");
    if (main == nullptr) {
        return false;
    }
    VekWindow *top = Vek_CreateWindowFromPath(scene.interp, main, ".bench", "");
    Vek_MoveResizeWindow(top, 0, 0, kSize, kSize);
    Vek_MapWindow(top);
    // Events are served until none is left, so the resize and the mapping are dealt with before
    // the window's id is read.
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
    scene.display = main->display;
    scene.window = top->windowId;
    // Made at the screen's default depth, since XCopyArea needs a source and destination of equal
    // depth.
    scene.pixmap = Vek_GetPixmap(scene.display, scene.window, kSize, kSize,
                                 DefaultDepth(scene.display, 0));
    scene.gc = XCreateGC(scene.display, scene.window, 0, nullptr);
    scene.black = Allocate(0);
    scene.red = Allocate(0xFF0000);
    scene.font = XLoadQueryFont(scene.display, "10.Helv");
    // Text drawing takes its font from the GC, while XTextWidth is handed scene.font itself.
    XSetFont(scene.display, scene.gc, scene.font->fid);
    return scene.window != None && scene.pixmap != None;
}

// Reads the first argument, so a benchmark calling this or Rate must be registered with one.
Drawable Target(const benchmark::State &state)
{
    return state.range(0) == 0 ? scene.window : scene.pixmap;
}

// perCall is the work of one call; kIsRate divides the total by the measured time. With a side of
// 100, 1,000 iterations in 0.5 s give 10,000 * 1,000 / 0.5 = 20 million pels/s.
void Rate(benchmark::State &state, const char *name, double perCall)
{
    state.counters[name] =
        benchmark::Counter(perCall * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == 0 ? "window" : "pixmap");
}

void BM_FillRectangle(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(1));
    XSetFillStyle(scene.display, scene.gc, FillSolid);
    for (auto _ : state) {
        // Set inside the loop, so its cost is part of each timed call.
        XSetForeground(scene.display, scene.gc, scene.red);
        XFillRectangle(scene.display, Target(state), scene.gc, 10, 10, side, side);
    }
    Rate(state, "pels/s", double(side) * side);
}
// Six runs, both targets at each side: 4 is only 16 pels, mostly set-up, while 500 is 250,000.
BENCHMARK(BM_FillRectangle)->ArgsProduct({{0, 1}, {4, 100, 500}});

void BM_FillStippled(benchmark::State &state)
{
    static const char gray50[] = {0x01, 0x02};
    Pixmap stipple = XCreateBitmapFromData(scene.display, scene.window, gray50, 2, 2);
    XSetStipple(scene.display, scene.gc, stipple);
    XSetFillStyle(scene.display, scene.gc, FillStippled);
    const int side = static_cast<int>(state.range(1));
    for (auto _ : state) {
        XFillRectangle(scene.display, Target(state), scene.gc, 10, 10, side, side);
    }
    // The shared GC goes back to solid before the stipple is freed, so later fills do not depend
    // on the freed pixmap.
    XSetFillStyle(scene.display, scene.gc, FillSolid);
    Vek_FreePixmap(scene.display, stipple);
    Rate(state, "pels/s", double(side) * side);
}
BENCHMARK(BM_FillStippled)->ArgsProduct({{0, 1}, {20, 200}});

// A zigzag polyline of 100 segments across the target.
void BM_DrawLines(benchmark::State &state)
{
    std::vector<XPoint> points;
    // The bound is inclusive because 100 segments need 101 points: (0,10), (5,400), (10,10) and so
    // on to (500,10).
    for (int i = 0; i <= 100; i++) {
        points.push_back({static_cast<short>(5 * i), static_cast<short>(i % 2 ? 400 : 10)});
    }
    // Width 0 asks X for its thin line; width 5 makes a wide line, whose corners need miter joins.
    XSetLineAttributes(scene.display, scene.gc, static_cast<unsigned>(state.range(1)), LineSolid,
                       CapButt, JoinMiter);
    for (auto _ : state) {
        XDrawLines(scene.display, Target(state), scene.gc, points.data(), int(points.size()),
                   CoordModeOrigin);
    }
    XSetLineAttributes(scene.display, scene.gc, 0, LineSolid, CapButt, JoinMiter);
    Rate(state, "segments/s", 100);
}
BENCHMARK(BM_DrawLines)->ArgsProduct({{0, 1}, {0, 5}});

void BM_FillPolygon(benchmark::State &state)
{
    // The star's edges cross one another, so the call must pass Complex; Convex or Nonconvex would
    // promise a path that does not intersect itself.
    XPoint star[5] = {{250, 10}, {400, 500}, {10, 180}, {490, 180}, {100, 500}};
    for (auto _ : state) {
        XFillPolygon(scene.display, Target(state), scene.gc, star, 5, Complex, CoordModeOrigin);
    }
    Rate(state, "polygons/s", 1);
}
BENCHMARK(BM_FillPolygon)->Args({0, 0})->Args({1, 0});

void BM_FillArc(benchmark::State &state)
{
    for (auto _ : state) {
        // X counts angles in 64ths of a degree, so 360 * 64 is a full turn: a whole ellipse 200
        // wide and 150 high.
        XFillArc(scene.display, Target(state), scene.gc, 10, 10, 200, 150, 0, 360 * 64);
    }
    Rate(state, "arcs/s", 1);
}
BENCHMARK(BM_FillArc)->Args({0, 0})->Args({1, 0});

void BM_DrawString(benchmark::State &state)
{
    const std::string text(static_cast<size_t>(state.range(1)), 'x');
    XSetForeground(scene.display, scene.gc, scene.black);
    for (auto _ : state) {
        // In X, the y of 100 is the text's baseline, not its top.
        XDrawString(scene.display, Target(state), scene.gc, 5, 100, text.data(), int(text.size()));
    }
    Rate(state, "chars/s", double(text.size()));
}
BENCHMARK(BM_DrawString)->ArgsProduct({{0, 1}, {10, 80}});

void BM_TextWidth(benchmark::State &state)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (auto _ : state) {
        benchmark::DoNotOptimize(XTextWidth(scene.font, text.data(), int(text.size())));
    }
    // Worked out here and not through Rate, which would read a target argument that this benchmark
    // does not have.
    state.counters["chars/s"] =
        benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextWidth);

// A pixmap's area copied to the window (or within the pixmap).
void BM_CopyArea(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // The source is always the pixmap. When it is also the target, the shift by (1,1) makes
        // the two areas overlap, so the copy must not overwrite pels it has yet to read.
        XCopyArea(scene.display, scene.pixmap, Target(state), scene.gc, 0, 0, side, side, 1, 1);
    }
    Rate(state, "pels/s", double(side) * side);
}
BENCHMARK(BM_CopyArea)->ArgsProduct({{0, 1}, {20, 500}});

// A 256 x 256 image put into the pixmap, as the photo image does.
void BM_PutImage(benchmark::State &state)
{
    Visual *visual = DefaultVisual(scene.display, 0);
    // Created without data and with 0 bytes per line, leaving the row length to be worked out from
    // the depth and the 32-bit padding; the buffer can be sized only afterwards.
    XImage *image = XCreateImage(scene.display, visual, unsigned(DefaultDepth(scene.display, 0)),
                                 ZPixmap, 0, nullptr, 256, 256, 32, 0);
    std::vector<char> data(size_t(image->bytes_per_line) * 256, 0x40);
    image->data = data.data();
    for (auto _ : state) {
        VekPutImage(nullptr, 0, scene.display, scene.pixmap, scene.gc, image, 0, 0, 0, 0, 256, 256);
    }
    // Frees the image structure alone: the pels belong to the vector, which releases them itself.
    Kel_Free(image);
    state.counters["pels/s"] =
        benchmark::Counter(256.0 * 256.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PutImage);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    // Must come before the run, as the benchmarks use the scene without checking it.
    if (!MakeScene()) {
        fprintf(stderr, "no window to draw in\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
