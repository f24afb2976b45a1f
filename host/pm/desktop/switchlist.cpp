/*
 * switchlist.cpp -- WinAddSwitchEntry, WinRemoveSwitchEntry,
 * WinQuerySwitchHandle, WinQuerySwitchEntry, WinChangeSwitchEntry and
 * WinQuerySwitchList. Titles are kept terminated within their 64 bytes.
 */
#include "pm/desktop/switchlist.h"

#include "pm/window/state.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace pm {

namespace {

// Keeps the switch list as one process-wide vector of entries, each pairing a generated handle
// with the caller's control data. Frames enter through addFrameSwitchEntry and applications
// through WinAddSwitchEntry, and both paths end in addEntry, which makes the handle. Lookups scan
// the vector from the front, so with several matches the oldest entry wins. Control data is copied
// in and out, so callers never hold a pointer into the list.
struct Entry {
    HSWITCH hsw;
    SWCNTRL ctl;
};

std::vector<Entry> &entries() { return persistent<std::vector<Entry>>(); }

// The pointer goes stale as soon as an entry is added or erased, so use it at once and don't keep
// it.
Entry *findEntry(HSWITCH hsw)
{
    for (Entry &e : entries())
        if (e.hsw == hsw)
            return &e;
    return nullptr;
}

void setTitle(SWCNTRL &ctl, PCSZ title)
{
    // At most one byte less than the field is copied, which leaves room for the terminator: a
    // 100-character title keeps its first 63. A null title copies nothing.
    size_t n = title ? strnlen(title, sizeof ctl.szSwtitle - 1) : 0;
    memcpy(ctl.szSwtitle, title ? title : "", n);
    ctl.szSwtitle[n] = '\0';
}

HSWITCH addEntry(const SWCNTRL &ctl)
{
    Entry e{newHandle(HandleKind::Switch), ctl};
    e.ctl.szSwtitle[sizeof e.ctl.szSwtitle - 1] = '\0';
    entries().push_back(e);
    return e.hsw;
}

} // namespace

void addFrameSwitchEntry(HWND frame, PCSZ title)
{
    SWCNTRL ctl{};
    ctl.hwnd = frame;
    ctl.idProcess = static_cast<PID>(getpid());
    ctl.uchVisibility = SWL_VISIBLE;
    ctl.fbJump = SWL_JUMPABLE;
    setTitle(ctl, title);
    addEntry(ctl);
}

void removeSwitchEntriesOf(HWND hwnd)
{
    // One window may own several entries, since nothing prevents adding it twice; all of them go.
    std::erase_if(entries(), [hwnd](const Entry &e) { return e.ctl.hwnd == hwnd; });
}

} // namespace pm

extern "C" HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl)
{
    if (!pswctl) {
        pm::fail(PMERR_INVALID_PARAMETER);
        return 0;
    }
    return pm::addEntry(*pswctl);
}

extern "C" ULONG WinRemoveSwitchEntry(HSWITCH hsw)
{
    auto &all = pm::entries();
    auto it = std::find_if(all.begin(), all.end(), [hsw](const pm::Entry &e) { return e.hsw == hsw; });
    if (it == all.end())
        return PMERR_INVALID_HSWITCH;
    all.erase(it);
    return 0;
}

extern "C" HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid)
{
    for (const pm::Entry &e : pm::entries())
        if (hwnd ? e.ctl.hwnd == hwnd : e.ctl.idProcess == pid)
            return e.hsw;
    pm::fail(PMERR_INVALID_HSWITCH);
    return 0;
}

extern "C" ULONG WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl)
{
    pm::Entry *e = pm::findEntry(hsw);
    if (!e || !pswctl)
        return PMERR_INVALID_HSWITCH;
    *pswctl = e->ctl;
    return 0;
}

extern "C" ULONG WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl)
{
    pm::Entry *e = pm::findEntry(hsw);
    if (!e || !pswctl)
        return PMERR_INVALID_HSWITCH;
    // The whole control block is replaced, window and process included, but the handle stays
    // valid.
    e->ctl = *pswctl;
    e->ctl.szSwtitle[sizeof e->ctl.szSwtitle - 1] = '\0';
    return 0;
}

extern "C" ULONG WinQuerySwitchList(HAB, PSWBLOCK pswblk, ULONG usDataLength)
{
    auto &all = pm::entries();
    if (!pswblk)
        return ULONG(all.size());
    size_t header = offsetof(SWBLOCK, aswentry);
    // Testing against the header size first keeps the unsigned subtraction from wrapping when the
    // buffer is too small; such a buffer holds no entries.
    size_t room = usDataLength > header ? (usDataLength - header) / sizeof(SWENTRY) : 0;
    size_t n = std::min(room, all.size());
    pswblk->cswentry = ULONG(n);
    for (size_t i = 0; i < n; i++)
        pswblk->aswentry[i] = {all[i].hsw, all[i].ctl};
    // This is the number copied, not the number that exists; a call with a null block gives the
    // full count.
    return ULONG(n);
}
