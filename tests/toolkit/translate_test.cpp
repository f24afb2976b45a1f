// PM messages of toolkit windows as X events: pointer events with y
// flipped and the X button state, double clicks, keys with their characters
// and keysyms, the modifier state, painting, focus and close requests, and
// the flushing of events inside PM modal loops.
#include "vekTest.h"

#include <string>

// Scripted input, or PM messages aimed straight at a window, go in, and the X events the toolkit
// dispatches are read back from the fixture's log and compared field by field. SetUp leaves a
// top-level with one child on the screen and an empty log, so a test can count events exactly.
// Feed serves what it causes, while tests that send or post messages themselves call Serve before
// they read the log, except where the moment of dispatch is what they check. Key tests that use
// the script call FocusChild first, as typed keys go to the focus window.
class TranslateTest : public VekTest {
protected:
    // A mapped top-level whose client (200 x 100) lies at the top-left
    // corner of the screen (its frame's decorations off the screen), with a
    // mapped child of 50 x 30 at (10, 20): the child covers desktop x 10..59
    // and y 718..747 (PM rows; X rows 20..49 of the screen).
    void SetUp() override
    {
        // Comes first because it makes the interpreter and main window that Create needs and
        // starts the log.
        VekTest::SetUp();
        top = Create(".top", true);
        child = Create(".top.child");
        Vek_MoveResizeWindow(child, 10, 20, 50, 30);
        Vek_MapWindow(child);
        ShowTopLevel(top, 0, 0, 200, 100);
        // Creating, mapping and moving the windows logs events of its own, which would upset the
        // exact counts in the tests.
        log.Clear();
    }

    // Gives the child the keyboard focus and forgets the focus events.
    void FocusChild()
    {
        WinSetFocus(HWND_DESKTOP, Handle(child));
        Serve();
        log.Clear();
    }

    // The characters XLookupString finds in a key event.
    static std::string Chars(XEvent event)
    {
        // Room for the four characters a repeated key can give. XLookupString adds no NUL, so the
        // string is built from the count, and a key without characters yields an empty one.
        char buffer[8];
        int count = XLookupString(&event.xkey, buffer, sizeof(buffer), nullptr, nullptr);
        return std::string(buffer, count);
    }

    VekWindow *top = nullptr;
    VekWindow *child = nullptr;
};

// Screen row 0 is PM row 767, so a click at (15, 740) has root y 767 - 740 = 27. Less the child's
// origin (10, 20) that makes (5, 7) in the child. The same click is watched by a handler on the
// child and by the log.
TEST_F(TranslateTest, ClickGivesPressAndReleaseInWindowCoordinates)
{
    std::vector<int> handled;
    // The handler keeps the address of the local vector, which is gone before TearDown destroys
    // the window, so it must not run after this body.
    Vek_CreateEventHandler(
        child, ButtonPressMask | ButtonReleaseMask,
        [](ClientData clientData, XEvent *event) {
            static_cast<std::vector<int> *>(clientData)->push_back(event->xbutton.x);
        },
        &handled);
    Feed("click 15 740\n");
    EXPECT_EQ(handled, (std::vector<int>{5, 5}));
    VekEventDeadWindow(child);
    std::vector<XEvent> presses = log.Of(ButtonPress, child);
    std::vector<XEvent> releases = log.Of(ButtonRelease, child);
    ASSERT_EQ(presses.size(), 1u);
    ASSERT_EQ(releases.size(), 1u);
    const XButtonEvent &press = presses[0].xbutton;
    EXPECT_EQ(press.button, 1u);
    EXPECT_EQ(press.x, 5);
    EXPECT_EQ(press.y, 7);
    EXPECT_EQ(press.x_root, 15);
    EXPECT_EQ(press.y_root, 27);
    // X reports the state just before an event: the press does not have its own button in it yet,
    // the release below still has.
    EXPECT_EQ(press.state & Button1Mask, 0u);
    EXPECT_EQ(press.root, RootWindow(child->display, 0));
    EXPECT_EQ(press.subwindow, None);
    EXPECT_TRUE(press.same_screen);
    EXPECT_EQ(press.send_event, False);
    EXPECT_EQ(press.display, child->display);
    const XButtonEvent &release = releases[0].xbutton;
    EXPECT_EQ(release.button, 1u);
    EXPECT_EQ(release.state & Button1Mask, unsigned(Button1Mask));
    EXPECT_GE(release.time, press.time);
    // Times may be equal, as a scripted click can take no measurable time, but serials must grow
    // from event to event.
    EXPECT_GT(release.serial, press.serial);
}

