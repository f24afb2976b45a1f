/*
 * create.cpp -- WinCreateWindow.
 *
 * The window enters the tree before WM_CREATE is sent, so its procedure can
 * already move, restack or query it. A non-zero answer to WM_CREATE destroys
 * the window again (with WM_DESTROY) and the call fails.
 */
#include "pm/window/create.h"

#include "pm/paint/expose.h"
#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/window/thread.h"
#include "pm/message/queue.h"
#include "pm/window/window.h"

namespace pm {

namespace {

/* Class styles that every window of the class gets as window styles. */
constexpr ULONG classWindowStyles =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

} // namespace

HWND createWindow(const CreateArgs &a)
{
    Queue *q = currentQueue();
    if (!q) {
        fail(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    Window *parent = findWindow(a.parent);
    const WindowClass *cls = findClass(a.cls);
    if (!parent || !cls) {
        fail(parent ? PMERR_INVALID_CLASS : PMERR_INVALID_HWND);
        return 0;
    }
    auto w = std::make_unique<Window>();
    w->hwnd = newHandle(HandleKind::Window);
    w->hmq = q->hmq;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = a.style | (cls->style & classWindowStyles);
    w->id = static_cast<USHORT>(a.id);
    w->owner = findWindow(a.owner) ? a.owner : 0;
    w->x = a.x;
    w->y = a.y;
    w->cx = a.cx;
    w->cy = a.cy;
    w->cbWords = cls->cbWindowData;
    w->words.assign((cls->cbWindowData + 3) / 4, 0);
    w->text = a.text ? a.text : "";
    HWND hwnd = w->hwnd;
    Window *win = adopt(std::move(w));
    POINTL po = originOf(parent);
    Exposure ex(parent, hwnd, {}, {po.x + a.x, po.y + a.y, po.x + a.x + a.cx, po.y + a.y + a.cy});
    linkChild(parent, win, a.behind);
    ex.commit();

    CREATESTRUCT cs{};
    cs.pPresParams = a.presParams;
    cs.pCtlData = a.ctlData;
    cs.id = a.id;
    cs.hwndInsertBehind = a.behind;
    cs.hwndOwner = a.owner;
    cs.cy = a.cy;
    cs.cx = a.cx;
    cs.y = a.y;
    cs.x = a.x;
    cs.flStyle = a.style;
    cs.pszText = a.text;
    cs.pszClass = a.cls;
    cs.hwndParent = a.parent;
    MRESULT refused = sendMsg(hwnd, WM_CREATE, MPFROMP(a.ctlData), MPFROMP(&cs));
    if (!findWindow(hwnd))
        return 0;
    if (refused) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    return hwnd;
}

} // namespace pm

extern "C" HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                                LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                                ULONG id, PVOID pCtlData, PVOID pPresParams)
{
    return pm::createWindow({hwndParent, pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner,
                             hwndInsertBehind, id, pCtlData, pPresParams});
}
