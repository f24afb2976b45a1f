/*
 * frame.cpp -- the frame window class: creation of its controls, their
 * layout, the border, and the requests frames answer (closing, minimising,
 * maximising, restoring, moving and sizing by dragging).
 *
 * The user's close request (WM_SYSCOMMAND SC_CLOSE, from a double click on
 * the system menu or from Alt+F4) is posted as WM_CLOSE to the client, or
 * to the frame when it has none. Dragging the title bar moves the frame,
 * dragging the sizing border sizes it: the frame asks itself for the
 * tracking limits with WM_QUERYTRACKINFO (so a subclass can narrow them),
 * tracks with WinTrackRect, and ends with one WinSetWindowPos.
 */
#include "pm/frame/frame.h"

#include "pm/paint/draw.h"
#include "pm/input/focus.h"
#include "pm/position/geometry.h"
#include "pm/input/pointer.h"
#include "pm/window/state.h"
#include "pm/desktop/switchlist.h"
#include "pm/desktop/sysvalue.h"
#include "pm/window/window.h"
#include "pm/position/windowpos.h"

#include <cstring>

namespace pm {

namespace {

/* The frame's rectangle less its border. */
RECTL innerRect(const Window *w)
{
    // In window coordinates with y growing upwards: a 200 by 100 frame with a 4-pel border gives
    // {4, 4, 196, 96}.
    SIZEL b = frameBorder(w);
    return {b.cx, b.cy, w->cx - b.cx, w->cy - b.cy};
}

// Does nothing when the frame has no child with this id, so format can call it without checking.
// Negative sizes, which a very small frame produces, become 0.
void place(HWND frame, ULONG id, LONG x, LONG y, LONG cx, LONG cy)
{
    // The SWP fields run in the structure's own order, with height before width and y before x.
    if (HWND h = WinWindowFromID(frame, id))
        setWindowPos({SWP_MOVE | SWP_SIZE, std::max<LONG>(0, cy), std::max<LONG>(0, cx), y, x, 0, h, 0, 0});
}

/* Positions the controls and the client inside the frame. */
void format(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    if (!w || !w->frame || w->minimized())
        return;
    // Worked example: a 200 by 100 frame with sizing border, title bar, system menu and both
    // buttons has the inner rectangle {4, 4, 196, 96} and h = 20. The system menu goes to (4, 76)
    // and x0 becomes 24; the buttons take 40 pels from x = 156; the title bar gets the 132 pels
    // between them. The client is then placed at (4, 4), 192 wide and 72 high.
    ULONG fl = w->frame->flags;
    RECTL in = innerRect(w);
    LONG h = sysValue(SV_CYTITLEBAR);
    LONG top = in.yTop, x0 = in.xLeft, x1 = in.xRight;
    if (fl & FCF_SYSMENU) {
        place(hwnd, FID_SYSMENU, x0, top - h, h, h);
        x0 += h;
    }
    if (fl & FCF_MINMAX) {
        // FCF_MINMAX covers both button flags, so the test above passes with either one; the
        // control is one square wide per button present.
        LONG n = ((fl & FCF_MINBUTTON) ? 1 : 0) + ((fl & FCF_MAXBUTTON) ? 1 : 0);
        place(hwnd, FID_MINMAX, x1 - n * h, top - h, n * h, h);
        x1 -= n * h;
    }
    place(hwnd, FID_TITLEBAR, x0, top - h, x1 - x0, h);
    // Lowered only after the title bar is placed, because the controls above measure from the old
    // top.
    if (fl & FCF_TITLEBAR)
        top -= h;
    place(hwnd, FID_CLIENT, in.xLeft, in.yBottom, in.xRight - in.xLeft, top - in.yBottom);
}

// The controls start with no size and depend on a later format call for their place. The frame is
// both parent and owner. No client is made here.
void createControls(HWND hwnd, ULONG fl, PCSZ title)
{
    auto control = [hwnd](PCSZ cls, PCSZ text, ULONG id) {
        WinCreateWindow(hwnd, cls, text, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, id, nullptr, nullptr);
    };
    if (fl & FCF_TITLEBAR)
        control(WC_TITLEBAR, title, FID_TITLEBAR);
    if (fl & FCF_SYSMENU)
        control(sysMenuClassName, "", FID_SYSMENU);
    if (fl & FCF_MINMAX)
        control(minMaxClassName, "", FID_MINMAX);
}

bool isActive(HWND hwnd)
{
    return activeWindow() == hwnd;
}

void paintFrame(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL all{0, 0, w->cx, w->cy};
    if (w->minimized()) {
        /* The icon: a raised box with the title's first letters. */
        fillArea(hps, all, SYSCLR_BUTTONMIDDLE);
        bevel(hps, all, true);
        outline(hps, all, SYSCLR_WINDOWFRAME);
        centredText(hps, all, w->text.c_str(), SYSCLR_WINDOWTEXT);
    } else {
        SIZEL b = frameBorder(w);
        // A dialog border keeps its colour whether or not the frame is active; the other borders
        // show the activation state. With both border flags set the sizing border rules, as in
        // frameBorder.
        LONG color = (w->frame->flags & FCF_DLGBORDER) && !(w->frame->flags & FCF_SIZEBORDER)
                         ? SYSCLR_DIALOGBACKGROUND
                         : isActive(hwnd) ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER;
        // Only the four edge strips are filled, bottom, top, left and right; the inside is left to
        // the controls and the client.
        fillArea(hps, {0, 0, w->cx, b.cy}, color);
        fillArea(hps, {0, w->cy - b.cy, w->cx, w->cy}, color);
        fillArea(hps, {0, 0, b.cx, w->cy}, color);
        fillArea(hps, {w->cx - b.cx, 0, w->cx, w->cy}, color);
        // A border one pel wide has no room for a bevel and gets the outline alone. The outline
        // comes last so that it lies over the bevel's outer edge.
        if (b.cx > 1)
            bevel(hps, all, true);
        if (b.cx > 0)
            outline(hps, all, SYSCLR_WINDOWFRAME);
    }
    WinEndPaint(hps);
}

/* The TF_* edges of the sizing border at p (frame coordinates), or 0. */
ULONG borderEdges(const Window *w, POINTL p)
{
    // A minimised or maximised frame can't be sized by its border.
    if (!(w->frame->flags & FCF_SIZEBORDER) || w->minimized() || (w->style & WS_MAXIMIZED))
        return 0;
    SIZEL b = frameBorder(w);
    /* Corners reach along the edges as far as a title bar is high. */
    LONG cx = std::max(b.cx, sysValue(SV_CYTITLEBAR)), cy = std::max(b.cy, sysValue(SV_CYTITLEBAR));
    // The point must lie in the border itself; the longer corner reach only decides which edges it
    // takes. In a 200 by 100 frame with a 4-pel border, (10, 2) is on the bottom border and within
    // 20 pels of the left, so it gives TF_LEFT and TF_BOTTOM, while (100, 2) gives TF_BOTTOM
    // alone.
    bool inBorder = p.x < b.cx || p.x >= w->cx - b.cx || p.y < b.cy || p.y >= w->cy - b.cy;
    if (!inBorder)
        return 0;
    ULONG fl = 0;
    if (p.x < cx)
        fl |= TF_LEFT;
    if (p.x >= w->cx - cx)
        fl |= TF_RIGHT;
    if (p.y < cy)
        fl |= TF_BOTTOM;
    if (p.y >= w->cy - cy)
        fl |= TF_TOP;
    return fl;
}

// Expects at least one edge; with none it would give the north-south pointer, so callers test for
// 0 first.
LONG sizePointer(ULONG edges)
{
    bool h = edges & (TF_LEFT | TF_RIGHT), v = edges & (TF_TOP | TF_BOTTOM);
    // Top left and bottom right share one diagonal, and there the left and top tests agree (both
    // true or both false); in the other two corners they differ.
    if (h && v)
        return ((edges & TF_LEFT) != 0) == ((edges & TF_TOP) != 0) ? SPTR_SIZENWSE : SPTR_SIZENESW;
    return h ? SPTR_SIZEWE : SPTR_SIZENS;
}

void queryTrackInfo(HWND hwnd, ULONG fs, TRACKINFO *ti)
{
    Window *w = findWindow(hwnd);
    SIZEL b = frameBorder(w);
    *ti = TRACKINFO{};
    ti->cxBorder = ti->cyBorder = 4;
    ti->cxGrid = ti->cyGrid = 1;
    ti->cxKeyboard = ti->cyKeyboard = 8;
    // Both rectangles are in the parent's coordinates, matching the parent window that trackFrame
    // passes to WinTrackRect.
    ti->rclTrack = {w->x, w->y, w->x + w->cx, w->y + w->cy};
    ti->rclBoundary = {0, 0, w->parent->cx, w->parent->cy};
    ti->ptlMinTrackSize = {sysValue(SV_CXMINTRACK), sysValue(SV_CYMINTRACK)};
    // An icon is smaller than the normal minimum, so its own size becomes the limit.
    if (w->minimized())
        ti->ptlMinTrackSize = {w->cx, w->cy};
    // Room for a border on each side lets the frame's inner area grow as large as the parent.
    ti->ptlMaxTrackSize = {w->parent->cx + 2 * b.cx, w->parent->cy + 2 * b.cy};
    ti->fs = fs;
}

// Runs a whole drag and returns TRUE only if the frame was repositioned. The tracking data is
// unset until the WM_QUERYTRACKINFO handler fills it, so a subclass that returns TRUE must have
// filled it or passed the message on.
MRESULT trackFrame(HWND hwnd, ULONG fs)
{
    TRACKINFO ti;
    if (!sendMsg(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(fs), &ti))
        return MRFROMLONG(FALSE);
    Window *w = findWindow(hwnd);
    // Window pointers are looked up again after each call that can run other window procedures,
    // since the frame may be destroyed meanwhile.
    if (!w || !WinTrackRect(w->parent->hwnd, 0, &ti) || !(w = findWindow(hwnd)))
        return MRFROMLONG(FALSE);
    const RECTL &r = ti.rclTrack;
    /* An icon only moves; its frame keeps its normal size for restoring. */
    ULONG fl = w->minimized() ? SWP_MOVE : SWP_MOVE | SWP_SIZE;
    WinSetWindowPos(hwnd, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, fl);
    return MRFROMLONG(TRUE);
}

MRESULT sysCommand(HWND hwnd, USHORT cmd)
{
    switch (cmd) {
    case SC_CLOSE: {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        // Posted rather than sent, so the close is handled after the current message has finished.
        WinPostMsg(client ? client : hwnd, WM_CLOSE, nullptr, nullptr);
        break;
    }
    // Minimising leaves out SWP_ACTIVATE, unlike maximising and restoring, which bring the frame
    // to the front of the user's attention.
    case SC_MINIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE); break;
    case SC_MAXIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE); break;
    case SC_RESTORE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE); break;
    case SC_MOVE: return trackFrame(hwnd, TF_MOVE | TF_PARTINBOUNDARY);
    default: break;
    }
    return nullptr;
}

