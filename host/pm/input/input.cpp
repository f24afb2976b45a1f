/*
 * input.cpp -- the desktop's input queue, key state and pointer position:
 * feeding input, turning it into messages, WinGetKeyState,
 * WinQueryPointerPos and WinSetPointerPos.
 */
#include "pm/input/input.h"

#include "pm/message/clock.h"
#include "pm/input/focus.h"
#include "pm/position/geometry.h"
#include "pm/message/queue.h"
#include "pm/window/state.h"
#include "pm/desktop/sysvalue.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>

namespace pm {

namespace {

/* One piece of fed input. */
struct Raw {
    enum class Kind { Move, Button, Key } kind;
    POINTL pos;         /* pointer position at the time */
    ULONG time;
    USHORT kc;          /* KC_SHIFT, KC_CTRL, KC_ALT (mouse), all flags (keys) */

    Raw(Kind k, POINTL p, ULONG t, USHORT flags) : kind(k), pos(p), time(t), kc(flags) {}

    int button = 0;
    bool down = false;  /* button or key pressed (not released) */
    KeyStroke key;      /* keys: as they will be reported */
};

// The last button press taken from the queue. wasDouble keeps a third quick press from counting as
// another double click.
struct DoubleClick {
    int button = 0;
    ULONG time = 0;
    POINTL pos{};
    HWND hwnd = 0;
    bool wasDouble = false;
};

// physState moves on when input is fed, msgState only when that input leaves the queue, so a
// window procedure sees the keys as they were for its message even if more input is waiting.
struct InputState {
    std::deque<Raw> queue;
    POINTL pointer{0, 0};
    std::set<uint32_t> physDown;        /* keys held now, by key identity */
    USHORT physState[256] = {};         /* 0x8000 down, 0x0001 toggled: as fed */
    USHORT msgState[256] = {};          /* the same, as of the last message taken */
    uint32_t lastPressed = 0;           /* for KC_LONEKEY */
    DoubleClick click;
};

InputState &state() { return persistent<InputState>(); }

ULONG stamp(ULONG time)
{
    return time ? time : static_cast<ULONG>(nowMs());
}

// The added bits keep the three kinds of identity apart: scan code 0x1E gives 0x11E and character
// 0x1E gives 0x1001E, so neither matches virtual key 0x1E.
uint32_t keyIdentity(const KeyStroke &k)
{
    if (k.vk)
        return k.vk;
    if (k.scan)
        return 0x100u | k.scan;
    return 0x10000u | k.ch;
}

bool physDown(USHORT vk)
{
    return (state().physState[vk] & 0x8000) != 0;
}

USHORT modifierFlags()
{
    USHORT fl = 0;
    if (physDown(VK_SHIFT))
        fl |= KC_SHIFT;
    if (physDown(VK_CTRL))
        fl |= KC_CTRL;
    if (physDown(VK_ALT))
        fl |= KC_ALT;
    return fl;
}

/* Press or release of vk in a key-state table: toggles flip on each press. */
void applyKey(USHORT *table, USHORT vk, bool down, bool repeat)
{
    if (vk == 0 || vk > 255)
        return;
    if (down) {
        // Auto-repeat must not flip the toggle, or holding a lock key down would switch it on and
        // off.
        if (!repeat)
            table[vk] ^= 0x0001;
        table[vk] |= 0x8000;
    } else {
        table[vk] &= ~0x8000;
    }
}

/* The window that mouse input at p goes to, or 0 when it is dropped. */
HWND mouseTarget(POINTL p)
{
    // Capture comes before the hit test and the disabled check, so the capturing window gets the
    // mouse wherever the pointer is.
    if (HWND cap = captureWindow())
        return cap;
    POINTL q = p;
    HWND h = WinWindowFromPoint(HWND_DESKTOP, &q, TRUE);
    // A disabled ancestor blocks the input too; it is dropped, not passed to a window further up.
    for (Window *w = findWindow(h); w; w = w->parent)
        if (w->style & WS_DISABLED)
            return 0;
    return h;
}

ULONG buttonMsg(int button, bool down, bool dbl)
{
    ULONG base = button == 1 ? WM_BUTTON1DOWN : button == 2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
    // The messages of a button follow each other as down, up, double click: base, base + 1, base +
    // 2.
    return down ? (dbl ? base + 2 : base) : base + 1;
}

bool isDoubleClick(const Raw &r, HWND target)
{
    const DoubleClick &c = state().click;
    // The unsigned difference stays right when the millisecond clock wraps round between the two
    // presses.
    return !c.wasDouble && c.button == r.button && c.hwnd == target &&
           r.time - c.time <= ULONG(sysValue(SV_DBLCLKTIME)) &&
           std::abs(r.pos.x - c.pos.x) <= sysValue(SV_CXDBLCLK) &&
           std::abs(r.pos.y - c.pos.y) <= sysValue(SV_CYDBLCLK);
}

SHORT clampShort(LONG v)
{
    // Mouse messages carry 16-bit coordinates: 40000 becomes 32767 here, where a plain cast would
    // give -25536.
    return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767));
}

