// winfo on a tree of windows with top-levels in their frames: the tree and
// its order, mapping and viewability through iconify and withdraw,
// geometry and root coordinates after the frame moved, the window at a
// screen point, and window ids at their full width.
#include "vekTest.h"

#include <cinttypes>
#include <string>

// Windows are mostly made and changed through C calls and then questioned by script, so the
// answers of winfo are held against what the library was told. Eval is for scripts that must
// succeed and Error for those that must fail; both hand back the interpreter's result as a string
// of their own, which the next script can't overwrite. A failed check in either one is recorded
// and the test goes on, because GoogleTest's ASSERT macros can't be used in functions that return
// a value. Positions and ids depend on the platform's frame windows, so top-levels are mapped
// before those are compared.
class WinfoTest : public VekTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    std::string Error(const std::string &script)
    {
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_ERROR) << script;
        return interp->result;
    }
};

TEST_F(WinfoTest, TreeAndOrder)
{
    VekWindow *top = Create(".t", true);
    VekWindow *a = Create(".t.a");
    VekWindow *b = Create(".t.b");
    Create(".t.b.inner");
    Create(".other", true);
    EXPECT_EQ(Eval("winfo children ."), ".t .other");
    EXPECT_EQ(Eval("winfo children .t"), ".t.a .t.b");
    // Children are listed from the lowest to the highest in stacking order, so raising .t.a above
    // all its siblings moves it to the end of the list.
    ASSERT_EQ(Vek_RestackWindow(a, Above, nullptr), KEL_OK);
    EXPECT_EQ(Eval("winfo children .t"), ".t.b .t.a");
    ASSERT_EQ(Vek_RestackWindow(a, Below, b), KEL_OK);
    EXPECT_EQ(Eval("winfo children .t"), ".t.a .t.b");
    EXPECT_EQ(Eval("winfo parent .t.b.inner"), ".t.b");
    EXPECT_EQ(Eval("winfo parent .t"), ".");
    EXPECT_EQ(Eval("winfo toplevel .t.b.inner"), ".t");
    EXPECT_EQ(Eval("winfo toplevel .t"), ".t");
    EXPECT_EQ(Eval("winfo name .t.b.inner"), "inner");
    Vek_SetClass(b, "Frame");
    EXPECT_EQ(Eval("winfo class .t.b"), "Frame");
    EXPECT_EQ(Eval("winfo manager .t"), "wm");
    EXPECT_EQ(Eval("winfo manager .t.b"), "");
    EXPECT_EQ(Eval("winfo exists .t.b.inner"), "1");
    // Destroying .t.b takes .t.b.inner with it, which the next check relies on.
    Vek_DestroyWindow(b);
    EXPECT_EQ(Eval("winfo exists .t.b.inner"), "0");
    EXPECT_EQ(Eval("winfo children .t"), ".t.a");
    (void)top;
}

TEST_F(WinfoTest, MappingAndViewability)
{
    VekWindow *top = Create(".t", true);
    VekWindow *child = Create(".t.c");
    Vek_MapWindow(child);
    // The child is mapped itself, but its top-level is not yet, so it can't be viewable.
    EXPECT_EQ(Eval("list [winfo ismapped .t.c] [winfo viewable .t.c]"), "1 0");
    ShowTopLevel(top, 100, 100, 200, 100);
    EXPECT_EQ(Eval("list [winfo ismapped .t] [winfo viewable .t] [winfo viewable .t.c]"),
              "1 1 1");
    // Iconifying the top-level is enough to make the child unviewable; nothing is done to the
    // child itself.
    Eval("wm iconify .t");
    EXPECT_EQ(Eval("list [winfo ismapped .t] [winfo viewable .t.c] [wm state .t]"),
              "0 0 iconic");
    Eval("wm deiconify .t; update");
    EXPECT_EQ(Eval("list [winfo ismapped .t] [winfo viewable .t.c] [wm state .t]"),
              "1 1 normal");
    Eval("wm withdraw .t");
    EXPECT_EQ(Eval("list [winfo ismapped .t] [winfo viewable .t.c] [wm state .t]"),
              "0 0 withdrawn");
    Eval("wm deiconify .t; update");
    EXPECT_EQ(Eval("list [winfo ismapped .t] [wm state .t]"), "1 normal");
}

