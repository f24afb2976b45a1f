/*
 * clipboard.cpp -- WinOpenClipbrd, WinCloseClipbrd, WinEmptyClipbrd,
 * WinSetClipbrdData, WinQueryClipbrdData, WinQueryClipbrdFmtInfo,
 * WinEnumClipbrdFmts, WinSetClipbrdOwner and WinQueryClipbrdOwner.
 *
 * Data given as 0 is rendered later: asking for it sends WM_RENDERFMT (mp1
 * the format) to the owner, which answers with WinSetClipbrdData without
 * opening the clipboard, also when the owner belongs to the asking program.
 * Memory given with CFI_POINTER belongs to the clipboard from then on and is
 * freed (DosFreeMem) when replaced or emptied.
 */
#include "pm/clipboard/clipboard.h"

#include "pm/window/state.h"
#include "pm/window/window.h"

#include "os2dos.h"

#include <algorithm>
#include <vector>

namespace pm {

namespace {

struct Item {
    ULONG fmt;
    uintptr_t data;
    ULONG info;
};

struct ClipState {
    int openCount = 0;
    int rendering = 0;      /* WM_RENDERFMT calls under way */
    int app = 1;
    HWND owner = 0;
    int ownerApp = 0;
    std::vector<Item> items;
    unsigned long serial = 0;   /* changes of the contents */
    int changer = 0;            /* the application of the last one */
};

ClipState &state() { return persistent<ClipState>(); }

Item *findItem(ULONG fmt)
{
    for (Item &i : state().items)
        if (i.fmt == fmt)
            return &i;
    return nullptr;
}

void release(const Item &i)
{
    if (i.data && (i.info & CFI_POINTER) && !(i.info & CFI_OWNERFREE))
        DosFreeMem(reinterpret_cast<PVOID>(i.data));
}

/* Records a change of the contents. */
void changed()
{
    state().serial++;
    state().changer = state().app;
}

bool mayChange()
{
    if (state().openCount > 0 || state().rendering > 0)
        return true;
    fail(PMERR_CLIPBOARD_NOT_OPEN);
    return false;
}

} // namespace

int setClipboardApplication(int app)
{
    int old = state().app;
    state().app = app;
    return old;
}

unsigned long clipboardSerial()
{
    return state().serial;
}

int clipboardChanger()
{
    return state().changer;
}

} // namespace pm

extern "C" BOOL WinOpenClipbrd(HAB)
{
    pm::state().openCount++;
    return TRUE;
}

extern "C" BOOL WinCloseClipbrd(HAB)
{
    if (pm::state().openCount == 0) {
        pm::fail(PMERR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    pm::state().openCount--;
    return TRUE;
}

extern "C" BOOL WinEmptyClipbrd(HAB)
{
    if (!pm::mayChange())
        return FALSE;
    pm::ClipState &s = pm::state();
    for (const pm::Item &i : s.items)
        pm::release(i);
    s.items.clear();
    pm::changed();
    HWND owner = s.owner;
    if (owner && s.ownerApp != s.app) {
        s.owner = 0;
        pm::sendMsg(owner, WM_DESTROYCLIPBOARD);
    }
    return TRUE;
}

extern "C" BOOL WinSetClipbrdData(HAB, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo)
{
    if (!pm::mayChange())
        return FALSE;
    if (pm::Item *i = pm::findItem(fmt)) {
        if (i->data != ulData)
            pm::release(*i);
        i->data = ulData;
        i->info = rgfFmtInfo;
    } else {
        pm::state().items.push_back({fmt, ulData, rgfFmtInfo});
    }
    pm::changed();
    return TRUE;
}

extern "C" uintptr_t WinQueryClipbrdData(HAB, ULONG fmt)
{
    pm::ClipState &s = pm::state();
    pm::Item *i = pm::findItem(fmt);
    if (!i)
        return 0;
    if (i->data == 0 && pm::findWindow(s.owner)) {
        s.rendering++;
        pm::sendMsg(s.owner, WM_RENDERFMT, MPFROMSHORT(fmt));
        s.rendering--;
        i = pm::findItem(fmt);
    }
    return i ? i->data : 0;
}

extern "C" BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, PULONG prgfFmtInfo)
{
    pm::Item *i = pm::findItem(fmt);
    if (!i)
        return FALSE;
    if (prgfFmtInfo)
        *prgfFmtInfo = i->info;
    return TRUE;
}

extern "C" ULONG WinEnumClipbrdFmts(HAB, ULONG fmt)
{
    auto &items = pm::state().items;
    if (fmt == 0)
        return items.empty() ? 0 : items.front().fmt;
    auto it = std::find_if(items.begin(), items.end(), [fmt](const pm::Item &i) { return i.fmt == fmt; });
    return it == items.end() || it + 1 == items.end() ? 0 : (it + 1)->fmt;
}

extern "C" BOOL WinSetClipbrdOwner(HAB, HWND hwnd)
{
    if (hwnd && !pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    pm::state().owner = hwnd;
    pm::state().ownerApp = pm::state().app;
    return TRUE;
}

extern "C" HWND WinQueryClipbrdOwner(HAB)
{
    HWND owner = pm::state().owner;
    return pm::findWindow(owner) ? owner : 0;
}
