// The Xlib calls with fixed results, atoms on the port and in the core,
// and the X error handlers.
#include "vekTest.h"

using XlibTest = VekTest;

// XInternAtom gives a fresh number on each call, even for the same name, and XGetAtomName knows no
// names. The link between names and atoms is kept by Vek_InternAtom and Vek_GetAtomName, so code
// that needs the same atom for the same name has to go through those two.
TEST_F(XlibTest, PlatformAtomsCountUpAndTheCoreKeepsTheNames)
{
    Display *display = mainWindow->display;
    unsigned long request = display->request;
    Atom first = XInternAtom(display, "X", False);
    Atom second = XInternAtom(display, "X", False);
    // New atoms start above the predefined range, so they cannot be mistaken for constants such as
    // XA_STRING.
    EXPECT_GT(first, XA_LAST_PREDEFINED);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(display->request, request + 2);
    EXPECT_EQ(XGetAtomName(display, first), nullptr);

    EXPECT_EQ(Vek_InternAtom(mainWindow, "STRING"), XA_STRING);
    EXPECT_EQ(Vek_InternAtom(mainWindow, "WM_TRANSIENT_FOR"), XA_WM_TRANSIENT_FOR);
    EXPECT_STREQ(Vek_GetAtomName(mainWindow, XA_UNDERLINE_THICKNESS), "UNDERLINE_THICKNESS");
    EXPECT_STREQ(Vek_GetAtomName(mainWindow, XA_PRIMARY), "PRIMARY");
    Atom mine = Vek_InternAtom(mainWindow, "VEK_TEST_ATOM");
    // Asking again finds the stored atom; a second trip to XInternAtom would have brought a new
    // number.
    EXPECT_EQ(Vek_InternAtom(mainWindow, "VEK_TEST_ATOM"), mine);
    EXPECT_STREQ(Vek_GetAtomName(mainWindow, mine), "VEK_TEST_ATOM");
    // An atom nobody interned has no name here; that name then stands for it.
    Atom stranger = XInternAtom(display, "unseen", False);
    EXPECT_STREQ(Vek_GetAtomName(mainWindow, stranger), "?bad atom?");
    EXPECT_EQ(Vek_InternAtom(mainWindow, "?bad atom?"), stranger);
}

TEST_F(XlibTest, VisualInfoMatchesTheOneVisual)
{
    Display *display = mainWindow->display;
    XVisualInfo pattern = {};
    int count = 0;
    // With no mask bits set the pattern is ignored, so a zeroed one will do. The result is
    // allocated for the caller, who frees it with Kel_Free.
    XVisualInfo *info = XGetVisualInfo(display, VisualNoMask, &pattern, &count);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(info->visual, DefaultVisual(display, 0));
    EXPECT_EQ(info->c_class, TrueColor);
    EXPECT_EQ(info->depth, 24);
    EXPECT_EQ(info->colormap_size, 256);
    Kel_Free(info);
    pattern.c_class = TrueColor;
    pattern.depth = 24;
    info = XGetVisualInfo(display, VisualClassMask | VisualDepthMask, &pattern, &count);
    ASSERT_NE(info, nullptr);
    Kel_Free(info);
    // When nothing matches, the result is null and count is not written, so callers must test the
    // pointer and not the count.
    count = 5;
    pattern.c_class = PseudoColor;
    EXPECT_EQ(XGetVisualInfo(display, VisualClassMask, &pattern, &count), nullptr);
    EXPECT_EQ(count, 5);
    // The mask now names only the screen, so the class left in the pattern plays no part; screen 1
    // alone causes the refusal.
    pattern.screen = 1;
    EXPECT_EQ(XGetVisualInfo(display, VisualScreenMask, &pattern, &count), nullptr);
}

TEST_F(XlibTest, PropertiesAreAlwaysAbsent)
{
    // Every output starts with a value other than the expected one, so the checks prove that the
    // call really wrote each of them.
    Atom type = 1;
    int format = 8;
    unsigned long items = 3, after = 4;
    unsigned char *data = reinterpret_cast<unsigned char *>(&type);
    // An absent property is still reported as Success. What tells the caller is the zero type and
    // the null data.
    EXPECT_EQ(XGetWindowProperty(mainWindow->display, 0, XA_RESOURCE_MANAGER, 0, 100, False,
                                 XA_STRING, &type, &format, &items, &after, &data),
              Success);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(items, 0u);
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(data, nullptr);
    int hosts = 9;
    Bool state = True;
    EXPECT_EQ(XListHosts(mainWindow->display, &hosts, &state), nullptr);
    EXPECT_EQ(hosts, 0);
    EXPECT_EQ(state, False);
    EXPECT_EQ(XSetErrorHandler(nullptr), nullptr);
    // The attributes pointer is null, so the call has to return 0 without writing through it.
    EXPECT_EQ(XGetWindowAttributes(mainWindow->display, 0, nullptr), 0);
}

