/*
 * KelshPM_Main, the program proper, run in death-test children (each a
 * fresh process, so PM starts afresh): the interactive Terminal with the
 * rc file and the close confirmation, start-up failures and their boxes,
 * and a script file run without a window.  A child writes what it ends
 * with (the MLE's text, the windows left) to a file from an exit handler.
 */
#include "termtest.h"

#include <cstdlib>
#include <dlfcn.h>

// Start-up failures made on purpose: this test program interposes the
// host's class registration and frame creation, which fail while their
// flag is set and otherwise pass the call on.
static bool failRegistration = false;
static bool failFrame = false;

extern "C" BOOL WinRegisterClass(HAB hab, PCSZ name, PFNWP proc, ULONG style, ULONG bytes)
{
    using Real = BOOL (*)(HAB, PCSZ, PFNWP, ULONG, ULONG);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "WinRegisterClass"));
    return failRegistration ? FALSE : real(hab, name, proc, style, bytes);
}

extern "C" HWND WinCreateStdWindow(HWND parent, ULONG style, PULONG flags, PCSZ clientClass,
                                   PCSZ title, ULONG clientStyle, HMODULE module, ULONG id,
                                   PHWND client)
{
    using Real = HWND (*)(HWND, ULONG, PULONG, PCSZ, PCSZ, ULONG, HMODULE, ULONG, PHWND);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "WinCreateStdWindow"));
    if (failFrame) {
        *client = NULLHANDLE;
        return NULLHANDLE;
    }
    return real(parent, style, flags, clientClass, title, clientStyle, module, id, client);
}

namespace {

std::string endFile;

// At Kel_Exit: the Terminal's text, or that no Terminal was made, and the
// number of top-level windows.
void WriteEnd(ClientData)
{
    int windows = 0;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE;
         w = WinQueryWindow(w, QW_NEXT)) {
        windows++;
    }
    std::string text = kelshTerminal.mle != NULLHANDLE ? MleText() : "no terminal";
    WriteFile(endFile, "windows " + std::to_string(windows) + "\n" + text);
}

// Runs KelshPM_Main in this child with the arguments after the program
// name, the lines of the input script and HOME set to home.
[[noreturn]] void RunMain(const std::vector<std::string> &args, const std::string &input,
                          const std::string &home, KelshAppInitProc *appInit = Kel_AppInit)
{
    DisarmExitGuard();
    std::string script = TempPath("input.txt");
    WriteFile(script, input);
    setenv("OS2HOST_INPUT", script.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    Kel_CreateExitHandler(WriteEnd, nullptr);
    std::vector<char *> argv;
    static std::string program = "kelshpm76";
    argv.push_back(program.data());
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    _exit(KelshPM_Main(int(argv.size() - 1), argv.data(), appInit));
}

std::string Home()
{
    std::string home = TempPath("home");
    mkdir(home.c_str(), 0700);
    return home;
}

class MainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        endFile = TempPath("end.txt");
        ArmExitGuard();
    }
    void TearDown() override
    {
        RemoveTempDir();
        DisarmExitGuard();
    }
};

TEST_F(MainTest, InteractiveSessionWithRcFileAndCloseConfirmation)
{
    std::string home = Home();
    WriteFile(home + "/kelshrc.kel", "proc greet {} {return hello}\n");
    std::string input =
        "type set argv\\n\n"
        "type list $argc $argv0 $kel_interactive [info exists kel_rcFileName]\\n\n"
        "type greet\\n\n"
        "type puts -nonewline [expr 1.5*2]\\n\n"
        "key alt+f4\n"
        "answer no\n"
        "type set still here\\n\n"
        "key alt+f4\n"
        "answer yes\n";
    EXPECT_EXIT(RunMain({"-x", "y"}, input, home), ::testing::ExitedWithCode(0),
                "Do you really want to exit\\? -> no.*Do you really want to exit\\? -> yes");
    EXPECT_EQ(ReadFile(endFile), "windows 1\n" + std::string(kWelcomeLine) +
                                     "\n% set argv\n-x y\n"
                                     "% list $argc $argv0 $kel_interactive [info exists kel_rcFileName]\n"
                                     "2 kelshpm76 1 1\n"
                                     "% greet\nhello\n"
                                     "% puts -nonewline [expr 1.5*2]\n3.0"
                                     "% set still here\nhere\n% ");
}

