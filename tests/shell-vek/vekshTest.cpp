// veksh42 run as a user runs it, headless.  Its standard channels are the
// console channels, which without a console window (a script file runs)
// write to the process's own standard output and error: a script's output,
// the error that ends it and background errors reach the terminal.  The
// panic box, which nobody can answer headless, shows up on standard error.
#include "shellRun.h"

#include <algorithm>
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
    const std::string script = home.Path() + "/s.kel";
    struct Case {
        std::string body;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"exit 7\n", 7, "", ""},
        {"set x 1\n", 0, "", ""},  // the event loop ends when nothing can happen
        // The error that ends the script: its errorInfo on standard error.
        {"proc p {} {error boom}\np\n", 1, "",
         "boom\n    while executing\n\"error boom\"\n    (procedure \"p\" line 1)\n"
         "    invoked from within\n\"p\"\n    (file \"" + script + "\" line 2)\n"},
        // Output in the order written, line ends as they are.
        {"puts -nonewline a; puts stderr b; puts c; exit 4\n", 4, "ac\n", "b\n"},
        {"puts hello; after 10 {puts later; destroy .}\n", 0, "hello\nlater\n", ""},
        // A background error with no bgerror of the script's own.
        // (The window goes at idle after the report, which is made at idle.)
        {"after 10 {error late}; after 10 {after idle {destroy .}}\n", 0, "",
         "background error: late\n    while executing\n\"error late\"\n"
         "    (\"after\" script)\n"},
        // A wait that nothing can end, run by the exit itself (the main
        // window's destruction), ends the process with the exit's status.
        {"bind . <Destroy> {vwait x}\nexit 3\n", 3, "", ""},
        {"bind . <Destroy> {vekwait variable x}\nexit 5\n", 5, "", ""},
        {"bind . <Destroy> {puts bye; vwait x; puts never}\nexit 6\n", 6, "bye\n", ""},
    };
    for (const Case &c : cases) {
        home.Write("s.kel", c.body);
        ShellResult result = Veksh({script}).Run();
        EXPECT_EQ(result.status, c.status) << c.body << result.err;
        EXPECT_EQ(result.out, c.out) << c.body;
        EXPECT_EQ(result.err, c.err) << c.body;
    }
}

// A button whose command fails, clicked as a person would: the error shows
// on standard error as a background error, and the program goes on.
TEST_F(VekshTest, FailingButtonCommandReachesStandardError)
{
    std::string script = home.Write(
        "b.kel", "wm geometry . 200x100+0+0\n"
                 "button .b -text go -command {puts clicked; error {button failed}}\n"
                 "pack .b -fill both -expand 1\n"
                 "bind .b <ButtonRelease-1> {+after idle {after idle {destroy .}}}\n");
    ShellRun run = Veksh({script});
    // Desktop coordinates count from the bottom of the 768-pel screen.
    run.env.push_back("OS2HOST_INPUT=" + home.Write("input", "wait 300\nclick 100 700\nwait 100\n"));
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "clicked\n");
    // The error, then where it happened, down to the binding that ran it.
    const std::string head = "background error: button failed\n    while executing\n"
                             "\"error {button failed}\"\n    invoked from within\n"
                             "\".b invoke\"\n";
    const std::string tail = "\n    (command bound to event)\n";
    EXPECT_EQ(result.err.substr(0, head.size()), head) << result.err;
    EXPECT_GT(result.err.size(), head.size() + tail.size());
    EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), tail.size())), tail)
        << result.err;
}

// Scripted pointer input that ends with the pointer over a window, after a
// click, a move or a drag: once the input is done and
// nothing else is pending, the program ends as without input.  While input
// is still to come, the pointer leaving every window for the bare desktop
// is noticed (a Leave).  Each run is limited, so a program that keeps
// waiting ends with the limit's status 124.
TEST_F(VekshTest, ScriptFileEndsAfterPointerInputOverItsWindows)
{
    std::string script = home.Write(
        "f.kel", "wm geometry . 200x100+0+0\n"
                 "frame .f -width 200 -height 100; pack .f\n"
                 "bind .f <Enter> {puts enter}; bind .f <Leave> {puts leave}\n");
    struct Case {
        std::string input;
        std::string out;
    };
    // Desktop coordinates count from the bottom of the 768-pel screen: the
    // frame covers y from 668 to 744 (below the title bar) for x 4 to 204.
    const Case cases[] = {
        {"wait 300\nclick 100 700\n", "enter\n"},
        {"wait 300\nmove 100 700\n", "enter\n"},
        {"wait 300\ndrag 100 700 150 690\n", "enter\n"},
        {"wait 300\nmove 100 700\nmove 600 300\nwait 600\n", "enter\nleave\n"},
        {"wait 300\nmove 100 700\nmove 600 300\nwait 600\nmove 100 700\n", "enter\nleave\nenter\n"},
    };
    for (const Case &c : cases) {
        ShellRun run = Veksh({"10", VEKSH42, script});
        run.program = "/usr/bin/timeout";
        run.env.push_back("OS2HOST_INPUT=" + home.Write("input", c.input));
        ShellResult result = run.Run();
        EXPECT_EQ(result.status, 0) << c.input << result.err;
        EXPECT_EQ(result.out, c.out) << c.input;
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