TEST_F(XlibTest, WithdrawingUnmaps)
{
    VekWindow *top = Create(".top", true);
    Vek_MapWindow(top);
    // Makes sure the window was mapped to begin with; otherwise the checks after withdrawing would
    // hold without any effect from the call.
    ASSERT_TRUE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(XWithdrawWindow(top->display, top->windowId, 0), 1);
    // The toolkit's flag and the PM window's own visibility must change together, so both are
    // checked.
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    EXPECT_FALSE(WinIsWindowVisible(Handle(top)));
}

// Errors are handed straight to the dispatcher, so a test picks the code and the serial itself.
// The two callbacks count their calls through the client data and differ only in what they return.
class ErrorHandlerTest : public VekTest {
protected:
    // Raises an error of the code for the request with the serial.
    int Raise(unsigned char code, unsigned long serial, XID resource = 0)
    {
        XErrorEvent error = {};
        error.display = mainWindow->display;
        error.serial = serial;
        error.error_code = code;
        // A fixed request code, so a handler can be made that asks for 42.
        error.request_code = 42;
        error.resourceid = resource;
        return VekErrorHandlerDispatch(mainWindow->display, &error);
    }

    // Returns 1, after which the dispatcher goes on to the next matching handler.
    static int Count(ClientData clientData, XErrorEvent *error)
    {
        ++*static_cast<int *>(clientData);
        return 1;
    }

    static int Take(ClientData clientData, XErrorEvent *error)
    {
        ++*static_cast<int *>(clientData);
        return 0;
    }
};

TEST_F(ErrorHandlerTest, NewestMatchingHandlerFirst)
{
    Display *display = mainWindow->display;
    int older = 0, newer = 0, other = 0;
    // A -1 matches anything in its place, so this handler fits every error raised while it is
    // open, whereas the next one wants BadAtom from request 42.
    Vek_ErrorHandler outer = Vek_CreateErrorHandler(display, -1, -1, -1, Take, &older);
    Vek_ErrorHandler inner = Vek_CreateErrorHandler(display, BadAtom, 42, -1, Count, &newer);
    Vek_ErrorHandler unrelated = Vek_CreateErrorHandler(display, BadValue, -1, -1, Take, &other);
    // Taken after the handlers are made, so the serial falls inside the range of all three.
    unsigned long serial = NextRequest(display);
    // The newest handler is skipped because it wants BadValue, the middle one counts and passes
    // the error on, and the oldest takes it.
    EXPECT_EQ(Raise(BadAtom, serial), 0);
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(older, 1);
    EXPECT_EQ(other, 0);
    // An error from before the handlers were opened matches none of them.
    EXPECT_EQ(Raise(BadAtom, serial - 1), 0);
    EXPECT_EQ(older, 1);
    Vek_DeleteErrorHandler(unrelated);
    Vek_DeleteErrorHandler(inner);
    Vek_DeleteErrorHandler(outer);
}

TEST_F(ErrorHandlerTest, ClosedHandlersCoverTheirRequestsAndGoInBatches)
{
    Display *display = mainWindow->display;
    Vek_ErrorHandler swallow = Vek_CreateErrorHandler(display, -1, -1, -1, nullptr, nullptr);
    // The serial the next request will get, noted beforehand so that it belongs to the XInternAtom
    // call below.
    unsigned long during = NextRequest(display);
    XInternAtom(display, "during", False);
    // Deleting only closes the handler's range of requests. An error for one of them can arrive
    // later, so the record has to stay for a while.
    Vek_DeleteErrorHandler(swallow);
    XInternAtom(display, "after", False);
    EXPECT_EQ(Raise(BadValue, during), 0);
    int count = 0;
    Vek_ErrorHandler open = Vek_CreateErrorHandler(display, -1, -1, -1, Take, &count);
    EXPECT_EQ(Raise(BadValue, NextRequest(display)), 0);
    EXPECT_EQ(count, 1);
    // Every tenth deletion on the display frees the closed handlers; open
    // ones stay.
    do {
        // The count of deletions goes back to 0 when a batch is freed, so the loop reaches that
        // point however many deletions came before.
        Vek_DeleteErrorHandler(Vek_CreateErrorHandler(display, -1, -1, -1, nullptr, nullptr));
    } while (mainWindow->vekDisplay->errorHandlerDeletes != 0);
    int listed = 0;
    for (VekErrorHandler *h = mainWindow->vekDisplay->errorHandlers; h != nullptr; h = h->next) {
        listed++;
        // The closed handlers, swallow among them, must be off the list, which leaves only the one
        // still open.
        EXPECT_EQ(h, open);
    }
    EXPECT_EQ(listed, 1);
    Vek_DeleteErrorHandler(open);
}
