// The canvas's PostScript output as a reader of it sees it: each document
// is rendered by Ghostscript (at 72 dots per inch, cropped to its bounding
// box) and its pels probed, in each colour mode, scaled and rotated.
#include "drawTest.h"

#include "vekCanvasTestItem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A rendered page, top row first.
struct Page {
    int width = 0, height = 0;
    std::string rgb;
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0xDEADBEEF;
        }
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 |
               uint8_t(rgb[at + 2]);
    }
};

// True when every channel of a pel lies within 2 of the colour's.
bool Near(uint32_t pel, uint32_t rgb)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int(pel >> shift & 0xFF), b = int(rgb >> shift & 0xFF);
        if (a - b > 2 || b - a > 2 || pel > 0xFFFFFF) {
            return false;
        }
    }
    return true;
}

bool HaveGhostscript()
{
    return std::system("gs --version >/dev/null 2>&1") == 0;
}

}  // namespace

class CanvasPs : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        if (!HaveGhostscript()) {
            GTEST_SKIP() << "no Ghostscript";
        }
        VekCanvasTestItemInit();
        Kel_SetVar(interp, "vek_library", VEK_BUILD_LIBRARY, KEL_GLOBAL_ONLY);
        Eval("canvas .draw.c -bg #ffffff -highlightthickness 0 -bd 0 -width 200 -height 100");
        VekWindow *canvas = Vek_NameToWindow(interp, ".draw.c", mainWindow);
        ASSERT_NE(canvas, nullptr);
        Vek_MoveResizeWindow(canvas, 0, 0, 200, 100);
        Vek_MapWindow(canvas);
        Serve();
    }

    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // What Ghostscript makes of the document of ".draw.c postscript
    // OPTIONS" with the device given.
    std::string Ghostscript(const std::string &options, const std::string &device)
    {
        const std::string doc = Eval(".draw.c postscript " + options);
        const std::string base = "canvasps-" + std::to_string(getpid());
        std::ofstream(base + ".ps") << doc;
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=" +
                                    device + " -sOutputFile=" + base + ".out " + base +
                                    ".ps >" + base + ".log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(base + ".log");
        std::string output = Slurp(base + ".out");
        for (const char *suffix : {".ps", ".out", ".log"}) {
            std::remove((base + suffix).c_str());
        }
        return output;
    }

    // The document of ".draw.c postscript OPTIONS", rendered.
    Page Render(const std::string &options)
    {
        Page page;
        std::istringstream in(Ghostscript(options, "ppmraw"));
        // The header: four words, with comment lines between them.
        std::string words[4];
        for (std::string &word : words) {
            while (in >> std::ws && in.peek() == '#') {
                std::getline(in, word);
            }
            in >> word;
        }
        in.get();
        const std::string &magic = words[0];
        page.width = std::atoi(words[1].c_str());
        page.height = std::atoi(words[2].c_str());
        EXPECT_EQ(magic, "P6");
        page.rgb.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(page.rgb.size(), size_t(page.width) * size_t(page.height) * 3);
        return page;
    }

    static std::string Slurp(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CanvasPs, ColourModes)
{
    Eval(".draw.c create testbox 20 20 80 60 -fill #ff0000");
    Eval(".draw.c create testbox 120 20 180 60 -fill #ffffff");
    Eval(".draw.c create testbox 100 0 200 100 -fill #ffff00");
    Eval(".draw.c lower 3");
    // The page is the area at 1 point a pixel: pel (x, y) is canvas (x, y).
    struct {
        const char *mode;
        uint32_t red, white, yellow;
    } cases[] = {
        {"color", 0xFF0000, 0xFFFFFF, 0xFFFF00},
        {"gray", 0x4C4C4C, 0xFFFFFF, 0xE2E2E2},
        {"monochrome", 0x000000, 0xFFFFFF, 0x000000},
    };
    for (const auto &c : cases) {
        Page page = Render(std::string("-pagewidth 200 -colormode ") + c.mode);
        EXPECT_EQ(page.width, 201) << c.mode;
        EXPECT_EQ(page.height, 101) << c.mode;
        EXPECT_TRUE(Near(page.At(50, 40), c.red)) << c.mode << std::hex << page.At(50, 40);
        EXPECT_EQ(page.At(150, 40), c.white) << c.mode;
        EXPECT_TRUE(Near(page.At(150, 80), c.yellow)) << c.mode << std::hex << page.At(150, 80);
        EXPECT_EQ(page.At(10, 10), 0xFFFFFFu) << c.mode; // nothing drawn
        EXPECT_EQ(page.At(19, 40), 0xFFFFFFu) << c.mode;
        EXPECT_NE(page.At(21, 40), 0xFFFFFFu) << c.mode;
    }
}

