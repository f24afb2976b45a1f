/*
 * words.cpp -- window words.
 *
 * The class's window bytes are kept as one 64-bit slot per 4 bytes, so that
 * every 4-byte word (at offsets 0, 4, 8 ...) can hold a pointer as on the
 * 32-bit platform; 16-bit words are the halves of a slot. Negative offsets
 * reach the window's own fields.
 */
#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

namespace pm {

namespace {

/* The slot of a class word of the given width at index, or nullptr. */
uint64_t *slot(HWND hwnd, LONG index, LONG width)
{
    // The result points into the window's own storage, so it must not be kept across a call that
    // could destroy the window.
    Window *w = findWindow(hwnd);
    if (!w) {
        fail(PMERR_INVALID_HWND);
        return nullptr;
    }
    // The sign is tested first, so the cast to ULONG is exact. With 8 bytes of words, a 4-byte
    // access is allowed at 0 and 4, a 2-byte one at 0, 2, 4 and 6.
    if (index < 0 || index % width != 0 || ULONG(index) + width > w->cbWords) {
        fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return nullptr;
    }
    // Offsets 4 and 6 both land in slot 1; the 16-bit calls pick their half by shifting.
    return &w->words[index / 4];
}

LONG *restoreField(Window *w, LONG index)
{
    switch (index) {
    case QWS_XRESTORE: return &w->restore.x;
    case QWS_YRESTORE: return &w->restore.y;
    case QWS_CXRESTORE: return &w->restore.cx;
    case QWS_CYRESTORE: return &w->restore.cy;
    default: return nullptr;
    }
}

} // namespace

} // namespace pm

extern "C" ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    if (index < 0) {
        pm::Window *w = pm::findWindow(hwnd);
        if (w && index == QWL_STYLE)
            return w->style;
        // Can be read but not set: WinSetWindowULong has no case for it and reports it as out of
        // range.
        if (w && index == QWL_HMQ)
            return w->hmq;
        if (w && index == QWL_HWNDFOCUSSAVE)
            return w->focusSave;
        pm::fail(w ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HWND);
        return 0;
    }
    uint64_t *s = pm::slot(hwnd, index, 4);
    // Keeps only what fits a ULONG; a pointer stored in the slot is read back with
    // WinQueryWindowPtr.
    return s ? static_cast<ULONG>(*s) : 0;
}

extern "C" BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul)
{
    if (index < 0) {
        pm::Window *w = pm::findWindow(hwnd);
        if (w && index == QWL_STYLE) {
            w->style = ul;
            // The style holds the visible and minimised bits, so what is remembered about the
            // window's place on the desktop may no longer hold.
            pm::placeChanged(w);
            return TRUE;
        }
        if (w && index == QWL_HWNDFOCUSSAVE) {
            w->focusSave = ul;
            return TRUE;
        }
        pm::fail(w ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HWND);
        return FALSE;
    }
    uint64_t *s = pm::slot(hwnd, index, 4);
    if (!s)
        return FALSE;
    *s = ul;
    return TRUE;
}

extern "C" USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    if (index < 0) {
        pm::Window *w = pm::findWindow(hwnd);
        if (w && index == QWS_ID)
            return w->id;
        if (LONG *f = w ? pm::restoreField(w, index) : nullptr)
            return static_cast<USHORT>(*f);
        pm::fail(w ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HWND);
        return 0;
    }
    uint64_t *s = pm::slot(hwnd, index, 2);
    // The halves are bits 0 to 15 and 16 to 31 of the slot. Index 6 leaves 2 over, so the shift is
    // 16; index 4 shifts by 0.
    return s ? static_cast<USHORT>(*s >> (index % 4 * 8)) : 0;
}

extern "C" BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us)
{
    if (index < 0) {
        pm::Window *w = pm::findWindow(hwnd);
        if (w && index == QWS_ID) {
            w->id = us;
            return TRUE;
        }
        // Stored through SHORT to keep the sign: 0xFFFF becomes -1 in the LONG field, and the
        // query's cast turns it back into 0xFFFF.
        if (LONG *f = w ? pm::restoreField(w, index) : nullptr) {
            *f = static_cast<SHORT>(us);
            return TRUE;
        }
        pm::fail(w ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HWND);
        return FALSE;
    }
    uint64_t *s = pm::slot(hwnd, index, 2);
    if (!s)
        return FALSE;
    // Only the addressed half changes: writing 0x1234 at index 6 turns 0xAAAABBBB into 0x1234BBBB,
    // and the bits above 31 stay as they were.
    int shift = index % 4 * 8;
    *s = (*s & ~(uint64_t(0xFFFF) << shift)) | (uint64_t(us) << shift);
    return TRUE;
}

extern "C" PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    // The procedure is a field of the window, not a class word. Any other negative index goes on
    // to slot, which refuses it.
    if (index == QWP_PFNWP) {
        pm::Window *w = pm::findWindow(hwnd);
        if (!w)
            pm::fail(PMERR_INVALID_HWND);
        return w ? reinterpret_cast<PVOID>(w->proc) : nullptr;
    }
    uint64_t *s = pm::slot(hwnd, index, 4);
    return s ? reinterpret_cast<PVOID>(static_cast<uintptr_t>(*s)) : nullptr;
}

extern "C" BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    // Goes through WinSubclassWindow instead of writing the field here; a null answer from it
    // becomes FALSE.
    if (index == QWP_PFNWP)
        return WinSubclassWindow(hwnd, reinterpret_cast<PFNWP>(p)) ? TRUE : FALSE;
    uint64_t *s = pm::slot(hwnd, index, 4);
    if (!s)
        return FALSE;
    *s = reinterpret_cast<uintptr_t>(p);
    return TRUE;
}
