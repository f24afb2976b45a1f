// Platform set-up of new interpreters and the start-up script of Kel_Init.
#include "testSupport.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name(name)
    {
        if (const char *old = getenv(name)) {
            saved = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char *name;
    std::optional<std::string> saved;
};

// A temporary directory with helpers to make library directories in it.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's name would add a candidate beside the program.
        savedProgram = kelExecutableName;
        kelExecutableName = nullptr;
        char pattern[] = "/tmp/kelStartupXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
    }
    void TearDown() override
    {
        if (interp != nullptr) {
            Kel_DeleteInterp(interp);
        }
        kelExecutableName = savedProgram;
        std::string command = "rm -rf '" + top + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Makes dir (below top) holding an init.kel with the given text.
    std::string Library(const std::string &dir, const std::string &text)
    {
        std::string path = top + "/" + dir;
        std::string command = "mkdir -p '" + path + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        std::ofstream(path + "/init.kel") << text;
        return path;
    }
    std::string Global(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }
    std::string Element(const char *name1, const char *name2)
    {
        const char *value = Kel_GetVar2(interp, name1, name2, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }

    // Runs Kel_Init with dir as the current directory; its code, its
    // message, and the directory two levels above dir as pwd names it.
    int InitIn(const std::string &dir, std::string *message, std::string *base)
    {
        EXPECT_EQ(Kel_Eval(interp, "pwd"), KEL_OK);
        std::string here = interp->result;
        EXPECT_EQ(Kel_VarEval(interp, "cd {", dir.c_str(), "}", nullptr), KEL_OK);
        EXPECT_EQ(Kel_Eval(interp, "file dirname [file dirname [pwd]]"), KEL_OK);
        *base = interp->result;
        int code = Kel_Init(interp);
        *message = interp->result;
        EXPECT_EQ(Kel_VarEval(interp, "cd {", here.c_str(), "}", nullptr), KEL_OK);
        return code;
    }

    std::string top;
    Kel_Interp *interp = nullptr;
    char *savedProgram = nullptr;
};

TEST_F(StartupTest, LibraryDirectoryFromTheEnvironment)
{
    ScopedEnv library("KEL_LIBRARY", top.c_str());
    interp = Kel_CreateInterp();
    EXPECT_EQ(Global("kel_library"), top + "/lib/kel7.6");
    EXPECT_EQ(Global("kel_pkgPath"), top + "/lib");
    EXPECT_EQ(Element("kel_platform", "platform"), "os2");
    EXPECT_EQ(Element("kel_platform", "os"), "OS/2");
    EXPECT_EQ(Element("kel_platform", "machine"), "intel");
    EXPECT_EQ(Element("kel_platform", "osVersion"), "4.5");  // the host reports 20.45
    EXPECT_EQ(kelPlatform, 3);
    EXPECT_EQ(*KelOS2GetPlatform(), 3);
}

TEST_F(StartupTest, WithoutASettingTheLibraryIsFoundWhereItWasLoadedFrom)
{
    // The profile is a file of this test's own with no entry.
    ScopedEnv profile("OS2HOST_PROFILE", (top + "/profile.ini").c_str());
    ScopedEnv library("KEL_LIBRARY", nullptr);
    interp = Kel_CreateInterp();
    // The build tree mirrors an installation: lib/libkel76.so and lib/kel7.6.
    std::string expected = Global("kel_pkgPath") + "/kel7.6";
    EXPECT_EQ(Global("kel_library"), expected);
    EXPECT_EQ(access((expected + "/init.kel").c_str(), R_OK), 0) << expected;
    EXPECT_EQ(Kel_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Global("kel_library"), expected);
}

TEST_F(StartupTest, LibraryDirectoryFromTheUserProfile)
{
    std::string profileFile = top + "/profile.ini";
    std::ofstream(profileFile) << "[Kel 7.6]\nKEL_LIBRARY=" << top << "/fromProfile\n";
    ScopedEnv profile("OS2HOST_PROFILE", profileFile.c_str());
    ScopedEnv library("KEL_LIBRARY", nullptr);
    interp = Kel_CreateInterp();
    EXPECT_EQ(Global("kel_library"), top + "/fromProfile/lib/kel7.6");
    EXPECT_EQ(Global("kel_pkgPath"), top + "/fromProfile/lib");
}

TEST_F(StartupTest, EmptyLibraryDirectoryLeavesNoPackagePath)
{
    ScopedEnv library("KEL_LIBRARY", "");
    interp = Kel_CreateInterp();
    EXPECT_EQ(Global("kel_library"), "");
    EXPECT_EQ(Global("kel_pkgPath"), "<unset>");
}

TEST_F(StartupTest, HomeIsMadeWhenMissing)
{
    struct Row {
        const char *drive;
        const char *path;
        const char *home;
    };
    const Row rows[] = {
        {"d:", "/users/me", "d:/users/me"},
        {nullptr, "/users/me", "/users/me"},
        {nullptr, nullptr, "c:/"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.home);
        ScopedEnv home("HOME", nullptr);
        ScopedEnv drive("HOMEDRIVE", row.drive);
        ScopedEnv path("HOMEPATH", row.path);
        interp = Kel_CreateInterp();
        EXPECT_EQ(Element("env", "HOME"), row.home);
        EXPECT_STREQ(getenv("HOME"), row.home);  // it reaches the process too
        Kel_DeleteInterp(interp);
        interp = nullptr;
    }
    ScopedEnv home("HOME", "/already/set");
    interp = Kel_CreateInterp();
    EXPECT_EQ(Element("env", "HOME"), "/already/set");
}

// The library binds its own functions when it is linked, so the procedure
// its command table holds for a built-in must still be the very function a
// program names: a program comparing a command's procedure with the public
// function sees them equal.
TEST_F(StartupTest, BuiltInCommandsHoldTheFunctionsAProgramNames)
{
    interp = Kel_CreateInterp();
    const KelBuiltinCmd expected[] = {
        {"set", Kel_SetCmd},         {"proc", Kel_ProcCmd},   {"source", Kel_SourceCmd},
        {"if", Kel_IfCmd},           {"file", Kel_FileCmd},   {"info", Kel_InfoCmd},
        {"uplevel", Kel_UplevelCmd}, {"catch", Kel_CatchCmd}, {"pwd", Kel_PwdCmd},
    };
    for (const KelBuiltinCmd &command : expected) {
        SCOPED_TRACE(command.name);
        Kel_CommandInfo info;
        ASSERT_TRUE(Kel_GetCommandInfo(interp, command.name, &info));
        EXPECT_EQ(info.proc, command.proc);
    }
}

TEST(OsVersion, TwoDigitMinorsReadAsVersions)
{
    struct Row {
        unsigned major, minor;
        const char *text;
    };
    const Row rows[] = {{20, 40, "4.0"}, {20, 30, "3.0"}, {20, 45, "4.5"},
                        {20, 11, "2.11"}, {20, 10, "2.10"}, {10, 2, "1.2"}};
    for (const Row &row : rows) {
        char text[KEL_OS_VERSION_SPACE];
        KelOS2FormatVersion(row.major, row.minor, text);
        EXPECT_STREQ(text, row.text) << row.major << "." << row.minor;
    }
}

TEST_F(StartupTest, InitSourcesTheFirstUsableInitKel)
{
    std::string broken = Library("broken", "error {this one fails}");
    std::string good = Library("good", "set sourced [info script]");
    ScopedEnv library("KEL_LIBRARY", broken.c_str());
    interp = Kel_CreateInterp();
    Kel_SetVar(interp, "kel_library", good.c_str(), KEL_GLOBAL_ONLY);
    ASSERT_EQ(Kel_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Global("kel_library"), good);
    EXPECT_EQ(Global("sourced"), good + "/init.kel");
    EXPECT_EQ(Kel_Eval(interp, "info commands init"), KEL_OK);
    EXPECT_STREQ(interp->result, "");
    // Running it again searches and sources again.
    Kel_UnsetVar(interp, "sourced", 0);
    ASSERT_EQ(Kel_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Global("sourced"), good + "/init.kel");
}

TEST_F(StartupTest, InitFailureListsEveryDirectoryTried)
{
    std::string work = top + "/a/b";
    ASSERT_EQ(system(("mkdir -p '" + work + "'").c_str()), 0);
    ScopedEnv library("KEL_LIBRARY", (top + "/none").c_str());
    interp = Kel_CreateInterp();
    std::string message, base;
    EXPECT_EQ(InitIn(work, &message, &base), KEL_ERROR);
    EXPECT_EQ(message, "Can't find a usable init.kel in the following directories: \n    " + top +
                           "/none " + top + "/none/lib/kel7.6 " + base + "/kel7.6/library " + base +
                           "/a/library\nThis probably means that Kel wasn't installed properly.\n");
    EXPECT_EQ(Global("kel_library"), base + "/a/library");
}

TEST_F(StartupTest, AlphaAndBetaReleasesLookInASourceTreeOfTheirOwnName)
{
    std::string work = top + "/a/b";
    ASSERT_EQ(system(("mkdir -p '" + work + "'").c_str()), 0);
    ScopedEnv library("KEL_LIBRARY", "");
    interp = Kel_CreateInterp();
    const char *const rows[][2] = {
        {"7.6p2", "/kel7.6/library "}, {"7.6b1", "/kel7.6b1/library "}, {"7.6a3", "/kel7.6a3/library "}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row[0]);
        Kel_SetVar(interp, "kel_patchLevel", row[0], KEL_GLOBAL_ONLY);
        Kel_SetVar(interp, "kel_library", "", KEL_GLOBAL_ONLY);  // a failed search left its last try
        std::string message, base;
        EXPECT_EQ(InitIn(work, &message, &base), KEL_ERROR);
        EXPECT_NE(message.find("directories: \n    " + base + row[1] + base + "/a/library\n"),
                  std::string::npos)
            << message;
    }
}

