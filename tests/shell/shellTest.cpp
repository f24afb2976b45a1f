// kelsh76 run as a user runs it: script files with arguments, commands on
// piped standard input, exit statuses, the rc file, a missing script
// library and panics.  What the language writes on its standard channels
// ends lines with CR LF, as every channel of the system does by default;
// start-up messages go straight to the runtime's standard error.
#include "shellRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each test gets a home directory of its own, so no rc file of the user's
// is read.
class ShellTest : public ::testing::Test {
protected:
    ShellRun Shell(std::vector<std::string> args = {}) const
    {
        ShellRun run;
        run.args = std::move(args);
        run.env = {"HOME=" + home.Path()};
        return run;
    }
    TempDir home;
};

TEST_F(ShellTest, ScriptFileWithArguments)
{
    std::string script = home.Write("show.kel",
                                    "puts [list $argc $argv $argv0 $kel_interactive]\n"
                                    "puts [info exists kel_rcFileName]\n");
    ShellRun run = Shell({script, "a", "b c", "-x"});
    run.input = "puts never\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "3 {a {b c} -x} " + script + " 0\r\n1\r\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(ShellTest, TheDemoScriptOfScriptsRun)
{
    ShellResult result = Shell({DEMO_SCRIPT, "Cy"}).Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Hello, Cy!\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("people(cy)  = painter\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("the timer fired\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("HELLO FROM A PIPELINE\r\n"), std::string::npos) << result.out;
}

// The console shell never draws nor shows anything, so it maps none of the
// libraries that drawing, snapshots and the X11 view load when first used.
TEST_F(ShellTest, TheDrawingLibrariesAreNotLoaded)
{
    std::string script = home.Write("maps.kel",
                                    "set f [open /proc/self/maps r]\n"
                                    "set maps [read $f]\n"
                                    "close $f\n"
                                    "foreach lib {libfreetype libpng libX11 libz} {\n"
                                    "    puts \"$lib [string match *$lib* $maps]\"\n"
                                    "}\n");
    ShellResult result = Shell({script}).Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "libfreetype 0\r\nlibpng 0\r\nlibX11 0\r\nlibz 0\r\n");
}

TEST_F(ShellTest, DashArgumentsStayInArgvAndTheShellReadsStandardInput)
{
    ShellRun run = Shell({"-x"});
    run.input = "puts [list $argc $argv $kel_interactive]\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "1 -x 1\r\n");
}

TEST_F(ShellTest, PipedInputHasNoPromptsOrEchoesButShowsErrors)
{
    ShellRun run = Shell();
    run.input =
        "proc f {a} {\n"
        "    return [expr {$a * 2}]\n"
        "}\n"
        "set x [f 21]\n"
        "puts \"x is $x\"\n"
        "nosuch 1\n"
        "set s \"two\n"
        "lines\"; puts $s\n"
        "\n"
        "set y {}\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "x is 42\r\ntwo\r\nlines\r\n");
    EXPECT_EQ(result.err, "invalid command name \"nosuch\"\r\n");
}

TEST_F(ShellTest, IncompleteCommandAtTheEndIsNotEvaluated)
{
    ShellRun run = Shell();
    run.input = "puts start\nputs {never\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "start\r\n");
}

TEST_F(ShellTest, LastLineWithoutNewlineIsEvaluated)
{
    ShellRun run = Shell();
    run.input = "puts first\nputs last";
    ShellResult result = run.Run();
    EXPECT_EQ(result.out, "first\r\nlast\r\n");
}