TEST_F(TranslateTest, CornersOfAWindowAreItsFirstAndLastPels)
{
    // The child's top-left pel is desktop (10, 747), its bottom-right pel
    // desktop (59, 718).
    Feed("click 10 747\nclick 59 718\nclick 2 767 3\n");
    // Taken from all windows, since the third click, at x 2, lies left of the child and belongs to
    // the top-level.
    std::vector<XEvent> presses = log.Of(ButtonPress);
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].xbutton.window, child->windowId);
    EXPECT_EQ(presses[0].xbutton.x, 0);
    // 767 - 747 - 20 = 0 for the first row and 767 - 718 - 20 = 29 for the last. An error of one
    // in the flip would show as -1 or 30.
    EXPECT_EQ(presses[0].xbutton.y, 0);
    EXPECT_EQ(presses[1].xbutton.x, 49);
    EXPECT_EQ(presses[1].xbutton.y, 29);
    EXPECT_EQ(presses[2].xbutton.window, top->windowId);
    EXPECT_EQ(presses[2].xbutton.button, 3u);
    EXPECT_EQ(presses[2].xbutton.x, 2);
    EXPECT_EQ(presses[2].xbutton.y, 0);
    EXPECT_EQ(presses[2].xbutton.y_root, 0);
}

// PM reports the second press of a double click as a message of its own kind, yet X clients expect
// a plain ButtonPress, paired with a release.
TEST_F(TranslateTest, DoubleClickGivesMatchingPressesAndReleases)
{
    Feed("double-click 20 730 2\n");
    std::vector<int> types;
    // Walks the raw log rather than using Of for each type, because the order of presses and
    // releases among each other is the point.
    for (const XEvent &event : log.events) {
        if (event.type == ButtonPress || event.type == ButtonRelease) {
            types.push_back(event.type);
            EXPECT_EQ(event.xbutton.button, 2u);
        }
    }
    EXPECT_EQ(types, (std::vector<int>{ButtonPress, ButtonRelease, ButtonPress, ButtonRelease}));
    std::vector<XEvent> presses = log.Of(ButtonPress);
    ASSERT_EQ(presses.size(), 2u);
    // The first release must have cleared the button from the state before the second press is
    // reported.
    EXPECT_EQ(presses[1].xbutton.state & Button2Mask, 0u);
}

TEST_F(TranslateTest, MotionIsReportedAndCollapsed)
{
    Feed("move 12 745\nmove 13 744\nmove 14 743\n");
    std::vector<XEvent> motions = log.Of(MotionNotify, child);
    ASSERT_FALSE(motions.empty());
    // How many moves are merged is left open; only the final position is fixed: 14 - 10 = 4 and
    // 767 - 743 - 20 = 4.
    EXPECT_LE(motions.size(), 3u);
    const XMotionEvent &last = motions.back().xmotion;
    EXPECT_EQ(last.x, 4);
    EXPECT_EQ(last.y, 4);
    EXPECT_EQ(last.is_hint, NotifyNormal);
}