/* The message the first piece of input makes; false when it is dropped. */
bool messageOf(const Raw &r, QMSG *out, bool *dbl)
{
    *out = QMSG{};
    out->time = r.time;
    out->ptl = r.pos;
    *dbl = false;
    if (r.kind == Raw::Kind::Key) {
        // Without a focus window the keys go to the active window; with neither, the stroke is
        // dropped.
        out->hwnd = focusWindow() ? focusWindow() : activeWindow();
        out->msg = WM_CHAR;
        out->mp1 = MPFROMSH2CH(r.kc, r.key.repeat, r.key.scan);
        out->mp2 = MPFROM2SHORT(r.key.ch, r.key.vk);
        return out->hwnd != 0 && findWindow(out->hwnd);
    }
    // The target is looked up when the input is taken, not when it was fed, so capture or window
    // changes made by earlier messages count.
    out->hwnd = mouseTarget(r.pos);
    Window *w = findWindow(out->hwnd);
    if (!w)
        return false;
    POINTL o = originOf(w);
    out->mp1 = MPFROM2SHORT(clampShort(r.pos.x - o.x), clampShort(r.pos.y - o.y));
    out->mp2 = MPFROM2SHORT(HT_NORMAL, r.kc);
    if (r.kind == Raw::Kind::Move) {
        out->msg = WM_MOUSEMOVE;
    } else {
        *dbl = r.down && isDoubleClick(r, out->hwnd);
        out->msg = buttonMsg(r.button, r.down, *dbl);
    }
    return true;
}

/* Effects of taking a piece of input out of the queue. */
void consumed(const Raw &r, const QMSG &m, bool dbl)
{
    InputState &s = state();
    if (r.kind == Raw::Kind::Key) {
        applyKey(s.msgState, r.key.vk, !r.key.up, (r.kc & KC_PREVDOWN) != 0);
        // feedKey reports Shift+Tab as VK_BACKTAB, so the entry of Tab itself has to follow here.
        if (r.key.vk == VK_BACKTAB)
            applyKey(s.msgState, VK_TAB, !r.key.up, (r.kc & KC_PREVDOWN) != 0);
    } else if (r.kind == Raw::Kind::Button) {
        applyKey(s.msgState, USHORT(VK_BUTTON1 + r.button - 1), r.down, false);
        // Only presses are remembered; the release between two clicks must not disturb the
        // comparison.
        if (r.down)
            s.click = {r.button, r.time, r.pos, m.hwnd, dbl};
    }
}

} // namespace

POINTL pointerPosition()
{
    return state().pointer;
}

void feedPointer(POINTL p, ULONG time)
{
    InputState &s = state();
    SIZEL screen = {desktopWindow().cx, desktopWindow().cy};
    p.x = std::clamp<LONG>(p.x, 0, screen.cx - 1);
    p.y = std::clamp<LONG>(p.y, 0, screen.cy - 1);
    s.pointer = p;
    // Successive moves merge into the newest one. A move after a button or key gets its own entry,
    // which keeps the order of events.
    if (!s.queue.empty() && s.queue.back().kind == Raw::Kind::Move) {
        s.queue.back().pos = p;
        s.queue.back().time = stamp(time);
        s.queue.back().kc = modifierFlags();
        return;
    }
    s.queue.push_back(Raw(Raw::Kind::Move, p, stamp(time), modifierFlags()));
}

