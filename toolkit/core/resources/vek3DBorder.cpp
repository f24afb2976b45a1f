// The 3-D border cache: one shared, reference-counted border per colour
// name, colormap and screen.  A border holds its background colour and GC
// from the start; its light and dark shadows (computed colours, or a 50%
// stipple where colours are scarce) and their GCs are made on first need.
//
// Invariant: lightGC is NULL exactly while the shadows have not been made;
// once made, darkGC is set too.
#include "vekResource.h"

#include <algorithm>

namespace {

// {colour name uid, colormap, screen}
struct BorderKey {
    Vek_Uid name;
    Colormap colormap;
    Screen *screen;
};

Kel_HashTable borderTable;
bool tableReady = false;

// A GC of the window's kind with the given foreground.
GC ForegroundGC(VekWindow *window, unsigned long pixel)
{
    XGCValues values = {};
    values.foreground = pixel;
    return Vek_GetGC(window, GCForeground, &values);
}

// The shadow colours computed from the background: 60% of each component
// for the dark one; for the light one 140% (at most full) or halfway to
// full, whichever is lighter.
void ComputedShadows(VekBorder *border, VekWindow *window)
{
    const XColor *bg = border->bgColorPtr;
    auto dark = [](unsigned short c) { return static_cast<unsigned short>((60 * c) / 100); };
    auto light = [](unsigned short c) {
        int more = std::min(14 * int(c) / 10, 65535);
        return static_cast<unsigned short>(std::max(more, (int(c) + 65535) / 2));
    };
    XColor color = {};
    color.red = dark(bg->red);
    color.green = dark(bg->green);
    color.blue = dark(bg->blue);
    border->darkColorPtr = Vek_GetColorByValue(window, &color);
    border->darkGC = ForegroundGC(window, border->darkColorPtr->pixel);
    color.red = light(bg->red);
    color.green = light(bg->green);
    color.blue = light(bg->blue);
    border->lightColorPtr = Vek_GetColorByValue(window, &color);
    border->lightGC = ForegroundGC(window, border->lightColorPtr->pixel);
}

// The shadows as the background stippled with black (dark) and white
// (light); on a two-colour visual, white stippled with black on one side
// and a plain black or white on the other.
void StippledShadows(VekBorder *border, VekWindow *window)
{
    border->shadow = Vek_GetBitmap(nullptr, window, Vek_GetUid("gray50"));
    if (border->shadow == None) {
        panic("GetShadows couldn't allocate bitmap for border");
        return;
    }
    Screen *screen = border->screen;
    const unsigned long mask = GCForeground | GCBackground | GCStipple | GCFillStyle;
    XGCValues values = {};
    values.stipple = border->shadow;
    values.fill_style = FillOpaqueStippled;
    if (border->visual->map_entries > 2) {
        values.foreground = border->bgColorPtr->pixel;
        values.background = BlackPixelOfScreen(screen);
        border->darkGC = Vek_GetGC(window, mask, &values);
        values.background = WhitePixelOfScreen(screen);
        border->lightGC = Vek_GetGC(window, mask, &values);
        return;
    }
    values.foreground = WhitePixelOfScreen(screen);
    values.background = BlackPixelOfScreen(screen);
    GC stippled = Vek_GetGC(window, mask, &values);
    if (border->bgColorPtr->pixel == WhitePixelOfScreen(screen)) {
        border->lightGC = stippled;
        border->darkGC = ForegroundGC(window, BlackPixelOfScreen(screen));
    } else {
        border->darkGC = stippled;
        border->lightGC = ForegroundGC(window, WhitePixelOfScreen(screen));
    }
}

}  // namespace

extern "C" {

// The border of the colour name on the window's colormap and screen,
// shared; NULL with the colour's message when the name is not a colour.
Vek_3DBorder Vek_Get3DBorder(Kel_Interp *interp, VekWindow *window, Vek_Uid colorName)
{
    if (!tableReady) {
        Kel_InitHashTable(&borderTable, VekKeyWords<BorderKey>());
        tableReady = true;
    }
    BorderKey key = {colorName, Vek_Colormap(window), Vek_Screen(window)};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&borderTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *border = static_cast<VekBorder *>(Kel_GetHashValue(entry));
        border->refCount++;
        return border;
    }
    auto *border = static_cast<VekBorder *>(Kel_Alloc(sizeof(VekBorder)));
    *border = VekBorder{};
    border->screen = Vek_Screen(window);
    border->visual = Vek_Visual(window);
    border->depth = Vek_Depth(window);
    border->colormap = Vek_Colormap(window);
    border->refCount = 1;
    border->shadow = None;
    border->hashPtr = entry;
    Kel_SetHashValue(entry, border);
    border->bgColorPtr = Vek_GetColor(interp, window, colorName);
    if (border->bgColorPtr == nullptr) {
        Vek_Free3DBorder(border);
        return nullptr;
    }
    border->bgGC = ForegroundGC(window, border->bgColorPtr->pixel);
    return border;
}

// Drops one reference; the last one frees the border's colours, stipple
// and GCs.
void Vek_Free3DBorder(Vek_3DBorder border)
{
    if (--border->refCount > 0) {
        return;
    }
    Display *display = DisplayOfScreen(border->screen);
    for (XColor *color : {border->bgColorPtr, border->darkColorPtr, border->lightColorPtr}) {
        if (color != nullptr) {
            Vek_FreeColor(color);
        }
    }
    if (border->shadow != None) {
        Vek_FreeBitmap(display, border->shadow);
    }
    for (GC gc : {border->bgGC, border->darkGC, border->lightGC}) {
        if (gc != nullptr) {
            Vek_FreeGC(display, gc);
        }
    }
    Kel_DeleteHashEntry(border->hashPtr);
    Kel_Free(border);
}

// The colour name the border was got by.
const char *Vek_NameOf3DBorder(Vek_3DBorder border)
{
    return VekEntryKey<BorderKey>(&borderTable, border->hashPtr)->name;
}

// The border's background colour.
XColor *Vek_3DBorderColor(Vek_3DBorder border)
{
    return border->bgColorPtr;
}

// Makes the border's background colour the window's background.
void Vek_SetBackgroundFromBorder(VekWindow *window, Vek_3DBorder border)
{
    Vek_SetWindowBackground(window, border->bgColorPtr->pixel);
}

// One of the border's GCs: VEK_3D_FLAT_GC (background), VEK_3D_LIGHT_GC or
// VEK_3D_DARK_GC; the shadows are made first when needed.
GC Vek_3DBorderGC(VekWindow *window, Vek_3DBorder border, int which)
{
    switch (which) {
    case VEK_3D_FLAT_GC:
        return border->bgGC;
    case VEK_3D_LIGHT_GC:
        VekGetShadows(border, window);
        return border->lightGC;
    case VEK_3D_DARK_GC:
        VekGetShadows(border, window);
        return border->darkGC;
    default:
        panic("bogus \"which\" value in Vek_3DBorderGC");
        return nullptr;
    }
}

// Makes the border's shadows once: computed colours where the window is
// deep enough and its colormap not full, else a stipple.
void VekGetShadows(Vek_3DBorder border, VekWindow *window)
{
    if (border->lightGC != nullptr) {
        return;
    }
    if (!VekCmapStressed(window, border->colormap) && Vek_Depth(window) >= 6) {
        ComputedShadows(border, window);
    } else {
        StippledShadows(border, window);
    }
}

int VekLiveBorders(void)
{
    return tableReady ? borderTable.entryCount : 0;
}

}  // extern "C"
