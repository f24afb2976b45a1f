// In the sanitizer build, what the checkers find in a program reaches its
// standard error even though the program closes its standard channels, and
// so descriptor 2, when it exits: a leak is reported where the failing test
// shows it, not only as an exit status.
#include "shellRun.h"

#include <gtest/gtest.h>

#ifdef KEL_SANITIZED

namespace {

TEST(SanitizerTest, LeaksAreReportedAfterTheStandardChannelsClose)
{
    TempDir home;
    struct Case {
        const char *name;
        std::string input;
    };
    const Case cases[] = {
        {"end of input", "load " LEAK_EXT " Kelleak\nleakNow\n"},
        {"exit", "load " LEAK_EXT " Kelleak\nleakNow\nexit 0\n"},
        {"stderr closed by the script", "load " LEAK_EXT " Kelleak\nleakNow\nclose stderr\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShellRun run;
        run.env = {"HOME=" + home.Path()};
        run.input = c.input;
        ShellResult result = run.Run();
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("4321 byte(s)"), std::string::npos) << result.err;
    }
}

}  // namespace

#endif
