// Colormaps and colour allocation on one of two PM colour models, chosen
// once per process by the palette manager capability:
//
// - Palette mode: a colormap is a GPI palette and a pixel an index into it.
//   Each pixel is counted per allocation; its entry is shared by every
//   allocation of the same colour.  Freeing the last allocation leaves a
//   hole that a later allocation fills; the other entries never move, so
//   pixels handed out keep their colours.
// - RGB mode (every other display, 8-bit ones without a palette manager
//   too): a colormap has no palette and a pixel is the RGB value the device
//   shows nearest to the colour (red in bits 16-23); presentation spaces
//   draw in RGB mode, and freeing does nothing.
//
// A full palette refuses new colours; the toolkit then takes the nearest
// colour the palette holds, for which it looks names up without allocating
// them (XLookupColor) and reads the palette's colours back (XQueryColors).
#include "vekOS2Color.h"

#include <vector>

namespace {

// The record of a colormap; None stands for the screen's default colormap.
VekOS2Colormap *ColormapOf(Colormap colormap)
{
    if (colormap == None && vekOS2PM.theDisplay != nullptr) {
        colormap = DefaultColormap(vekOS2PM.theDisplay, 0);
    }
    return reinterpret_cast<VekOS2Colormap *>(colormap);
}

// The 8-bit channels of a colour as an RGB value (red in bits 16-23).
ULONG RgbOf(const XColor &color)
{
    return ULONG(color.red >> 8) << 16 | ULONG(color.green >> 8) << 8 | ULONG(color.blue >> 8);
}

// Sets a colour's channels (8 bits << 8) from an RGB value.
void SetChannels(XColor *color, ULONG rgb)
{
    color->red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) << 8);
    color->green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) << 8);
    color->blue = static_cast<unsigned short>((rgb & 0xFF) << 8);
}

// RGB mode: the RGB value the device shows nearest to rgb.
ULONG ShownColor(ULONG rgb)
{
    return static_cast<ULONG>(GpiQueryNearestColor(vekOS2PM.memoryPS, 0,
                                                   static_cast<LONG>(rgb))) & 0xFFFFFF;
}

const char *PixelKey(unsigned long pixel)
{
    return reinterpret_cast<const char *>(static_cast<uintptr_t>(pixel));
}

// Allocations of a pixel not yet freed; 0 for a hole or an unused index.
intptr_t Allocations(VekOS2Colormap *colormap, unsigned long pixel)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&colormap->refCounts, PixelKey(pixel));
    return entry != nullptr ? reinterpret_cast<intptr_t>(Kel_GetHashValue(entry)) : 0;
}

// The colormap's palette entries in use, or false when PM cannot read them.
bool ReadPalette(VekOS2Colormap *colormap, std::vector<ULONG> &entries)
{
    entries.assign(static_cast<size_t>(colormap->size), 0);
    if (colormap->size == 0) {
        return true;
    }
    LONG read = GpiQueryPaletteInfo(colormap->palette, NULLHANDLE, 0, 0,
                                    static_cast<ULONG>(colormap->size), entries.data());
    return read == colormap->size;
}

// Palette mode: the index of rgb in the palette, sharing an entry of that
// colour, else filling the first hole, else appending; -1 when the palette
// is full or cannot be read.
long PaletteIndex(VekOS2Colormap *colormap, ULONG rgb)
{
    std::vector<ULONG> entries;
    if (!ReadPalette(colormap, entries)) {
        return -1;
    }
    long hole = -1;
    for (long i = 0; i < colormap->size; i++) {
        if (entries[static_cast<size_t>(i)] == rgb) {
            return i;
        }
        if (hole < 0 && Allocations(colormap, static_cast<unsigned long>(i)) == 0) {
            hole = i;
        }
    }
    long index = hole;
    if (index < 0) {
        if (colormap->size >= vekOS2PM.deviceCaps[CAPS_COLOR_INDEX]) {
            return -1;
        }
        index = colormap->size;
    }
    if (!GpiSetPaletteEntries(colormap->palette, LCOLF_CONSECRGB, static_cast<ULONG>(index), 1,
                              &rgb)) {
        return -1;
    }
    if (index == colormap->size) {
        colormap->size++;
    }
    return index;
}

// Palette mode: drops one allocation of a pixel; the last one leaves a hole,
// and holes at the end of the palette are given up.
void FreePixel(VekOS2Colormap *colormap, unsigned long pixel)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&colormap->refCounts, PixelKey(pixel));
    if (entry == nullptr) {
        panic("Tried to free a color that isn't allocated.");
        return;
    }
    intptr_t count = reinterpret_cast<intptr_t>(Kel_GetHashValue(entry));
    if (count > 1) {
        Kel_SetHashValue(entry, count - 1);
        return;
    }
    Kel_DeleteHashEntry(entry);
    while (colormap->size > 0 &&
           Allocations(colormap, static_cast<unsigned long>(colormap->size - 1)) == 0) {
        colormap->size--;
    }
}

}  // namespace