TEST_F(StartupTest, EmptyCandidatesAreNeverTried)
{
    // An init.kel in the current directory must not be found through an
    // empty setting.
    std::string work = Library("a/b", "set wrong 1");
    ScopedEnv library("KEL_LIBRARY", "");
    interp = Kel_CreateInterp();
    std::string message, base;
    EXPECT_EQ(InitIn(work, &message, &base), KEL_ERROR);
    EXPECT_EQ(Global("wrong"), "<unset>");
    EXPECT_NE(message.find("directories: \n    " + base + "/kel7.6/library " + base + "/a/library\n"),
              std::string::npos)
        << message;
}

TEST_F(StartupTest, SlaveWhoseStartUpFailsIsDeleted)
{
    std::string broken = Library("broken", "error {broken library}");
    std::string work = top + "/a/b";
    ASSERT_EQ(system(("mkdir -p '" + work + "'").c_str()), 0);
    ScopedEnv library("KEL_LIBRARY", broken.c_str());
    interp = Kel_CreateInterp();
    // No init.kel near the current directory either.
    const std::string here = KelGetCwd(interp);
    ASSERT_EQ(KelChdir(interp, work.c_str()), KEL_OK);
    int code = Kel_Eval(interp, "interp create a");
    ASSERT_EQ(KelChdir(interp, here.c_str()), KEL_OK);
    EXPECT_EQ(code, KEL_ERROR);
    std::string message = interp->result;
    EXPECT_EQ(message.rfind("Can't find a usable init.kel in the following directories: \n    " +
                                broken + " ",
                            0),
              0u)
        << message;
    // The slave's own error information comes along, then the master's.
    std::string info = Global("errorInfo");
    EXPECT_EQ(info.rfind(message, 0), 0u) << info;
    EXPECT_NE(info.find("invoked from within\n\"interp create a\""), std::string::npos) << info;
    // Nothing of the slave is left, and its name is free again.
    EXPECT_EQ(Kel_GetSlave(interp, "a"), nullptr);
    EXPECT_EQ(Kel_Eval(interp, "list [interp slaves] [info commands a]"), KEL_OK);
    EXPECT_STREQ(interp->result, "{} {}");
    Library("broken", "set fixed 1");
    ASSERT_EQ(Kel_Eval(interp, "interp create a"), KEL_OK) << interp->result;
    EXPECT_EQ(Kel_Eval(interp, "a eval set fixed"), KEL_OK);
    EXPECT_STREQ(interp->result, "1");
}

