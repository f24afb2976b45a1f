// The toolkit's script library vek.kel, sourced into the fixture's
// application from the build tree: the per-screen state of the class
// bindings and the virtual events the classes share.
#include "vekTest.h"

#include <string>

class LibraryTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        Kel_SetVar(interp, "vek_library", VEK_BUILD_LIBRARY, KEL_GLOBAL_ONLY);
        ASSERT_EQ(Kel_Eval(interp, "source $vek_library/vek.kel"), KEL_OK) << interp->result;
    }

    std::string Eval(const char *script)
    {
        int code = Kel_Eval(interp, script);
        return code == KEL_OK ? std::string(interp->result)
                              : "code " + std::to_string(code) + ": " + interp->result;
    }
};

TEST_F(LibraryTest, EachScreenKeepsItsOwnBindingState)
{
    EXPECT_EQ(Eval("set vekPriv(screen)"), "");
    EXPECT_EQ(Eval("set vekPriv(window) .a; vekScreenChanged PM:0.0; array names vekPriv"),
              "screen");
    EXPECT_EQ(Eval("set vekPriv(screen)"), "PM:0.0");
    EXPECT_EQ(Eval("set vekPriv(window) .b; vekScreenChanged other:0.1; array names vekPriv"),
              "screen");
    EXPECT_EQ(Eval("vekScreenChanged PM:0.0; list $vekPriv(screen) $vekPriv(window)"),
              "PM:0.0 .b");
    EXPECT_EQ(Eval("vekScreenChanged {}; lsort [array names vekPriv]"), "screen window");
    EXPECT_EQ(Eval("set vekPriv(window)"), ".a");
}

TEST_F(LibraryTest, ClipboardVirtualEvents)
{
    EXPECT_EQ(Eval("event info <<Cut>>"), "<Control-Key-x> <Shift-Key-Delete>");
    EXPECT_EQ(Eval("event info <<Copy>>"), "<Control-Key-c> <Control-Key-Insert>");
    EXPECT_EQ(Eval("event info <<Paste>>"), "<Control-Key-v> <Shift-Key-Insert>");
}
