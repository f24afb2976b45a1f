/*
 * msgbox.cpp -- WinMessageBox: a modal dialog frame with the text, an icon
 * and the buttons of the style, answered by input like any window.
 *
 * While the box waits, its owner's top-level window is disabled and the
 * box runs a message loop of its own that dispatches every message, so the
 * rest of the application keeps working. The answer is the id of the
 * button pressed; Esc or closing the box answers Cancel (or OK for a box
 * with OK alone). When WM_QUIT arrives, the box ends with MBID_ERROR, posts
 * WM_QUIT again for the outer loop, and writes its title and text to
 * standard error, since nobody could read it.
 */
#include "pm/control/msgbox.h"

#include "pm/paint/draw.h"
#include "pm/input/focus.h"
#include "pm/window/state.h"
#include "pm/desktop/sysvalue.h"
#include "pm/window/thread.h"
#include "pm/window/window.h"

#include "os2gpi.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace pm {

namespace {

// WinMessageBox keeps the state of one box in a Box on its own stack, and build passes its address
// to the client window as creation data. From then on boxProc turns button commands, keys and
// closing into calls of answer, which only records the result and sets done. The loop in
// WinMessageBox tests done after each dispatched message, then enables the owner's window again,
// destroys the frame and puts the focus back. The frame has to be gone before the function
// returns, because its client still points at that Box.
constexpr const char *boxClassName = "#msgbox";

struct Box {
    std::vector<ULONG> buttons; /* MBID_* in order */
    ULONG icon = 0;
    ULONG result = 0;
    bool done = false;
};

// The function and its context are replaced together, so a callback never runs with the context of
// another.
struct ObserverSlot {
    MessageBoxObserver fn = nullptr;
    void *context = nullptr;
};

ObserverSlot &observer() { return persistent<ObserverSlot>(); }

// The low four bits choose the set, and a value not listed gives OK alone. The result is never
// empty, which the size() - 1 clamps, front() and the modulo in cycleFocus rely on.
std::vector<ULONG> buttonsOf(ULONG style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {MBID_OK, MBID_CANCEL};
    case MB_RETRYCANCEL: return {MBID_RETRY, MBID_CANCEL};
    case MB_ABORTRETRYIGNORE: return {MBID_ABORT, MBID_RETRY, MBID_IGNORE};
    case MB_YESNO: return {MBID_YES, MBID_NO};
    case MB_YESNOCANCEL: return {MBID_YES, MBID_NO, MBID_CANCEL};
    default: return {MBID_OK};
    }
}

const char *labelOf(ULONG id)
{
    switch (id) {
    case MBID_OK: return "OK";
    case MBID_CANCEL: return "Cancel";
    case MBID_ABORT: return "Abort";
    case MBID_RETRY: return "Retry";
    case MBID_IGNORE: return "Ignore";
    case MBID_YES: return "Yes";
    case MBID_NO: return "No";
    default: return "";
    }
}

Box *boxOf(HWND client)
{
    return static_cast<Box *>(WinQueryWindowPtr(client, 0));
}

/* The answer of Esc and of closing the box, or 0 when it has none. */
ULONG escapeAnswer(const Box &b)
{
    // Yes/No and Abort/Retry/Ignore have no Cancel and more than one button, so they yield 0,
    // which answer ignores: Esc and closing leave such a box open.
    if (std::find(b.buttons.begin(), b.buttons.end(), ULONG(MBID_CANCEL)) != b.buttons.end())
        return MBID_CANCEL;
    return b.buttons.size() == 1 ? b.buttons.front() : 0;
}

// Leaves the windows alone, since it runs inside a dispatched message; WinMessageBox destroys them
// once its loop sees done.
void answer(HWND client, ULONG id)
{
    if (Box *b = boxOf(client); b && id) {
        b->result = id;
        b->done = true;
    }
}

/* Moves the focus among the buttons (step +1 or -1, wrapping). */
void cycleFocus(HWND client, int step)
{
    Box *b = boxOf(client);
    int n = int(b->buttons.size()), at = 0;
    for (int i = 0; i < n; i++)
        if (WinWindowFromID(client, b->buttons[i]) == focusWindow())
            at = i;
    // Adding n keeps the index from going negative: with three buttons, step -1 from button 0
    // gives (0 - 1 + 3) % 3 = 2. When no button has the focus, counting starts from button 0.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(client, b->buttons[(at + step + n) % n]));
}

