// The GC cache: read-only graphics contexts shared by value.  Two tables,
// made on first use: the value table keyed by every XGCValues field (unset
// fields at their defaults) with the display, screen and depth, and the id
// table keyed by {display, GC}, through which a GC is freed.
//
// Invariant: every VekGCInfo is in both tables, its refCount the number of
// gets not yet freed.
#include "vekResource.h"

namespace {

// A GC's record.
struct VekGCInfo {
    GC gc;
    Display *display;
    int refCount;
    Kel_HashEntry *valueHashPtr;
};

// The fields of XGCValues in their order, then display, screen and depth.
struct ValueKey {
    uintptr_t function, planeMask, foreground, background, lineWidth, lineStyle, capStyle,
        joinStyle, fillStyle, fillRule, arcMode, tile, stipple, tsXOrigin, tsYOrigin, font,
        subwindowMode, graphicsExposures, clipXOrigin, clipYOrigin, clipMask, dashOffset,
        dashes;
    Display *display;
    uintptr_t screenNum, depth;
};
static_assert(VekKeyWords<ValueKey>() == 26, "23 fields, display, screen and depth");

// {display, GC}
struct IdKey {
    Display *display;
    GC gc;
};

Kel_HashTable valueTable;
Kel_HashTable idTable;
bool tablesReady = false;

// Only the low 24 bits of a value mask name fields.
constexpr unsigned long kFieldBits = 0xFFFFFF;

// The key of the values the mask names, the others at their defaults.
// values may be NULL when the mask names no field.
ValueKey KeyOf(VekWindow *window, unsigned long mask, const XGCValues *values)
{
    const XGCValues none = {};
    const XGCValues &v = values != nullptr ? *values : none;
    auto pick = [mask](unsigned long bit, uintptr_t value, uintptr_t byDefault) {
        return (mask & bit) ? value : byDefault;
    };
    ValueKey key = {};
    key.function = pick(GCFunction, VekKeyWord(v.function), GXcopy);
    key.planeMask = pick(GCPlaneMask, v.plane_mask, ~uintptr_t(0));
    key.foreground = pick(GCForeground, v.foreground, 0);
    key.background = pick(GCBackground, v.background, 1);
    key.lineWidth = pick(GCLineWidth, VekKeyWord(v.line_width), 0);
    key.lineStyle = pick(GCLineStyle, VekKeyWord(v.line_style), 0);
    key.capStyle = pick(GCCapStyle, VekKeyWord(v.cap_style), 1);
    key.joinStyle = pick(GCJoinStyle, VekKeyWord(v.join_style), 0);
    key.fillStyle = pick(GCFillStyle, VekKeyWord(v.fill_style), 0);
    key.fillRule = pick(GCFillRule, VekKeyWord(v.fill_rule), 0);
    key.arcMode = pick(GCArcMode, VekKeyWord(v.arc_mode), 1);
    key.tile = pick(GCTile, v.tile, None);
    key.stipple = pick(GCStipple, v.stipple, None);
    key.tsXOrigin = pick(GCTileStipXOrigin, VekKeyWord(v.ts_x_origin), 0);
    key.tsYOrigin = pick(GCTileStipYOrigin, VekKeyWord(v.ts_y_origin), 0);
    key.font = pick(GCFont, v.font, None);
    key.subwindowMode = pick(GCSubwindowMode, VekKeyWord(v.subwindow_mode), 0);
    key.graphicsExposures = pick(GCGraphicsExposures, VekKeyWord(v.graphics_exposures), 1);
    key.clipXOrigin = pick(GCClipXOrigin, VekKeyWord(v.clip_x_origin), 0);
    key.clipYOrigin = pick(GCClipYOrigin, VekKeyWord(v.clip_y_origin), 0);
    key.clipMask = pick(GCClipMask, v.clip_mask, None);
    key.dashOffset = pick(GCDashOffset, VekKeyWord(v.dash_offset), 0);
    key.dashes = pick(GCDashList, VekKeyWord(v.dashes), 4);
    key.display = Vek_Display(window);
    key.screenNum = VekKeyWord(Vek_ScreenNumber(window));
    key.depth = VekKeyWord(Vek_Depth(window));
    return key;
}

// Makes a GC on a drawable of the window's depth: the window once it
// exists, else the root window at the root depth, else a scratch pixmap.
GC MakeGC(VekWindow *window, unsigned long mask, XGCValues *values)
{
    Display *display = Vek_Display(window);
    if (Vek_WindowId(window) != None) {
        return XCreateGC(display, Vek_WindowId(window), mask, values);
    }
    Screen *screen = Vek_Screen(window);
    if (Vek_Depth(window) == DefaultDepthOfScreen(screen)) {
        return XCreateGC(display, RootWindowOfScreen(screen), mask, values);
    }
    Pixmap scratch =
        Vek_GetPixmap(display, RootWindowOfScreen(screen), 1, 1, Vek_Depth(window));
    GC gc = XCreateGC(display, scratch, mask, values);
    Vek_FreePixmap(display, scratch);
    return gc;
}

}  // namespace

extern "C" {

// A shared GC with the values the mask names (the others at their
// defaults) for the window's display, screen and depth.
GC Vek_GetGC(VekWindow *window, unsigned long valueMask, XGCValues *valuePtr)
{
    if (!tablesReady) {
        Kel_InitHashTable(&valueTable, VekKeyWords<ValueKey>());
        Kel_InitHashTable(&idTable, VekKeyWords<IdKey>());
        tablesReady = true;
    }
    valueMask &= kFieldBits;
    ValueKey key = KeyOf(window, valueMask, valuePtr);
    int isNew;
    Kel_HashEntry *valueEntry = Kel_CreateHashEntry(&valueTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *info = static_cast<VekGCInfo *>(Kel_GetHashValue(valueEntry));
        info->refCount++;
        return info->gc;
    }
    auto *info = static_cast<VekGCInfo *>(Kel_Alloc(sizeof(VekGCInfo)));
    info->gc = MakeGC(window, valueMask, valuePtr);
    info->display = Vek_Display(window);
    info->refCount = 1;
    info->valueHashPtr = valueEntry;
    Kel_SetHashValue(valueEntry, info);
    IdKey id = {info->display, info->gc};
    Kel_HashEntry *idEntry = Kel_CreateHashEntry(&idTable, VekKeyOf(id), &isNew);
    if (!isNew) {
        panic("GC already registered in Vek_GetGC");
    }
    Kel_SetHashValue(idEntry, info);
    return info->gc;
}

// Drops one reference to a GC got with Vek_GetGC; the last one frees it.
void Vek_FreeGC(Display *display, GC gc)
{
    if (!tablesReady) {
        panic("Vek_FreeGC called before Vek_GetGC");
        return;
    }
    IdKey id = {display, gc};
    Kel_HashEntry *idEntry = Kel_FindHashEntry(&idTable, VekKeyOf(id));
    if (idEntry == nullptr) {
        panic("Vek_FreeGC received unknown gc argument");
        return;
    }
    auto *info = static_cast<VekGCInfo *>(Kel_GetHashValue(idEntry));
    if (--info->refCount > 0) {
        return;
    }
    Vek_FreeXId(display, XGContextFromGC(gc));
    XFreeGC(display, gc);
    Kel_DeleteHashEntry(info->valueHashPtr);
    Kel_DeleteHashEntry(idEntry);
    Kel_Free(info);
}

int VekLiveGCs(void)
{
    return tablesReady ? idTable.entryCount : 0;
}

}  // extern "C"