TEST_F(MainTest, TheSessionEndsWithThePmSession)
{
    EXPECT_EXIT(RunMain({}, "type set x 1\\n\n", Home()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(endFile),
              "windows 1\n" + std::string(kWelcomeLine) + "\n% set x 1\n1\n% ");
}

// A command typed while vwait runs sets the variable; vwait sees it at
// once, though no event of its own came.
TEST_F(MainTest, VwaitSeesAVariableSetByACommandTypedMeanwhile)
{
    EXPECT_EXIT(RunMain({}, "type vwait done; set tail reached\\n\ntype set done 1\\n\n", Home()),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(endFile), "windows 1\n" + std::string(kWelcomeLine) +
                                     "\n% vwait done; set tail reached\nset done 1\n1\n% reached\n% ");
}

TEST_F(MainTest, AFailingRcFileIsShownInABoxAndTheShellGoesOn)
{
    std::string home = Home();
    WriteFile(home + "/kelshrc.kel", "set a 1\nerror {rc broke}\n");
    EXPECT_EXIT(RunMain({}, "answer ok\ntype set a\\n\n", home), ::testing::ExitedWithCode(0),
                "message box \"Kelsh\": rc broke\n -> ok");
    EXPECT_EQ(ReadFile(endFile),
              "windows 1\n" + std::string(kWelcomeLine) + "\n% set a\n1\n% ");
}

int FailingInit(Kel_Interp *interp)
{
    Kel_SetResult(interp, "no init here", KEL_STATIC);
    return KEL_ERROR;
}

TEST_F(MainTest, FailedApplicationInitialisationIsShownAndTheShellGoesOn)
{
    EXPECT_EXIT(RunMain({}, "answer ok\ntype expr 6*7\\n\n", Home(), FailingInit),
                ::testing::ExitedWithCode(0),
                "message box \"Kelsh\": application-specific initialization failed: "
                "no init here\n -> ok");
    EXPECT_EQ(ReadFile(endFile),
              "windows 1\n" + std::string(kWelcomeLine) + "\n% expr 6*7\n42\n% ");
}

TEST_F(MainTest, AScriptFileRunsWithoutAWindowAndKeepsPuts)
{
    std::string out = TempPath("out.txt");
    std::string script = TempPath("script.kel");
    WriteFile(script, "set f [open " + out + " w]\n"
                      "puts $f [list $argv0 $argc $argv $kel_interactive]\n"
                      "puts $f [info exists kel_rcFileName]\n"
                      "close $f\n"
                      "puts stdout {to the real standard output}\n");
    EXPECT_EXIT(RunMain({script, "a", "-b"}, "", Home()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(out), script + " 2 {a -b} 0\r\n1\r\n");
    EXPECT_EQ(ReadFile(endFile), "windows 0\nno terminal");
}

TEST_F(MainTest, AFailingScriptFileIsShownInABoxAndGivesStatus1)
{
    std::string script = TempPath("script.kel");
    WriteFile(script, "set x 1\nerror {script broke}\n");
    EXPECT_EXIT(RunMain({script}, "answer ok\n", Home()), ::testing::ExitedWithCode(1),
                "message box \"Kelsh\": script broke\n -> ok");
    EXPECT_EQ(ReadFile(endFile), "windows 0\nno terminal");
}

TEST_F(MainTest, FailingToRegisterTheClassIsShownAndGivesANonZeroStatus)
{
    EXPECT_EXIT(
        {
            failRegistration = true;
            RunMain({}, "answer ok\n", Home());
        },
        ::testing::ExitedWithCode(1), "^message box \"Kelsh\": Cannot register Terminal -> ok\n$");
}

TEST_F(MainTest, FailingToCreateTheWindowIsShownAndGivesANonZeroStatus)
{
    EXPECT_EXIT(
        {
            failFrame = true;
            RunMain({}, "answer ok\n", Home());
        },
        ::testing::ExitedWithCode(1), "^message box \"Kelsh\": Cannot create Terminal -> ok\n$");
}

TEST_F(MainTest, FailingToInitialisePmGivesANonZeroStatus)
{
    // A thread has one message queue: with one made already, the shell's
    // own cannot be.
    EXPECT_EXIT(
        {
            KelOS2SetUsePm(1);
            WinCreateMsgQueue(WinInitialize(0), 64);
            RunMain({}, "", Home());
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