TEST_F(CanvasPs, ScaledAndPlaced)
{
    Eval(".draw.c create testbox 20 20 60 40 -fill #0000ff");
    // Twice the size, the area's top left corner at (0, 0) of the page's
    // bounding box.
    Page page = Render("-pagewidth 400 -pageanchor nw -pagex 0 -pagey 200");
    EXPECT_EQ(page.width, 401);
    EXPECT_EQ(page.height, 201);
    EXPECT_EQ(page.At(42, 42), 0x0000FFu);
    EXPECT_EQ(page.At(118, 78), 0x0000FFu);
    EXPECT_EQ(page.At(122, 78), 0xFFFFFFu);
    EXPECT_EQ(page.At(42, 82), 0xFFFFFFu);
    EXPECT_EQ(page.At(38, 42), 0xFFFFFFu);

    // Part of the canvas: only what lies in the area, clipped to it.
    page = Render("-x 40 -y 30 -width 40 -height 20 -pagewidth 40");
    EXPECT_EQ(page.width, 41);
    EXPECT_EQ(page.height, 21);
    EXPECT_EQ(page.At(5, 5), 0x0000FFu);
    EXPECT_EQ(page.At(18, 8), 0x0000FFu);
    EXPECT_EQ(page.At(22, 8), 0xFFFFFFu);
    EXPECT_EQ(page.At(5, 12), 0xFFFFFFu);
}

TEST_F(CanvasPs, Rotated)
{
    // A box at the canvas's top left: landscape turns the area a quarter
    // anticlockwise, so it lands at the page's bottom left.
    Eval(".draw.c create testbox 0 0 40 20 -fill #00ff00");
    Page page = Render("-pagewidth 200 -rotate 1");
    EXPECT_EQ(page.width, 101);
    EXPECT_EQ(page.height, 201);
    EXPECT_EQ(page.At(10, 195), 0x00FF00u);
    EXPECT_EQ(page.At(10, 165), 0x00FF00u);
    EXPECT_EQ(page.At(10, 155), 0xFFFFFFu);
    EXPECT_EQ(page.At(25, 195), 0xFFFFFFu);
    EXPECT_EQ(page.At(90, 10), 0xFFFFFFu);
}

TEST_F(CanvasPs, StippledFill)
{
    Eval(".draw.c create testbox 20 20 80 60 -fill #000000 -stipple gray50");
    Page page = Render("-pagewidth 200");
    // Alternate pels in each row and column, in the box only.
    int black = 0;
    for (int x = 30; x < 40; x++) {
        const uint32_t pel = page.At(x, 40);
        EXPECT_TRUE(pel == 0 || pel == 0xFFFFFF) << x;
        EXPECT_NE(pel, page.At(x + 1, 40)) << x;
        EXPECT_NE(pel, page.At(x, 41)) << x;
        black += pel == 0;
    }
    EXPECT_EQ(black, 5);
    EXPECT_EQ(page.At(10, 40), 0xFFFFFFu);
    EXPECT_EQ(page.At(11, 40), 0xFFFFFFu);
    EXPECT_EQ(page.At(50, 70), 0xFFFFFFu);
    EXPECT_EQ(page.At(51, 70), 0xFFFFFFu);
}

