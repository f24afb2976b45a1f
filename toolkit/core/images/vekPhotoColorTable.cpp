// Colour tables of photo instances: the colours a palette needs, allocated
// once for every display, colormap, palette and gamma, and the tables that
// map 8-bit intensities to the nearest shade and to pixel values.  A
// colormap too full for a palette makes the palette smaller, step by step,
// down to black and white; the colours of tables that no live instance
// uses may be taken for it.
#include "vekPhotoInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kKeyWords = sizeof(ColorTableId) / sizeof(void *);
static_assert(sizeof(ColorTableId) == kKeyWords * sizeof(void *), "the key is whole words");

Kel_HashTable colorTables;
bool colorTablesReady = false;

bool IsDirect(const ColorTable *colorPtr)
{
    return colorPtr->visualInfo.c_class == TrueColor ||
           colorPtr->visualInfo.c_class == DirectColor;
}

// The table's key with no padding bytes of its own.
ColorTableId KeyOf(Display *display, Colormap colormap, double gamma, Vek_Uid palette)
{
    ColorTableId id;
    memset(&id, 0, sizeof(id));
    id.display = display;
    id.colormap = colormap;
    id.gamma = gamma;
    id.palette = palette;
    return id;
}

// Frees a table once no instance holds it any more.
void DisposeColorTable(ClientData clientData)
{
    auto *colorPtr = static_cast<ColorTable *>(clientData);
    if (colorPtr->pixelMap != nullptr) {
        if (colorPtr->numColors > 0) {
            XFreeColors(colorPtr->id.display, colorPtr->id.colormap, colorPtr->pixelMap,
                        colorPtr->numColors, 0);
        }
        Kel_Free(colorPtr->pixelMap);
    }
    Vek_FreeColormap(colorPtr->id.display, colorPtr->id.colormap);
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&colorTables, &colorPtr->id);
    if (hPtr == nullptr) {
        panic("DisposeColorTable couldn't find hash entry");
    }
    Kel_DeleteHashEntry(hPtr);
    Kel_Free(colorPtr);
}

// Frees the colours of idle tables (no live instance, other palette or
// gamma) of the same display and colormap until needed colours are free;
// nothing when they cannot give that many.
bool StealIdleColors(ColorTable *colorPtr, int needed)
{
    auto idle = [colorPtr](const ColorTable *other) {
        return other != colorPtr && other->id.display == colorPtr->id.display &&
               other->id.colormap == colorPtr->id.colormap && other->liveRefCount == 0 &&
               other->numColors > 0 &&
               (other->id.palette != colorPtr->id.palette || other->id.gamma != colorPtr->id.gamma);
    };
    long long available = 0;
    Kel_HashSearch search;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&colorTables, &search); hPtr != nullptr;
         hPtr = Kel_NextHashEntry(&search)) {
        auto *other = static_cast<ColorTable *>(Kel_GetHashValue(hPtr));
        if (idle(other)) {
            available += other->numColors;
        }
    }
    if (available < needed) {
        return false;
    }
    int freed = 0;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&colorTables, &search);
         hPtr != nullptr && freed < needed; hPtr = Kel_NextHashEntry(&search)) {
        auto *other = static_cast<ColorTable *>(Kel_GetHashValue(hPtr));
        if (idle(other)) {
            XFreeColors(other->id.display, other->id.colormap, other->pixelMap, other->numColors,
                        0);
            Kel_Free(other->pixelMap);
            other->pixelMap = nullptr;
            freed += other->numColors;
            other->numColors = 0;
        }
    }
    return true;
}

// Shade i of n in 16 bits: evenly spaced, or on the inverse gamma's curve.
// Direct-colour tables ask for indices past a channel's last shade, whose
// values no table reads; they get the last shade.
unsigned short Shade(int i, int n, double inverseGamma)
{
    i = std::min(i, n - 1);
    if (inverseGamma == 1.0) {
        return static_cast<unsigned short>(i * 65535 / (n - 1));
    }
    double value = 65535.0 * pow(static_cast<double>(i) / (n - 1), inverseGamma);
    return static_cast<unsigned short>(static_cast<long>(value));
}

// The intensity (0..255) that a channel value of 16 bits shows at a gamma.
unsigned char Intensity(unsigned short value, double gamma)
{
    double intensity = value / 65535.0;
    if (gamma != 1.0) {
        intensity = pow(intensity, gamma);
    }
    return static_cast<unsigned char>(static_cast<int>(intensity * 255.99));
}

