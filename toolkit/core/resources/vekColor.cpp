// The colour cache: one shared, reference-counted VekColor per colour name
// or per RGB value, on a colormap of a display.  Callers hold the record's
// head as an XColor.
//
// Invariants: a record is in exactly one of the two tables (the one it was
// got through) while its magic is VEK_COLOR_MAGIC; its refCount is the
// number of gets not yet freed; a colour got by name and one got by value
// are different records even when their colours are equal.
#include "vekResource.h"

#include <cstdio>

namespace {

// {name uid, colormap, display}
struct NameKey {
    Vek_Uid name;
    Colormap colormap;
    Display *display;
};

// {red, green, blue, colormap, display}
struct ValueKey {
    uintptr_t red, green, blue;
    Colormap colormap;
    Display *display;
};

Kel_HashTable nameTable;
Kel_HashTable valueTable;
bool tablesReady = false;

void InitTables()
{
    if (!tablesReady) {
        Kel_InitHashTable(&nameTable, VekKeyWords<NameKey>());
        Kel_InitHashTable(&valueTable, VekKeyWords<ValueKey>());
        tablesReady = true;
    }
}

// Allocates *colorPtr in the window's colormap: the colour itself when it
// can be had (the colormap is then no longer full), else the nearest one
// the colormap still gives.
void AllocOrNearest(VekWindow *window, XColor *colorPtr)
{
    Display *display = Vek_Display(window);
    Colormap colormap = Vek_Colormap(window);
    if (XAllocColor(display, colormap, colorPtr)) {
        VekDeleteStressedCmap(display, colormap);
    } else {
        XColor desired = *colorPtr;
        VekFindClosestColor(window, &desired, colorPtr);
    }
}

// A new record for the allocated colour, linked to its table entry.
XColor *NewColor(VekWindow *window, const XColor &color, Kel_HashTable *table,
                 Kel_HashEntry *entry)
{
    auto *colorPtr = static_cast<VekColor *>(Kel_Alloc(sizeof(VekColor)));
    colorPtr->color = color;
    colorPtr->magic = VEK_COLOR_MAGIC;
    colorPtr->gc = nullptr;
    colorPtr->screen = Vek_Screen(window);
    colorPtr->colormap = Vek_Colormap(window);
    colorPtr->visual = Vek_Visual(window);
    colorPtr->refCount = 1;
    colorPtr->tablePtr = table;
    colorPtr->hashPtr = entry;
    Kel_SetHashValue(entry, colorPtr);
    return &colorPtr->color;
}

// Leaves a message in interp (when given) and forgets the new entry.
XColor *Refuse(Kel_Interp *interp, Kel_HashEntry *entry, const char *what, Vek_Uid name)
{
    Kel_DeleteHashEntry(entry);
    if (interp != nullptr) {
        KelAppendMessage(interp, what, " color name \"", name, "\"", nullptr);
    }
    return nullptr;
}

}  // namespace

extern "C" {

// The colour named by name ("#" forms or colour names) on the window's
// colormap, shared per name; NULL with a message when the name is not a
// colour.
XColor *Vek_GetColor(Kel_Interp *interp, VekWindow *window, Vek_Uid name)
{
    InitTables();
    Display *display = Vek_Display(window);
    Colormap colormap = Vek_Colormap(window);
    NameKey key = {name, colormap, display};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&nameTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *colorPtr = static_cast<VekColor *>(Kel_GetHashValue(entry));
        colorPtr->refCount++;
        return &colorPtr->color;
    }
    XColor color = {};
    if (name[0] == '#') {
        if (!XParseColor(display, colormap, name, &color)) {
            return Refuse(interp, entry, "invalid", name);
        }
        AllocOrNearest(window, &color);
    } else {
        XColor screenColor = {};
        if (XAllocNamedColor(display, colormap, name, &screenColor, &color)) {
            VekDeleteStressedCmap(display, colormap);
        } else {
            if (!XLookupColor(display, colormap, name, &color, &screenColor)) {
                return Refuse(interp, entry, "unknown", name);
            }
            VekFindClosestColor(window, &screenColor, &color);
        }
    }
    return NewColor(window, color, &nameTable, entry);
}

// The colour of the red, green and blue of *colorPtr on the window's
// colormap, shared per value; never fails.
XColor *Vek_GetColorByValue(VekWindow *window, XColor *colorPtr)
{
    InitTables();
    ValueKey key = {colorPtr->red,         colorPtr->green,      colorPtr->blue,
                    Vek_Colormap(window), Vek_Display(window)};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&valueTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *existing = static_cast<VekColor *>(Kel_GetHashValue(entry));
        existing->refCount++;
        return &existing->color;
    }
    XColor color = {};
    color.red = colorPtr->red;
    color.green = colorPtr->green;
    color.blue = colorPtr->blue;
    color.flags = DoRed | DoGreen | DoBlue;
    AllocOrNearest(window, &color);
    return NewColor(window, color, &valueTable, entry);
}

// The name a colour was got by, or "#rrrrggggbbbb" of its value for a
// colour got by value (in a buffer that the next such call overwrites).
const char *Vek_NameOfColor(XColor *colorPtr)
{
    auto *record = reinterpret_cast<VekColor *>(colorPtr);
    if (record->magic == VEK_COLOR_MAGIC && record->tablePtr == &nameTable) {
        return VekEntryKey<NameKey>(&nameTable, record->hashPtr)->name;
    }
    static char text[32];
    snprintf(text, sizeof(text), "#%04x%04x%04x", colorPtr->red, colorPtr->green,
             colorPtr->blue);
    return text;
}

// A GC whose foreground is the colour, made on the first call and kept
// with the colour.
GC Vek_GCForColor(XColor *colorPtr, Drawable drawable)
{
    auto *record = reinterpret_cast<VekColor *>(colorPtr);
    if (record->magic != VEK_COLOR_MAGIC) {
        panic("Vek_GCForColor called with bogus color");
        return nullptr;
    }
    if (record->gc == nullptr) {
        XGCValues values = {};
        values.foreground = record->color.pixel;
        record->gc = XCreateGC(DisplayOfScreen(record->screen), drawable, GCForeground, &values);
    }
    return record->gc;
}

// Drops one reference to a colour; the last one gives the pixel back
// (errors swallowed), frees the colour's GC and forgets that its colormap
// was full.
void Vek_FreeColor(XColor *colorPtr)
{
    auto *record = reinterpret_cast<VekColor *>(colorPtr);
    if (record->magic != VEK_COLOR_MAGIC) {
        panic("Vek_FreeColor called with bogus color");
        return;
    }
    if (--record->refCount > 0) {
        return;
    }
    Screen *screen = record->screen;
    Display *display = DisplayOfScreen(screen);
    unsigned long pixel = record->color.pixel;
    int visualClass = record->visual->c_class;
    if (visualClass != StaticGray && visualClass != StaticColor &&
        pixel != BlackPixelOfScreen(screen) && pixel != WhitePixelOfScreen(screen)) {
        Vek_ErrorHandler handler = Vek_CreateErrorHandler(display, -1, -1, -1, nullptr, nullptr);
        XFreeColors(display, record->colormap, &pixel, 1, 0);
        Vek_DeleteErrorHandler(handler);
    }
    if (record->gc != nullptr) {
        XFreeGC(display, record->gc);
    }
    VekDeleteStressedCmap(display, record->colormap);
    Kel_DeleteHashEntry(record->hashPtr);
    record->magic = 0;
    Kel_Free(record);
}

int VekLiveColors(void)
{
    return tablesReady ? nameTable.entryCount + valueTable.entryCount : 0;
}

}  // extern "C"
