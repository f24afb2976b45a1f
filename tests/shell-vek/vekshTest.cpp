// veksh42 run as a user runs it, headless.  Its standard channels are the
// console channels, so a script's output is dropped unless the console
// exists: the scripts here report through files and exit statuses.  The
// panic box, which nobody can answer headless, shows up on standard error.
#include "shellRun.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

class VekshTest : public ::testing::Test {
protected:
    ShellRun Veksh(std::vector<std::string> args = {}) const
    {
        ShellRun run;
        run.program = VEKSH42;
        run.args = std::move(args);
        run.env = {"HOME=" + home.Path(), "VEK_LIBRARY", "KEL_LIBRARY"};
        return run;
    }

    // The text of a file the program wrote, or "<missing>".
    std::string Read(const std::string &name) const
    {
        std::ifstream in(home.Path() + "/" + name);
        if (!in) {
            return "<missing>";
        }
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir home;
};

// A script that writes what it sees of its start into the file named:
// argc, argv, argv0, kel_interactive, whether kel_rcFileName is set, the
// version of Vek, the application's name and whether the console command
// exists.
std::string Report(const std::string &file)
{
    return "set f [open " + file + " w]\n"
           "puts -nonewline $f [list $argc $argv $argv0 $kel_interactive"
           " [info exists kel_rcFileName] [package require Vek] [winfo name .]"
           " [llength [info commands console]]]\n"
           "close $f\n";
}

TEST_F(VekshTest, ScriptFileRunsHeadlessAndEndsWithItsStatus)
{
    struct Case {
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"exit 7\n", 7},
        {"set x 1\n", 0},  // the event loop ends when nothing can happen
        {"error boom\n", 1},
        {"puts hello; puts stderr there; exit 4\n", 4},
    };
    for (const Case &c : cases) {
        std::string script = home.Write("s.kel", c.body);
        ShellResult result = Veksh({script}).Run();
        EXPECT_EQ(result.status, c.status) << c.body << result.err;
        // Without a console the standard channels go nowhere.
        EXPECT_EQ(result.out, "") << c.body;
        EXPECT_EQ(result.err, "") << c.body;
    }
}

TEST_F(VekshTest, ScriptFileWithArgumentsAndNoRcFile)
{
    home.Write("vekshrc.kel", "set f [open " + home.Path() + "/rc w]; close $f\n");
    std::string script = home.Write("s.kel", Report(home.Path() + "/seen"));
    EXPECT_EQ(Veksh({"-file", script, "a b", "-x"}).Run().status, 0);
    EXPECT_EQ(Read("seen"), "2 {{a b} -x} " + script + " 0 1 4.2 s.kel 0");
    // The toolkit's options after the script's name are the toolkit's.
    EXPECT_EQ(Veksh({script, "-name", "other", "-x", "--", "-name"}).Run().status, 0);
    EXPECT_EQ(Read("seen"), "2 {-x -name} " + script + " 0 1 4.2 other 0");
    EXPECT_EQ(Read("rc"), "<missing>");
}

TEST_F(VekshTest, WithoutScriptTheConsoleStartsAndTheRcFileIsRead)
{
    // A library without console.kel: the console module says so on the
    // runtime's standard output, and the shell goes on.
    TempDir library;
    library.Write("vek.kel", "\n");
    home.Write("vekshrc.kel", Report(home.Path() + "/seen"));
    ShellRun run = Veksh({"-x"});
    run.env.push_back("VEK_LIBRARY=" + library.Path());
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Eval error: couldn't read file \"" + library.Path() +
                              "/console.kel\": no such file or directory\n");
    EXPECT_EQ(Read("seen"), std::string("1 -x ") + VEKSH42 + " 1 1 4.2 veksh42 1");
}

TEST_F(VekshTest, PanicShowsTheMessageBoxAndEndsWithStatusOne)
{
    std::string script = home.Write("p.kel", "load " PANIC_EXT " Kelpanic\npanicNow 3000\n");
    ShellResult result = Veksh({script}).Run();
    EXPECT_EQ(result.status, 1);
    // The box's title and text; the text is cut at 1023 characters.
    std::string expected = "Fatal Error in VEKSH: boom " + std::string(1018, 'x') + "\n";
    EXPECT_EQ(result.err, expected);
}

}  // namespace
