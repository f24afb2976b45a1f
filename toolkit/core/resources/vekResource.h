// vekResource.h -- what the resource caches (colours, 3-D borders, fonts,
// graphics contexts, bitmaps, cursors) share among themselves, and the
// count of live records of each, which tests and debugging read.
//
// Every cache keys its hash tables by explicit key records: structures of
// whole words only (pointers, or integers widened to a word), so that no
// key is ever cut to a narrower width and no padding byte is ever hashed.
#ifndef VEKRESOURCE_H
#define VEKRESOURCE_H

#include "vekInt.h"

#include <cstdint>

// The hash-table key type of a key record: its number of words.
template <typename Key>
constexpr int VekKeyWords()
{
    static_assert(sizeof(Key) % sizeof(void *) == 0, "a key record is made of whole words");
    static_assert(sizeof(Key) >= 2 * sizeof(void *), "one-word keys are not records");
    return static_cast<int>(sizeof(Key) / sizeof(void *));
}

// A key record as the hash table's key argument.
template <typename Key>
inline const char *VekKeyOf(const Key &key)
{
    return reinterpret_cast<const char *>(&key);
}

// The key record an entry of a multi-word table holds.
template <typename Key>
inline const Key *VekEntryKey(Kel_HashTable *table, Kel_HashEntry *entry)
{
    return reinterpret_cast<const Key *>(Kel_GetHashKey(table, entry));
}

// A word-wide integer for a key record.
inline uintptr_t VekKeyWord(long value)
{
    return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

extern "C" {

// Colours: the nearest colour that a full colormap can still give (the
// window's colormap), and forgetting that a colormap was full.
void VekFindClosestColor(VekWindow *window, const XColor *desiredPtr, XColor *actualPtr);
void VekDeleteStressedCmap(Display *display, Colormap colormap);

// 3-D borders: makes the light and dark shadows and their GCs when missing.
void VekGetShadows(Vek_3DBorder border, VekWindow *window);

// Fonts: the cache's record of a font got through it, with its class and
// width tables built; panics with message (which names the caller) for a
// font the cache does not know.
VekFontInfo *VekFontInfoOf(XFontStruct *fontStructPtr, const char *message);

// Colormaps: adds a reference to every entry of the display's list that
// holds the colormap.
void VekCountColormapUses(VekDisplay *vekDisplay, Colormap colormap);

// Records got and not yet freed, per cache.
int VekLiveColors(void);
int VekLiveBorders(void);
int VekLiveFonts(void);
int VekLiveGCs(void);
int VekLiveBitmaps(void);
int VekLiveCursors(void);

}  // extern "C"

// Character classes of the font tables (VekFontInfo.types).
enum VekCharClass : char {
    VEK_CHAR_NORMAL = 1,
    VEK_CHAR_TAB = 2,
    VEK_CHAR_NEWLINE = 3,
    VEK_CHAR_REPLACE = 4,
    VEK_CHAR_SKIP = 5,
};

#endif
