// Event translation: PM messages of toolkit windows become X events queued
// for the toolkit (y flipped, X button and modifier state), and while PM
// runs a modal loop of its own the toolkit's events keep being served.
#include "vekOS2Int.h"

#include <algorithm>

namespace {

int modalLoopCount = 0; // PM modal loops (native dialogs) running

bool KeyDown(LONG vk)
{
    return (WinGetKeyState(HWND_DESKTOP, vk) & 0x8000) != 0;
}

bool KeyToggled(LONG vk)
{
    return (WinGetKeyState(HWND_DESKTOP, vk) & 0x0001) != 0;
}

// A lock key's bit: on the lock key's own press the state before it (the
// toggle has already flipped), else the toggle as it is.
bool LockOn(bool keyMessage, USHORT flags, USHORT vk, bool previous, LONG lockKey)
{
    if (keyMessage && vk == lockKey && !(flags & KC_KEYUP)) {
        return !previous && !KeyToggled(lockKey);
    }
    return KeyToggled(lockKey);
}

// The button bit for the state before a button message: its own button is
// not down before a press and is down before a release.
bool ButtonDown(ULONG msg, ULONG downMsg, ULONG upMsg, LONG vk)
{
    if (msg == upMsg) {
        return true;
    }
    if (msg == downMsg) {
        return false;
    }
    return KeyDown(vk);
}

// Fills the fields of a pointer or key event from the message being handled.
void FillInputFields(XEvent *event, VekWindow *window, HWND hwnd, LONG height, ULONG msg,
                     USHORT flags, MPARAM mp1, MPARAM mp2)
{
    XKeyEvent *key = &event->xkey;
    key->state = VekOS2GetModifierState(msg, flags, mp1, mp2);
    key->time = WinQueryMsgTime(vekOS2PM.anchorBlock);
    POINTL desktop;
    WinQueryMsgPos(vekOS2PM.anchorBlock, &desktop);
    POINTL local = desktop;
    WinMapWindowPoints(HWND_DESKTOP, hwnd, &local, 1);
    key->root = RootWindow(window->display, window->screenNum);
    key->subwindow = None;
    key->x = local.x;
    key->y = VekOS2FlipRow(height, local.y);
    key->x_root = desktop.x;
    key->y_root = VekOS2FlipRow(vekOS2PM.cyScreen, desktop.y);
    key->same_screen = True;
}

// A WM_CHAR as a key event: keycode, the typed characters and the mark of
// the port's key events.
void FillKeyEvent(XEvent *event, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    int repeat = CHAR3FROMMP(mp1);
    USHORT character = SHORT1FROMMP(mp2);
    USHORT vk = SHORT2FROMMP(mp2);
    auto *key = reinterpret_cast<VekOS2KeyEvent *>(event);
    key->key.type = (flags & KC_KEYUP) ? KeyRelease : KeyPress;
    if (flags & KC_VIRTUALKEY) {
        if (vk == VK_BACKTAB && (flags & KC_SHIFT)) {
            vk = VK_TAB;
        }
        key->key.keycode = VEK_OS2_VK_KEYCODE(vk);
    } else {
        key->key.keycode = character & 0xFF;
    }
    if (flags & KC_CHAR) {
        key->nchars = std::min(repeat, 4);
        for (int i = 0; i < key->nchars; i++) {
            key->trans_chars[i] = static_cast<char>(character & 0xFF);
        }
    } else {
        key->nchars = 0;
        key->trans_chars[0] = '\0';
    }
    key->key.send_event = VEK_OS2_KEY_EVENT;
}

// Builds the X event of a message for window and queues it; false when the
// message makes none.
bool MakeEvent(VekWindow *window, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Display *display = window->display;
    XEvent event = {};
    event.xany.serial = display->request++;
    event.xany.send_event = False;
    event.xany.display = display;
    event.xany.window = window->windowId;
    LONG height = VekOS2WindowHeight(VekOS2DrawableOf(window->windowId));

    switch (msg) {
    case WM_SETFOCUS:
        event.type = SHORT1FROMMP(mp2) == 1 ? FocusIn : FocusOut;
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyAncestor;
        break;
    case WM_PAINT: {
        RECTL rect = {0, 0, 0, 0};
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
        WinEndPaint(hps);
        event.type = Expose;
        event.xexpose.x = rect.xLeft;
        event.xexpose.y = height - rect.yTop;
        event.xexpose.width = rect.xRight - rect.xLeft;
        event.xexpose.height = rect.yTop - rect.yBottom;
        event.xexpose.count = 0;
        break;
    }
    case WM_CLOSE:
        event.type = ClientMessage;
        event.xclient.message_type = Vek_InternAtom(window, "WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(Vek_InternAtom(window, "WM_DELETE_WINDOW"));
        break;
    case WM_DESTROYCLIPBOARD:
        event.type = SelectionClear;
        event.xselectionclear.selection = Vek_InternAtom(window, "CLIPBOARD");
        event.xselectionclear.time = WinGetCurrentTime(vekOS2PM.anchorBlock);
        break;
    case WM_MOUSEMOVE:
        FillInputFields(&event, window, hwnd, height, msg, SHORT2FROMMP(mp2), mp1, mp2);
        event.type = MotionNotify;
        event.xmotion.is_hint = NotifyNormal;
        break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP: {
        FillInputFields(&event, window, hwnd, height, msg, SHORT2FROMMP(mp2), mp1, mp2);
        bool down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN;
        event.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.button = (msg - WM_BUTTON1DOWN) / 3 + 1;
        break;
    }
    case WM_CHAR:
        FillInputFields(&event, window, hwnd, height, msg, SHORT1FROMMP(mp1), mp1, mp2);
        FillKeyEvent(&event, mp1, mp2);
        break;
    default:
        return false;
    }
    if (event.type == MotionNotify || event.type == ButtonPress || event.type == ButtonRelease) {
        VekOS2PointerEvent(&event, window);
    } else {
        Vek_QueueWindowEvent(&event, KEL_QUEUE_TAIL);
    }
    return true;
}

}  // namespace

extern "C" {

// Turns a message of a toolkit window (or of a top-level's frame) into an X
// event of the toolkit window, then, inside a PM modal loop, serves the
// toolkit's window events and idle work.  A message for a window without
// drawable, toolkit window or window id (or whose PM window is gone) is
// ignored.
void VekOS2TranslateEvent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto *drawable = static_cast<VekOS2Drawable *>(WinQueryWindowPtr(hwnd, 0));
    if (drawable == nullptr || drawable->window == nullptr ||
        drawable->window->windowId == None) {
        return;
    }
    VekWindow *window = drawable->window;
    HWND client = VekOS2DrawableOf(window->windowId)->handle;
    if (client == NULLHANDLE) {
        return;
    }
    MakeEvent(window, client, msg, mp1, mp2);
    if (modalLoopCount > 0) {
        KelOS2FlushEvents();
    }
}

// The X modifier and button state before the message, from the message's
// keyboard flags and the key states PM reports.
unsigned int VekOS2GetModifierState(ULONG msg, USHORT flags, MPARAM mp1, MPARAM mp2)
{
    const bool keyMessage = msg == WM_CHAR && (flags & (KC_CHAR | KC_VIRTUALKEY)) != 0;
    const bool previous = keyMessage && (flags & KC_PREVDOWN) != 0;
    const USHORT vk = keyMessage ? SHORT2FROMMP(mp2) : 0;
    unsigned int state = 0;

    auto modifier = [&](USHORT modifierKey, USHORT flag, unsigned int mask) {
        bool on = (keyMessage && vk == modifierKey) ? previous : (flags & flag) != 0;
        if (on) {
            state |= mask;
        }
    };
    modifier(VK_SHIFT, KC_SHIFT, ShiftMask);
    modifier(VK_CTRL, KC_CTRL, ControlMask);
    modifier(VK_ALT, KC_ALT, Mod4Mask);
    if ((keyMessage && vk == VK_F10) ? previous : KeyDown(VK_F10)) {
        state |= Mod2Mask;
    }
    if (LockOn(keyMessage, flags, vk, previous, VK_CAPSLOCK)) {
        state |= LockMask;
    }
    if (LockOn(keyMessage, flags, vk, previous, VK_NUMLOCK)) {
        state |= Mod1Mask;
    }
    if (LockOn(keyMessage, flags, vk, previous, VK_SCRLLOCK)) {
        state |= Mod3Mask;
    }
    if (ButtonDown(msg, WM_BUTTON1DOWN, WM_BUTTON1UP, VK_BUTTON1)) {
        state |= Button1Mask;
    }
    if (ButtonDown(msg, WM_BUTTON2DOWN, WM_BUTTON2UP, VK_BUTTON2)) {
        state |= Button2Mask;
    }
    if (ButtonDown(msg, WM_BUTTON3DOWN, WM_BUTTON3UP, VK_BUTTON3)) {
        state |= Button3Mask;
    }
    return state;
}

void VekOS2EnterModalLoop(void)
{
    modalLoopCount++;
}

void VekOS2LeaveModalLoop(void)
{
    modalLoopCount--;
}

}  // extern "C"