// What a failed try leaves: the errorInfo and errorCode of the try as the
// start-up script's catch of "uplevel #0 [list source ...]" leaves them,
// whichever directory works afterwards; break and continue end a try
// without any error information.
TEST_F(StartupTest, FailedTriesLeaveTheirErrorInformation)
{
    std::string good = Library("good", "set sourced 1");
    struct Row {
        const char *text;       // the first directory's init.kel
        const char *errorInfo;  // then: the global errorInfo ("<unset>": none)
        const char *errorCode;
        int errorLine;
    } rows[] = {
        {"set a 1\nerror {first fails} {} {KEL FIRST}",
         "first fails\n    while executing\n\"error {first fails} {} {KEL FIRST}\"\n"
         "    (file \"@/first/init.kel\" line 2)\n    invoked from within\n"
         "\"source @/first/init.kel\"\n    (\"uplevel\" body line 1)\n    invoked from within\n"
         "\"uplevel #0 [list source [file join $dir init.kel]]\"",
         "KEL FIRST", 1},
        {"set a 1\nbreak\nset b 2", "<unset>", "<unset>", -1},
        {"set a 1\ncontinue", "<unset>", "<unset>", -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        std::string first = Library("first", row.text);
        ScopedEnv library("KEL_LIBRARY", first.c_str());
        interp = Kel_CreateInterp();
        Kel_SetVar(interp, "kel_library", good.c_str(), KEL_GLOBAL_ONLY);
        interp->errorLine = -1;
        ASSERT_EQ(Kel_Init(interp), KEL_OK) << interp->result;
        EXPECT_STREQ(interp->result, "");
        std::string info = row.errorInfo;
        for (size_t at; (at = info.find('@')) != std::string::npos;) {
            info.replace(at, 1, top);
        }
        EXPECT_EQ(Global("errorInfo"), info);
        EXPECT_EQ(Global("errorCode"), row.errorCode);
        EXPECT_EQ(interp->errorLine, row.errorLine);
        EXPECT_EQ(Global("kel_library"), good);
        EXPECT_EQ(Global("a"), "1") << "the failed try ran at global level";
        EXPECT_EQ(Global("b"), "<unset>");
        EXPECT_EQ(Global("sourced"), "1");
        Kel_DeleteInterp(interp);
        interp = nullptr;
    }
}

// When no directory works: the message, and errorInfo and errorCode as the
// start-up script's own error command and its procedure leave them.
TEST_F(StartupTest, FinalFailureLeavesTheScriptsErrorInformation)
{
    std::string work = top + "/a/b";
    ASSERT_EQ(system(("mkdir -p '" + work + "'").c_str()), 0);
    ScopedEnv library("KEL_LIBRARY", (top + "/no ne").c_str());
    interp = Kel_CreateInterp();
    std::string message, base;
    EXPECT_EQ(InitIn(work, &message, &base), KEL_ERROR);
    const std::string dirs = "{" + top + "/no ne} {" + top + "/no ne/lib/kel7.6} " + base +
                             "/kel7.6/library " + base + "/a/library";
    EXPECT_EQ(message, "Can't find a usable init.kel in the following directories: \n    " + dirs +
                           "\nThis probably means that Kel wasn't installed properly.\n");
    EXPECT_EQ(Global("errorInfo"),
              message +
                  "\n    while executing\n\"error \"Can't find a usable init.kel in the following "
                  "directories: \\n    $dirs\\nThis probably means that Kel wasn't installed "
                  "properly.\\n\"\"\n    (procedure \"init\" line 33)\n    invoked from within\n"
                  "\"init\"");
    EXPECT_EQ(Global("errorCode"), "NONE");
    EXPECT_EQ(interp->errorLine, 35);
    EXPECT_EQ(Global("kel_library"), base + "/a/library");
}

// Kel_Init called while a procedure runs reads and sets the global
// variables, not the procedure's own, and sources init.kel at global level;
// a command named init is gone afterwards, unless init.kel defines one.
TEST_F(StartupTest, InitWorksOnGlobalsFromInsideAProcedure)
{
    std::string good = Library("good", "set sourced [info level]");
    ScopedEnv library("KEL_LIBRARY", good.c_str());
    interp = Kel_CreateInterp();
    Kel_CreateCommand(
        interp, "runInit",
        [](ClientData, Kel_Interp *interp, int, char **) { return Kel_Init(interp); }, nullptr,
        nullptr);
    ASSERT_EQ(Kel_Eval(interp, "proc init {} {}\n"
                               "proc p {} {set env(KEL_LIBRARY) /wrong; set kel_library /wrong;"
                               " set sourced local; runInit; list $kel_library $sourced}\n"
                               "p"),
              KEL_OK)
        << interp->result;
    EXPECT_EQ(std::string(interp->result), "/wrong local");
    EXPECT_EQ(Global("kel_library"), good);
    EXPECT_EQ(Global("sourced"), "0");
    EXPECT_EQ(Kel_Eval(interp, "info commands init"), KEL_OK);
    EXPECT_STREQ(interp->result, "");

    Library("good", "proc init {} {return mine}");
    ASSERT_EQ(Kel_Init(interp), KEL_OK) << interp->result;
    EXPECT_EQ(Kel_Eval(interp, "init"), KEL_OK);
    EXPECT_STREQ(interp->result, "mine");
}

TEST_F(StartupTest, InitNeedsKelLibrary)
{
    ScopedEnv library("KEL_LIBRARY", nullptr);
    interp = Kel_CreateInterp();
    Kel_UnsetVar(interp, "kel_library", KEL_GLOBAL_ONLY);
    EXPECT_EQ(Kel_Init(interp), KEL_ERROR);
    EXPECT_STREQ(interp->result, "can't read \"kel_library\": no such variable");
}

// The user's rc file, for programs that run the event loop.
class RcFileTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        savedUsePm = KelOS2GetUsePm();
        interp = Kel_CreateInterp();
    }
    void TearDown() override
    {
        KelOS2SetUsePm(savedUsePm);
        StartupTest::TearDown();
    }
    // Sources the rc file named name; what reached standard error.
    std::string Source(const std::string &name)
    {
        Kel_SetVar(interp, "kel_rcFileName", name.c_str(), KEL_GLOBAL_ONLY);
        testing::internal::CaptureStderr();
        Kel_SourceRCFile(interp);
        return testing::internal::GetCapturedStderr();
    }
    int savedUsePm = 1;
};