TEST_F(WinfoTest, GeometryRoundTripAndRootCoordinates)
{
    VekWindow *top = Create(".t", true);
    VekWindow *child = Create(".t.c");
    Vek_MoveResizeWindow(child, 10, 20, 50, 30);
    Vek_MapWindow(child);
    // This is only the size the top-level asks for. The later wm geometry overrides it, so the
    // width becomes 300 while reqwidth stays 120.
    Vek_GeometryRequest(top, 120, 80);
    Vek_MapWindow(top);
    Serve();
    Eval("wm geometry .t 300x150+40+50");
    Eval("update");
    EXPECT_EQ(Eval("wm geometry .t"), "300x150+40+50");
    EXPECT_EQ(Eval("winfo geometry .t"), "300x150+40+50");
    EXPECT_EQ(Eval("list [winfo width .t] [winfo height .t] [winfo reqwidth .t]"),
              "300 150 120");
    // The client lies inside the frame's border, below its title bar.
    EXPECT_EQ(Eval("list [winfo rootx .t] [winfo rooty .t]"), "44 74");
    // The child sits at 10,20 in the client, so its root position is 44 + 10 and 74 + 20.
    EXPECT_EQ(Eval("list [winfo rootx .t.c] [winfo rooty .t.c]"), "54 94");
    EXPECT_EQ(Eval("winfo containing 54 94"), ".t.c");
    // The last pel of the 50x30 child: 54 + 50 - 1 = 103 and 94 + 30 - 1 = 123. One further to the
    // right belongs to .t.
    EXPECT_EQ(Eval("winfo containing 103 123"), ".t.c");
    EXPECT_EQ(Eval("winfo containing 104 94"), ".t");
    // One pel above the client is the frame's title bar, which is not a window of the application.
    EXPECT_EQ(Eval("winfo containing 44 73"), "");
    EXPECT_EQ(Eval("winfo containing 900 700"), "");
    // Another application's windows are not found.
    Kel_Interp *other = Kel_CreateInterp();
    // Asks about the same point that gave .t.c above; only the application asking has changed.
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "other");
    ASSERT_NE(otherMain, nullptr);
    EXPECT_EQ(Kel_Eval(other, "winfo containing 54 94"), KEL_OK);
    EXPECT_STREQ(other->result, "");
    Vek_DestroyWindow(otherMain);
    Kel_DeleteInterp(other);
    (void)child;
}

TEST_F(WinfoTest, IdsAtTheirFullWidth)
{
    VekWindow *child = Create(".c");
    std::string id = Eval("winfo id .c");
    char expected[32];
    snprintf(expected, sizeof(expected), "0x%" PRIxPTR, static_cast<uintptr_t>(child->windowId));
    EXPECT_EQ(id, expected);
    EXPECT_GT(static_cast<uintptr_t>(child->windowId), uintptr_t{0xffffffffu})
        << "ids of this platform are wider than 32 bits";
    EXPECT_EQ(Eval("winfo pathname " + id), ".c");
    char decimal[32];
    // The blanks around the number are part of the test, and the braces in the script below keep
    // them in the one argument.
    snprintf(decimal, sizeof(decimal), " %" PRIuPTR " ", static_cast<uintptr_t>(child->windowId));
    EXPECT_EQ(Eval(std::string("winfo pathname {") + decimal + "}"), ".c");
    // The id with its upper half cut off names no window.
    char truncated[32];
    // The mask leaves the low 32 bits. The earlier check that the id is larger than 0xffffffff
    // guarantees that this is a different number.
    snprintf(truncated, sizeof(truncated), "0x%" PRIxPTR,
             static_cast<uintptr_t>(child->windowId) & 0xffffffffu);
    EXPECT_EQ(Error(std::string("winfo pathname ") + truncated),
              std::string("window id \"") + truncated + "\" doesn't exist in this application");
    // More hex digits than a 64-bit id can hold, so it is refused as an integer and no lookup is
    // made with a wrapped value.
    EXPECT_EQ(Error("winfo pathname 0x1ffffffffffffffffff"),
              "expected integer but got \"0x1ffffffffffffffffff\"");

    // A window of another application is not this one's.
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "other");
    ASSERT_NE(otherMain, nullptr);
    // A main window has no id until it is made to exist, and without one there would be nothing
    // foreign to look up.
    Vek_MakeWindowExist(otherMain);
    char otherId[32];
    snprintf(otherId, sizeof(otherId), "0x%" PRIxPTR, static_cast<uintptr_t>(otherMain->windowId));
    EXPECT_EQ(Error(std::string("winfo pathname ") + otherId),
              std::string("window id \"") + otherId + "\" doesn't exist in this application");
    Vek_DestroyWindow(otherMain);
    Kel_DeleteInterp(other);

    // wm frame gives the frame's id at its full width once mapped.
    VekWindow *top = Create(".t", true);
    ShowTopLevel(top, 10, 10, 50, 50);
    snprintf(expected, sizeof(expected), "0x%" PRIxPTR,
             static_cast<uintptr_t>(VekOS2IdOf(top->wmInfo->frame)));
    EXPECT_EQ(Eval("wm frame .t"), expected);
    // The frame and the client inside it are separate windows with separate ids.
    EXPECT_NE(Eval("wm frame .t"), Eval("winfo id .t"));
}
