// Window records, names and the window tree: creation with its defaults and
// errors, screens by name, destruction children first, and the end of an
// application with its last window.
#include "vekTest.h"

#include <string>

using WindowTest = VekTest;

// The tests make and destroy windows through the library's calls and read the VekWindow records
// directly. The thread through them is mainInfo->refCount: the main window accounts for 1, each
// child adds 1, a failed creation must give its share back, and destroying a subtree must bring
// the count down again. Where the order of destruction matters, handlers for DestroyNotify watch
// it from inside and pass what they saw back through their ClientData.
TEST_F(WindowTest, MainWindowRecordAndApplication)
{
    EXPECT_STREQ(mainWindow->pathName, ".");
    EXPECT_STREQ(mainWindow->nameUid, "vektest");
    // Uids are unique per string, so equal names mean equal pointers and this compares addresses,
    // not text.
    EXPECT_EQ(mainWindow->nameUid, Vek_GetUid("vektest"));
    EXPECT_EQ(mainWindow->parent, nullptr);
    EXPECT_EQ(mainWindow->flags, unsigned(VEK_WIN_TOP_LEVEL));
    // The record exists before its platform window does; the id stays None until the window is
    // made to exist.
    EXPECT_EQ(mainWindow->windowId, None);
    // The main window is a top-level and so also selects StructureNotifyMask; the plain child in
    // the next test has the same mask without it.
    EXPECT_EQ(mainWindow->attributes.event_mask, 0xe1807fL | StructureNotifyMask);
    EXPECT_EQ(mainWindow->pendingChanges, 0x1fu);
    EXPECT_EQ(mainWindow->pendingAttributes, 0x2810u | CWBorderPixel);
    EXPECT_EQ(mainWindow->optionLevel, -1);
    EXPECT_EQ(mainWindow->mainInfo->mainWindow, mainWindow);
    EXPECT_EQ(mainWindow->mainInfo->interp, interp);
    EXPECT_EQ(mainWindow->mainInfo->refCount, 1);
    EXPECT_EQ(Vek_MainWindow(interp), mainWindow);
    EXPECT_EQ(Vek_GetNumMainWindows(), 1);
    EXPECT_STREQ(Vek_DisplayName(mainWindow), "PM:0");
    EXPECT_EQ(Vek_StrictMotif(mainWindow), 0);
    // The script variable is linked to the C value, so setting it to "yes" is seen by the next
    // Vek_StrictMotif call without any other step.
    Kel_SetVar(interp, "vek_strictMotif", "yes", KEL_GLOBAL_ONLY);
    EXPECT_EQ(Vek_StrictMotif(mainWindow), 1);
    EXPECT_STREQ(vekNormalUid, "normal");
    EXPECT_EQ(vekActiveUid, Vek_GetUid("active"));
    EXPECT_EQ(vekDisabledUid, Vek_GetUid("disabled"));
}

TEST_F(WindowTest, ChildrenAreNamedUnderTheirParent)
{
    VekWindow *a = Create(".a");
    VekWindow *b = Create(".a.b");
    VekWindow *c = Create(".a.c");
    ASSERT_TRUE(a && b && c);
    EXPECT_STREQ(a->pathName, ".a");
    EXPECT_STREQ(b->pathName, ".a.b");
    EXPECT_STREQ(b->nameUid, "b");
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(a->firstChild, b);
    EXPECT_EQ(a->lastChild, c);
    EXPECT_EQ(b->nextSibling, c);
    EXPECT_EQ(a->flags, 0u);
    EXPECT_EQ(a->attributes.event_mask, 0xe1807fL);
    EXPECT_EQ(a->pendingAttributes, 0x2810u);
    // One for the main window and three for .a, .a.b and .a.c.
    EXPECT_EQ(mainWindow->mainInfo->refCount, 4);
    EXPECT_EQ(Vek_NameToWindow(interp, ".a.c", mainWindow), c);
    EXPECT_EQ(a->visual, mainWindow->visual);
    EXPECT_EQ(a->depth, 24);
}

TEST_F(WindowTest, CreationErrors)
{
    struct Case {
        const char *path;
        const char *message;
    } cases[] = {
        {"noDot", "bad window path name \"noDot\""},
        {".missing.child", "bad window path name \".missing\""},
        {".Upper", "window name starts with an upper-case letter: \"Upper\""},
        {".twice", "window name \"twice\" already exists in parent"},
    };
    // The sibling must exist before the loop for the duplicate name case, and the count is taken
    // after it so that it includes this window.
    ASSERT_NE(Create(".twice"), nullptr);
    int refCount = mainWindow->mainInfo->refCount;
    for (const Case &c : cases) {
        Kel_ResetResult(interp);
        EXPECT_EQ(Vek_CreateWindowFromPath(interp, mainWindow, c.path, nullptr), nullptr) << c.path;
        EXPECT_STREQ(interp->result, c.message);
    }
    // The half-made windows are gone again, with their count.
    EXPECT_EQ(mainWindow->mainInfo->refCount, refCount);
    // Only .twice may be left in the list of children. A half-made window still linked in would
    // make the first and last child differ.
    EXPECT_EQ(mainWindow->firstChild, mainWindow->lastChild);
}