TEST_F(RcFileTest, SourcedWhenItExistsAndQuietWhenItDoesNot)
{
    testing::internal::CaptureStderr();
    Kel_SourceRCFile(interp);  // no kel_rcFileName at all
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Source(top + "/none.kel"), "");
    std::string rc = Library("home", "set fromRc yes") + "/init.kel";
    EXPECT_EQ(Source(rc), "");
    EXPECT_EQ(Global("fromRc"), "yes");
}

TEST_F(RcFileTest, NameThatCannotBeTranslatedGoesToStandardError)
{
    ScopedEnv home("HOME", nullptr);  // put back at the end
    ASSERT_EQ(Kel_Eval(interp, "unset env(HOME)"), KEL_OK);
    EXPECT_EQ(Source("~/kelshrc.kel"),
              "couldn't find HOME environment variable to expand path\r\n");
}

TEST_F(RcFileTest, ErrorsAreShownInAMessageBoxInPmMode)
{
    std::string rc = Library("home", "error {bad rc}") + "/init.kel";
    KelOS2SetUsePm(0);
    EXPECT_EQ(Source(rc), "bad rc\r\n");
    // Nobody can answer the box here, so the desktop writes its title and
    // text to standard error.
    KelOS2SetUsePm(1);
    ASSERT_EQ(KelOS2PMInitialize(), 1);
    std::string shown = Source(rc);
    KelOS2PMShutdown();
    EXPECT_NE(shown.find("Kelsh: bad rc\n"), std::string::npos) << shown;
}

}  // namespace

