// The test shell vektest run as a user runs it, headless: the windowing
// shell with the test package, which its scripts and rc file find loaded
// (also as a static package), with veksh42's exit statuses and panic box.
#include "shellRun.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

class VektestTest : public ::testing::Test {
protected:
    ShellRun Vektest(std::vector<std::string> args = {}) const
    {
        ShellRun run;
        run.program = VEKTEST;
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

// A script that writes what it sees of the shell into the file named:
// kel_interactive, the rc file's name, the packages provided, the static
// packages, and the commands square and testevent.
std::string Report(const std::string &file)
{
    return "set f [open " + file + " w]\n"
           "puts -nonewline $f [list $kel_interactive $kel_rcFileName"
           " [package provide Vek] [package provide Vektest] [lsort [info loaded]]"
           " [info commands square] [info commands testevent]]\n"
           "close $f\n";
}

TEST_F(VektestTest, ScriptFindsTheTestPackage)
{
    std::string script = home.Write("s.kel", Report(home.Path() + "/seen"));
    ShellResult result = Vektest({script}).Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read("seen"),
              "0 ~/vekshrc.kel 4.2 4.2 {{{} Vek} {{} Vektest}} square testevent");
}

TEST_F(VektestTest, ScriptEndsWithItsStatus)
{
    struct Case {
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"exit 5\n", 5},
        {"square .s; pack .s; update; destroy .\n", 0},
        {"square\n", 1},
    };
    for (const Case &c : cases) {
        std::string script = home.Write("s.kel", c.body);
        ShellResult result = Vektest({script}).Run();
        EXPECT_EQ(result.status, c.status) << c.body << result.err;
        EXPECT_EQ(result.out, "") << c.body;
    }
}

TEST_F(VektestTest, SlavesLoadTheStaticPackage)
{
    std::string script = home.Write(
        "s.kel", "interp create x\nload {} Vek x\nload {} Vektest x\n"
                 "set f [open " + home.Path() + "/seen w]\n"
                 "puts -nonewline $f [x eval {list [package provide Vektest] [square .s]}]\n"
                 "close $f\nx eval {destroy .}\ninterp delete x\nexit 0\n");
    ShellResult result = Vektest({script}).Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read("seen"), "4.2 .s");
}

TEST_F(VektestTest, WithoutScriptTheRcFileSeesThePackage)
{
    // A library without console.kel: the console module says so, and the
    // shell goes on to the rc file.
    TempDir library;
    library.Write("vek.kel", "\n");
    home.Write("vekshrc.kel", Report(home.Path() + "/seen") + "exit 0\n");
    ShellRun run = Vektest();
    run.env.push_back("VEK_LIBRARY=" + library.Path());
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read("seen"),
              "1 ~/vekshrc.kel 4.2 4.2 {{{} Vek} {{} Vektest}} square testevent");
}

TEST_F(VektestTest, PanicShowsTheMessageBoxAndEndsWithStatusOne)
{
    std::string script = home.Write("p.kel", "load " PANIC_EXT " Kelpanic\npanicNow 10\n");
    ShellResult result = Vektest({script}).Run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Fatal Error in VEKSH: boom " + std::string(10, 'x') + "\n");
}

}  // namespace