/* Alt+F4 closes, Alt+F5 restores, Alt+F9 minimises, Alt+F10 maximises. */
bool translateAccel(HWND hwnd, QMSG *q)
{
    USHORT fl = SHORT1FROMMP(q->mp1), vk = SHORT2FROMMP(q->mp2);
    // Only a key press with Alt alone counts; releases and combinations with Ctrl or Shift pass
    // through untouched.
    if (q->msg != WM_CHAR || (fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY) || !(fl & KC_ALT) ||
        (fl & (KC_CTRL | KC_SHIFT)))
        return false;
    USHORT cmd = vk == VK_F4 ? SC_CLOSE : vk == VK_F5 ? SC_RESTORE : vk == VK_F9 ? SC_MINIMIZE
                 : vk == VK_F10 ? SC_MAXIMIZE : 0;
    if (!cmd)
        return false;
    // The message is rewritten in place and redirected to the frame, whichever window the key was
    // meant for, so the caller goes on with a WM_SYSCOMMAND.
    q->hwnd = hwnd;
    q->msg = WM_SYSCOMMAND;
    q->mp1 = MPFROMSHORT(cmd);
    q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
}

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = findWindow(hwnd);
    if (!w)
        return nullptr;
    switch (msg) {
    case WM_CREATE: {
        auto *fcd = static_cast<const FRAMECDATA *>(mp1);
        w->frame = std::make_unique<FrameData>();
        // The flags are read only when the creation data is present and declares at least six
        // bytes; otherwise the frame has no flags and so no border or controls.
        w->frame->flags = fcd && fcd->cb >= 6 ? fcd->flCreateFlags : 0;
        ULONG fl = w->frame->flags;
        // A copy, so the title stays usable while child windows are being created.
        std::string title = w->text;
        createControls(hwnd, fl, title.c_str());
        if (fl & FCF_TASKLIST)
            addFrameSwitchEntry(hwnd, title.c_str());
        // Must follow createControls, which leaves the controls without a size.
        format(hwnd);
        return nullptr;
    }
    case WM_WINDOWPOSCHANGED: {
        // The parameter points at two SWP structures, the new position first and the old one
        // second.
        const SWP &now = static_cast<const SWP *>(mp1)[0], &old = static_cast<const SWP *>(mp1)[1];
        WinDefWindowProc(hwnd, msg, mp1, mp2);
        // A plain move needs no new layout, as children are placed relative to the frame. State
        // changes get one even when the size happens to be equal.
        if (now.cx != old.cx || now.cy != old.cy || (now.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)))
            format(hwnd);
        return nullptr;
    }
    case WM_UPDATEFRAME:
        format(hwnd);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        auto *wp = static_cast<const WNDPARAMS *>(mp1);
        // The default handler runs first, so the text read back here is the frame's current one.
        // The window is looked up afresh after that call.
        if (wp && (wp->fsStatus & WPM_TEXT))
            if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
                WinSetWindowText(title, findWindow(hwnd)->text.c_str());
        return r;
    }
    case WM_PAINT:
        paintFrame(hwnd);
        return nullptr;
    case WM_QUERYTRACKINFO:
        queryTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<TRACKINFO *>(mp2));
        return MRFROMLONG(TRUE);
    case WM_TRACKFRAME:
        return trackFrame(hwnd, SHORT1FROMMP(mp1));
    case WM_SYSCOMMAND:
        return sysCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_TRANSLATEACCEL:
        return MRFROMLONG(translateAccel(hwnd, static_cast<QMSG *>(mp1)) ? TRUE : FALSE);
    case WM_CLOSE:
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
            return sendMsg(client, WM_CLOSE);
        break;
    case WM_BUTTON1DOWN: {
        activateWindow(hwnd);
        // The casts through SHORT keep the sign, so a packed 0xFFFF is read as -1 rather than
        // 65535.
        POINTL p{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
        // Activation can run other window procedures, so w from the top of the function is no
        // longer relied on.
        Window *now = findWindow(hwnd);
        if (!now)
            return nullptr;
        // Tested before the edges because an icon has none: the whole of it serves as a handle for
        // moving.
        if (now->minimized())
            return trackFrame(hwnd, TF_MOVE | TF_PARTINBOUNDARY);
        if (ULONG edges = borderEdges(now, p))
            return trackFrame(hwnd, edges | TF_ALLINBOUNDARY);
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:
        if (w->minimized())
            return sysCommand(hwnd, SC_RESTORE);
        break;
    case WM_MOUSEMOVE: {
        POINTL p{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
        ULONG edges = borderEdges(w, p);
        // Set on each move, so the arrow returns once the mouse leaves the border.
        WinSetPointer(HWND_DESKTOP, systemPointer(edges ? sizePointer(edges) : SPTR_ARROW));
        return MRFROMLONG(TRUE);
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

// The first matching flag wins: FCF_SIZEBORDER together with FCF_DLGBORDER gives 4 by 4, not 3 by
// 3. Layout, painting and hit testing all use this size, which keeps them in agreement.
SIZEL frameBorder(const Window *w)
{
    if (!w || !w->frame)
        return {0, 0};
    ULONG fl = w->frame->flags;
    if (fl & FCF_SIZEBORDER)
        return {sysValue(SV_CXSIZEBORDER), sysValue(SV_CYSIZEBORDER)};
    if (fl & FCF_DLGBORDER)
        return {sysValue(SV_CXDLGFRAME), sysValue(SV_CYDLGFRAME)};
    if (fl & FCF_BORDER)
        return {sysValue(SV_CXBORDER), sysValue(SV_CYBORDER)};
    return {0, 0};
}

ULONG frameFlags(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    return w && w->frame ? w->frame->flags : 0;
}

void frameActivated(HWND hwnd, bool)
{
    Window *w = findWindow(hwnd);
    if (!w || !w->frame)
        return;
    // The title bar is a window of its own with its own colours for the active state, so it is
    // invalidated separately from the frame.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
        WinInvalidateRect(title, nullptr, FALSE);
}

void registerFrameClasses()
{
    registerSystemClass(WC_FRAME, frameProc, CS_FRAME | CS_CLIPSIBLINGS, 8);
    // The control classes have to exist before the first frame is created, because createControls
    // refers to them by name.
    registerFrameControlClasses();
}

} // namespace pm
