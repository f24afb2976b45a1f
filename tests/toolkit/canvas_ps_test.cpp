// The canvas's PostScript output as a reader of it sees it: each document
// is rendered by Ghostscript (at 72 dots per inch, cropped to its bounding
// box) and its pels probed, in each colour mode, scaled and rotated.
#include "drawTest.h"

#include "vekCanvasTestItem.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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

    // The document of ".draw.c postscript OPTIONS", rendered.
    Page Render(const std::string &options)
    {
        const std::string doc = Eval(".draw.c postscript " + options);
        const std::string base = "canvasps-" + std::to_string(getpid());
        std::ofstream(base + ".ps") << doc;
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 "
                                    "-sDEVICE=ppmraw -sOutputFile=" + base + ".ppm " + base +
                                    ".ps >" + base + ".log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(base + ".log");
        Page page;
        std::istringstream in(Slurp(base + ".ppm"));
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
        for (const char *suffix : {".ps", ".ppm", ".log"}) {
            std::remove((base + suffix).c_str());
        }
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
