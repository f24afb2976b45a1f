// The console: its channels before and after the console exists, the
// console interpreter running a console.kel of the test's own (which
// reports what it is asked to do back into the main interpreter), the
// "console" command of the main interpreter and the "interp" command of
// the console interpreter.
#include "vekTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A console script that records what it is asked to do in its global
// "log": output as the channel and the text, window-manager requests (wm
// stands in for the real command) as the words after wm.  At its end it
// hands the log to the main interpreter.
const char kRecordingConsole[] = R"(
set log {}
proc vekConsoleOutput {channel text} {
    global log
    lappend log $channel $text
}
proc vekConsoleExit {} {
    global log
    interp eval [list set exited $log]
}
proc wm args {
    global log
    lappend log $args
}
)";

}  // namespace

class ConsoleTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        for (int which : {KEL_STDIN, KEL_STDOUT, KEL_STDERR}) {
            saved.push_back(Kel_GetStdChannel(which));
        }
        char pattern[] = "/tmp/vekconsoleXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        library = pattern;
        std::ofstream(library / "vek.kel") << "\n";
        setenv("VEK_LIBRARY", library.c_str(), 1);
        VekConsoleCreate();
    }

    void TearDown() override
    {
        VekTest::TearDown();
        int which[] = {KEL_STDIN, KEL_STDOUT, KEL_STDERR};
        for (int i = 0; i < 3; i++) {
            Kel_SetStdChannel(saved[static_cast<size_t>(i)], which[i]);
        }
        unsetenv("VEK_LIBRARY");
        fs::remove_all(library);
    }

    // Makes the console with the recording console.kel.
    void Init()
    {
        std::ofstream(library / "console.kel") << kRecordingConsole;
        ASSERT_EQ(VekConsoleInit(interp), KEL_OK) << interp->result;
    }

    // Evaluates script in the main interpreter; its result, or the code
    // and message when it fails.
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return code == KEL_OK ? std::string(interp->result)
                              : "code " + std::to_string(code) + ": " + interp->result;
    }

    // What the console script has recorded so far.
    std::string ConsoleLog()
    {
        EXPECT_EQ(Eval("console eval {interp eval [list set consoleLog $log]}"), "");
        return Var("consoleLog");
    }

    std::string Var(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }

    std::vector<Kel_Channel> saved;
    fs::path library;
};

// Without a console, output goes to the process's own standard output and
// error, byte for byte and at once; input is at its end.
TEST_F(ConsoleTest, BeforeTheConsoleOutputGoesToTheProcessAndInputIsAtItsEnd)
{
    Kel_Channel in = Kel_GetStdChannel(KEL_STDIN);
    Kel_Channel out = Kel_GetStdChannel(KEL_STDOUT);
    Kel_Channel err = Kel_GetStdChannel(KEL_STDERR);
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(Kel_GetChannelName(in), "console0");
    EXPECT_STREQ(Kel_GetChannelName(out), "console1");
    EXPECT_STREQ(Kel_GetChannelName(err), "console2");
    EXPECT_EQ(Kel_GetChannelMode(in), KEL_READABLE);
    EXPECT_EQ(Kel_GetChannelMode(out), KEL_WRITABLE);
    EXPECT_EQ(Kel_GetChannelMode(err), KEL_WRITABLE);
    EXPECT_EQ(Kel_GetChannelFile(in, KEL_READABLE), nullptr);

    EXPECT_EQ(Eval("list [fconfigure stdout -translation] [fconfigure stderr -buffering]"),
              "lf none");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Eval("puts hello; puts stderr oops; puts -nonewline {a\tb\nc}"), "");
    EXPECT_EQ(Kel_Write(out, "abc", 3), 3);
    EXPECT_EQ(Kel_Write(err, "\n", 1), 1);
    const std::string shownOut = testing::internal::GetCapturedStdout();
    const std::string shownErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shownOut, "hello\na\tb\ncabc");
    EXPECT_EQ(shownErr, "oops\n\n");
    EXPECT_EQ(Eval("list [gets stdin line] [eof stdin] [read stdin]"), "-1 1 {}");
}

TEST_F(ConsoleTest, OutputOfEachWriteGoesToTheConsoleScript)
{
    Init();
    EXPECT_EQ(Eval("puts -nonewline hello; puts -nonewline stderr {a [b] $c}; puts {}"), "");
    EXPECT_EQ(ConsoleLog(), "stdout hello stderr {a [b] $c} stdout {\n}");
    EXPECT_EQ(Eval("list [gets stdin line] [eof stdin]"), "-1 1");
}

TEST_F(ConsoleTest, ConsoleCommandActsInTheConsoleInterpreter)
{
    Init();
    // A title is shown as text, however many brackets and dollars it has.
    EXPECT_EQ(Eval("console title \"\\[set x 1\\] \\$y \\{\""), "");
    EXPECT_EQ(Eval("console t {}; console h; console show; console ti {two words}"), "");
    ConsoleLog();
    EXPECT_EQ(Eval("llength [lindex $consoleLog 0]"), "3");
    EXPECT_EQ(Eval("lindex [lindex $consoleLog 0] 2"), "[set x 1] $y {");
    EXPECT_EQ(Eval("lrange $consoleLog 1 end"),
              "{title . {}} {withdraw .} {deiconify .} {title . {two words}}");
    // eval runs the script there and reports nothing, not even an error.
    EXPECT_EQ(Eval("console eval {interp eval [list set fromConsole [info exists x]]}"), "");
    EXPECT_EQ(Var("fromConsole"), "0");
    EXPECT_EQ(Eval("console e {error boom}"), "");
    // Also from inside one of the console's procedures, eval works at
    // global level there.
    EXPECT_EQ(Eval("console eval {proc inside {} {set x local; interp eval {console eval {"
                   "interp eval [list set seen [list [info level] $x]]}}}; set x global; inside}; set seen"),
              "0 global");
}

