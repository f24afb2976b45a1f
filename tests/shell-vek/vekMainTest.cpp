// Vek_Main, through vekMainProbe: the script file and its arguments, the
// interactive reader on standard input (prompts, results, commands over
// several lines, the end of the input), the rc file, a failing application
// initialisation and the end of the event loop with the last main window.
// The probe's standard channels are the process's own, whose lines end in
// CR LF; results of the reader are printed by the runtime with LF.
#include "shellRun.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class VekMainTest : public ::testing::Test {
protected:
    ShellRun Probe(std::vector<std::string> args = {}) const
    {
        ShellRun run;
        run.program = VEK_MAIN_PROBE;
        run.args = std::move(args);
        run.env = {"HOME=" + home.Path(), "VEK_LIBRARY", "KEL_LIBRARY"};
        return run;
    }
    TempDir home;
};

TEST_F(VekMainTest, ScriptFileArgumentsAndStatus)
{
    std::string script = home.Write("show.kel", "puts [list $argc $argv $argv0 $kel_interactive]\n"
                                                "exit 3\n");
    struct Case {
        std::vector<std::string> args;
        std::string argv;
    };
    const Case cases[] = {
        {{script, "a", "b c"}, "2 {a {b c}}"},
        {{"-f", script, "-x"}, "1 -x"},
        {{"-fi", script}, "0 {}"},
        {{"-fil", script}, "0 {}"},
        {{"-file", script, "-file"}, "1 -file"},
    };
    for (const Case &c : cases) {
        ShellResult result = Probe(c.args).Run();
        EXPECT_EQ(result.status, 3) << c.args[0] << result.err;
        EXPECT_EQ(result.out, c.argv + " " + script + " 0\r\n") << c.args[0];
    }
}

TEST_F(VekMainTest, FailingScriptShowsErrorInfoAndEndsWithStatusOne)
{
    std::string script = home.Write("fail.kel", "proc f {} {error boom}\nf\n");
    ShellRun run = Probe({script});
    run.input = "puts never\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "boom\r\n    while executing\r\n\"error boom\"\r\n"
                          "    (procedure \"f\" line 1)\r\n    invoked from within\r\n\"f\"\r\n"
                          "    (file \"" + script + "\" line 2)\r\n");
}

TEST_F(VekMainTest, DashArgumentsAreNotScriptsAndTheRcFileIsRead)
{
    home.Write("probe.rc", "puts \"rc [list $argv $argv0 $kel_interactive]\"\n");
    for (const char *first : {"-", "-x", "-files"}) {
        ShellRun run = Probe({first, "rest"});
        run.input = "exit 0\n";
        ShellResult result = run.Run();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, std::string("rc {") + first + " rest} " VEK_MAIN_PROBE " 1\r\n% ")
            << first;
    }
    std::string script = home.Write("s.kel", "puts script\n");
    ShellRun run = Probe({script});
    run.input = "destroyMain\n";
    EXPECT_EQ(run.Run().out, "script\r\n");
}

TEST_F(VekMainTest, InteractiveReaderPromptsAndShowsResults)
{
    ShellRun run = Probe();
    run.input = "set a 1\n"
                "puts hi\n"
                "set n 0\n"
                "foreach x {1\n2} {\nincr n\n}\n"
                "set n\n"
                "error oops\n"
                "set empty {}\n"
                "history event\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    // Lines of an unfinished command get no prompt; the command runs once.
    EXPECT_EQ(result.out, "% 1\n% hi\r\n% 0\n% % 2\n% oops\n% % set empty {}\n% ");
    EXPECT_EQ(result.err, "");
}

TEST_F(VekMainTest, PromptScripts)
{
    ShellRun run = Probe();
    run.input = "set kel_prompt1 {puts -nonewline {one> }}\n"
                "set kel_prompt2 {puts -nonewline {two> }}\n"
                "list {a\n"
                "b}\n"
                "set kel_prompt1 {error {bad prompt}}\n"
                "unset kel_prompt2\n"
                "list {c\n"
                "d}\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.out, "% puts -nonewline {one> }\none> puts -nonewline {two> }\none> two> "
                          "{a\nb}\none> error {bad prompt}\n% % {c\nd}\n% ");
    EXPECT_EQ(result.err, "bad prompt\r\nbad prompt\r\nbad prompt\r\n");
}

TEST_F(VekMainTest, EndOfInputInsideACommandEndsTheReader)
{
    // A command cut off by the end of the input is dropped; the reader
    // does not wait for more (it used to read the end again and again).
    ShellRun run = Probe();
    run.input = "set x 5\nputs {never\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "% 5\n% ");
    // An empty line completes a command that ends in a continuation.
    run.input = "set x 5\nset x \\\n";
    result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "% 5\n% 5\n% ");
}

TEST_F(VekMainTest, ACommandThatClosesStandardInputEndsTheReading)
{
    ShellRun run = Probe();
    run.input = "close stdin\nputs never\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "% % ");
}

TEST_F(VekMainTest, TheLastMainWindowEndsTheProgramWhileInputIsOpen)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "destroyMain\n", 12), 12);
    ShellRun run = Probe();
    run.inputFd = fds[0];
    ShellResult result = run.Run();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "% % ");
}

TEST_F(VekMainTest, FailingApplicationInitialisationIsShownAndTheShellGoesOn)
{
    ShellRun run = Probe();
    run.env.push_back("VEK_PROBE_FAIL_INIT=1");
    run.input = "set a 7\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "application-specific initialization failed: no init today\r\n");
    EXPECT_EQ(result.out, "% 7\n% ");
}

}  // namespace
