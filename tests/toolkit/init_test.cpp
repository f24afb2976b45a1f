// Vek_Init: the application's name and class, the packages, and the
// script library it sources.  Each test starts from a fresh interpreter
// without a main window, in a directory of its own whose vek.kel records
// where it was sourced from.
#include "vekTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// The working directory and VEK_LIBRARY belong to the whole process: SetUp changes them and
// TearDown goes back to the old directory and removes the variable. Tests of this fixture
// therefore cannot run side by side in one process.
class InitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArmExitGuard();
        char pattern[] = "/tmp/vekinitXXXXXX";
        // mkdtemp writes the final name over the X's, so pattern must be a writable array and
        // holds the real directory afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Must be noted before the change of directory, since TearDown returns here.
        home = fs::current_path();
        fs::current_path(dir);
        // The script copies vek_library at the moment it is sourced, so sourcedFrom later shows
        // both that this file ran and that the variable was already set by then.
        std::ofstream(dir / "vek.kel") << "set sourcedFrom $vek_library\n";
        setenv("VEK_LIBRARY", dir.c_str(), 1);
        interp = Kel_CreateInterp();
    }

    void TearDown() override
    {
        // The list head is read again after each window, because the entry just used may be gone.
        // The loop ends only because destroying a main window takes its entry off the list.
        for (VekMainWindowInfo *info = vekMainWindowList; info != nullptr;
             info = vekMainWindowList) {
            Vek_DestroyWindow(info->mainWindow);
        }
        Kel_DeleteInterp(interp);
        unsetenv("VEK_LIBRARY");
        // The process leaves the directory before it is removed, so that it never stands in a
        // deleted one.
        fs::current_path(home);
        fs::remove_all(dir);
        DisarmExitGuard();
    }

    // Gives the bare result on success; with any other code the number is put in front, so a
    // failure cannot be taken for an expected value.
    std::string Eval(const char *script)
    {
        int code = Kel_Eval(interp, script);
        return code == KEL_OK ? std::string(interp->result)
                              : "code " + std::to_string(code) + ": " + interp->result;
    }


    // Lets source read only files below root, so the toolkit's own script
    // library (found beside its library file) counts as unusable too.
    void SourceOnlyUnder(const fs::path &root)
    {
        // The slash at the end keeps a sibling out: with root /tmp/a, the file /tmp/ab/vek.kel
        // does not begin with "/tmp/a/".
        Kel_SetVar(interp, "sourceRoot", (root.string() + "/").c_str(), KEL_GLOBAL_ONLY);
        // The replacement sources at global level through uplevel #0; otherwise the variables set
        // by a script would be local to the procedure and vanish with it.
        ASSERT_EQ(Kel_Eval(interp, "rename source kelSource\n"
                                   "proc source file {\n"
                                   "    global sourceRoot\n"
                                   "    if {[string first $sourceRoot $file] != 0} {error {not here}}\n"
                                   "    uplevel #0 [list kelSource $file]\n"
                                   "}"),
                  KEL_OK)
            << interp->result;
    }

    Kel_Interp *interp = nullptr;
    fs::path dir;
    fs::path home;
};

TEST_F(InitTest, ApplicationNameAndClassComeFromArgv0)
{
    struct Case {
        const char *argv0;  // NULL: unset
        const char *name;
        const char *className;
    };
    const Case cases[] = {
        {nullptr, "vek", "Vek"},
        {"", "vek", "Vek"},
        {"/usr/local/bin/prog", "prog", "Prog"},
        {"noslash", "noslash", "Noslash"},
        {"dir/Already", "Already", "Already"},
        {"9lives", "9lives", "9lives"},
    };
    // Each case has an interpreter of its own, so no argv0 or main window carries over. The name
    // is what follows the last slash, and the class is the name with its first letter raised:
    // /usr/local/bin/prog gives prog and Prog, while 9lives has no letter to raise there.
    for (const Case &c : cases) {
        Kel_Interp *app = Kel_CreateInterp();
        // Unset and empty are separate cases, though both fall back to "vek".
        if (c.argv0 != nullptr) {
            Kel_SetVar(app, "argv0", c.argv0, KEL_GLOBAL_ONLY);
        }
        ASSERT_EQ(Vek_Init(app), KEL_OK) << app->result;
        VekWindow *mainWindow = Vek_MainWindow(app);
        ASSERT_NE(mainWindow, nullptr);
        EXPECT_STREQ(Vek_Name(mainWindow), c.name) << (c.argv0 ? c.argv0 : "(unset)");
        EXPECT_STREQ(Vek_Class(mainWindow), c.className) << (c.argv0 ? c.argv0 : "(unset)");
        EXPECT_STREQ(Vek_PathName(mainWindow), ".");
        Vek_DestroyWindow(mainWindow);
        Kel_DeleteInterp(app);
    }
}

TEST_F(InitTest, PackagesAndTheScriptLibrary)
{
    ASSERT_EQ(Vek_Init(interp), KEL_OK) << interp->result;
    EXPECT_STREQ(interp->result, "");
    EXPECT_EQ(Eval("list [package require Vek] [package require -exact Kel 7.6]"), "4.2 7.6");
    EXPECT_EQ(Eval("list $vek_version $vek_patchLevel"), "4.2 4.2p2");
    // This is the library directory as vek.kel saw it; the next line checks that it is unchanged
    // after Vek_Init.
    EXPECT_EQ(Eval("set sourcedFrom"), dir.string());
    EXPECT_EQ(Eval("set vek_library"), dir.string());
    EXPECT_EQ(Vek_GetNumMainWindows(), 1);
}

