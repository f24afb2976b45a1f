// The demonstration that scripts/run shows, run headless as scripts/run
// runs it: it ends by itself, and the snapshot taken once it has drawn
// shows its windows.
#include "picture.h"
#include "shellRun.h"

#include <gtest/gtest.h>

namespace {

// Runs the demo headless with the given input script (in which "@" stands
// for the temporary directory) and expects it to end cleanly.
void RunDemo(const TempDir &dir, std::string script)
{
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) {
        script.replace(at, 1, dir.Path());
    }
    std::string input = dir.Write("input", script);
    ShellRun run;
    run.program = VEKSH42;
    run.args = {DEMO_SCRIPT};
    run.env = {"HOME=" + dir.Path(), "OS2HOST_INPUT=" + input, "VEK_LIBRARY", "KEL_LIBRARY"};
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// How many pels of the box from (x0, y0) to (x1, y1), ends excluded,
// differ between two snapshots.
size_t Changed(const Picture &a, const Picture &b, int x0, int y0, int x1, int y1)
{
    size_t changed = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            changed += a.At(x, y) != b.At(x, y);
        }
    }
    return changed;
}

TEST(DemoTest, RunsHeadlessAndShowsItsWindows)
{
    TempDir dir;
    RunDemo(dir, "wait 300\nsnapshot @/demo.png\n");
    Picture picture = Picture::Read(dir.Path() + "/demo.png");
    ASSERT_GT(picture.width, 0) << "no snapshot";
    // The main window and a window of each colour, each at least 200 x 80 pels.
    for (uint32_t colour : {0x4682B4u /* SteelBlue */, 0xFF0000u, 0xFFA500u, 0xFFD700u,
                            0x32CD32u, 0x00BFFFu, 0x4169E1u, 0xBA55D3u, 0xFA8072u}) {
        EXPECT_GE(picture.Count(colour), 200u * 80u) << std::hex << colour;
    }
    // The buttons' window: the selected radiobutton's diamond in the select
    // colour.
    EXPECT_GE(picture.Count(0xB03060u), 20u);
    // The text's heading, large and bold in MidnightBlue; the canvas's
    // shapes in their fill colours: SkyBlue, Khaki, PaleGreen and Plum.
    EXPECT_GE(picture.Count(0x191970u), 400u);
    for (uint32_t fill : {0x87CEEBu, 0xF0E68Cu, 0x98FB98u, 0xDDA0DDu}) {
        EXPECT_GE(picture.Count(fill), 2000u) << std::hex << fill;
    }
}

// The listbox, canvas and text windows react to the mouse.  Input
// coordinates count from the desktop's bottom left, snapshot pels from its
// top left (row 767 - y).
TEST(DemoTest, ListboxCanvasAndTextReact)
{
    TempDir dir;
    RunDemo(dir,
            "wait 300\nsnapshot @/before.png\n"
            // The pointer over the oval thickens its DarkGoldenrod outline.
            "move 185 554\nwait 100\nsnapshot @/hover.png\n"
            // A click on Mars in the listbox; a drag of the rectangle 100
            // pels down; a click on the button in the text.
            "click 760 287\ndrag 80 553 80 453\nclick 616 362\n"
            "move 500 2\nwait 100\nsnapshot @/after.png\n");
    Picture before = Picture::Read(dir.Path() + "/before.png");
    Picture hover = Picture::Read(dir.Path() + "/hover.png");
    Picture after = Picture::Read(dir.Path() + "/after.png");
    ASSERT_GT(after.width, 0) << "no snapshot";
    EXPECT_GT(hover.Count(0xB8860Bu), before.Count(0xB8860Bu) + 100);
    // The rectangle's middle moved from (80, 214) to (80, 314), over the
    // arc, and white canvas shows where it was.
    EXPECT_EQ(before.At(80, 214), 0x87CEEBu);
    EXPECT_EQ(after.At(80, 214), 0xFFFFFFu);
    EXPECT_NE(before.At(80, 314), 0x87CEEBu);
    EXPECT_EQ(after.At(80, 314), 0x87CEEBu);
    // Mars's row is selected, and the label above the list names it.
    EXPECT_NE(before.At(760, 480), after.At(760, 480));
    EXPECT_GT(Changed(before, after, 730, 388, 1000, 406), 50u);
    // The text's button counts the click in its label.
    EXPECT_GT(Changed(before, after, 580, 394, 652, 416), 20u);
    // Nothing else changed: not the main window, the buttons nor the colours.
    EXPECT_EQ(Changed(before, after, 0, 0, 1024, 118), 0u);
    EXPECT_EQ(Changed(before, after, 0, 540, 1024, 768), 0u);
}

}  // namespace
