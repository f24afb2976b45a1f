/*
 * class.cpp -- window classes: WinRegisterClass, WinQueryClassInfo,
 * WinSubclassWindow, and the host's own classes.
 *
 * Class names are compared exactly. The host's classes have names that begin
 * with '#' and cannot be registered by applications. Registering a class
 * again replaces its procedure, style and word count for windows created
 * afterwards.
 */
#include "pm/window/classes.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <map>
#include <memory>

namespace pm {

namespace {

using ClassTable = std::map<std::string, std::unique_ptr<WindowClass>, std::less<>>;
ClassTable &classes() { return persistent<ClassTable>(); }

void storeClass(const char *name, PFNWP proc, ULONG style, ULONG cb)
{
    auto &slot = classes()[name];
    if (!slot) {
        slot = std::make_unique<WindowClass>();
        slot->name = name;
    }
    slot->proc = proc;
    slot->style = style;
    slot->cbWindowData = cb;
}

} // namespace

void registerSystemClass(const char *name, PFNWP proc, ULONG style, ULONG cbWindowData)
{
    storeClass(name, proc, style, cbWindowData);
}

const WindowClass *findClass(const char *name)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerHostClasses();
    }
    if (!name)
        return nullptr;
    auto it = classes().find(std::string_view(name));
    return it == classes().end() ? nullptr : it->second.get();
}

} // namespace pm

extern "C" BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                 ULONG cbWindowData)
{
    if (!pszClassName || !*pszClassName || pszClassName[0] == '#' || !pfnWndProc) {
        pm::fail(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    pm::findClass(pszClassName); /* the host's classes come first */
    pm::storeClass(pszClassName, pfnWndProc, flStyle, cbWindowData);
    return TRUE;
}

extern "C" BOOL WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo)
{
    const pm::WindowClass *c = pm::findClass(pszClassName);
    if (!c || !pClassInfo) {
        pm::fail(PMERR_INVALID_CLASS);
        return FALSE;
    }
    pClassInfo->flClassStyle = c->style;
    pClassInfo->pfnWindowProc = c->proc;
    pClassInfo->cbWindowData = c->cbWindowData;
    return TRUE;
}

extern "C" PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || !pfnwp) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return nullptr;
    }
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}