// A channel of 16 bits as it lies in a direct-colour pixel under the
// channel's mask.  The pixels this port allocates are RGB values whatever
// the visual's masks say, so the value is made from the colour itself.
unsigned long ChannelInMask(unsigned short value, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        shift++;
    }
    int bits = 0;
    while (((mask >> (shift + bits)) & 1) != 0 && bits < 16) {
        bits++;
    }
    return (static_cast<unsigned long>(value) >> (16 - bits)) << shift;
}

// The numbers of a palette text: one for grey levels, three for colours.
bool ReadPalette(const char *palette, int *red, int *green, int *blue)
{
    char *end;
    *red = static_cast<int>(strtol(palette, &end, 10));
    if (*end != '/') {
        *green = *blue = *red;
        return false;
    }
    *green = static_cast<int>(strtol(end + 1, &end, 10));
    *blue = *end == '/' ? static_cast<int>(strtol(end + 1, &end, 10)) : *green;
    return true;
}

// Allocates the colours of the table's palette (smaller ones when the
// colormap is too full) and builds its value and quantisation tables.
void AllocColorTableColors(ColorTable *colorPtr)
{
    int nRed, nGreen, nBlue;
    bool colour = ReadPalette(colorPtr->id.palette, &nRed, &nGreen, &nBlue);
    double inverseGamma = 1.0 / colorPtr->id.gamma;
    Display *display = colorPtr->id.display;
    Colormap colormap = colorPtr->id.colormap;
    std::vector<XColor> colors;
    std::vector<unsigned long> pixels;
    colorPtr->flags &= COLOR_TABLE_DISPOSE_PENDING;

    for (;;) {
        if (!colour && nRed <= 2) {
            colorPtr->flags |= COLOR_TABLE_BLACK_WHITE;
            return;
        }
        colors.clear();
        if (IsDirect(colorPtr)) {
            if (!colour) {
                nGreen = nBlue = nRed;
            }
            int count = std::max({nRed, nGreen, nBlue});
            for (int i = 0; i < count; i++) {
                XColor c = {};
                c.red = Shade(i, nRed, inverseGamma);
                c.green = Shade(i, nGreen, inverseGamma);
                c.blue = Shade(i, nBlue, inverseGamma);
                colors.push_back(c);
            }
        } else if (!colour) {
            for (int i = 0; i < nRed; i++) {
                XColor c = {};
                c.red = c.green = c.blue = Shade(i, nRed, inverseGamma);
                colors.push_back(c);
            }
        } else {
            for (int r = 0; r < nRed; r++) {
                for (int g = 0; g < nGreen; g++) {
                    for (int b = 0; b < nBlue; b++) {
                        XColor c = {};
                        c.red = Shade(r, nRed, inverseGamma);
                        c.green = Shade(g, nGreen, inverseGamma);
                        c.blue = Shade(b, nBlue, inverseGamma);
                        colors.push_back(c);
                    }
                }
            }
        }
        int numColors = static_cast<int>(colors.size());
        int allocated = 0;
        for (; allocated < numColors; allocated++) {
            XColor *c = &colors[allocated];
            c->flags = DoRed | DoGreen | DoBlue;
            if (!XAllocColor(display, colormap, c) &&
                !(StealIdleColors(colorPtr, numColors - allocated) &&
                  XAllocColor(display, colormap, c))) {
                break;
            }
        }
        if (allocated == numColors) {
            break;
        }
        pixels.clear();
        for (int i = 0; i < allocated; i++) {
            pixels.push_back(colors[i].pixel);
        }
        if (!pixels.empty()) {
            XFreeColors(display, colormap, pixels.data(), static_cast<int>(pixels.size()), 0);
        }
        if (!colour) {
            nRed /= 2;
        } else if (nRed == 2 && nGreen == 2 && nBlue == 2) {
            colour = false;
            nRed = 2;
        } else {
            nRed = (3 * nRed + 2) / 4;
            nGreen = (3 * nGreen + 2) / 4;
            nBlue = (3 * nBlue + 2) / 4;
        }
    }

    if (colour) {
        colorPtr->flags |= COLOR_TABLE_COLOR_WINDOW;
        if (!IsDirect(colorPtr)) {
            colorPtr->flags |= COLOR_TABLE_MAP_COLORS;
        }
    }
    colorPtr->numColors = static_cast<int>(colors.size());
    colorPtr->pixelMap =
        static_cast<unsigned long *>(Kel_Alloc(colors.size() * sizeof(unsigned long)));
    for (size_t i = 0; i < colors.size(); i++) {
        colorPtr->pixelMap[i] = colors[i].pixel;
    }

    double gamma = colorPtr->id.gamma;
    const XVisualInfo &vis = colorPtr->visualInfo;
    for (int v = 0; v < 256; v++) {
        int r = (v * (nRed - 1) + 127) / 255;
        if (!colour) {
            colorPtr->redValues[v] = colors[r].pixel;
            colorPtr->colorQuant[0][v] = Intensity(colors[r].red, gamma);
            continue;
        }
        int g = (v * (nGreen - 1) + 127) / 255;
        int b = (v * (nBlue - 1) + 127) / 255;
        // The colour that carries each channel's shade: the shade's own
        // colour with direct colour, else the one with the other channels
        // at their first shade.
        const XColor &redColor = IsDirect(colorPtr) ? colors[r] : colors[r * nGreen * nBlue];
        const XColor &greenColor = IsDirect(colorPtr) ? colors[g] : colors[g * nBlue];
        const XColor &blueColor = colors[b];
        if (IsDirect(colorPtr)) {
            colorPtr->redValues[v] = ChannelInMask(colors[r].red, vis.red_mask);
            colorPtr->greenValues[v] = ChannelInMask(colors[g].green, vis.green_mask);
            colorPtr->blueValues[v] = ChannelInMask(colors[b].blue, vis.blue_mask);
        } else {
            colorPtr->redValues[v] = static_cast<unsigned long>(r) * nGreen * nBlue;
            colorPtr->greenValues[v] = static_cast<unsigned long>(g) * nBlue;
            colorPtr->blueValues[v] = static_cast<unsigned long>(b);
        }
        colorPtr->colorQuant[0][v] = Intensity(redColor.red, gamma);
        colorPtr->colorQuant[1][v] = Intensity(greenColor.green, gamma);
        colorPtr->colorQuant[2][v] = Intensity(blueColor.blue, gamma);
    }
}

}  // namespace

