// The toolkit's start-up script: where it looks for vek.kel and what it
// says when it finds none.
#include "vekTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

class PlatformInitTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        unsetenv("VEK_LIBRARY");
        Kel_SetVar(interp, "kel_library", "/nonexistent/lib/kel7.6", KEL_GLOBAL_ONLY);
        char pattern[] = "/tmp/vekinitXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        home = fs::current_path();
    }

    void TearDown() override
    {
        fs::current_path(home);
        fs::remove_all(dir);
        VekTest::TearDown();
    }

    // Sets VEK_LIBRARY as the application sees it.
    void SetLibraryVariable(const fs::path &value)
    {
        Kel_SetVar2(interp, "env", "VEK_LIBRARY", value.c_str(), KEL_GLOBAL_ONLY);
    }

    // The directories the failure message of the start-up script lists.
    std::vector<std::string> ListedDirectories()
    {
        std::string result = interp->result;
        const std::string head = "Can't find a usable vek.kel in the following directories: \n    ";
        const std::string tail = "\nThis probably means that Vek wasn't installed properly.\n";
        EXPECT_EQ(result.rfind(head, 0), 0u) << result;
        EXPECT_GE(result.size(), head.size() + tail.size()) << result;
        EXPECT_EQ(result.substr(result.size() - tail.size()), tail) << result;
        std::string list = result.substr(head.size(), result.size() - head.size() - tail.size());
        int count;
        char **elements;
        if (Kel_SplitList(interp, list.c_str(), &count, &elements) != KEL_OK) {
            return {};
        }
        std::vector<std::string> out(elements, elements + count);
        Kel_Free(elements);
        return out;
    }

    // A script's result in the interpreter.
    std::string Eval(const char *script)
    {
        EXPECT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
        return interp->result;
    }

    // A vek.kel in the directory that records where it was sourced.
    void WriteLibrary(const fs::path &where)
    {
        fs::create_directories(where);
        std::ofstream(where / "vek.kel") << "set sourcedFrom $vek_library\n";
    }

    std::string Var(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }


    // Lets source read only files below root, so the toolkit's own script
    // library (found beside its library file) counts as unusable too.
    void SourceOnlyUnder(const fs::path &root)
    {
        Kel_SetVar(interp, "sourceRoot", (root.string() + "/").c_str(), KEL_GLOBAL_ONLY);
        ASSERT_EQ(Kel_Eval(interp, "rename source kelSource\n"
                                   "proc source file {\n"
                                   "    global sourceRoot\n"
                                   "    if {[string first $sourceRoot $file] != 0} {error {not here}}\n"
                                   "    uplevel #0 [list kelSource $file]\n"
                                   "}"),
                  KEL_OK)
            << interp->result;
    }

    fs::path dir;
    fs::path home;
};

TEST_F(PlatformInitTest, TheEnvironmentNamesTheLibraryFirst)
{
    WriteLibrary(dir / "a b");
    SetLibraryVariable(dir / "a b");
    ASSERT_EQ(VekPlatformInit(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Var("sourcedFrom"), (dir / "a b").string());
    EXPECT_EQ(Var("vek_library"), (dir / "a b").string());
    EXPECT_EQ(Kel_Eval(interp, "info procs init"), KEL_OK);
    EXPECT_STREQ(interp->result, "");
}

TEST_F(PlatformInitTest, AnApplicationsOwnLibraryVariableComesNext)
{
    WriteLibrary(dir);
    Kel_SetVar(interp, "vek_library", dir.c_str(), KEL_GLOBAL_ONLY);
    ASSERT_EQ(VekPlatformInit(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Var("sourcedFrom"), dir.string());
}

TEST_F(PlatformInitTest, WithoutSettingsTheLibraryBesideTheToolkitIsFound)
{
    // Neither the language's library, the program's place nor the current
    // directory lead to it.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_EQ(VekPlatformInit(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Var("vek_library"), VEK_BUILD_LIBRARY);
    EXPECT_EQ(Eval("info procs vekFocusNext"), "vekFocusNext");
}

TEST_F(PlatformInitTest, NoUsableLibraryListsEveryDirectoryTried)
{
    // A vek.kel that fails is not usable either.
    fs::create_directories(dir / "broken");
    std::ofstream(dir / "broken" / "vek.kel") << "error oops\n";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    SourceOnlyUnder(dir);
    EXPECT_EQ(VekPlatformInit(interp), KEL_ERROR);
    std::vector<std::string> dirs = ListedDirectories();
    std::string parent = Eval("file dirname [pwd]");
    ASSERT_EQ(dirs.size(), 5u);
    EXPECT_EQ(dirs[0], ".");
    // Beside the toolkit library's own file, whatever the language's
    // library or the program's place.
    EXPECT_EQ(dirs[1], VEK_BUILD_LIBRARY);
    EXPECT_EQ(dirs[3], Eval("file dirname [file dirname [pwd]]") + "/vek4.2/library");
    EXPECT_EQ(dirs[4], parent + "/library");
    EXPECT_EQ(Var("vek_library"), parent + "/library");

    SetLibraryVariable(dir / "broken");
    EXPECT_EQ(VekPlatformInit(interp), KEL_ERROR);
    dirs = ListedDirectories();
    ASSERT_EQ(dirs.size(), 6u);
    EXPECT_EQ(dirs[0], (dir / "broken").string());
    EXPECT_EQ(dirs[1], parent + "/library");
}
