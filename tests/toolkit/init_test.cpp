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

class InitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArmExitGuard();
        char pattern[] = "/tmp/vekinitXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        home = fs::current_path();
        fs::current_path(dir);
        std::ofstream(dir / "vek.kel") << "set sourcedFrom $vek_library\n";
        setenv("VEK_LIBRARY", dir.c_str(), 1);
        interp = Kel_CreateInterp();
    }

    void TearDown() override
    {
        for (VekMainWindowInfo *info = vekMainWindowList; info != nullptr;
             info = vekMainWindowList) {
            Vek_DestroyWindow(info->mainWindow);
        }
        Kel_DeleteInterp(interp);
        unsetenv("VEK_LIBRARY");
        fs::current_path(home);
        fs::remove_all(dir);
        DisarmExitGuard();
    }

    std::string Eval(const char *script)
    {
        int code = Kel_Eval(interp, script);
        return code == KEL_OK ? std::string(interp->result)
                              : "code " + std::to_string(code) + ": " + interp->result;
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
    for (const Case &c : cases) {
        Kel_Interp *app = Kel_CreateInterp();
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
    EXPECT_EQ(Eval("set sourcedFrom"), dir.string());
    EXPECT_EQ(Eval("set vek_library"), dir.string());
    EXPECT_EQ(Vek_GetNumMainWindows(), 1);
}

TEST_F(InitTest, WithoutUsableScriptLibraryInitFails)
{
    std::ofstream(dir / "vek.kel") << "error broken\n";
    EXPECT_EQ(Vek_Init(interp), KEL_ERROR);
    EXPECT_EQ(std::string(interp->result).rfind("Can't find a usable vek.kel", 0), 0u)
        << interp->result;
}
