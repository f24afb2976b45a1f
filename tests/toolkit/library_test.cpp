// The toolkit's script library vek.kel, sourced into the fixture's
// application from the build tree: the per-screen state of the class
// bindings, the virtual events the classes share, and keyboard traversal.
#include "vekTest.h"
#include "vekTestCmds.h"

#include <string>

class LibraryTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        VekTestCmdsInit(interp);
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

// A top-level .t holding, in stacking order: .t.a (with .t.a.x inside),
// .t.b (which refuses the focus), the top-level .t.u (never entered),
// .t.c, and .t.d (not mapped); and the top-level .u with .u.e.
class TraversalTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_EQ(Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
                       "foreach {w take} {.t.a 1 .t.a.x 1 .t.b 0 .t.c 1 .t.d 1} {\n"
                       "    frame $w -takefocus $take -width 20 -height 20\n"
                       "}\n"
                       "testwin .t.u -toplevel -geometry 50x50+500+100\n"
                       "frame .t.u.y -takefocus 1\n"
                       "foreach w {.t.a .t.a.x .t.b .t.c .t.u.y} {testmap $w}\n"
                       "testwin .u -toplevel -geometry 50x50+500+300\n"
                       "frame .u.e -takefocus 1; testmap .u.e\n"
                       "raise .t.c .t.u"),
                  "") << interp->result;
    }
};

TEST_F(TraversalTest, NextAndPreviousStayInTheTopLevel)
{
    EXPECT_EQ(Eval("list [vekFocusNext .t] [vekFocusNext .t.a] [vekFocusNext .t.a.x]"
                   " [vekFocusNext .t.c]"),
              ".t.a .t.a.x .t.c .t.a");
    EXPECT_EQ(Eval("list [vekFocusPrev .t.a] [vekFocusPrev .t.c] [vekFocusPrev .t.a.x]"
                   " [vekFocusPrev .t]"),
              ".t.c .t.a.x .t.a .t.c");
    EXPECT_EQ(Eval("list [vekFocusNext .u.e] [vekFocusPrev .u.e] [vekFocusNext .u]"), ".u.e .u.e .u.e");
    // -takefocus as a script decides; an empty answer leaves it to the rules.
    EXPECT_EQ(Eval("proc only w {expr {$w == \".t.b\"}}\n"
                   "foreach w {.t.a .t.a.x .t.b} {$w configure -takefocus only}\n"
                   ".t.c configure -takefocus {}\n"
                   "list [vekFocusNext .t.a] [vekFocusOK .t.c]"),
              ".t.b 0");
    // Without -takefocus a window takes the focus when it has key bindings.
    EXPECT_EQ(Eval("bind .t.c <Key-x> {set y 1}; vekFocusOK .t.c"), "1");
    EXPECT_EQ(Eval("bind .t.c <Key-x> {}; bind .t.c <Button-1> {set y 1}; vekFocusOK .t.c"), "0");
    EXPECT_EQ(Eval("bind Frame <FocusIn> {set y 1}; vekFocusOK .t.c"), "1");
}

TEST_F(TraversalTest, TabAndShiftTabMoveTheFocus)
{
    EXPECT_EQ(Eval("testpmfocus .t; focus .t.a; focus"), ".t.a");
    EXPECT_EQ(Eval("testinput {key tab}; focus"), ".t.a.x");
    EXPECT_EQ(Eval("testinput {key tab}; focus"), ".t.c");
    EXPECT_EQ(Eval("testinput {key tab}; focus"), ".t.a");
    EXPECT_EQ(Eval("testinput {key shift+tab}; focus"), ".t.c");
}
