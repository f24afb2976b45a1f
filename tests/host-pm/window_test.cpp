/*
 * Window classes, creation and destruction, window words and text.
 */
#include "pmtest.h"

#include <cstring>

// Takes windows from class registration and creation through tree queries, window words and text
// to destruction. Windows mostly come from child() and use the Recorder class, so a handler can
// look around in the middle of a message and rec shows afterwards what arrived and in which order.
// Clearing rec just before the call under test drops the creation messages. Handlers capture
// locals of the test by reference; TearDown resets rec.handler before it destroys the queue, so
// none runs after those locals are gone.
class PmWindow : public PmTest {};

TEST_F(PmWindow, CreateSendsCreateWithTheWindowAlreadyInTheTree)
{
    int ctl = 5;
    HWND seenParent = 0;
    PVOID seenCtl = nullptr;
    PCREATESTRUCT cs = nullptr;
    CREATESTRUCT copy{};
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT &) {
        if (msg == WM_CREATE) {
            // Asked inside WM_CREATE, since a query after WinCreateWindow returns could not show
            // that the window was linked in this early.
            seenParent = WinQueryWindow(hwnd, QW_PARENT);
            seenCtl = mp1;
            cs = static_cast<PCREATESTRUCT>(mp2);
            // Copied while the message is being handled, so the later checks do not depend on how
            // long the structure lives.
            copy = *cs;
        }
        // False hands the message to WinDefWindowProc, whose answer lets the creation go on.
        return false;
    };
    HWND w = WinCreateWindow(HWND_DESKTOP, Recorder::className, "title", 0, 10, 20, 30, 40, 0,
                             HWND_TOP, 77, &ctl, nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(seenParent, HWND_DESKTOP);
    EXPECT_EQ(seenCtl, &ctl);
    EXPECT_EQ(copy.id, 77u);
    EXPECT_EQ(copy.x, 10);
    EXPECT_EQ(copy.cy, 40);
    EXPECT_STREQ(copy.pszClass, Recorder::className);
    EXPECT_EQ(rec.msgsOf(w).front(), ULONG(WM_CREATE));
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 77), w);
}

TEST_F(PmWindow, NonZeroCreateAnswerDestroysTheWindow)
{
    HWND made = 0;
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &r) {
        if (msg != WM_CREATE)
            return false;
        // The creation call will return 0, so this is the one chance to learn the handle.
        made = hwnd;
        r = MRFROMLONG(TRUE);
        return true;
    };
    EXPECT_EQ(child(HWND_DESKTOP, 0, 0, 1, 1), 0u);
    ASSERT_NE(made, 0u);
    EXPECT_FALSE(WinIsWindow(hab, made));
    // The whole list is compared: a refused window still gets WM_DESTROY, and nothing in between
    // such as a size or show message.
    EXPECT_EQ(rec.msgsOf(made), (std::vector<ULONG>{WM_CREATE, WM_DESTROY}));
}

TEST_F(PmWindow, DestroySendsDestroyToTheWholeSubtreeParentsFirst)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = child(a, 0, 0, 5, 5);
    HWND c = child(b, 0, 0, 1, 1);
    HWND d = child(a, 0, 0, 2, 2);
    HWND parentSeenByC = 0;
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
        if (msg == WM_DESTROY && hwnd == c)
            parentSeenByC = WinQueryWindow(c, QW_PARENT);
        return false;
    };
    rec.clear();
    EXPECT_TRUE(WinDestroyWindow(a));
    std::vector<HWND> order;
    for (const Seen &s : rec.of(WM_DESTROY))
        order.push_back(s.hwnd);
    // d was created after b and so lies above it. The walk takes a, then its children from the
    // top: d, then b followed by b's own child c.
    EXPECT_EQ(order, (std::vector<HWND>{a, d, b, c}));
    // Links are still intact while WM_DESTROY is sent, so a window can reach its parent although
    // the parent was told first.
    EXPECT_EQ(parentSeenByC, b);
    for (HWND h : {a, b, c, d})
        EXPECT_FALSE(WinIsWindow(hab, h));
    /* Stale handles fail quietly. */
    EXPECT_FALSE(WinDestroyWindow(a));
    EXPECT_EQ(WinDefWindowProc(a, WM_PAINT, 0, 0), nullptr);
    EXPECT_EQ(WinQueryWindow(c, QW_PARENT), 0u);
    EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
}