TEST_F(WindowTest, ChildOfADyingParentIsRefused)
{
    VekWindow *a = Create(".a");
    // A lambda without captures is needed for a C callback, so everything the handler uses or
    // reports travels in this struct. It must outlive the Vek_DestroyWindow call below.
    struct Attempt {
        Kel_Interp *interp;
        VekWindow *mainWindow;
        VekWindow *made;
        std::string message;
    } attempt{interp, mainWindow, nullptr, ""};
    Vek_CreateEventHandler(
        a, StructureNotifyMask,
        [](ClientData data, XEvent *event) {
            auto *at = static_cast<Attempt *>(data);
            if (event->type == DestroyNotify) {
                at->made = Vek_CreateWindowFromPath(at->interp, at->mainWindow, ".a.late", nullptr);
                // Copied into a string at once, because later commands may overwrite the
                // interpreter's result.
                at->message = at->interp->result;
            }
        },
        &attempt);
    Vek_DestroyWindow(a);
    EXPECT_EQ(attempt.made, nullptr);
    // This check also proves that the handler ran, since made was null from the start.
    EXPECT_EQ(attempt.message, "can't create window: parent has been destroyed");
}

TEST_F(WindowTest, ScreenNames)
{
    // A number after the dot is taken as a screen, and one too large for an int is reported as
    // 2147483647. With nothing or a letter after the dot the whole string is tried as a display
    // name instead.
    struct Case {
        const char *screen;
        const char *message;
    } cases[] = {
        {"PM:0.2", "bad screen number \"2\""},
        {"PM:0.99999999999999", "bad screen number \"2147483647\""},
        {"PM:0.", "couldn't connect to display \"PM:0.\""},
        {"PM:0.x", "couldn't connect to display \"PM:0.x\""},
    };
    for (const Case &c : cases) {
        Kel_Interp *other = Kel_CreateInterp();
        EXPECT_EQ(VekCreateMainWindow(other, c.screen, "other"), nullptr) << c.screen;
        EXPECT_STREQ(other->result, c.message);
        Kel_DeleteInterp(other);
    }
    // "PM:0.0" is screen 0 of the open display.
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *window = VekCreateMainWindow(other, "PM:0.0", "other");
    ASSERT_NE(window, nullptr) << other->result;
    // The second application shares the display record already open; only the count of main
    // windows grows.
    EXPECT_EQ(window->vekDisplay, mainWindow->vekDisplay);
    EXPECT_EQ(Vek_GetNumMainWindows(), 2);
    Vek_DestroyWindow(window);
    Kel_DeleteInterp(other);
}

// The tree is .a with children .a.b and .a.c, and .a.b.d below the first. Children go in creation
// order, each subtree before its own parent, so .a.b.d comes first and .a last.
TEST_F(WindowTest, DestructionRunsChildrenFirst)
{
    VekWindow *a = Create(".a");
    VekWindow *b = Create(".a.b");
    VekWindow *c = Create(".a.c");
    VekWindow *d = Create(".a.b.d");
    ASSERT_TRUE(a && b && c && d);
    std::vector<std::string> order;
    for (VekWindow *w : {a, b, c, d}) {
        Vek_CreateEventHandler(
            w, StructureNotifyMask,
            [](ClientData data, XEvent *event) {
                if (event->type == DestroyNotify) {
                    // The handler finds the window by the id in the event, so the id must still
                    // lead to the record, and the path name must still be readable, while
                    // DestroyNotify is delivered.
                    VekWindow *window = Vek_IdToWindow(event->xany.display, event->xany.window);
                    static_cast<std::vector<std::string> *>(data)->push_back(window->pathName);
                }
            },
            &order);
    }
    Vek_DestroyWindow(a);
    EXPECT_EQ(order, (std::vector<std::string>{".a.b.d", ".a.b", ".a.c", ".a"}));
    EXPECT_EQ(mainWindow->firstChild, nullptr);
    EXPECT_EQ(mainWindow->mainInfo->refCount, 1);
    Kel_ResetResult(interp);
    EXPECT_EQ(Vek_NameToWindow(interp, ".a.b", mainWindow), nullptr);
    EXPECT_STREQ(interp->result, "bad window path name \".a.b\"");
}

TEST_F(WindowTest, DestroyingAgainFromItsOwnDestroyNotifyDoesNothing)
{
    VekWindow *a = Create(".a");
    int calls = 0;
    struct Data {
        VekWindow *window;
        int *calls;
    } data{a, &calls};
    Vek_CreateEventHandler(
        a, StructureNotifyMask,
        [](ClientData clientData, XEvent *event) {
            auto *d = static_cast<Data *>(clientData);
            (*d->calls)++;
            // The nested call must see that this window is already being destroyed and return;
            // otherwise the handler would be entered again and calls would pass 1.
            Vek_DestroyWindow(d->window);
        },
        &data);
    Vek_DestroyWindow(a);
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowTest, LastWindowEndsTheApplication)
{
    Create(".a");
    Vek_DestroyWindow(mainWindow);
    EXPECT_EQ(Vek_GetNumMainWindows(), 0);
    Kel_ResetResult(interp);
    EXPECT_EQ(Vek_MainWindow(interp), nullptr);
    EXPECT_STREQ(interp->result, "this isn't a Vek application");
    // The send command still exists by name but now answers with an error, since the window it
    // would need is gone.
    EXPECT_EQ(Kel_Eval(interp, "send app cmd"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "can't invoke \"send\" command:  application has been destroyed");
    // The interpreter itself still works, and its variable is no longer linked.
    EXPECT_EQ(Kel_Eval(interp, "set vek_strictMotif maybe"), KEL_OK);
}