extern "C" {

// Allocates the colour of the 8-bit channels of screenInOut and stores its
// pixel; in RGB mode the channels become those of the colour shown.
// Returns 1, or 0 when a palette cannot take the colour.
Status XAllocColor(Display *display, Colormap colormap, XColor *screenInOut)
{
    ULONG rgb = RgbOf(*screenInOut);
    if (!VekOS2PaletteMode()) {
        ULONG shown = ShownColor(rgb);
        screenInOut->pixel = shown;
        SetChannels(screenInOut, shown);
        return 1;
    }
    VekOS2Colormap *cmap = ColormapOf(colormap);
    long index = PaletteIndex(cmap, rgb);
    if (index < 0) {
        return 0;
    }
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&cmap->refCounts, PixelKey(index), &isNew);
    intptr_t count = isNew ? 0 : reinterpret_cast<intptr_t>(Kel_GetHashValue(entry));
    Kel_SetHashValue(entry, count + 1);
    screenInOut->pixel = static_cast<unsigned long>(index);
    return 1;
}

// Looks a colour name up into exactDefReturn (0 when unknown), copies it to
// screenDefReturn, and allocates it through exactDefReturn, which gets the
// pixel.
Status XAllocNamedColor(Display *display, Colormap colormap, const char *colorName,
                        XColor *screenDefReturn, XColor *exactDefReturn)
{
    if (!VekOS2FindColor(colorName, exactDefReturn)) {
        return 0;
    }
    *screenDefReturn = *exactDefReturn;
    return XAllocColor(display, colormap, exactDefReturn);
}

// Looks a colour name up without allocating it: its own colour into
// exactDefReturn and the one the screen shows for it into screenDefReturn
// (the same in palette mode, where a palette holds any colour).  Returns 0
// for a name that is not a colour, so a caller whose allocation failed
// can tell a full colormap from an unknown name.
Status XLookupColor(Display *display, Colormap colormap, const char *colorName,
                    XColor *exactDefReturn, XColor *screenDefReturn)
{
    if (!VekOS2FindColor(colorName, exactDefReturn)) {
        return 0;
    }
    *screenDefReturn = *exactDefReturn;
    if (!VekOS2PaletteMode()) {
        SetChannels(screenDefReturn, ShownColor(RgbOf(*exactDefReturn)));
    }
    screenDefReturn->pixel = RgbOf(*screenDefReturn);
    return 1;
}

// The colours of pixels: in palette mode those of the colormap's palette
// entries (a pixel past the entries in use is left as it is), in RGB mode
// the pixels' own values.
void XQueryColors(Display *display, Colormap colormap, XColor *defsInOut, int ncolors)
{
    std::vector<ULONG> entries;
    const bool palette = VekOS2PaletteMode();
    if (palette && !ReadPalette(ColormapOf(colormap), entries)) {
        return;
    }
    for (int i = 0; i < ncolors; i++) {
        XColor &def = defsInOut[i];
        if (!palette) {
            SetChannels(&def, static_cast<ULONG>(def.pixel) & 0xFFFFFF);
        } else if (def.pixel < entries.size()) {
            SetChannels(&def, entries[def.pixel]);
        } else {
            continue;
        }
        def.flags = DoRed | DoGreen | DoBlue;
    }
}

// Releases one allocation of each pixel (palette mode); a pixel that is not
// allocated is a broken invariant.
void XFreeColors(Display *display, Colormap colormap, unsigned long *pixels, int npixels,
                 unsigned long planes)
{
    if (!VekOS2PaletteMode()) {
        return;
    }
    VekOS2Colormap *cmap = ColormapOf(colormap);
    for (int i = 0; i < npixels; i++) {
        FreePixel(cmap, pixels[i]);
    }
}

// A new colormap; in palette mode with a palette of one placeholder entry
// that the first allocation takes.  The arguments are not used.
Colormap XCreateColormap(Display *display, Window window, Visual *visual, int alloc)
{
    auto *colormap = static_cast<VekOS2Colormap *>(Kel_Alloc(sizeof(VekOS2Colormap)));
    colormap->palette = NULLHANDLE;
    colormap->size = 0;
    colormap->reserved = 0;
    if (VekOS2PaletteMode()) {
        ULONG black = 0;
        colormap->palette = GpiCreatePalette(vekOS2PM.anchorBlock, 0, LCOLF_CONSECRGB, 1, &black);
    }
    Kel_InitHashTable(&colormap->refCounts, KEL_ONE_WORD_KEYS);
    return reinterpret_cast<Colormap>(colormap);
}

// Frees a colormap; its palette must not be selected anywhere.
void XFreeColormap(Display *display, Colormap colormap)
{
    auto *cmap = reinterpret_cast<VekOS2Colormap *>(colormap);
    if (cmap->palette != NULLHANDLE && !GpiDeletePalette(cmap->palette)) {
        panic("Unable to free colormap, palette is still selected.");
    }
    Kel_DeleteHashTable(&cmap->refCounts);
    Kel_Free(cmap);
}

// Makes a colormap's colours those of the presentation space: palette mode
// selects and realises its palette for the window and returns the palette
// it replaced; RGB mode puts the presentation space in RGB mode and returns
// 0.
HPAL VekOS2SelectPalette(HPS hps, HWND hwnd, Colormap colormap)
{
    if (!VekOS2PaletteMode()) {
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        return NULLHANDLE;
    }
    VekOS2Colormap *cmap = ColormapOf(colormap);
    HPAL old = GpiSelectPalette(hps, cmap != nullptr ? cmap->palette : NULLHANDLE);
    ULONG changed;
    WinRealizePalette(hwnd, hps, &changed);
    return old;
}

}  // extern "C"