TEST_F(PmWindow, DestroyingFromInsideDestroyDoesNotRepeatMessages)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = child(a, 0, 0, 5, 5);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
        // At this point a is being destroyed and b with it. Both nested calls name windows whose
        // destruction is under way and must not start it again.
        if (msg == WM_DESTROY && hwnd == b) {
            WinDestroyWindow(b);
            WinDestroyWindow(a);
        }
        return false;
    };
    rec.clear();
    WinDestroyWindow(a);
    // One for a and one for b, in spite of the nested calls.
    EXPECT_EQ(rec.of(WM_DESTROY).size(), 2u);
    EXPECT_FALSE(WinIsWindow(hab, b));
}

TEST_F(PmWindow, DestroyingTheQueueRemovesItsWindowsSilently)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 10, 10);
    rec.clear();
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    EXPECT_FALSE(WinIsWindow(hab, a));
    // No WM_DESTROY is sent on this path, so a procedure cannot rely on that message for clean-up
    // when its queue goes first.
    EXPECT_TRUE(rec.seen.empty());
    // TearDown destroys hmq, so the fixture gets a live queue back.
    hmq = WinCreateMsgQueue(hab, 64);
}

TEST_F(PmWindow, TreeQueriesFollowZOrder)
{
    HWND p = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a = child(p, 0, 0, 1, 1);
    HWND b = child(p, 0, 0, 1, 1);
    // child() inserts at the top, so the order so far is b, a. HWND_BOTTOM makes it b, a, c, and
    // naming the sibling b puts d directly beneath it: b, d, a, c.
    HWND c = WinCreateWindow(p, Recorder::className, "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 0, 0, 0);
    HWND d = WinCreateWindow(p, Recorder::className, "", 0, 0, 0, 1, 1, 0, b, 0, 0, 0);
    /* Top to bottom: b, d, a, c. */
    EXPECT_EQ(WinQueryWindow(p, QW_TOP), b);
    EXPECT_EQ(WinQueryWindow(b, QW_NEXT), d);
    EXPECT_EQ(WinQueryWindow(d, QW_NEXT), a);
    EXPECT_EQ(WinQueryWindow(a, QW_NEXT), c);
    EXPECT_EQ(WinQueryWindow(c, QW_NEXT), 0u);
    EXPECT_EQ(WinQueryWindow(c, QW_PREV), a);
    EXPECT_EQ(WinQueryWindow(p, QW_BOTTOM), c);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_PARENT), 0u);
    EXPECT_EQ(WinQueryWindow(p, QW_PARENT), HWND_DESKTOP);
    EXPECT_TRUE(WinIsChild(d, p));
    // Descent counts at any depth: d is below p, which is below the desktop.
    EXPECT_TRUE(WinIsChild(d, HWND_DESKTOP));
    EXPECT_FALSE(WinIsChild(p, d));
}

TEST_F(PmWindow, OwnerIsKeptWhileItLives)
{
    HWND o = child(HWND_DESKTOP, 0, 0, 1, 1);
    HWND w = WinCreateWindow(HWND_DESKTOP, Recorder::className, "", 0, 0, 0, 1, 1, o, HWND_TOP, 0, 0, 0);
    EXPECT_EQ(WinQueryWindow(w, QW_OWNER), o);
    WinDestroyWindow(o);
    // The link is cleared with the owner, so the query gives 0 and not a stale handle.
    EXPECT_EQ(WinQueryWindow(w, QW_OWNER), 0u);
}

