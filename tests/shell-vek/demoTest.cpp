// The demonstration that scripts/run shows, run headless as scripts/run
// runs it: it ends by itself, and the snapshot taken once it has drawn
// shows its windows.
#include "picture.h"
#include "shellRun.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoTest, RunsHeadlessAndShowsItsWindows)
{
    TempDir dir;
    std::string snapshot = dir.Path() + "/demo.png";
    std::string input = dir.Write("input", "wait 300\nsnapshot " + snapshot + "\n");
    ShellRun run;
    run.program = VEKSH42;
    run.args = {DEMO_SCRIPT};
    run.env = {"HOME=" + dir.Path(), "OS2HOST_INPUT=" + input, "VEK_LIBRARY", "KEL_LIBRARY"};
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    Picture picture = Picture::Read(snapshot);
    ASSERT_GT(picture.width, 0) << "no snapshot";
    // The main window and a window of each colour, each at least 200 x 80 pels.
    for (uint32_t colour : {0x4682B4u /* SteelBlue */, 0xFF0000u, 0xFFA500u, 0xFFD700u,
                            0x32CD32u, 0x00BFFFu, 0x4169E1u, 0xBA55D3u, 0xFA8072u}) {
        EXPECT_GE(picture.Count(colour), 200u * 80u) << std::hex << colour;
    }
    // The buttons' window: the selected radiobutton's diamond in the select
    // colour.
    EXPECT_GE(picture.Count(0xB03060u), 20u);
}

}  // namespace
