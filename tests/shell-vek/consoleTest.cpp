// The console window of veksh42 in interactive use, driven headless by the
// host's scripted input as a person would type: commands and their
// results, output of the standard channels, commands over several lines,
// the history on Up, BackSpace, the title given by the application, and
// the ends of the session.  What the window shows is read back through the
// console itself (typed commands that write it to a file) and in the
// snapshot of the desktop.
#include "picture.h"
#include "shellRun.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // veksh42 without a script, fed the lines of the input script after a
    // moment for the console to come up.
    ShellResult Session(const std::string &input) const
    {
        ShellRun run;
        run.program = VEKSH42;
        run.env = {"HOME=" + home.Path(), "VEK_LIBRARY", "KEL_LIBRARY",
                   "OS2HOST_INPUT=" + home.Write("input", "wait 300\n" + input)};
        return run.Run();
    }

    // Input that types a command writing what the console shows into the
    // file named, without the carriage returns of the file's line ends.
    std::string SaveShown(const std::string &name) const
    {
        return "type console eval {interp eval [list set shown [.console get 1.0 end-1c]]}\\n\n"
               "type set f [open " + home.Path() + "/" + name + " w]; "
               "fconfigure $f -translation lf; puts -nonewline $f $shown; close $f\\n\n";
    }

    std::string Read(const std::string &name) const
    {
        std::ifstream in(home.Path() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : "<missing>";
    }

    TempDir home;
};

TEST_F(ConsoleTest, TypedCommandsShowTheirResultsAndOutput)
{
    std::string snapshot = home.Path() + "/console.png";
    ShellResult result = Session("type set a [expr 6*7]\\n\n"
                                 "type puts hello; puts -nonewline stderr oops\\n\n"
                                 "type proc f {} {\\n\n"
                                 "type return [expr 6*7]}\\n\n"
                                 "type f\\n\n"
                                 "key up\n"
                                 "key up\n"
                                 "key backspace\n"
                                 "type 0}\\n\n"
                                 "type f\\n\n"
                                 "type nosuch\\n\n" +
                                 SaveShown("shown") + "snapshot " + snapshot + "\n");
    EXPECT_EQ(result.status, 0) << result.err;
    // Output and errors show in the console window, not on the process's
    // own standard output and error.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The main program's first prompt, then each command, its output and
    // its result; Up brought back the definition, whose last character
    // BackSpace took away.
    EXPECT_EQ(Read("shown"), "% set a [expr 6*7]\n42\n"
                             "% puts hello; puts -nonewline stderr oops\nhello\noops"
                             "% proc f {} {\nreturn [expr 6*7]}\n"
                             "% f\n42\n"
                             "% proc f {} {\nreturn [expr 6*7]0}\n"
                             "% f\n420\n"
                             "% nosuch\ninvalid command name \"nosuch\"\n"
                             "% console eval {interp eval [list set shown [.console get 1.0 end-1c]]}\n");
    // The console shows dark text on white at the bottom right.
    Picture picture = Picture::Read(snapshot);
    ASSERT_GT(picture.width, 0) << "no snapshot";
    size_t ink = 0, paper = 0;
    for (int y = picture.height / 2; y < picture.height; y++) {
        for (int x = picture.width / 2; x < picture.width; x++) {
            uint32_t pel = picture.At(x, y);
            ink += pel == 0x000000;
            paper += pel == 0xFFFFFF;
        }
    }
    EXPECT_GT(ink, 500u);
    EXPECT_GT(paper, 100000u);
}

// A paste of many one-line commands evaluates each of them in order, shows
// each with its result and records it in the history, and costs less than
// half a redraw of the window for each line: the time of the paste is
// compared with that of lines added to the full window and redrawn one by
// one, measured in the same session after the paste (far fewer lines under
// the sanitizers, which slow the console's own script down).
TEST_F(ConsoleTest, ALongPasteCostsLessThanHalfARedrawPerLine)
{
#ifdef KEL_SANITIZED
    const int lines = 1000;
#else
    const int lines = 10000;
#endif
    const std::string measureRedraw =
        "type console eval {interp eval [list set redrawUs [lindex "
        "[time {vekConsoleAppend [format x%c 10]; update idletasks} 50] 0]]}\\n\n";
    std::string pasted = "set t0 [clock clicks]; set n 0\\n";
    for (int i = 1; i < lines - 1; i++) {
        pasted += "incr n\\n";
    }
    pasted += "set ms [expr {[clock clicks] - $t0}]\\n";
    const std::string report =
        "type set f [open " + home.Path() + "/paste w]; puts -nonewline $f [list $n "
        "[history nextid] [expr {$ms * 2000 < " + std::to_string(lines) + " * $redrawUs ? "
        "\"quick\" : \"$ms ms, $redrawUs us a redraw\"}]]; close $f\\n\n";
    ShellResult result = Session("clipboard " + pasted + "\nkey ctrl+v\n" + measureRedraw +
                                 report + SaveShown("shown"));
    EXPECT_EQ(result.status, 0) << result.err;
    // Every line was evaluated and recorded, the report's own command last.
    EXPECT_EQ(Read("paste"),
              std::to_string(lines - 2) + " " + std::to_string(lines + 3) + " quick");
    std::string shown = Read("shown");
    std::string tail = "% incr n\n" + std::to_string(lines - 3) + "\n% incr n\n" +
                       std::to_string(lines - 2) + "\n% set ms [expr {[clock clicks] - $t0}]\n";
    EXPECT_NE(shown.find(tail), std::string::npos)
        << shown.substr(shown.size() > 300 ? shown.size() - 300 : 0);
}

TEST_F(ConsoleTest, TheApplicationTitlesTheConsoleWithPlainText)
{
    ShellResult result = Session("type console title {[exit 3] $x}\\n\n"
                                 "type console eval {interp eval [list set title [wm title .]]}\\n\n"
                                 "type set f [open " + home.Path() + "/title w]; "
                                 "puts -nonewline $f $title; close $f\\n\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("title"), "[exit 3] $x");
}

TEST_F(ConsoleTest, DestroyingTheMainWindowEndsTheSession)
{
    // More input follows, but the program ends at once.
    ShellResult result = Session("type destroy .\\n\nwait 5000\ntype exit 9\\n\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(ConsoleTest, ClosingTheConsoleExitsTheApplication)
{
    ShellResult result = Session("type rename exit realExit; proc exit args {realExit 5}\\n\n"
                                 "key alt+f4\nwait 5000\n");
    EXPECT_EQ(result.status, 5);
}

}  // namespace