TEST_F(InitTest, WithoutUsableScriptLibraryInitFails)
{
    // Opening the stream truncates the file, so this line replaces the script written by SetUp.
    std::ofstream(dir / "vek.kel") << "error broken\n";
    // Has to come before Vek_Init, which does the sourcing. The file in dir may then be read but
    // fails, and files elsewhere are refused.
    SourceOnlyUnder(dir);
    EXPECT_EQ(Vek_Init(interp), KEL_ERROR);
    // Only the beginning is compared, as the rest of the message is not fixed here.
    EXPECT_EQ(std::string(interp->result).rfind("Can't find a usable vek.kel", 0), 0u)
        << interp->result;
}

TEST_F(InitTest, ToolkitOptionsAreTakenOutOfArgv)
{
    Kel_SetVar(interp, "argv0", "/bin/prog", KEL_GLOBAL_ONLY);
    // "-na" is a short form of -name and takes {my app}; -sync takes no value; "--" is removed and
    // ends the options, so the -display after it stays. Left over are a, {b c}, -display and x,
    // which makes argc 4.
    Kel_SetVar(interp, "argv",
               "a -na {my app} -sync -geometry 120x80+5+6 {b c} -colormap new -- -display x",
               KEL_GLOBAL_ONLY);
    ASSERT_EQ(Vek_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Eval("list $argc $argv $geometry"), "4 {a {b c} -display x} 120x80+5+6");
    VekWindow *mainWindow = Vek_MainWindow(interp);
    EXPECT_STREQ(Vek_Name(mainWindow), "my app");
    // The name from -name wins over the one from argv0, and only its first letter is raised for
    // the class.
    EXPECT_STREQ(Vek_Class(mainWindow), "My app");
}

TEST_F(InitTest, DisplayOptionSetsTheEnvironmentForTheFirstApplicationOnly)
{
    setenv("DISPLAY", "before", 1);
    Kel_SetVar(interp, "argv", "-display PM:0", KEL_GLOBAL_ONLY);
    ASSERT_EQ(Vek_Init(interp), KEL_OK) << interp->result;
    EXPECT_STREQ(getenv("DISPLAY"), "PM:0");
    EXPECT_EQ(Eval("list $argc $argv"), "0 {}");

    // The first application is still open here. The option, shortened to -d, is accepted again,
    // but DISPLAY must keep the value set on this line.
    setenv("DISPLAY", "second", 1);
    Kel_Interp *second = Kel_CreateInterp();
    Kel_SetVar(second, "argv", "-d PM:0", KEL_GLOBAL_ONLY);
    EXPECT_EQ(Vek_Init(second), KEL_OK) << second->result;
    EXPECT_STREQ(getenv("DISPLAY"), "second");
    // TearDown deletes only the fixture's interpreter, so the second application is taken down
    // here, window first.
    Vek_DestroyWindow(Vek_MainWindow(second));
    Kel_DeleteInterp(second);
    unsetenv("DISPLAY");
}

TEST_F(InitTest, BadArgumentsFailBeforeAnyWindowIsMade)
{
    struct Case {
        const char *argv;
        const char *message;
    };
    // Three ways to stop: argv is not a proper list, an option lacks its value, and -help, whose
    // text comes back as an error result.
    const Case cases[] = {
        {"{", "unmatched open brace in list"},
        {"x -display", "\"-display\" option requires an additional argument"},
        {"-help", "Command-specific options:\n"
                  " -colormap: Colormap for main window\n"
                  " -display:  Display to use\n"
                  " -geometry: Initial geometry for window\n"
                  " -name:     Name to use for application\n"
                  " -sync:     Use synchronous mode for display server\n"
                  " -visual:   Visual for main window\n"
                  " --:        Pass all remaining arguments through to script"},
    };
    for (const Case &c : cases) {
        Kel_Interp *app = Kel_CreateInterp();
        Kel_SetVar(app, "argv", c.argv, KEL_GLOBAL_ONLY);
        EXPECT_EQ(Vek_Init(app), KEL_ERROR) << c.argv;
        EXPECT_STREQ(app->result, c.message) << c.argv;
        // The variable may be unset, which gives null; the check below turns that into an empty
        // string, as std::string cannot be built from null.
        const char *info = Kel_GetVar(app, "errorInfo", KEL_GLOBAL_ONLY);
        EXPECT_EQ(std::string(info != nullptr ? info : ""),
                  std::string(c.message) + "\n    (processing arguments in argv variable)");
        EXPECT_EQ(Vek_GetNumMainWindows(), 0);
        Kel_DeleteInterp(app);
    }
}

TEST_F(InitTest, TheMainWindowIsAToplevelFrameOrNothing)
{
    Kel_SetVar(interp, "argv", "-name zz -colormap new", KEL_GLOBAL_ONLY);
    ASSERT_EQ(Vek_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Eval("list [winfo class .] [. cget -class] [winfo toplevel .]"), "Zz Zz .");

    // The application of interp stays open during these cases, so a count of 1 means that the
    // failed one left no main window behind.
    for (const char *argv : {"-visual bogus", "-colormap bogus"}) {
        Kel_Interp *app = Kel_CreateInterp();
        Kel_SetVar(app, "argv", argv, KEL_GLOBAL_ONLY);
        EXPECT_EQ(Vek_Init(app), KEL_ERROR) << argv;
        EXPECT_NE(std::string(app->result).find("bogus"), std::string::npos) << app->result;
        EXPECT_EQ(Vek_GetNumMainWindows(), 1) << argv;
        Kel_DeleteInterp(app);
    }
}