void paintIcon(HPS hps, ULONG icon, RECTL r)
{
    LONG color = icon == MB_ERROR ? 0xC00000 : icon == MB_WARNING ? 0xC0A000 : 0x0000A0;
    const char *mark = icon == MB_ERROR ? "X" : icon == MB_WARNING ? "!" : icon == MB_QUERY ? "?" : "i";
    // Switches the presentation space to RGB colours, so the literal colour values here are taken
    // as such. It has to come before the first drawing call that uses one.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    fillArea(hps, r, color);
    outline(hps, r, SYSCLR_WINDOWFRAME);
    centredText(hps, r, mark, 0xFFFFFF);
}

MRESULT boxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        // For WM_CREATE mp1 is the creation data build gave, the Box; boxOf reads it back from
        // here.
        WinSetWindowPtr(hwnd, 0, mp1);
        return nullptr;
    case WM_PAINT: {
        Window *w = findWindow(hwnd);
        Box *b = boxOf(hwnd);
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        fillArea(hps, {0, 0, w->cx, w->cy}, SYSCLR_DIALOGBACKGROUND);
        if (b && b->icon) {
            // The margin must equal m in build, which leaves room for the icon there. The y axis
            // points up, so the icon hangs from w->cy: with a height of 120 and an icon of 32 it
            // spans y 76 to 108.
            LONG m = 12, s = sysValue(SV_CXICON);
            paintIcon(hps, b->icon, {m, w->cy - m - s, m + s, w->cy - m});
        }
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_COMMAND:
        answer(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CLOSE:
        answer(hwnd, escapeAnswer(*boxOf(hwnd)));
        return nullptr;
    case WM_CHAR: {
        USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        // Releases are dropped so that one key press does not act twice.
        if ((fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY))
            return nullptr;
        if (vk == VK_ESC)
            answer(hwnd, escapeAnswer(*boxOf(hwnd)));
        else if (vk == VK_TAB || vk == VK_RIGHT || vk == VK_DOWN)
            cycleFocus(hwnd, 1);
        else if (vk == VK_BACKTAB || vk == VK_LEFT || vk == VK_UP)
            cycleFocus(hwnd, -1);
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

/* Lines of text, split at line feeds (a carriage return before one is dropped). */
std::vector<std::string> linesOf(const std::string &text)
{
    // There is at least one line, even for empty text, and a final line feed adds an empty one:
    // "a\r\nb\n" gives "a", "b" and "". The static control splits the same way, so the height
    // measured in build fits what it draws.
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

/* Makes the box's windows; returns the frame. */
HWND build(HWND parent, HWND owner, const std::string &text, const char *title, ULONG id, ULONG style, Box &box)
{
    // The text is measured in the desktop's presentation space because the box's size must be
    // known before its windows exist.
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS fm;
    LONG lh = GpiQueryFontMetrics(hps, sizeof fm, &fm) ? fm.lMaxBaselineExt : 16;
    std::vector<std::string> lines = linesOf(text);
    LONG textW = 0, labelW = 0;
    for (const std::string &l : lines)
        textW = std::max(textW, textWidth(hps, l.c_str()));
    for (ULONG b : box.buttons)
        labelW = std::max(labelW, textWidth(hps, labelOf(b)));
    WinReleasePS(hps);

    const LONG m = 12, gap = 8, iconW = box.icon ? sysValue(SV_CXICON) : 0;
    const LONG btnW = std::max<LONG>(64, labelW + 24), btnH = lh + 12;
    const LONG n = LONG(box.buttons.size());
    const LONG textX = m + (iconW ? iconW + m : 0);
    const LONG textH = std::max<LONG>(iconW, LONG(lines.size()) * lh);
    // The wider of the text row and the button row decides. Without an icon, with text 100 wide, a
    // line height of 16 and two buttons whose widest label is 40: btnW is 64, cx is max(124, 160)
    // = 160 and cy is 12 + 16 + 12 + 28 + 12 = 80.
    const LONG cx = std::max(textX + textW + m, 2 * m + n * btnW + (n - 1) * gap);
    const LONG cy = m + textH + m + btnH + m;
    const LONG bx = sysValue(SV_CXDLGFRAME), by = sysValue(SV_CYDLGFRAME);
    // The frame is larger than the client by the border on both sides and, in height, the title
    // bar, so the client keeps its full cx by cy.
    const LONG fx = cx + 2 * bx, fy = cy + 2 * by + sysValue(SV_CYTITLEBAR);
    const LONG sx = sysValue(SV_CXSCREEN), sy = sysValue(SV_CYSCREEN);

    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0};
    // Created without WS_VISIBLE; WinMessageBox shows it when all children are in place.
    HWND frame = WinCreateWindow(parent, WC_FRAME, title, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                 std::max<LONG>(0, (sx - fx) / 2), std::max<LONG>(0, (sy - fy) / 2), fx, fy, owner,
                                 HWND_TOP, id, &fcd, nullptr);
    if (!frame)
        return 0;
    HWND client = WinCreateWindow(frame, boxClassName, "", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cx, cy, frame,
                                  HWND_BOTTOM, FID_CLIENT, &box, nullptr);
    WinCreateWindow(client, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT | DT_LEFT, textX, cy - m - textH,
                    textW + 1, textH, client, HWND_TOP, 0, nullptr, nullptr);
    LONG x = (cx - (n * btnW + (n - 1) * gap)) / 2;
    // Clamped to the last button: a style holding 0x0200 with Yes and No gives min(2, 1) = 1, so
    // No. WinMessageBox repeats this calculation to set the focus, and the two must agree.
    size_t def = std::min<size_t>((style & 0x0300) >> 8, box.buttons.size() - 1);
    for (size_t i = 0; i < box.buttons.size(); i++) {
        ULONG bs = WS_VISIBLE | BS_PUSHBUTTON | (i == def ? BS_DEFAULT : 0);
        WinCreateWindow(client, WC_BUTTON, labelOf(box.buttons[i]), bs, x, m, btnW, btnH, client, HWND_TOP,
                        box.buttons[i], nullptr, nullptr);
        x += btnW + gap;
    }
    WinSendMsg(frame, WM_UPDATEFRAME, nullptr, nullptr);
    return frame;
}

} // namespace

MessageBoxObserver setMessageBoxObserver(MessageBoxObserver fn, void *context, void **previousContext)
{
    ObserverSlot old = observer();
    observer() = {fn, context};
    if (previousContext)
        *previousContext = old.context;
    return old.fn;
}

// Must run before the first box, since build creates the client by this class name.
void registerMessageBoxClass()
{
    registerSystemClass(boxClassName, boxProc, 0, 4);
}

} // namespace pm

extern "C" ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                               ULONG flStyle)
{
    using namespace pm;
    if (!currentQueue()) {
        fail(PMERR_NO_MSG_QUEUE);
        return MBID_ERROR;
    }
    std::string text = pszText ? pszText : "";
    std::string title = pszCaption ? pszCaption : "Error";
    Box box;
    box.buttons = buttonsOf(flStyle);
    box.icon = flStyle & 0x00F0;
    HWND parent = findWindow(hwndParent) ? hwndParent : HWND_DESKTOP;
    HWND owner = findWindow(hwndOwner) ? hwndOwner : 0;
    HWND frame = build(parent, owner, text, title.c_str(), idWindow, flStyle, box);
    if (!frame)
        return MBID_ERROR;
    HWND client = WinWindowFromID(frame, FID_CLIENT);

    /* The owner's top-level window takes no input while the box waits. */
    Window *top = topLevelOf(findWindow(owner));
    // Only a window that was enabled is remembered. A box opened while another has already
    // disabled the same window therefore does not enable it too early.
    HWND disabled = top && top->hwnd != frame && WinIsWindowEnabled(top->hwnd) ? top->hwnd : 0;
    if (disabled)
        WinEnableWindow(disabled, FALSE);
    // Read before the frame is activated and a button takes the focus, or the old focus would be
    // lost.
    HWND prevFocus = focusWindow();
    // The zero position and size are ignored, as neither SWP_MOVE nor SWP_SIZE is given.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    size_t def = std::min<size_t>((flStyle & 0x0300) >> 8, box.buttons.size() - 1);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(client, box.buttons[def]));

    // A nonzero answer sets done, so the loop below is skipped; with 0 the box waits for input.
    if (observer().fn)
        if (ULONG a = observer().fn(observer().context, frame, title.c_str(), text.c_str(), flStyle)) {
            box.result = a;
            box.done = true;
        }
    QMSG m;
    while (!box.done) {
        if (!WinGetMsg(0, &m, 0, 0, 0)) {
            WinPostMsg(0, WM_QUIT, m.mp1, m.mp2);
            box.result = MBID_ERROR;
            fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            break;
        }
        WinDispatchMsg(0, &m);
    }
    // The loop dispatched messages for the whole application, so any of these windows may have
    // been destroyed meanwhile; each handle is looked up again before use.
    if (disabled && findWindow(disabled))
        WinEnableWindow(disabled, TRUE);
    if (findWindow(frame))
        WinDestroyWindow(frame);
    if (prevFocus && findWindow(prevFocus) && isDescendant(prevFocus, HWND_DESKTOP))
        WinSetFocus(HWND_DESKTOP, prevFocus);
    return box.result;
}
