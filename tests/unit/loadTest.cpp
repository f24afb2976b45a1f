// Loading from C: static packages, the process and interpreter lists, and
// the module loader with the test extensions of tests/ext.
#include "slaveSupport.h"

#include <cerrno>
#include <string>

namespace {

// Follows a package from announcement or file to its initialisation in an interpreter, by way of
// two lists: one for the whole process and one for each interpreter. The static tests count how
// often the init procedures run and read the variable stat to see which of the two ran. The file
// tests call the module loader directly and through the load command, and are built only when
// KEL_TEST_EXT_DIR is defined. The process list outlives a single interpreter, so tests look for
// their own entries in it and do not compare it with a fixed text.
class LoadTest : public SlaveTest {};

int staticInits = 0;
// Compared below with a plain 1 and not with an earlier count, so nothing else may run
// StatSafeInit before that test.
int staticSafeInits = 0;

int StatInit(Kel_Interp *interp)
{
    staticInits++;
    // Leaves a mark in the interpreter that was initialised; the safe variant writes a different
    // word.
    Kel_SetVar(interp, "stat", "full", KEL_GLOBAL_ONLY);
    return KEL_OK;
}

int StatSafeInit(Kel_Interp *interp)
{
    staticSafeInits++;
    Kel_SetVar(interp, "stat", "safe", KEL_GLOBAL_ONLY);
    return KEL_OK;
}

TEST_F(LoadTest, StaticPackagesAreFoundByNameWithoutCase)
{
    // Announced with this interpreter: recorded as initialised already.
    Kel_StaticPackage(interp, "Stat", StatInit, StatSafeInit);
    // Announcing the package again must not add a second entry, which the search from at + 1
    // checks.
    Kel_StaticPackage(interp, "Stat", StatInit, StatSafeInit);
    ASSERT_EQ(KelGetLoadedPackages(interp, nullptr), KEL_OK);
    std::string all = Result();
    size_t at = all.find("{{} Stat}");
    EXPECT_NE(at, std::string::npos) << all;
    EXPECT_EQ(all.find("{{} Stat}", at + 1), std::string::npos) << all;
    Kel_ResetResult(interp);
    // An empty name asks for this interpreter's own list, a null pointer for that of the process.
    ASSERT_EQ(KelGetLoadedPackages(interp, ""), KEL_OK);
    EXPECT_EQ(Result(), "{{} Stat}");
    Kel_ResetResult(interp);

    int before = staticInits;
    ASSERT_EQ(Eval("load {} stat"), KEL_OK);
    // The package was announced with this interpreter, so load finds it recorded and runs nothing.
    EXPECT_EQ(staticInits, before);

    ASSERT_EQ(Eval("interp create a; interp create -safe s"), KEL_OK);
    // Three loads but two initialisations: a already has the package when it is named again, and
    // the safe interpreter s gets the safe procedure.
    ASSERT_EQ(Eval("load {} STAT a; load {} sTaT s; load {} stat a"), KEL_OK);
    EXPECT_EQ(staticInits, before + 1);
    EXPECT_EQ(staticSafeInits, 1);
    EXPECT_STREQ(Kel_GetVar(Kel_GetSlave(interp, "a"), "stat", KEL_GLOBAL_ONLY), "full");
    EXPECT_STREQ(Kel_GetVar(Kel_GetSlave(interp, "s"), "stat", KEL_GLOBAL_ONLY), "safe");
    Kel_ResetResult(interp);
    ASSERT_EQ(KelGetLoadedPackages(interp, "s"), KEL_OK);
    EXPECT_EQ(Result(), "{{} Stat}");
    Kel_ResetResult(interp);
    EXPECT_EQ(KelGetLoadedPackages(interp, "nope"), KEL_ERROR);
    EXPECT_EQ(Result(), "couldn't find slave interpreter named \"nope\"");

    // A second host interpreter announcing the same package has it recorded
    // too, so that load does not initialise it there again.
    Kel_Interp *other = Kel_CreateInterp();
    Kel_StaticPackage(other, "Stat", StatInit, StatSafeInit);
    before = staticInits;
    ASSERT_EQ(Kel_Eval(other, "load {} Stat; info loaded {}"), KEL_OK);
    EXPECT_STREQ(other->result, "{{} Stat}");
    EXPECT_EQ(staticInits, before);
    Kel_DeleteInterp(other);
    Kel_ResetResult(interp);
    EXPECT_EQ(KelGetLoadedPackages(interp, "nope"), KEL_ERROR);
    EXPECT_EQ(Result(), "couldn't find slave interpreter named \"nope\"");
}

#ifdef KEL_TEST_EXT_DIR
const std::string extDir = KEL_TEST_EXT_DIR;

TEST_F(LoadTest, LoadFileFindsProceduresWithOrWithoutUnderscore)
{
    Kel_PackageInitProc *init = nullptr, *safeInit = nullptr;
    ASSERT_EQ(KelLoadFile(interp, (extDir + "/libkelext.dll").c_str(), "Kelext_Init",
                          "Kelext_SafeInit", &init, &safeInit),
              KEL_OK);
    EXPECT_NE(init, nullptr);
    EXPECT_NE(safeInit, nullptr);
    EXPECT_NE(init, safeInit);
    ASSERT_EQ(KelLoadFile(interp, (extDir + "/libkel_us.dll").c_str(), "Kel_us_Init",
                          "Kel_us_SafeInit", &init, &safeInit),
              KEL_OK);
    EXPECT_NE(init, nullptr);
    // safeInit still held a pointer from the library before, so the loader must set it to null
    // when the procedure is not found.
    EXPECT_EQ(safeInit, nullptr);
    // Calling the procedure and then its command shows that the pointer leads to the right code.
    EXPECT_EQ((*init)(interp), KEL_OK);
    ASSERT_EQ(Eval("kel_us"), KEL_OK);
    EXPECT_EQ(Result(), "full");
}

TEST_F(LoadTest, FailedLoadsReportFileNotFound)
{
    for (const std::string &name : {extDir + "/nothere.dll", extDir + "/notalib.dll"}) {
        Kel_ResetResult(interp);
        Kel_PackageInitProc *init, *safeInit;
        EXPECT_EQ(KelLoadFile(interp, name.c_str(), "X_Init", "X_SafeInit", &init, &safeInit),
                  KEL_ERROR);
        EXPECT_EQ(Result(), "couldn't load file \"" + name + "\": file not found");
        // Cleared first, so that a nonzero value afterwards must come from the failed call.
        errno = 0;
        EXPECT_EQ(KelOS2LoadLibrary(name.c_str()), 0u);
        EXPECT_NE(errno, 0);
    }
}

TEST_F(LoadTest, ASecondInterpreterOnlyInitialises)
{
    std::string file = extDir + "/libkelext2.dll";
    Kel_ResetResult(interp);
    // No package name is given: Kelext is derived from libkelext2, without the lib and the digit.
    ASSERT_EQ(Kel_VarEval(interp, "load ", file.c_str(), nullptr), KEL_OK);
    ASSERT_EQ(KelGetLoadedPackages(interp, nullptr), KEL_OK);
    std::string before = Result();
    // The length is that of the entry: two braces, a blank and the six letters of Kelext make 9
    // besides the path. Only the start is compared, as entries of other packages may follow.
    EXPECT_EQ(before.compare(0, file.size() + 9, "{" + file + " Kelext}"), 0) << before;
    ASSERT_EQ(Eval("interp create a"), KEL_OK);
    // The empty package name holds the place before the target interpreter a.
    ASSERT_EQ(Kel_VarEval(interp, "load ", file.c_str(), " {} a", nullptr), KEL_OK);
    ASSERT_EQ(KelGetLoadedPackages(interp, nullptr), KEL_OK);
    // The file was in the process list already, so loading it into a adds no entry there, only to
    // a's own list.
    EXPECT_EQ(Result(), before);
    Kel_ResetResult(interp);
    ASSERT_EQ(KelGetLoadedPackages(interp, "a"), KEL_OK);
    EXPECT_EQ(Result(), "{" + file + " Kelext}");
}
#endif

}  // namespace