TEST_F(CanvasPs, BitmapItem)
{
    // Set bits in the foreground, clear ones in the background, or letting
    // what lies below show through.  The page has a row above the area
    // (the bounding box's rounding): canvas (x, y) is pel (x, y + 1).
    Eval(".draw.c create bitmap 20 20 -bitmap gray50 -anchor nw -foreground #ff0000 "
         "-background #0000ff");
    Eval(".draw.c create testbox 50 20 100 60 -fill #00ff00");
    Eval(".draw.c create bitmap 60 30 -bitmap gray50 -anchor nw");
    Page page = Render("-pagewidth 200");
    EXPECT_EQ(page.At(20, 21), 0xFF0000u);
    EXPECT_EQ(page.At(21, 21), 0x0000FFu);
    EXPECT_EQ(page.At(20, 22), 0x0000FFu);
    EXPECT_EQ(page.At(35, 36), 0xFF0000u);
    EXPECT_EQ(page.At(36, 36), 0xFFFFFFu);
    EXPECT_EQ(page.At(19, 21), 0xFFFFFFu);
    EXPECT_EQ(page.At(20, 20), 0xFFFFFFu);
    EXPECT_EQ(page.At(60, 31), 0x000000u);
    EXPECT_EQ(page.At(61, 31), 0x00FF00u);
    EXPECT_EQ(page.At(75, 46), 0x000000u);
    EXPECT_EQ(page.At(76, 47), 0x00FF00u);
}

TEST_F(CanvasPs, TextItemWhereTheCanvasShowsIt)
{
    // The text's ink lies within the item's box on the canvas and at its
    // anchor, with the short second line justified right.
    for (const std::string anchor : {"nw", "center", "se"}) {
        Eval(".draw.c delete all");
        const std::string id =
            Eval(std::string(".draw.c create text 100 50 -text \"HHHH\\nHH\" -fill #ff0000 "
                             "-justify right -anchor ") + anchor);
        const std::string box = Eval(".draw.c bbox " + id);
        int x1, y1, x2, y2;
        ASSERT_EQ(sscanf(box.c_str(), "%d %d %d %d", &x1, &y1, &x2, &y2), 4);
        Page page = Render("-pagewidth 200");
        // The ink's extent, and each line's, lines told apart by a blank row.
        int left = 1000, right = -1, top = 1000, bottom = -1, outside = 0;
        int lineLeft[2] = {1000, 1000}, lineRight[2] = {-1, -1}, line = 0, lastRow = -1;
        for (int y = 0; y < page.height; y++) {
            for (int x = 0; x < page.width; x++) {
                if (page.At(x, y) != 0xFF0000) {
                    continue;
                }
                if (lastRow >= 0 && y > lastRow + 1) {
                    line = 1;
                }
                lastRow = y;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y - 1), bottom = std::max(bottom, y - 1);
                lineLeft[line] = std::min(lineLeft[line], x);
                lineRight[line] = std::max(lineRight[line], x);
                outside += x < x1 || x >= x2 || y - 1 < y1 || y - 1 >= y2;
            }
        }
        EXPECT_EQ(outside, 0) << anchor << " " << box;
        EXPECT_EQ(line, 1) << anchor;
        EXPECT_NEAR(lineRight[1], lineRight[0], 2) << anchor;
        EXPECT_GT(lineLeft[1], lineLeft[0] + 5) << anchor;
        if (anchor == "nw") {
            EXPECT_NEAR(left, 100, 2);
            EXPECT_NEAR(top, 50, 6);
        } else if (anchor == "se") {
            EXPECT_NEAR(right, 99, 2);
            EXPECT_NEAR(bottom, 49, 8);
        } else {
            EXPECT_NEAR((left + right) / 2, 100, 2);
            EXPECT_NEAR((top + bottom) / 2, 50, 6);
        }
    }
}