// Kel_Init against the start-up script it stands for, run with Kel_Eval in
// an interpreter set up the same way: the same code, result, errorInfo,
// errorCode and kel_library, and the same command count after start-up and
// inside init.kel, whichever candidates exist and whichever works; and,
// where a command the script runs was replaced, what the replacement does.
TEST_F(StartupTest, InitDoesWhatItsScriptDoes)
{
    const std::string work = top + "/a/b";
    ASSERT_EQ(system(("mkdir -p '" + work + "'").c_str()), 0);
    const std::string good = Library("good", "set counted [info cmdcount]; set level [info level]");
    const std::string broken = Library("broken", "set tried 1\nerror {broken library} {} {KEL X}");
    const std::string program = top + "/bin/kelsh76";
    struct Row {
        const char *name;
        const char *environment;  // KEL_LIBRARY ("-": unset); @ is top
        const char *library;      // kel_library set after creation (nullptr: as made)
        bool program;             // the program's name is known
        const char *setUp;        // a script run before Kel_Init
    } rows[] = {
        {"environment works", "@/good", nullptr, false, ""},
        {"second works", "@/broken", "@/good", true, ""},
        {"empty setting skipped", "", "@/good", false, ""},
        {"beside the program works", "-", "@/none", true, ""},
        {"source tree works", "@/none", "", false, ""},
        {"none works", "@/broken", "@/none", true, ""},
        {"none works, no setting", "", "", false, ""},
        {"trace on kel_library",
         "@/broken", "@/good", false,
         "trace variable kel_library w {apply}; proc apply args {lappend ::seen [info cmdcount]}"},
        {"failing trace on kel_library", "@/good", nullptr, false,
         "trace variable kel_library w {error refused}"},
        {"pwd replaced", "-", "@/none", false,
         "rename pwd realPwd; proc pwd {} {return @/x/y}"},
        {"file replaced", "@/good", nullptr, false, "rename file realFile; proc file args {return @/good}"},
        {"set replaced", "@/broken", "@/good", false,
         "rename set realSet; proc set args {uplevel 1 realSet $args}"},
    };
    // The program's own library would be found beside bin/: make it so.
    Library("lib/kel7.6", "set counted [info cmdcount]; set beside 1");
    Library("x/library", "set counted [info cmdcount]; set replacedPwd 1");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto fill = [this](std::string text) {
            for (size_t at; (at = text.find('@')) != std::string::npos;) {
                text.replace(at, 1, top);
            }
            return text;
        };
        std::string environment = fill(row.environment);
        ScopedEnv library("KEL_LIBRARY", std::string(row.environment) == "-" ? nullptr
                                                                              : environment.c_str());
        kelExecutableName = row.program ? const_cast<char *>(program.c_str()) : nullptr;
        std::string outcome[2];
        for (int byScript = 0; byScript < 2; byScript++) {
            interp = Kel_CreateInterp();
            if (row.library != nullptr) {
                Kel_SetVar(interp, "kel_library", fill(row.library).c_str(), KEL_GLOBAL_ONLY);
            }
            ASSERT_EQ(Kel_Eval(interp, fill(row.setUp).c_str()), KEL_OK) << interp->result;
            const std::string here = KelGetCwd(interp);
            ASSERT_EQ(KelChdir(interp, work.c_str()), KEL_OK);
            int code = byScript ? Kel_Eval(interp, KelInitScript) : Kel_Init(interp);
            std::string result = interp->result;
            int line = interp->errorLine;
            ASSERT_EQ(KelChdir(interp, here.c_str()), KEL_OK);
            ASSERT_EQ(Kel_Eval(interp, "list [info cmdcount] [info commands init] [lsort [info globals]]"),
                      KEL_OK)
                << interp->result;
            std::string after = interp->result;
            std::string state = std::to_string(code) + "|" + result + "|" + std::to_string(line) + "|" + after;
            for (const char *name : {"kel_library", "errorInfo", "errorCode", "counted", "level", "tried",
                                     "beside", "replacedPwd", "seen"}) {
                state += std::string("|") + name + "=" + Global(name);
            }
            outcome[byScript] = state;
            Kel_DeleteInterp(interp);
            interp = nullptr;
        }
        EXPECT_EQ(outcome[0], outcome[1]);
    }
}
