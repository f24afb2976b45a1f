// Pointer tracking, pointer and keyboard grabs, the pointer query and the
// input focus on PM.  PM sends mouse messages only to the window under the
// pointer (or to the window that holds the capture) and tells no window
// that the pointer left it; the toolkit expects X: Enter and Leave events
// when the pointer crosses window edges, an implicit grab from a button
// press to the release of the last button, explicit grabs, and the cursor
// of the window the pointer is in.  Every pointer event the port makes
// passes through VekOS2PointerEvent, which finds the target window, sets
// and releases the PM capture and makes the crossing events; a timer polls
// the pointer every 250 ms while it was last over a toolkit window and can
// still move, so that leaving all of them is noticed.  The pointer moves
// only by a person's hand (a view shows the desktop) or by scripted input
// still to come; on a headless desktop whose input is done the poll stops,
// so that it never keeps the event loop waiting for what cannot happen, and
// a check before every wait starts it again when input comes.
//
// Invariants: the capture is released only while a window of ours holds
// it (another program's capture, or one that PM gave elsewhere, is left
// alone); windows that die are forgotten by VekOS2PointerDeadWindow.
#include "vekOS2Int.h"

#include "os2view.h"

#include <cstring>

namespace {

constexpr unsigned int allButtons =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
constexpr int pollMs = 250;

struct PointerState {
    bool captured;                 // the capture is set by this module
    HWND captureHandle;            // the PM window it was given to
    VekWindow *grabWindow;         // explicit pointer grab, or NULL
    VekWindow *keyboardGrabWindow; // kept only
    VekWindow *buttonGrabWindow;   // implicit grab of a button press, or NULL
    POINTL lastPosition;           // desktop coordinates
    HWND lastHandle;               // PM window under lastPosition
    VekWindow *pointerWindow;      // as far as crossing events have told
    Kel_TimerToken pollTimer;
    bool pollPending;
};

PointerState state;

// The state mask of a button (1 to 5), else 0.
unsigned int ButtonMask(unsigned int button)
{
    return button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0;
}

// The toolkit window of a PM window, when it is one.
VekWindow *WindowOfHandle(HWND handle)
{
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(handle);
    return drawable != nullptr && drawable->kind == VEK_OS2_WINDOW ? drawable->window : nullptr;
}

// The PM window of a toolkit window, or NULLHANDLE.
HWND HandleOf(const VekWindow *window)
{
    if (window == nullptr || window->windowId == None) {
        return NULLHANDLE;
    }
    return VekOS2DrawableOf(window->windowId)->handle;
}

// Gives the PM capture to a window of ours.
void Capture(HWND handle)
{
    state.captured = true;
    state.captureHandle = handle;
    vekOS2PM.lastPMResult = WinSetCapture(HWND_DESKTOP, handle);
}

// Gives the capture up, when the window it was given to still holds it.
void ReleaseCapture()
{
    state.captured = false;
    HWND holder = WinQueryCapture(HWND_DESKTOP);
    if (holder != NULLHANDLE && holder == state.captureHandle) {
        vekOS2PM.lastPMResult = WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    state.captureHandle = NULLHANDLE;
}

// Whether window lies inside the tree of the pointer grab (or there is no
// grab).
bool InsideGrab(VekWindow *window)
{
    return state.grabWindow == nullptr ||
           VekPositionInTree(window, state.grabWindow) == VEK_GRAB_INSIDE;
}

// Fills the fields that the crossing events made here share.
void InitCrossingEvent(XEvent *eventPtr, VekWindow *window, int rootX, int rootY)
{
    memset(eventPtr, 0, sizeof(XEvent));
    Display *display = window->display;
    eventPtr->xcrossing.serial = display->request++;
    eventPtr->xcrossing.send_event = False;
    eventPtr->xcrossing.display = display;
    eventPtr->xcrossing.root = RootWindow(display, window->screenNum);
    eventPtr->xcrossing.time = VekCurrentTime(window->vekDisplay);
    eventPtr->xcrossing.x_root = rootX;
    eventPtr->xcrossing.y_root = rootY;
    eventPtr->xcrossing.state = VekOS2GetModifierState(WM_MOUSEMOVE, 0, 0, 0);
    eventPtr->xcrossing.mode = NotifyNormal;
    eventPtr->xcrossing.focus = False;
}

void MouseTimerProc(ClientData clientData);

// Whether the pointer can still move: a view shows the desktop to a
// person, or scripted input is left to feed.
bool PointerMayMove()
{
    return HostViewKind() != HOSTVIEW_NONE || HostInputPending();
}

// Starts the poll while the pointer is over a toolkit window and can move.
void ArmPoll()
{
    if (state.pointerWindow != nullptr && !state.pollPending && PointerMayMove()) {
        state.pollPending = true;
        state.pollTimer = Kel_CreateTimerHandler(pollMs, MouseTimerProc, nullptr);
    }
}

// Before every wait of the event loop: input may have come since the poll
// stopped.
void PollSourceSetup(ClientData, int flags)
{
    if (flags & KEL_TIMER_EVENTS) {
        ArmPoll();
    }
}

void PollSourceCheck(ClientData, int) {}

// The pointer is now over window (NULL: over no toolkit window): crossing
// events from the window it was over, the cursor, and the poll.  Returns 1
// when it queued the crossing events of a move between windows.
int UpdateMouse(HWND handle, VekWindow *window, int rootX, int rootY)
{
    int result = 0;
    if (window != state.pointerWindow) {
        VekWindow *buttonGrab = state.buttonGrabWindow;
        XEvent event;
        if (buttonGrab != nullptr) {
            // During a button grab only the grab window hears of the pointer
            // leaving or entering its tree.
            const int inNew = VekPositionInTree(window, buttonGrab);
            const int inOld = VekPositionInTree(state.pointerWindow, buttonGrab);
            if (inNew != inOld && (inNew == VEK_GRAB_INSIDE || inOld == VEK_GRAB_INSIDE)) {
                InitCrossingEvent(&event, buttonGrab, rootX, rootY);
                event.type = inNew == VEK_GRAB_INSIDE ? EnterNotify : LeaveNotify;
                event.xcrossing.detail =
                    (inNew == VEK_GRAB_ANCESTOR || inOld == VEK_GRAB_ANCESTOR) ? NotifyAncestor
                                                                               : NotifyVirtual;
                VekChangeEventWindow(&event, buttonGrab);
                Vek_QueueWindowEvent(&event, KEL_QUEUE_TAIL);
            }
        } else {
            VekWindow *from = state.pointerWindow;
            if (from == nullptr || from->windowId == None) {
                from = window;
            }
            if (from != nullptr && from->windowId != None) {
                InitCrossingEvent(&event, from, rootX, rootY);
                VekInOutEvents(&event, state.pointerWindow, window, LeaveNotify, EnterNotify,
                               KEL_QUEUE_TAIL);
            }
            VekOS2UpdateCursor(InsideGrab(window) ? window : state.grabWindow);
            result = 1;
        }
        state.pointerWindow = window;
    }
    if (state.buttonGrabWindow != nullptr) {
        VekOS2UpdateCursor(state.buttonGrabWindow);
    } else if (!InsideGrab(window)) {
        VekOS2UpdateCursor(state.grabWindow);
    } else {
        VekOS2UpdateCursor(window);
    }
    state.lastHandle = handle;
    state.lastPosition.x = rootX;
    state.lastPosition.y = VekOS2FlipRow(vekOS2PM.cyScreen, rootY);
    ArmPoll();
    return result;
}

// Looks where the pointer is, so that leaving all toolkit windows is
// noticed; re-armed by UpdateMouse while the pointer is over one.
void MouseTimerProc(ClientData clientData)
{
    state.pollPending = false;
    POINTL position;
    WinQueryPointerPos(HWND_DESKTOP, &position);
    HWND handle = state.lastHandle;
    if (position.x != state.lastPosition.x || position.y != state.lastPosition.y) {
        POINTL point = position;
        handle = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
    }
    VekWindow *window = handle == state.lastHandle ? state.pointerWindow : WindowOfHandle(handle);
    UpdateMouse(handle, window, position.x, VekOS2FlipRow(vekOS2PM.cyScreen, position.y));
}

// Queues a pointer event for the window that gets it: the button grab's,
// else during a pointer grab the window under the pointer (or the grab
// window when there is none), else the window under the pointer.
void Deliver(XEvent *eventPtr, VekWindow *window)
{
    VekWindow *target = window;
    if (state.buttonGrabWindow != nullptr) {
        target = state.buttonGrabWindow;
    } else if (state.grabWindow != nullptr && window == nullptr) {
        target = state.grabWindow;
    }
    if (target != nullptr && target->windowId != eventPtr->xany.window) {
        VekChangeEventWindow(eventPtr, target);
    }
    Vek_QueueWindowEvent(eventPtr, KEL_QUEUE_TAIL);
}

}  // namespace

extern "C" {

// Forgets every pointer window and grab; the pointer is where PM says.
void VekOS2PointerInit(void)
{
    static bool sourceMade = false;
    if (!sourceMade) {
        sourceMade = true;
        Kel_CreateEventSource(PollSourceSetup, PollSourceCheck, nullptr);
    }
    if (state.pollPending) {
        Kel_DeleteTimerHandler(state.pollTimer);
    }
    state = PointerState{};
    vekOS2PM.lastPMResult = WinQueryPointerPos(HWND_DESKTOP, &state.lastPosition);
    POINTL point = state.lastPosition;
    state.lastHandle = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
}

// A MotionNotify, ButtonPress or ButtonRelease made from a PM message of
// window's PM window: decides its target, the capture, and the crossing
// events, and queues it.
void VekOS2PointerEvent(XEvent *eventPtr, VekWindow *window)
{
    const int rootX = eventPtr->xbutton.x_root;
    const int rootY = eventPtr->xbutton.y_root;
    HWND handle;
    if (state.captured) {
        // PM sends everything to the capture: the window under the pointer
        // is found from the event's position.
        POINTL point = {rootX, VekOS2FlipRow(vekOS2PM.cyScreen, rootY)};
        handle = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
        window = WindowOfHandle(handle);
    } else {
        handle = HandleOf(window);
    }
    switch (eventPtr->type) {
    case MotionNotify:
        if (UpdateMouse(handle, window, rootX, rootY)) {
            return;
        }
        break;
    case ButtonPress:
        if (state.buttonGrabWindow == nullptr) {
            if (state.grabWindow == nullptr) {
                state.buttonGrabWindow = window;
                Capture(handle);
            } else if ((eventPtr->xbutton.state & allButtons) == 0) {
                state.buttonGrabWindow = window != nullptr && InsideGrab(window)
                                             ? window
                                             : state.grabWindow;
                Capture(HandleOf(state.buttonGrabWindow));
            }
        }
        break;
    case ButtonRelease:
        if ((eventPtr->xbutton.state & allButtons) == ButtonMask(eventPtr->xbutton.button)) {
            if (state.grabWindow == nullptr) {
                ReleaseCapture();
            }
            VekWindow *buttonGrab = state.buttonGrabWindow;
            if (buttonGrab != nullptr) {
                if (buttonGrab->windowId != eventPtr->xany.window) {
                    VekChangeEventWindow(eventPtr, buttonGrab);
                }
                Vek_QueueWindowEvent(eventPtr, KEL_QUEUE_TAIL);
                state.pointerWindow = buttonGrab;
                state.buttonGrabWindow = nullptr;
                UpdateMouse(handle, window, rootX, rootY);
                return;
            }
        }
        break;
    default:
        break;
    }
    Deliver(eventPtr, window);
}

// A dying window is forgotten; the capture goes when no grab is left.
void VekOS2PointerDeadWindow(VekWindow *window)
{
    if (state.pointerWindow == window) {
        state.pointerWindow = nullptr;
    }
    if (state.grabWindow == window) {
        state.grabWindow = nullptr;
    }
    if (state.buttonGrabWindow == window) {
        state.buttonGrabWindow = nullptr;
    }
    if (state.keyboardGrabWindow == window) {
        state.keyboardGrabWindow = nullptr;
    }
    if (state.grabWindow == nullptr && state.buttonGrabWindow == nullptr && state.captured) {
        ReleaseCapture();
    }
}

// Whether a pointer grab (XGrabPointer) is in force.
int VekOS2PointerGrabbed(void)
{
    return state.grabWindow != nullptr;
}

// The window whose cursor the pointer shows: the button grab's, else during
// a pointer grab the pointer's window inside the grab or the grab window,
// else the pointer's window.
VekWindow *VekOS2CursorWindow(void)
{
    if (state.buttonGrabWindow != nullptr) {
        return state.buttonGrabWindow;
    }
    if (state.grabWindow != nullptr) {
        return state.pointerWindow != nullptr && InsideGrab(state.pointerWindow)
                   ? state.pointerWindow
                   : state.grabWindow;
    }
    return state.pointerWindow;
}

// The pointer grab: PM's capture goes to the window, which then gets every
// pointer event.  Never refused on this platform.
int XGrabPointer(Display *display, Window grabWindow, Bool ownerEvents, unsigned int eventMask,
                 int pointerMode, int keyboardMode, Window confineTo, Cursor cursor, Time time)
{
    display->request++;
    VekOS2Drawable *drawable = VekOS2DrawableOf(grabWindow);
    state.grabWindow = drawable != nullptr ? drawable->window : nullptr;
    state.buttonGrabWindow = nullptr;
    Capture(drawable != nullptr ? drawable->handle : NULLHANDLE);
    VekWindow *pointer = state.pointerWindow;
    VekOS2UpdateCursor(pointer != nullptr && InsideGrab(pointer) ? pointer : state.grabWindow);
    return GrabSuccess;
}

// Ends the pointer grab and gives the capture up.
void XUngrabPointer(Display *display, Time time)
{
    display->request++;
    state.grabWindow = nullptr;
    state.buttonGrabWindow = nullptr;
    ReleaseCapture();
    VekOS2UpdateCursor(state.pointerWindow);
}

// Keyboard grabs are only remembered: the toolkit core redirects key events
// itself.
int XGrabKeyboard(Display *display, Window grabWindow, Bool ownerEvents, int pointerMode,
                  int keyboardMode, Time time)
{
    display->request++;
    VekOS2Drawable *drawable = VekOS2DrawableOf(grabWindow);
    state.keyboardGrabWindow = drawable != nullptr ? drawable->window : nullptr;
    return GrabSuccess;
}

// Forgets the keyboard grab.
void XUngrabKeyboard(Display *display, Time time)
{
    display->request++;
    state.keyboardGrabWindow = nullptr;
}

// The pointer in root coordinates (y from the top of the screen).
void VekGetPointerCoords(VekWindow *window, int *xPtr, int *yPtr)
{
    POINTL position;
    WinQueryPointerPos(HWND_DESKTOP, &position);
    *xPtr = position.x;
    *yPtr = VekOS2FlipRow(vekOS2PM.cyScreen, position.y);
}

// The pointer's root position and the modifier and button state; the
// root, child and window coordinates are not set.
Bool XQueryPointer(Display *display, Window window, Window *rootReturn, Window *childReturn,
                   int *rootXReturn, int *rootYReturn, int *winXReturn, int *winYReturn,
                   unsigned int *maskReturn)
{
    display->request++;
    VekGetPointerCoords(nullptr, rootXReturn, rootYReturn);
    *maskReturn = VekOS2GetModifierState(WM_MOUSEMOVE, 0, 0, 0);
    return True;
}

// The toolkit window whose PM window (or frame) has the PM focus, or None.
void XGetInputFocus(Display *display, Window *focusReturn, int *revertToReturn)
{
    display->request++;
    *focusReturn = None;
    *revertToReturn = RevertToParent;
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(WinQueryFocus(HWND_DESKTOP));
    if (drawable != nullptr && drawable->window != nullptr) {
        *focusReturn = drawable->window->windowId;
    }
}

// Gives the PM focus to the window.
void XSetInputFocus(Display *display, Window focus, int revertTo, Time time)
{
    display->request++;
    VekOS2Drawable *drawable = VekOS2DrawableOf(focus);
    if (drawable != nullptr && drawable->handle != NULLHANDLE) {
        vekOS2PM.lastPMResult = WinSetFocus(HWND_DESKTOP, drawable->handle);
    }
}

}  // extern "C"