// The shape items as Ghostscript renders their PostScript: fills, outlines,
// arrowheads, the three arc styles, in each colour mode, turned and scaled.
TEST_F(CanvasPs, ShapeItems)
{
    Eval(".draw.c create rectangle 10 10 40 40 -fill #ff0000 -outline #0000ff -width 2");
    Eval(".draw.c create oval 50 10 90 40 -fill #00ff00 -outline {}");
    Eval(".draw.c create line 100 20 180 20 -width 4 -fill #0000ff -arrow last"
         " -arrowshape {16 20 8}");
    Eval(".draw.c create polygon 10 60 40 60 25 90 -fill #ff00ff");
    Eval(".draw.c create arc 50 50 100 100 -fill #ffff00 -outline {}");
    Eval(".draw.c create arc 110 50 160 100 -style chord -extent 180 -fill #00ffff -outline {}");
    Eval(".draw.c create arc 170 50 198 78 -style arc -extent 360 -width 3 -outline #ff0000"
         " -fill #00ff00");
    struct {
        int x, y;
        uint32_t rgb;
    } probes[] = {
        {25, 25, 0xFF0000},  {10, 25, 0x0000FF},  {5, 25, 0xFFFFFF},  // rectangle
        {70, 25, 0x00FF00},  {51, 11, 0xFFFFFF},                      // oval
        {140, 20, 0x0000FF}, {140, 26, 0xFFFFFF},                     // line
        {172, 22, 0x0000FF}, {172, 26, 0xFFFFFF},                     // its head
        {25, 70, 0xFF00FF},  {12, 85, 0xFFFFFF},                      // polygon
        {85, 65, 0xFFFF00},  {65, 65, 0xFFFFFF},  {85, 85, 0xFFFFFF}, // pieslice
        {135, 65, 0x00FFFF}, {135, 85, 0xFFFFFF},                     // chord
        {184, 50, 0xFF0000}, {184, 78, 0xFF0000}, {184, 64, 0xFFFFFF}, // style arc
    };
    Page page = Render("-pagewidth 200 -colormode color");
    for (const auto &p : probes) {
        EXPECT_TRUE(Near(page.At(p.x, p.y), p.rgb))
            << p.x << "," << p.y << ": " << std::hex << page.At(p.x, p.y);
    }

    // Gray and monochrome: the red fill as gray, then black; white stays.
    page = Render("-pagewidth 200 -colormode gray");
    EXPECT_TRUE(Near(page.At(25, 25), 0x4C4C4C)) << std::hex << page.At(25, 25);
    EXPECT_EQ(page.At(65, 65), 0xFFFFFFu);
    page = Render("-pagewidth 200 -colormode monochrome");
    EXPECT_EQ(page.At(25, 25), 0x000000u);
    EXPECT_EQ(page.At(184, 64), 0xFFFFFFu);

    // Turned a quarter and twice the size: canvas (x, y) at page (2y, 400 - 2x).
    page = Render("-pagewidth 400 -rotate 1 -colormode color");
    EXPECT_EQ(page.width, 201);
    EXPECT_EQ(page.height, 401);
    EXPECT_TRUE(Near(page.At(50, 350), 0xFF0000)) << std::hex << page.At(50, 350);
    EXPECT_TRUE(Near(page.At(50, 260), 0x00FF00)) << std::hex << page.At(50, 260);
    EXPECT_TRUE(Near(page.At(130, 230), 0xFFFF00)) << std::hex << page.At(130, 230);
    EXPECT_EQ(page.At(130, 270), 0xFFFFFFu);
}

