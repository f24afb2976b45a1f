// Packages from C: Kel_PkgProvide and Kel_PkgRequire, version comparison
// beyond the range of an int, and scripts that drop themselves while running.
#include "kelPackage.h"
#include "testSupport.h"

#include <string>

namespace {

class PackageTest : public InterpTest {};

TEST_F(PackageTest, ProvideAndRequireFromC)
{
    EXPECT_STREQ(Kel_PkgRequire(interp, "Kel", "7.6", 1), "7.6");
    EXPECT_STREQ(Kel_PkgRequire(interp, "Kel", nullptr, 0), "7.6");
    EXPECT_EQ(Kel_PkgProvide(interp, "Ext", "1.2"), KEL_OK);
    EXPECT_EQ(Kel_PkgProvide(interp, "Ext", "1.2.0"), KEL_OK);
    EXPECT_STREQ(Kel_PkgRequire(interp, "Ext", "1.1", 0), "1.2");
    EXPECT_EQ(Kel_PkgRequire(interp, "Ext", "1.1", 1), nullptr);
    EXPECT_EQ(Result(), "version conflict for package \"Ext\": have 1.2, need 1.1");
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_PkgProvide(interp, "Ext", "1.3"), KEL_ERROR);
    EXPECT_EQ(Result(), "conflicting versions provided for package \"Ext\": 1.2, then 1.3");
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_PkgRequire(interp, "None", nullptr, 0), nullptr);
    EXPECT_EQ(Result(), "can't find package None");
}

TEST_F(PackageTest, ComponentsOfAnyLengthCompareAsNumbers)
{
    struct Row {
        const char *v1, *v2;
        int order, satisfies;
    } rows[] = {
        {"99999999999999999999", "99999999999999999998", 1, 0},
        {"1.99999999999999999999", "1.100000000000000000000", -1, 0},
        {"1.00000000000000000007", "1.7", 0, 1},
        {"4294967297", "1", 1, 0},
        {"1.4294967297", "1.1", 1, 1},
        {"1..2", "1.0.2", 0, 1},
        {"2", "2.0.0.0", 0, 1},
    };
    for (const Row &row : rows) {
        int satisfies = -1;
        EXPECT_EQ(KelComparePkgVersions(row.v1, row.v2, &satisfies), row.order)
            << row.v1 << " " << row.v2;
        EXPECT_EQ(satisfies, row.satisfies) << row.v1 << " " << row.v2;
    }
}

TEST_F(PackageTest, ScriptsMayDropThemselvesWhileRunning)
{
    // The running ifneeded script is forgotten and replaced; its text must
    // stay readable until it ends (ASan would see a use after free).
    ASSERT_EQ(Eval("package ifneeded p 1 {package forget p; package ifneeded p 1 {set x 2}; "
                   "package provide p 1; set after forget}"),
              KEL_OK);
    ASSERT_EQ(Eval("package require p"), KEL_OK);
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(Global("after"), "forget");
    // The unknown script replaces itself while it runs.
    ASSERT_EQ(Eval("proc unk {name version} {package unknown {}; package provide $name 5}"),
              KEL_OK);
    ASSERT_EQ(Eval("package unknown unk; package require q"), KEL_OK);
    EXPECT_EQ(Result(), "5");
    ASSERT_EQ(Eval("package unknown"), KEL_OK);
    EXPECT_EQ(Result(), "");
}

}  // namespace
