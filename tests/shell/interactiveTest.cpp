// kelsh76 under a pseudo-terminal: prompts, echoed results, continuation
// lines, errors, history shortcuts, programs run from the prompt, and the
// end of input.  Each line is typed once the shell has shown its prompt, as
// a person would.
#include "shellRun.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

class InteractiveTest : public ::testing::Test {
protected:
    ShellRun Settings() const
    {
        ShellRun run;
        run.env = {"HOME=" + home.Path()};
        return run;
    }
    // Types a line that continues a command: the shell reads it and shows
    // nothing, which a short pause lets show up if it were wrong.
    static void TypeContinued(PtySession &shell, const std::string &line)
    {
        ASSERT_TRUE(shell.Type(line)) << shell.Seen();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    TempDir home;
};

TEST_F(InteractiveTest, PromptsResultsAndErrors)
{
    PtySession shell(Settings());
    ASSERT_TRUE(shell.Expect("% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("set a [expr 6*7]"));
    ASSERT_TRUE(shell.Expect("42\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("set empty {}"));
    ASSERT_TRUE(shell.Expect("% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("nosuch"));
    ASSERT_TRUE(shell.Expect("invalid command name \"nosuch\"\n% ")) << shell.Seen();
    TypeContinued(shell, "proc f {} {");
    TypeContinued(shell, "return done");
    ASSERT_TRUE(shell.Type("}"));
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("f"));
    ASSERT_TRUE(shell.Expect("done\n% ")) << shell.Seen();
    // The empty result was not echoed, and the continuation lines had no prompt.
    EXPECT_NE(shell.Seen().find("% set empty {}\n% nosuch\n"), std::string::npos) << shell.Seen();
    EXPECT_NE(shell.Seen().find("% proc f {} {\nreturn done\n}\n% f\n"), std::string::npos)
        << shell.Seen();
    ASSERT_TRUE(shell.Type("exit 4"));
    EXPECT_EQ(shell.Wait(), 4);
}

TEST_F(InteractiveTest, PromptScripts)
{
    PtySession shell(Settings());
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("set kel_prompt2 {puts -nonewline \"more> \"}"));
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("set kel_prompt1 {puts -nonewline \"main> \"}"));
    // The echoed result holds "main> " too: the prompt is what follows it.
    ASSERT_TRUE(shell.Expect("\"main> \"\nmain> ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("list {a"));
    ASSERT_TRUE(shell.Expect("more> ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("b}"));
    ASSERT_TRUE(shell.Expect("{a\nb}\nmain> ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("set kel_prompt1 {error {bad prompt}}"));
    ASSERT_TRUE(shell.Expect("bad prompt\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("set errorInfo"));
    ASSERT_TRUE(shell.Expect("\n    (script that generates prompt)\nbad prompt\n% ")) << shell.Seen();
    shell.SendEof();
    EXPECT_EQ(shell.Wait(), 0);
}

TEST_F(InteractiveTest, HistoryShortcutsAndAbbreviations)
{
    PtySession shell(Settings());
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("set b 1"));
    ASSERT_TRUE(shell.Expect("1\n% "));
    ASSERT_TRUE(shell.Type("!!"));
    ASSERT_TRUE(shell.Expect("1\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("^1^2"));
    ASSERT_TRUE(shell.Expect("2\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("history info 4"));
    // The shortcuts are recorded as the commands they ran.
    ASSERT_TRUE(shell.Expect("     1  set b 1\n     2  set b 1\n     3  set b 2\n     4  history info 4\n% "))
        << shell.Seen();
    ASSERT_TRUE(shell.Type("proc uniqueProcedureName {} {return unique}"));
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("uniqueProc"));
    ASSERT_TRUE(shell.Expect("unique\n% ")) << shell.Seen();
    shell.SendEof();
    EXPECT_EQ(shell.Wait(), 0);
}

TEST_F(InteractiveTest, ProgramsRunFromThePrompt)
{
    PtySession shell(Settings());
    ASSERT_TRUE(shell.Expect("% "));
    ASSERT_TRUE(shell.Type("echo from a program"));
    ASSERT_TRUE(shell.Expect("from a program\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("false"));
    ASSERT_TRUE(shell.Expect("child process exited abnormally\n% ")) << shell.Seen();
    ASSERT_TRUE(shell.Type("set auto_noexec 1; echo again"));
    ASSERT_TRUE(shell.Expect("invalid command name \"echo\"\n% ")) << shell.Seen();
    shell.SendEof();
    EXPECT_EQ(shell.Wait(), 0);
}

TEST_F(InteractiveTest, EndOfInputInTheMiddleOfACommand)
{
    PtySession shell(Settings());
    ASSERT_TRUE(shell.Expect("% "));
    TypeContinued(shell, "puts {not");
    shell.SendEof();
    EXPECT_EQ(shell.Wait(), 0);
    EXPECT_EQ(shell.Seen().find("not\n", shell.Seen().find("puts {not\n") + 10), std::string::npos)
        << shell.Seen();
}

}  // namespace
