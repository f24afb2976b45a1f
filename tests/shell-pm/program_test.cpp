/*
 * kelshpm76 run end to end, headless, as a person would use it: a script
 * file that runs without a window, and an interactive session typed through
 * the scripted input source, checked through its effects, the answered
 * dialogs and snapshots of the desktop.
 */
#include "termtest.h"

#include <clocale>
#include <cstdlib>
#include <unistd.h>

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = TempPath("home");
        mkdir(home.c_str(), 0700);
    }
    void TearDown() override
    {
        if (!HasFailure()) {
            RemoveTempDir();
        }
    }

    std::map<std::string, std::string> Env(const std::string &input = "",
                                           const std::string &snapshot = "")
    {
        return {{"HOME", home}, {"OS2HOST_INPUT", input}, {"OS2HOST_SNAPSHOT", snapshot}};
    }

    std::string home;
};

// Every pel of the picture has the desktop's colour: no window is shown.
bool OnlyDesktop(const Picture &picture)
{
    uint32_t background = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0));
    for (uint32_t pel : picture.pels) {
        if (pel != background) {
            return false;
        }
    }
    return !picture.pels.empty();
}

TEST_F(ProgramTest, AScriptFileRunsWithoutAWindow)
{
    std::string script = TempPath("args.kel");
    WriteFile(script, "puts \"$argv0 $argc [list $argv] $kel_interactive\"\n"
                      "puts stdout [expr 0.5+0.25]\n");
    std::string shot = TempPath("end.png");
    ProgramRun run = RunProgram({script, "a", "b c"}, Env("", shot));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, script + " 2 {a {b c}} 0\r\n0.75\r\n");
    EXPECT_EQ(run.err, "");
    Picture picture;
    ASSERT_TRUE(ReadPicture(shot, &picture));
    EXPECT_TRUE(OnlyDesktop(picture));
}

TEST_F(ProgramTest, AFailingScriptShowsItsWholeMessageAndGivesStatus1)
{
    std::string script = TempPath("fails.kel");
    WriteFile(script, "error \"start[format %3000s {}]finish\"\n");
    ProgramRun run = RunProgram({script}, Env());
    EXPECT_EQ(run.status, 1);
    // Nobody can answer the box here, so the host writes it out.
    EXPECT_EQ(run.err, "Kelsh: start" + std::string(3000, ' ') + "finish\n\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(ProgramTest, InteractiveSession)
{
    std::string shotStart = TempPath("start.png");
    std::string shotLater = TempPath("later.png");
    std::string result = home + "/r.txt";
    std::string input = TempPath("input.txt");
    WriteFile(input,
              "snapshot " + shotStart + "\n"
              "type proc twice {x} {\\n\n"
              "type return [expr {$x * 2}]\\n\n"
              "type }\\n\n"
              "type % set r [twice 21]\\n\n"
              "type set dropped {\n"
              "key ctrl+c\n"
              "type set f [open $env(HOME)/r.txt w]; puts $f $r; close $f\\n\n"
              "snapshot " + shotLater + "\n"
              "key alt+f4\n"
              "answer no\n"
              "type set f [open $env(HOME)/r.txt a]; puts $f still; close $f\\n\n"
              "key alt+f4\n"
              "answer yes\n"
              "type set f [open $env(HOME)/r.txt a]; puts $f too-late; close $f\\n\n");
    ProgramRun run = RunProgram({}, Env(input));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(result), "42\r\nstill\r\n");
    EXPECT_EQ(run.err,
              "message box \"KelshPM 7.6\": Do you really want to exit? -> no\n"
              "message box \"KelshPM 7.6\": Do you really want to exit? -> yes\n");

    // At the start the Terminal shows the welcome line and the prompt.
    Picture start;
    ASSERT_TRUE(ReadPicture(shotStart, &start));
    std::vector<TextBand> bands = MleTextBands(start);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GT(bands[0].right - bands[0].left, 300);
    EXPECT_LT(bands[1].right - bands[1].left, 40);

    // Later it shows a row for each line typed or written: the welcome
    // line, 3 lines of the procedure, the command with the pasted prompt and
    // its result, the dropped line, the file command and the prompt.
    Picture later;
    ASSERT_TRUE(ReadPicture(shotLater, &later));
    bands = MleTextBands(later);
    ASSERT_EQ(bands.size(), 9u);
    EXPECT_EQ(bands[0].top, MleTextBands(start)[0].top);
    EXPECT_LT(bands[8].right - bands[8].left, 40);
}

// The locale comes from the environment, but numbers keep their decimal
// point.  Where no locale with a decimal comma is installed, the test makes
// one of its own when the system's locale sources are there.
TEST_F(ProgramTest, NumbersKeepTheDecimalPointInAnyLocale)
{
    // A single-byte character set: it builds in a moment where the whole
    // of UTF-8 takes many seconds on a busy machine.
    const std::string name = "de_DE.ISO-8859-1";
    std::map<std::string, std::string> env = Env();
    env["LC_ALL"] = name;
    if (setlocale(LC_ALL, name.c_str()) == nullptr) {
        std::string dir = TempPath("locale");
        mkdir(dir.c_str(), 0700);
        std::string make = "localedef -i de_DE -f ISO-8859-1 '" + dir + "/" + name + "' >/dev/null 2>&1";
        if (access("/usr/share/i18n/locales/de_DE", R_OK) != 0 || system(make.c_str()) != 0) {
            GTEST_SKIP() << "no locale with a decimal comma can be had";
        }
        env["LOCPATH"] = dir;
    }
    setlocale(LC_ALL, "C");
    std::string script = TempPath("numbers.kel");
    WriteFile(script, "puts [expr 1.5 + 0.25]; puts [format %.2f 2.5]; puts [expr {\"2.5\" * 2}]\n"
                      "puts [clock format 0 -format %B -gmt 1]\n");
    ProgramRun run = RunProgram({script}, env);
    EXPECT_EQ(run.status, 0) << run.err;
    // The other categories follow the environment: the month has its German name.
    EXPECT_EQ(run.out, "1.75\r\n2.50\r\n5.0\r\nJanuar\r\n");
}

}  // namespace