TEST_F(TranslateTest, TypedCharactersAndTheirKeysyms)
{
    FocusChild();
    Feed("type a!\n");
    std::vector<XEvent> presses = log.Of(KeyPress, child);
    // One press for each character: typing "!" logs no separate Shift press, unlike the "key
    // shift+tab" of a later test.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(Chars(presses[0]), "a");
    EXPECT_EQ(presses[0].xkey.keycode, unsigned('a'));
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[0].xkey.keycode, 0), KeySym('a'));
    // Sets key events apart from the button press above, whose send_event is False.
    EXPECT_EQ(presses[0].xkey.send_event, -1);
    EXPECT_EQ(Chars(presses[1]), "!");
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[1].xkey.keycode, 0), KeySym('!'));
    std::vector<XEvent> releases = log.Of(KeyRelease, child);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(XKeycodeToKeysym(child->display, releases[0].xkey.keycode, 0), KeySym('a'));
}

// Virtual key codes and character codes overlap in number, so a keycode must also tell which kind
// it is. Character keys use the plain code, virtual keys the one VEK_OS2_VK_KEYCODE makes.
TEST_F(TranslateTest, FunctionKeysNeverCollideWithCharacters)
{
    FocusChild();
    // VK_F1 is 32 and VK_F2 33, the codes of a blank and "!".
    Feed("key f1\nkey f2\nkey f10\nkey space\n");
    std::vector<XEvent> presses = log.Of(KeyPress, child);
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[0].xkey.keycode, 0), KeySym(XK_F1));
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[1].xkey.keycode, 0), KeySym(XK_F2));
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[2].xkey.keycode, 0), KeySym(XK_F10));
    EXPECT_EQ(Chars(presses[0]), "");
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[3].xkey.keycode, 0), KeySym(XK_space));
    EXPECT_EQ(Chars(presses[3]), " ");
}

TEST_F(TranslateTest, ModifiersAndSpecialKeys)
{
    FocusChild();
    Feed("key shift+tab\nkey ctrl+c\nkey enter\nkey left\n");
    // In order: Shift, Tab, Ctrl, c, Enter, Left. The indices below rely on this.
    std::vector<XEvent> presses = log.Of(KeyPress, child);
    // Shift and Ctrl are keys of their own.
    ASSERT_EQ(presses.size(), 6u);
    const XKeyEvent &shift = presses[0].xkey;
    EXPECT_EQ(XKeycodeToKeysym(child->display, shift.keycode, 0), KeySym(XK_Shift_L));
    // The press of a modifier carries the state before it, so Shift shows up only from the Tab
    // press on.
    EXPECT_EQ(shift.state & ShiftMask, 0u);
    const XKeyEvent &tab = presses[1].xkey;
    EXPECT_EQ(tab.keycode, VEK_OS2_VK_KEYCODE(VK_TAB));
    EXPECT_EQ(tab.state & ShiftMask, unsigned(ShiftMask));
    const XKeyEvent &c = presses[3].xkey;
    EXPECT_EQ(c.keycode, unsigned('c'));
    EXPECT_EQ(c.state & ControlMask, unsigned(ControlMask));
    // Ctrl+C gives the keycode of "c" and ControlMask, but no text, not even a control character.
    EXPECT_EQ(Chars(presses[3]), "");
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[4].xkey.keycode, 0), KeySym(XK_Return));
    EXPECT_EQ(XKeycodeToKeysym(child->display, presses[5].xkey.keycode, 0), KeySym(XK_Left));
    EXPECT_EQ(Chars(presses[5]), "");
    // The release of Shift has it in its state.
    std::vector<XEvent> releases = log.Of(KeyRelease, child);
    // Starts false so that a Shift release missing from the log fails the test too.
    bool shiftReleaseHasShift = false;
    for (const XEvent &event : releases) {
        if (event.xkey.keycode == VEK_OS2_VK_KEYCODE(VK_SHIFT)) {
            shiftReleaseHasShift = (event.xkey.state & ShiftMask) != 0;
        }
    }
    EXPECT_TRUE(shiftReleaseHasShift);
}