TEST_F(ShellTest, ExitStatuses)
{
    struct Row {
        const char *script;
        bool asFile;
        int status;
        const char *err;
    };
    const Row rows[] = {
        {"exit 7\nputs never\n", false, 7, ""},
        {"exit\n", false, 0, ""},
        {"puts out; exit 3\n", true, 3, ""},
        {"set a 1\nerror oops\n", true, 1, "oops\n"},
        {"nosuch\n", false, 0, "invalid command name \"nosuch\"\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script);
        ShellRun run = Shell();
        if (row.asFile) {
            run.args = {home.Write("status.kel", row.script)};
        } else {
            run.input = row.script;
        }
        ShellResult result = run.Run();
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST_F(ShellTest, MissingScriptFile)
{
    ShellResult result = Shell({home.Path() + "/none.kel"}).Run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "couldn't read file \"" + home.Path() +
                              "/none.kel\": no such file or directory\n");
}

TEST_F(ShellTest, ReadErrorOnStandardInputExitsNonZero)
{
    ShellRun run = Shell();
    run.inputFd = open("/", O_RDONLY | O_DIRECTORY);  // reading a directory fails
    ASSERT_GE(run.inputFd, 0);
    ShellResult result = run.Run();
    close(run.inputFd);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("error reading standard input: ", 0), 0u) << result.err;
}

TEST_F(ShellTest, RcFileIsSourcedOnlyWithoutAScript)
{
    home.Write("kelshrc.kel", "set fromRc yes\n");
    ShellRun run = Shell();
    run.input = "puts $fromRc\n";
    EXPECT_EQ(run.Run().out, "yes\r\n");

    std::string script = home.Write("s.kel", "puts [info exists fromRc]\n");
    EXPECT_EQ(Shell({script}).Run().out, "0\r\n");

    home.Write("kelshrc.kel", "error {bad rc}\n");
    run.input = "puts [info exists fromRc]\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.err, "bad rc\n");
    EXPECT_EQ(result.out, "0\r\n");  // the loop still runs
}

TEST_F(ShellTest, WithoutAUsableInitKelTheShellSaysSoAndGoesOn)
{
    // A copy of the program outside the build tree, so that nothing beside
    // it holds the script library.
    TempDir tree;
    std::string program = tree.Path() + "/bin/kelsh76";
    std::string copy = "mkdir -p '" + tree.Path() + "/bin' && cp '" KELSH76 "' '" + program + "'";
    ASSERT_EQ(system(copy.c_str()), 0);
    ShellRun run = Shell();
    run.program = program;
    run.directory = tree.Path();
    run.env.push_back("LD_LIBRARY_PATH=" KEL_LIB_DIR);
    run.env.push_back("KEL_LIBRARY=/nonexistent");
    run.input = "puts alive\n";
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "alive\r\n");
    std::string parent = tree.Path().substr(0, tree.Path().rfind('/'));
    std::string grandparent = parent.substr(0, parent.rfind('/'));
    EXPECT_EQ(result.err,
              "application-specific initialization failed: Can't find a usable init.kel in the "
              "following directories: \n    /nonexistent /nonexistent/lib/kel7.6 " +
                  tree.Path() + "/lib/kel7.6 " + "C:" + grandparent + "/kel7.6/library C:" +
                  parent + "/library\nThis probably means that Kel wasn't installed properly.\n\n");
}

TEST_F(ShellTest, NumbersKeepTheirDecimalPointInAnyLocale)
{
    // A locale whose numbers use a decimal comma, made for this test in a
    // single-byte character set, which builds in a moment.
    TempDir locales;
    const std::string name = "de_DE.ISO-8859-1";
    std::string make = "localedef -i de_DE -f ISO-8859-1 '" + locales.Path() + "/" + name +
                       "' >/dev/null 2>&1";
    if (system(make.c_str()) != 0) {
        GTEST_SKIP() << "localedef cannot make a locale here";
    }
    std::string script = home.Write("numbers.kel",
                                    "puts [expr 1.5 + 1]\n"
                                    "puts [format %.2f 2.25]\n"
                                    "puts [expr {\"2.5\" * 2}]\n"
                                    "scan 0.75 %f x; puts $x\n"
                                    "puts [clock format 0 -format %B -gmt 1]\n");
    ShellRun run = Shell({script});
    run.env.push_back("LOCPATH=" + locales.Path());
    run.env.push_back("LC_ALL=" + name);
    ShellResult result = run.Run();
    EXPECT_EQ(result.status, 0) << result.err;
    // The other categories follow the environment: the month has its German name.
    EXPECT_EQ(result.out, "2.5\r\n2.25\r\n5.0\r\n0.75\r\nJanuar\r\n");
}

TEST_F(ShellTest, PanicEndsTheProcessWithItsWholeMessage)
{
    for (int length : {10, 1018, 3000}) {
        SCOPED_TRACE(length);
        ShellRun run = Shell();
        run.input = "load " PANIC_EXT " Kelpanic\npanicNow " + std::to_string(length) +
                    "\nputs never\n";
        ShellResult result = run.Run();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // The library formats panic messages into 1023 characters.
        std::string message = "boom " + std::string(static_cast<size_t>(length), 'x');
        EXPECT_EQ(result.err, "FATAL: " + message.substr(0, 1023) + "\n");
    }
}

}  // namespace