void feedButton(int button, bool down, ULONG time)
{
    if (button < 1 || button > 3)
        return;
    InputState &s = state();
    applyKey(s.physState, USHORT(VK_BUTTON1 + button - 1), down, false);
    Raw r(Raw::Kind::Button, s.pointer, stamp(time), modifierFlags());
    r.button = button;
    r.down = down;
    s.queue.push_back(r);
}

void feedKey(const KeyStroke &k, ULONG time)
{
    InputState &s = state();
    uint32_t id = keyIdentity(k);
    bool wasDown = s.physDown.count(id) != 0;
    // True when no other key went down since this one: Alt pressed and released is lone, Alt, F,
    // then Alt released is not. A repeat leaves lastPressed alone.
    bool lone = k.up && s.lastPressed == id;
    if (k.up) {
        s.physDown.erase(id);
    } else {
        s.physDown.insert(id);
        if (!wasDown)
            s.lastPressed = id;
    }
    // This must precede modifierFlags below, so that pressing Shift already carries KC_SHIFT and
    // releasing it no longer does.
    applyKey(s.physState, k.vk, !k.up, wasDown && !k.up);

    Raw r(Raw::Kind::Key, s.pointer, stamp(time), 0);
    r.down = !k.up;
    r.key = k;
    if (r.key.repeat == 0)
        r.key.repeat = 1;
    USHORT fl = modifierFlags();
    if (k.vk)
        fl |= KC_VIRTUALKEY;
    if (k.scan)
        fl |= KC_SCANCODE;
    if (k.up)
        fl |= KC_KEYUP | KC_PREVDOWN;
    else if (wasDown)
        fl |= KC_PREVDOWN;
    if (lone)
        fl |= KC_LONEKEY;
    if (k.ch && !(fl & (KC_CTRL | KC_ALT)))
        fl |= KC_CHAR;
    // Only the queued copy is renamed; physDown and physState keep Tab, so its release still
    // matches.
    if (k.vk == VK_TAB && (fl & KC_SHIFT))
        r.key.vk = VK_BACKTAB;
    r.kc = fl;
    s.queue.push_back(r);
}

// Looks only at the front entry that yields a message: if the filter refuses it, later input waits
// too, so input is never taken out of order.
bool takeInput(Queue &, const MsgFilter &f, bool remove, QMSG *out)
{
    InputState &s = state();
    while (!s.queue.empty()) {
        Raw r = s.queue.front();
        bool dbl;
        if (!messageOf(r, out, &dbl)) {
            // Undeliverable input is removed even on a peek, but its key and button changes still
            // reach msgState.
            s.queue.pop_front();
            if (r.kind == Raw::Kind::Button || r.kind == Raw::Kind::Key)
                consumed(r, *out, false);
            continue;
        }
        if (!f.accepts(out->hwnd, out->msg))
            return false;
        // A peek leaves the entry and msgState alone; the next call builds the message afresh.
        if (!remove)
            return true;
        s.queue.pop_front();
        consumed(r, *out, dbl);
        if (out->msg == WM_CHAR && !(r.kc & KC_KEYUP)) {
            /* The focus window may turn the stroke into a command. */
            QMSG m = *out;
            // The entry is already off the queue and r is a copy, so a procedure that takes input
            // itself does no harm here.
            if (sendMsg(m.hwnd, WM_TRANSLATEACCEL, &m))
                *out = m;
        }
        return true;
    }
    return false;
}

} // namespace pm

extern "C" LONG WinGetKeyState(HWND, LONG vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    return pm::state().msgState[vk];
}

extern "C" LONG WinGetPhysKeyState(HWND, LONG vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    return pm::state().physState[vk];
}

extern "C" BOOL WinQueryPointerPos(HWND, PPOINTL pptl)
{
    if (!pptl)
        return FALSE;
    *pptl = pm::state().pointer;
    return TRUE;
}

extern "C" BOOL WinSetPointerPos(HWND, LONG x, LONG y)
{
    // The move is fed like real input: it is clamped to the screen and leads to a WM_MOUSEMOVE.
    pm::feedPointer({x, y});
    return TRUE;
}