TEST_F(TranslateTest, CapsLockPressCarriesTheStateBeforeIt)
{
    FocusChild();
    // The first press turns the lock on and reports it off, the second turns it off and reports it
    // on, and the "x" then finds it off. The pair also leaves the lock as it was.
    Feed("key capslock\nkey capslock\ntype x\n");
    std::vector<XEvent> presses = log.Of(KeyPress, child);
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].xkey.state & LockMask, 0u);
    EXPECT_EQ(presses[1].xkey.state & LockMask, unsigned(LockMask));
    EXPECT_EQ(presses[2].xkey.state & LockMask, 0u);
}

TEST_F(TranslateTest, RepeatedCharactersUpToFour)
{
    struct Case {
        int repeat;
        std::string chars;
    } cases[] = {{1, "q"}, {3, "qqq"}, {9, "qqqq"}};
    for (const Case &c : cases) {
        log.Clear();
        // The repeat count travels in the first parameter, and without KC_KEYUP the message is a
        // press. However large the count, one KeyPress results, with at most four characters: 9
        // gives "qqqq". Sent directly to the window, it needs no focus.
        WinSendMsg(Handle(child), WM_CHAR, MPFROMSH2CH(KC_CHAR, c.repeat, 0), MPFROM2SHORT('q', 0));
        Serve();
        std::vector<XEvent> presses = log.Of(KeyPress, child);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(Chars(presses[0]), c.chars);
    }
}

TEST_F(TranslateTest, PaintingBecomesExposeWithYFlipped)
{
    RECTL area = {5, 3, 25, 13}; // PM: x 5..24, y 3..12 of 30 rows
    WinInvalidateRect(Handle(child), &area, FALSE);
    Serve();
    std::vector<XEvent> exposes = log.Of(Expose, child);
    ASSERT_EQ(exposes.size(), 1u);
    const XExposeEvent &expose = exposes[0].xexpose;
    EXPECT_EQ(expose.x, 5);
    // The top edge of a RECTL is exclusive, so the highest painted PM row is 12, which is X row 30
    // - 13 = 17. Width and height are the plain differences, 25 - 5 and 13 - 3.
    EXPECT_EQ(expose.y, 30 - 13);
    EXPECT_EQ(expose.width, 20);
    EXPECT_EQ(expose.height, 10);
    EXPECT_EQ(expose.count, 0);
    RECTL update;
    // The update region must be used up by the translation, or PM would go on asking for the same
    // paint.
    EXPECT_FALSE(WinQueryUpdateRect(Handle(child), &update));
}

TEST_F(TranslateTest, FocusAndCloseRequests)
{
    WinSetFocus(HWND_DESKTOP, Handle(child));
    Serve();
    WinSetFocus(HWND_DESKTOP, Handle(top));
    Serve();
    std::vector<XEvent> in = log.Of(FocusIn, child);
    std::vector<XEvent> out = log.Of(FocusOut, child);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(in[0].xfocus.mode, NotifyNormal);
    EXPECT_EQ(in[0].xfocus.detail, NotifyAncestor);
    // The platform's FocusIn of the top-level; the toolkit's own focus
    // events follow it, marked as such.
    int platformFocusIns = 0;
    for (const XEvent &event : log.Of(FocusIn, top)) {
        // Adds 1 for each event without the toolkit's tag.
        platformFocusIns += event.xfocus.send_event != VEK_FOCUS_EVENT_TAG;
    }
    EXPECT_EQ(platformFocusIns, 1);

    // The close request; without a protocol handler it destroys the window.
    Window topId = top->windowId;
    // The id and both atoms are fetched while the top-level exists; serving the close request
    // destroys it.
    Atom protocols = Vek_InternAtom(top, "WM_PROTOCOLS");
    Atom deleteWindow = Vek_InternAtom(top, "WM_DELETE_WINDOW");
    WinPostMsg(Handle(top), WM_CLOSE, nullptr, nullptr);
    Serve();
    std::vector<XEvent> messages;
    for (const XEvent &event : log.Of(ClientMessage)) {
        // Compares with the saved id, because Of with a window would read the destroyed VekWindow.
        if (event.xany.window == topId) {
            messages.push_back(event);
        }
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].xclient.message_type, protocols);
    EXPECT_EQ(messages[0].xclient.format, 32);
    EXPECT_EQ(Atom(messages[0].xclient.data.l[0]), deleteWindow);
    EXPECT_EQ(Vek_NameToWindow(interp, ".top", mainWindow), nullptr);
}

