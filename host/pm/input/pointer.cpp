/*
 * pointer.cpp -- WinQuerySysPointer, WinLoadPointer, WinDestroyPointer,
 * WinSetPointer, WinQueryPointer, WinShowPointer, WinShowCursor and the
 * host's pointer-resource registry (HostDefinePointer).
 *
 * A module's pointer resources are registered by the module itself with
 * HostDefinePointer, each under its resource id with the name of its shape;
 * WinLoadPointer finds them there. System pointers have fixed handles that
 * cannot be destroyed; copies and loaded pointers are new handles.
 */
#include "pm/input/pointer.h"

#include "pm/window/state.h"

#include <map>
#include <utility>

namespace pm {

namespace {

constexpr const char *systemShapes[] = {
    nullptr,    "arrow",  "text",        "wait",          "size",       "move",
    "size-nwse", "size-nesw", "size-we", "size-ns",       "app-icon",   "information",
    "question", "error",  "warning",     nullptr,         nullptr,      nullptr,
    "illegal",
};
constexpr LONG systemCount = sizeof systemShapes / sizeof systemShapes[0];
constexpr HPOINTER systemBase = 0x00030000;

struct PointerState {
    std::map<std::pair<HMODULE, ULONG>, std::string> resources;
    std::map<HPOINTER, std::string> made; /* copies and loaded pointers */
    HPOINTER current = systemBase + SPTR_ARROW;
    LONG hidden = 0;
};

PointerState &state() { return persistent<PointerState>(); }

bool isSystem(HPOINTER h)
{
    return h > systemBase && h < systemBase + systemCount && systemShapes[h - systemBase];
}

} // namespace

HPOINTER systemPointer(LONG id)
{
    return id > 0 && id < systemCount && systemShapes[id] ? systemBase + id : 0;
}

bool pointerHidden()
{
    return state().hidden > 0;
}

std::string pointerShape(HPOINTER hptr)
{
    if (isSystem(hptr))
        return systemShapes[hptr - systemBase];
    auto it = state().made.find(hptr);
    return it == state().made.end() ? std::string() : it->second;
}

} // namespace pm

extern "C" HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL fCopy)
{
    HPOINTER h = pm::systemPointer(iptr);
    if (!h) {
        pm::fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    if (!fCopy)
        return h;
    HPOINTER copy = pm::newHandle(pm::HandleKind::Pointer);
    pm::state().made.emplace(copy, pm::pointerShape(h));
    return copy;
}

extern "C" HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres)
{
    auto &res = pm::state().resources;
    auto it = res.find({hmod, idres});
    if (it == res.end()) {
        pm::fail(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    HPOINTER h = pm::newHandle(pm::HandleKind::Pointer);
    pm::state().made.emplace(h, it->second);
    return h;
}

extern "C" BOOL WinDestroyPointer(HPOINTER hptr)
{
    if (pm::state().made.erase(hptr) == 0) {
        pm::fail(PMERR_INVALID_HPTR);
        return FALSE;
    }
    if (pm::state().current == hptr)
        pm::state().current = 0;
    return TRUE;
}

extern "C" BOOL WinSetPointer(HWND, HPOINTER hptrNew)
{
    if (hptrNew && !pm::isSystem(hptrNew) && !pm::state().made.count(hptrNew)) {
        pm::fail(PMERR_INVALID_HPTR);
        return FALSE;
    }
    pm::state().current = hptrNew;
    return TRUE;
}

extern "C" HPOINTER WinQueryPointer(HWND)
{
    return pm::state().current;
}

extern "C" BOOL WinShowPointer(HWND, BOOL fShow)
{
    pm::state().hidden += fShow ? -1 : 1;
    return TRUE;
}

extern "C" BOOL WinShowCursor(HWND, BOOL)
{
    return TRUE;
}

extern "C" BOOL HostDefinePointer(HMODULE hmod, ULONG idres, PCSZ pszShape)
{
    if (!pszShape || !*pszShape)
        return FALSE;
    pm::state().resources[{hmod, idres}] = pszShape;
    return TRUE;
}