// At the largest length of a string (lowered for the test): output whose
// command would pass it reaches the console in pieces, a title that would
// is refused.
TEST_F(ConsoleTest, OutputAndTitlesAtTheLargestLength)
{
    std::ofstream(library / "console.kel") << R"(
set out {}
set pieces 0
proc vekConsoleOutput {channel text} {
    global out pieces
    append out $text
    incr pieces
}
proc wm args {
    interp eval [list set wm $args]
}
)";
    ASSERT_EQ(VekConsoleInit(interp), KEL_OK) << interp->result;
    KelSetMaxLength(1000);
    // 900 open braces: each is escaped in the list element of the output.
    EXPECT_EQ(Eval("set c [format %c 123]; set b {}\n"
                   "while {[string length $b] < 900} {append b $c}\n"
                   "puts -nonewline $b"),
              "");
    EXPECT_EQ(Eval("console title $b"), "code 1: string too long");
    EXPECT_EQ(Eval("console eval {interp eval [list set seen [list $pieces [string length $out] "
                   "[string length [string trimleft $out \\{]]]]}"),
              "");
    EXPECT_EQ(Eval("list $seen [info exists wm]"), "{2 900 0} 0");
    KelSetMaxLength(0);
}

TEST_F(ConsoleTest, ConsoleCommandErrors)
{
    Init();
    const std::string usage = "code 1: wrong # args: should be \"console option ?arg arg ...?\"";
    EXPECT_EQ(Eval("console"), usage);
    EXPECT_EQ(Eval("console title"), usage);
    EXPECT_EQ(Eval("console eval"), usage);
    EXPECT_EQ(Eval("console bogus"),
              "code 1: bad option \"bogus\": should be hide, show, or title");
    EXPECT_EQ(Eval("console {}"), "code 1: bad option \"\": should be hide, show, or title");
    EXPECT_EQ(Eval("console titles x"),
              "code 1: bad option \"titles\": should be hide, show, or title");
    EXPECT_EQ(ConsoleLog(), "");
}

TEST_F(ConsoleTest, InterpCommandEvaluatesInTheMainInterpreter)
{
    Init();
    Eval("proc where {} {return main}");
    Eval("console eval {"
         "  set r [list [catch {interp eval where} m] $m]\n"
         "  lappend r [catch {interp eval {error boom}} m] $m\n"
         "  lappend r [catch {interp record {error bang}} m] $m\n"
         "  lappend r [catch {interp r {set level [info level]}} m] $m\n"
         "  lappend r [catch {interp} m] $m [catch {interp eval} m] $m\n"
         "  lappend r [catch {interp bogus x} m] $m\n"
         "  interp eval [list set seen $r]}");
    EXPECT_EQ(Var("seen"),
              "0 main 1 boom 0 bang 0 0 "
              "1 {wrong # args: should be \"interp option ?arg arg ...?\"} "
              "1 {wrong # args: should be \"interp option ?arg arg ...?\"} "
              "1 {bad option \"bogus\": should be eval or record}");
    // record enters the commands in the main interpreter's history.
    EXPECT_EQ(Eval("regexp {error bang\n *[0-9]+  set level \\[info level\\]$} [history]"),
              "1");
}

TEST_F(ConsoleTest, DestroyingTheMainWindowEndsTheConsole)
{
    Init();
    Eval("puts last");
    Vek_DestroyWindow(mainWindow);
    EXPECT_EQ(Var("exited"), "stdout last stdout {\n}");
}

TEST_F(ConsoleTest, WithoutConsoleScriptTheApplicationGoesOn)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(VekConsoleInit(interp), KEL_OK);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Eval error: couldn't read file \"" + (library / "console.kel").string() +
                           "\": no such file or directory\n");
    EXPECT_EQ(Eval("console title x; puts hello"), "");
}

// Once the application and its console are gone, output goes to the
// process's own standard output again.
TEST_F(ConsoleTest, OutputAfterTheApplicationIsGoneGoesToTheProcess)
{
    Init();
    // A "console" of the script's own is not the console.
    Kel_CommandInfo info;
    ASSERT_TRUE(Kel_GetCommandInfo(interp, "console", &info));
    EXPECT_EQ(Eval("rename console mine; proc console args {}; puts mine"), "");
    ASSERT_TRUE(Kel_SetCommandInfo(interp, "mine", &info));
    EXPECT_EQ(Eval("mine eval {interp eval [list set consoleLog $log]}"), "");
    EXPECT_EQ(Var("consoleLog"), "");
    Vek_DestroyWindow(mainWindow);
    Kel_DeleteInterp(interp);
    interp = nullptr;
    Kel_Channel out = Kel_GetStdChannel(KEL_STDOUT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Kel_Write(out, "late\n", 5), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "late\n");
}

TEST_F(ConsoleTest, AnInterpreterWithoutApplicationHasNoConsole)
{
    Kel_Interp *other = Kel_CreateInterp();
    EXPECT_EQ(VekConsoleInit(other), KEL_ERROR);
    EXPECT_STREQ(other->result, "this isn't a Vek application");
    EXPECT_EQ(Kel_Eval(other, "info commands console"), KEL_OK);
    EXPECT_STREQ(other->result, "");
    Kel_DeleteInterp(other);
}