namespace {

// The box of the pels of one colour in a band of rows of a picture: x1, y1
// inclusive, x2, y2 exclusive; empty (x2 <= x1) when there are none.
struct InkBox {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    void Add(int x, int y)
    {
        x1 = std::min(x1, x), y1 = std::min(y1, y);
        x2 = std::max(x2, x + 1), y2 = std::max(y2, y + 1);
    }
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

}  // namespace

// Text prints as large as the screen shows it, in the fonts of each name
// form: each line as wide as on the screen (the printed fonts are not the
// screen's, so the prolog spreads a line to its screen width), and its
// letters as high where the printed font is drawn like the screen's (the
// sans-serif ones; Courier and Times have smaller letters for their size
// than the screen's monospaced and serif fonts).
TEST_F(CanvasPs, TextPrintsAtItsScreenSize)
{
    Eval(".draw.c configure -width 300 -height 200");
    VekWindow *canvas = Vek_NameToWindow(interp, ".draw.c", mainWindow);
    ASSERT_NE(canvas, nullptr);
    Vek_MoveResizeWindow(canvas, 0, 0, 300, 200);
    const struct {
        const char *font;
        bool sans;
    } cases[] = {
        {"-Adobe-Helvetica-Bold-R-Normal--*-120-*-*-*-*-*-*", true},
        {"-Adobe-Helvetica-Medium-R-Normal--*-180-*-*-*-*-*-*", true},
        {"-Adobe-Courier-Medium-R-Normal--*-100-*-*-*-*-*-*", false},
        {"10.Helv", true},
        {"18.Helv.bold", true},
        {"{14.Tms Rmn}", false},
        {"12.Courier.bold", false},
        {"{{Times New Roman} 12 italic}", false},
    };
    for (const auto &c : cases) {
        Eval(".draw.c delete all");
        Eval(std::string(".draw.c create text 20 100 -anchor w -fill #ff0000 -font ") + c.font +
             " -text {Hamburgefonts 0123}");
        Serve();
        const Picture shot = Shot();
        InkBox screen, printed;
        for (int y = 0; y < 200; y++) {
            for (int x = 0; x < 300; x++) {
                if (At(shot, x, y) == 0xFF0000) {
                    screen.Add(x, y);
                }
            }
        }
        // Two points a pixel: the page shows canvas (x, y) at pels from
        // (2x, 2y + 1).
        const Page page = Render("-pagewidth 600");
        for (int y = 0; y < page.height; y++) {
            for (int x = 0; x < page.width; x++) {
                if (Near(page.At(x, y), 0xFF0000)) {
                    printed.Add(x, y - 1);
                }
            }
        }
        ASSERT_GT(screen.Width(), 50) << c.font;
        ASSERT_GT(printed.Width(), 0) << c.font;
        EXPECT_NEAR(printed.Width() / 2.0, screen.Width(), 0.03 * screen.Width()) << c.font;
        EXPECT_NEAR(printed.x1 / 2.0, screen.x1, 1.5) << c.font;
        EXPECT_NEAR((printed.y1 + printed.y2) / 4.0, (screen.y1 + screen.y2) / 2.0, 3) << c.font;
        if (c.sans) {
            EXPECT_NEAR(printed.Height() / 2.0, screen.Height(), 0.08 * screen.Height())
                << c.font;
        }
    }
}

// The canvas shows its characters in code page 850: the page shows the
// same ones (Ghostscript names each glyph it shows by its Unicode value).
TEST_F(CanvasPs, TextPrintsTheCharactersTheScreenShows)
{
    Eval(".draw.c configure -width 300 -height 200");
    VekWindow *canvas = Vek_NameToWindow(interp, ".draw.c", mainWindow);
    ASSERT_NE(canvas, nullptr);
    Vek_MoveResizeWindow(canvas, 0, 0, 300, 200);
    // The graphic characters below 32 (not tab and newline), then 128 to
    // 255 in rows of 16, and their Unicode values.
    std::vector<std::string> rows;
    rows.emplace_back();
    for (int c = 1; c < 32; c++) {
        if (c != '\t' && c != '\n') {
            rows.back() += char(c);
        }
    }
    for (int c = 128; c < 256; c++) {
        if (c % 16 == 0) {
            rows.emplace_back();
        }
        rows.back() += char(c);
    }
    const char *const shown[] = {
        "☺☻♥♦♣♠•◘♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
        "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜø£Ø×ƒ", "áíóúñÑªº¿®¬½¼¡«»", "░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐",
        "└┴┬├─┼ãÃ╚╔╩╦╠═╬¤", "ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀", "ÓßÔÒõÕµþÞÚÛÙýÝ¯´",
        // The soft hyphen and the no-break space print as a hyphen and a space.
        "-±‗¾¶§÷¸°¨·¹³²■ ",
    };
    ASSERT_EQ(rows.size(), std::size(shown));
    Eval(".draw.c delete all");
    Kel_SetVar(interp, "line", "caf\x82 na\x8b" "ve \x81" "ber Stra\xe1" "e \x9c", KEL_GLOBAL_ONLY);
    Eval(".draw.c create text 10 5 -anchor nw -font 10.Helv -text $line");
    for (size_t i = 0; i < rows.size(); i++) {
        Kel_SetVar(interp, "line", rows[i].c_str(), KEL_GLOBAL_ONLY);
        Eval(".draw.c create text 10 " + std::to_string(25 + 17 * i) +
             " -anchor nw -font 10.Helv -text $line");
    }
    // The text as Ghostscript found it, a line of it a row, the page's
    // indentation and line ends left out.
    std::istringstream text(Ghostscript("-pagewidth 300", "txtwrite"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        line.erase(0, line.find_first_not_of(' '));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    std::string found;
    for (const std::string &line : lines) {
        found += line + "\n";
    }
    ASSERT_EQ(lines.size(), rows.size() + 1) << found;
    EXPECT_EQ(lines[0], "café naïve über Straße £");
    for (size_t i = 0; i < rows.size(); i++) {
        // Glyphs the fonts lack show wider or narrower than the screen's:
        // whatever blanks that makes between them do not count.
        std::string found = lines[i + 1], want = shown[i];
        auto blanksOut = [](std::string &s) { s.erase(std::remove(s.begin(), s.end(), ' '), s.end()); };
        blanksOut(found);
        blanksOut(want);
        EXPECT_EQ(found, want) << "row " << i;
    }
}

// Printed text sits on its line as on the screen, where the shapes around
// it are: at one point a pixel, the rows of a letter without descenders
// ("H") lie where the screen shows them, relative to a rectangle drawn
// beside them, for fonts of several sizes, each anchor's row and lines
// after the first.
TEST_F(CanvasPs, TextLinesUpWithTheShapesAsOnTheScreen)
{
    Eval(".draw.c configure -width 300");
    VekWindow *canvas = Vek_NameToWindow(interp, ".draw.c", mainWindow);
    ASSERT_NE(canvas, nullptr);
    Vek_MoveResizeWindow(canvas, 0, 0, 300, 100);
    const char *const anchors[] = {"nw", "w", "sw"};
    const char *const fonts[] = {
        "-Adobe-Helvetica-Bold-R-Normal--*-120-*-*-*-*-*-*",
        "-Adobe-Helvetica-Medium-R-Normal--*-180-*-*-*-*-*-*",
        "10.Helv",
        "24.Helv.bold",
    };
    for (const char *font : fonts) {
        Eval(".draw.c delete all");
        Eval(".draw.c create rectangle 270 20 290 80 -fill #0000ff -outline {}");
        for (int i = 0; i < 3; i++) {
            Eval(".draw.c create text " + std::to_string(10 + 90 * i) + " 50 -fill #ff0000 -font " +
                 font + " -text \"HH\\nH\" -anchor " + anchors[i]);
        }
        Serve();
        const Picture shot = Shot();
        const Page page = Render("-pagewidth 300");
        // The runs of rows of a colour between columns x1 and x2.
        auto rows = [](auto &&isColour, int x1, int x2, int height) {
            std::vector<std::pair<int, int>> runs;
            for (int y = 0; y < height; y++) {
                bool ink = false;
                for (int x = x1; x < x2 && !ink; x++) {
                    ink = isColour(x, y);
                }
                if (ink && !runs.empty() && runs.back().second == y) {
                    runs.back().second = y + 1;
                } else if (ink) {
                    runs.emplace_back(y, y + 1);
                }
            }
            return runs;
        };
        auto onScreen = [&](uint32_t colour) {
            return [&shot, this, colour](int x, int y) { return At(shot, x, y) == colour; };
        };
        auto onPage = [&](uint32_t colour) {
            return [&page, colour](int x, int y) { return Near(page.At(x, y), colour); };
        };
        const auto screenBox = rows(onScreen(0x0000FF), 260, 300, 100);
        const auto pageBox = rows(onPage(0x0000FF), 260, 300, page.height);
        ASSERT_EQ(screenBox.size(), 1u) << font;
        ASSERT_EQ(pageBox.size(), 1u) << font;
        const int shift = pageBox[0].first - screenBox[0].first;
        ASSERT_EQ(pageBox[0].second - screenBox[0].second, shift) << font;
        for (int i = 0; i < 3; i++) {
            const std::string where = std::string(font) + " " + anchors[i];
            const auto screenText = rows(onScreen(0xFF0000), 90 * i, 90 * i + 90, 100);
            const auto pageText = rows(onPage(0xFF0000), 90 * i, 90 * i + 90, page.height);
            ASSERT_EQ(screenText.size(), 2u) << where;
            ASSERT_EQ(pageText.size(), 2u) << where;
            for (int line = 0; line < 2; line++) {
                // The foot of the letters (the baseline) exactly, their
                // top as far as the printed font's letters are as high.
                EXPECT_EQ(pageText[line].second - shift, screenText[line].second)
                    << where << " line " << line;
                EXPECT_NEAR(pageText[line].first - shift, screenText[line].first, 1)
                    << where << " line " << line;
            }
        }
    }
}