TEST_F(PmWindow, WindowWordsHoldPointersInFourBytes)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    int target = 0;
    // The class has 8 bytes of window data, two words at offsets 0 and 4. The pointer has to fit
    // in the first even on a host whose pointers are wider.
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &target));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &target);
    EXPECT_TRUE(WinSetWindowULong(w, 4, 0xCAFEF00D));
    EXPECT_EQ(WinQueryWindowULong(w, 4), 0xCAFEF00Du);
    // The low half is stored first: 0xF00D at offset 4 and 0xCAFE at offset 6. Writing 0x1234 at 6
    // therefore replaces only the upper half.
    EXPECT_EQ(WinQueryWindowUShort(w, 4), 0xF00D);
    EXPECT_EQ(WinQueryWindowUShort(w, 6), 0xCAFE);
    EXPECT_TRUE(WinSetWindowUShort(w, 6, 0x1234));
    EXPECT_EQ(WinQueryWindowULong(w, 4), 0x1234F00Du);
    /* The pointer in word 0 is untouched by word 4. */
    EXPECT_EQ(WinQueryWindowPtr(w, 0), &target);
    /* Outside the class's 8 bytes, or misaligned. */
    EXPECT_FALSE(WinSetWindowULong(w, 8, 1));
    // Offset 2 lies inside the data but is not a multiple of 4; offset 8 above starts just past
    // the end.
    EXPECT_FALSE(WinSetWindowULong(w, 2, 1));
    EXPECT_EQ(WinQueryWindowULong(w, 8), 0u);
    // A failed read gives 0, which a word may well hold, so the error code marks the failure.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_PARAMETER_OUT_OF_RANGE);
    EXPECT_EQ(WinQueryWindowULong(0x777, 0), 0u);
    /* The window's own words. */
    EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE), 0u);
    EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), hmq);
}

TEST_F(PmWindow, SubclassingReturnsTheProcedureItReplaces)
{
    // A lambda converts to a window procedure only if it captures nothing, so the old procedure
    // and the counter are static.
    static PFNWP old;
    static int calls;
    calls = 0;
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    auto sub = [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        calls++;
        return old(h, m, a, b);
    };
    // old must be set before w gets its next message, because sub calls through it.
    old = WinSubclassWindow(w, sub);
    EXPECT_EQ(old, &Recorder::proc);
    // The unary plus turns the lambda into a plain function pointer that can be compared.
    EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(+sub));
    rec.clear();
    WinSendMsg(w, WM_USER, 0, 0);
    EXPECT_EQ(calls, 1);
    // Recorded once, so sub passed the message on and it was not delivered twice.
    EXPECT_EQ(rec.of(WM_USER).size(), 1u);
}

TEST_F(PmWindow, ClassRegistration)
{
    CLASSINFO ci{};
    EXPECT_TRUE(WinQueryClassInfo(hab, Recorder::className, &ci));
    // The size given when SetUp registered the class.
    EXPECT_EQ(ci.cbWindowData, 8u);
    EXPECT_TRUE(WinRegisterClass(hab, "Terminal", Recorder::proc, CS_SIZEREDRAW, 4));
    EXPECT_TRUE(WinQueryClassInfo(hab, "Terminal", &ci));
    EXPECT_EQ(ci.flClassStyle, ULONG(CS_SIZEREDRAW));
    // WC_FRAME is a system class and cannot be replaced under its own name.
    EXPECT_FALSE(WinRegisterClass(hab, WC_FRAME, Recorder::proc, 0, 4));
    EXPECT_FALSE(WinRegisterClass(hab, "", Recorder::proc, 0, 4));
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0), 0u);
    HWND w = WinCreateWindow(HWND_OBJECT, "Terminal", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    char name[32];
    // The length is returned without the terminating null: 8 for "Terminal".
    EXPECT_EQ(WinQueryClassName(w, sizeof name, name), 8);
    EXPECT_STREQ(name, "Terminal");
}

TEST_F(PmWindow, TextGoesThroughWindowParams)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    rec.clear();
    EXPECT_TRUE(WinSetWindowText(w, "KelshPM 7.6"));
    // The text travels as a message, so the window's procedure sees the change; here it passes it
    // on to WinDefWindowProc.
    EXPECT_EQ(rec.of(WM_SETWINDOWPARAMS).size(), 1u);
    EXPECT_EQ(WinQueryWindowTextLength(w), 11);
    char buf[8];
    // A buffer of 8 takes seven characters and the terminator. The result is the number copied,
    // not the full length of 11.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 7);
    EXPECT_STREQ(buf, "KelshPM");
    char big[32];
    EXPECT_EQ(WinQueryWindowText(w, sizeof big, big), 11);
    EXPECT_STREQ(big, "KelshPM 7.6");
}