TEST_F(TranslateTest, ClipboardLossIsASelectionClear)
{
    // PM sends this to the clipboard's owner when the contents are replaced; sending it by hand
    // spares the test a real change of owner.
    WinSendMsg(Handle(child), WM_DESTROYCLIPBOARD, nullptr, nullptr);
    Serve();
    std::vector<XEvent> clears = log.Of(SelectionClear, child);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].xselectionclear.selection, Vek_InternAtom(child, "CLIPBOARD"));
}

TEST_F(TranslateTest, ModalLoopsServeEventsBeforeTheMessageReturns)
{
    VekOS2EnterModalLoop();
    WinInvalidateRect(Handle(child), nullptr, FALSE);
    // WinUpdateWindow paints at once, by a sent message. Inside a modal loop the Expose must be in
    // the log when it returns, with no call of Serve.
    WinUpdateWindow(Handle(child));
    EXPECT_EQ(log.Of(Expose, child).size(), 1u);
    VekOS2LeaveModalLoop();
    WinInvalidateRect(Handle(child), nullptr, FALSE);
    WinUpdateWindow(Handle(child));
    // The log is not cleared, so still 1 means the second Expose is waiting in the queue; Serve
    // then brings the count to 2.
    EXPECT_EQ(log.Of(Expose, child).size(), 1u);
    Serve();
    EXPECT_EQ(log.Of(Expose, child).size(), 2u);
}

// F1, F10 and the space bar are no accelerators of a toolkit window (PM
// would make them help, the menu and the system menu).
TEST_F(TranslateTest, AcceleratorKeysStayWithTheToolkit)
{
    struct Case {
        USHORT flags;
        USHORT character;
        USHORT vk;
    } cases[] = {
        {KC_VIRTUALKEY, 0, VK_F1},
        {KC_VIRTUALKEY, 0, VK_F10},
        {KC_VIRTUALKEY | KC_CHAR, ' ', VK_SPACE},
        {KC_CHAR, ' ', 0},
    };
    for (const Case &c : cases) {
        QMSG queued = {};
        queued.hwnd = Handle(child);
        queued.msg = WM_CHAR;
        queued.mp1 = MPFROMSH2CH(c.flags, 1, 0);
        queued.mp2 = MPFROM2SHORT(c.character, c.vk);
        // The first parameter points to the queued key message. A null result is FALSE, "not an
        // accelerator", and PM goes on to deliver the key as WM_CHAR.
        EXPECT_EQ(VekOS2ChildProc(Handle(child), WM_TRANSLATEACCEL, &queued, nullptr), nullptr)
            << c.vk << " " << c.character;
    }
}

TEST_F(TranslateTest, MessagesOfDetachedWindowsAreIgnored)
{
    VekOS2Drawable *drawable = VekOS2DrawableOf(child->windowId);
    VekWindow *owner = drawable->window;
    drawable->window = nullptr;
    WinSendMsg(Handle(child), WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('q', 0));
    // Put back before Serve, so that an event queued by mistake would still be dispatched and
    // logged, and TearDown finds the window whole.
    drawable->window = owner;
    Serve();
    EXPECT_TRUE(log.Of(KeyPress).empty());
}