extern "C" {

// Gives the instance the table of its display, colormap, gamma and
// palette, made (and its colours allocated) when there is none.
void AcquireColorTable(PhotoInstance *instancePtr)
{
    if (!colorTablesReady) {
        Kel_InitHashTable(&colorTables, kKeyWords);
        colorTablesReady = true;
    }
    ColorTableId id = KeyOf(instancePtr->display, instancePtr->colormap, instancePtr->gamma,
                            instancePtr->palette);
    int isNew;
    Kel_HashEntry *hPtr = Kel_CreateHashEntry(&colorTables, &id, &isNew);
    ColorTable *colorPtr;
    if (isNew) {
        colorPtr = static_cast<ColorTable *>(Kel_Alloc(sizeof(ColorTable)));
        memset(colorPtr, 0, sizeof(ColorTable));
        colorPtr->id = id;
        colorPtr->visualInfo = instancePtr->visualInfo;
        Vek_PreserveColormap(instancePtr->display, instancePtr->colormap);
        Kel_SetHashValue(hPtr, colorPtr);
    } else {
        colorPtr = static_cast<ColorTable *>(Kel_GetHashValue(hPtr));
    }
    colorPtr->refCount++;
    colorPtr->liveRefCount++;
    instancePtr->colorTablePtr = colorPtr;
    if ((colorPtr->flags & COLOR_TABLE_DISPOSE_PENDING) != 0) {
        Kel_CancelIdleCall(DisposeColorTable, colorPtr);
        colorPtr->flags &= ~COLOR_TABLE_DISPOSE_PENDING;
    }
    if (colorPtr->numColors == 0 && (colorPtr->flags & COLOR_TABLE_BLACK_WHITE) == 0) {
        AllocColorTableColors(colorPtr);
    }
}

// Drops an instance's hold on a table; the last one frees it at idle time.
void ReleaseColorTable(ColorTable *colorPtr)
{
    if (--colorPtr->refCount == 0 && (colorPtr->flags & COLOR_TABLE_DISPOSE_PENDING) == 0) {
        Kel_DoWhenIdle(DisposeColorTable, colorPtr);
        colorPtr->flags |= COLOR_TABLE_DISPOSE_PENDING;
    }
}

}  // extern "C"
