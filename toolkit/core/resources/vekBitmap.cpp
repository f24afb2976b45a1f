// The bitmap cache: depth-1 pixmaps shared by name and screen.  A name is
// a bitmap defined in the process (the built-in ones, those defined with
// Vek_DefineBitmap, and data given to Vek_GetBitmapFromData under a made-up
// name) or "@" followed by the name of an X bitmap file.
//
// Four tables, made with the built-in definitions on first use: the name
// table {name uid, screen} and the id table {display, pixmap} of the
// VekBitmap records; the definitions by name; the made-up names by
// {data address, width, height}.
//
// Invariant: every VekBitmap is in the name table and the id table, its
// refCount the number of gets not yet freed.
#include "vekBitmapBuiltin.h"
#include "vekResource.h"

#include <string>

namespace {

struct VekBitmap {
    Pixmap bitmap;
    int width, height;
    Display *display;
    int refCount;
    Kel_HashEntry *nameHashPtr;
};

// What a name defines: X bitmap bits kept alive by whoever defined them.
struct Definition {
    char *source;
    int width, height;
};

// {name uid, screen}
struct NameKey {
    Vek_Uid name;
    Screen *screen;
};

// {display, pixmap}
struct IdKey {
    Display *display;
    Pixmap bitmap;
};

// {data address, width, height}
struct DataKey {
    const char *source;
    uintptr_t width, height;
};

Kel_HashTable nameTable;
Kel_HashTable idTable;
Kel_HashTable definitionTable; // name uid to Definition
Kel_HashTable dataTable;       // DataKey to the made-up name's uid
bool tablesReady = false;
int madeUpNames = 0;

// Makes the tables and defines the built-in bitmaps, once.
void InitTables()
{
    if (tablesReady) {
        return;
    }
    tablesReady = true;
    Kel_InitHashTable(&nameTable, VekKeyWords<NameKey>());
    Kel_InitHashTable(&idTable, VekKeyWords<IdKey>());
    Kel_InitHashTable(&definitionTable, KEL_ONE_WORD_KEYS);
    Kel_InitHashTable(&dataTable, VekKeyWords<DataKey>());
    Kel_Interp *scratch = Kel_CreateInterp();
    for (const VekBuiltinBitmap *b = vekBuiltinBitmaps; b->name != nullptr; b++) {
        Vek_DefineBitmap(scratch, Vek_GetUid(b->name), const_cast<char *>(b->bits), b->width,
                         b->height);
    }
    Kel_DeleteInterp(scratch);
}

// The record of a pixmap of the cache; panics with message when unknown.
VekBitmap *Known(Display *display, Pixmap bitmap, const char *message)
{
    Kel_HashEntry *entry = nullptr;
    if (tablesReady) {
        IdKey id = {display, bitmap};
        entry = Kel_FindHashEntry(&idTable, VekKeyOf(id));
    }
    if (entry == nullptr) {
        panic("%s", message);
        return nullptr;
    }
    return static_cast<VekBitmap *>(Kel_GetHashValue(entry));
}

// Reads "@file" (with "~" expanded) against the screen's root window: the
// bitmap and its size, or None with a message in interp (when given).
Pixmap ReadFile(Kel_Interp *interp, Screen *screen, const char *fileName, int *width,
                int *height)
{
    Kel_DString buffer;
    const char *translated = Kel_TranslateFileName(interp, fileName, &buffer);
    if (translated == nullptr) {
        Kel_DStringFree(&buffer);
        return None;
    }
    unsigned int w, h;
    Pixmap bitmap = None;
    int xHot, yHot;
    int result = XReadBitmapFile(DisplayOfScreen(screen), RootWindowOfScreen(screen), translated,
                                 &w, &h, &bitmap, &xHot, &yHot);
    if (result != BitmapSuccess) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "error reading bitmap file \"", translated, "\"", nullptr);
        }
        Kel_DStringFree(&buffer);
        return None;
    }
    Kel_DStringFree(&buffer);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return bitmap;
}

// Makes the bitmap a name defines on the screen's root window, or None
// with a message in interp (when given).
Pixmap FromDefinition(Kel_Interp *interp, Screen *screen, Vek_Uid name, int *width, int *height)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&definitionTable, name);
    if (entry == nullptr) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "bitmap \"", name, "\" not defined", nullptr);
        }
        return None;
    }
    auto *definition = static_cast<Definition *>(Kel_GetHashValue(entry));
    *width = definition->width;
    *height = definition->height;
    return XCreateBitmapFromData(DisplayOfScreen(screen), RootWindowOfScreen(screen),
                                 definition->source, static_cast<unsigned>(definition->width),
                                 static_cast<unsigned>(definition->height));
}

}  // namespace

extern "C" {

// The depth-1 pixmap of a bitmap name on the window's screen, shared; None
// when the name defines no bitmap or the file cannot be read, with a
// message only when interp is given.
Pixmap Vek_GetBitmap(Kel_Interp *interp, VekWindow *window, Vek_Uid string)
{
    InitTables();
    Screen *screen = Vek_Screen(window);
    NameKey key = {string, screen};
    int isNew;
    Kel_HashEntry *nameEntry = Kel_CreateHashEntry(&nameTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *record = static_cast<VekBitmap *>(Kel_GetHashValue(nameEntry));
        record->refCount++;
        return record->bitmap;
    }
    int width = 0, height = 0;
    Pixmap bitmap = string[0] == '@' ? ReadFile(interp, screen, string + 1, &width, &height)
                                     : FromDefinition(interp, screen, string, &width, &height);
    if (bitmap == None) {
        Kel_DeleteHashEntry(nameEntry);
        return None;
    }
    auto *record = static_cast<VekBitmap *>(Kel_Alloc(sizeof(VekBitmap)));
    *record = {bitmap, width, height, Vek_Display(window), 1, nameEntry};
    Kel_SetHashValue(nameEntry, record);
    IdKey id = {record->display, bitmap};
    Kel_HashEntry *idEntry = Kel_CreateHashEntry(&idTable, VekKeyOf(id), &isNew);
    if (!isNew) {
        panic("bitmap already registered in Vek_GetBitmap");
    }
    Kel_SetHashValue(idEntry, record);
    return bitmap;
}

// Defines a bitmap name by X bitmap bits, which the caller keeps alive and
// unchanged; KEL_ERROR with a message (when interp is given) for a name
// already defined.
int Vek_DefineBitmap(Kel_Interp *interp, Vek_Uid name, char *source, int width, int height)
{
    InitTables();
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&definitionTable, name, &isNew);
    if (!isNew) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "bitmap \"", name, "\" is already defined", nullptr);
        }
        return KEL_ERROR;
    }
    auto *definition = static_cast<Definition *>(Kel_Alloc(sizeof(Definition)));
    *definition = {source, width, height};
    Kel_SetHashValue(entry, definition);
    return KEL_OK;
}

// The bitmap of X bitmap bits on the window's screen: the same data
// (address and size) is always the same made-up name ("_vek1", ...).
Pixmap Vek_GetBitmapFromData(Kel_Interp *interp, VekWindow *window, char *source, int width,
                             int height)
{
    InitTables();
    DataKey key = {source, VekKeyWord(width), VekKeyWord(height)};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&dataTable, VekKeyOf(key), &isNew);
    Vek_Uid name;
    if (isNew) {
        std::string madeUp = "_vek" + std::to_string(++madeUpNames);
        name = Vek_GetUid(madeUp.c_str());
        Kel_SetHashValue(entry, name);
        if (Vek_DefineBitmap(interp, name, source, width, height) != KEL_OK) {
            Kel_DeleteHashEntry(entry);
            return None;
        }
    } else {
        name = static_cast<Vek_Uid>(Kel_GetHashValue(entry));
    }
    return Vek_GetBitmap(interp, window, name);
}

// The name a bitmap of the cache was got by ("@" and the file name as
// given for a file).
Vek_Uid Vek_NameOfBitmap(Display *display, Pixmap bitmap)
{
    VekBitmap *record =
        Known(display, bitmap, "Vek_NameOfBitmap received unknown bitmap argument");
    return VekEntryKey<NameKey>(&nameTable, record->nameHashPtr)->name;
}

// The size of a bitmap of the cache.
void Vek_SizeOfBitmap(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr)
{
    VekBitmap *record =
        Known(display, bitmap, "Vek_SizeOfBitmap received unknown bitmap argument");
    *widthPtr = record->width;
    *heightPtr = record->height;
}

// Drops one reference to a bitmap got from the cache; the last one frees
// the pixmap.
void Vek_FreeBitmap(Display *display, Pixmap bitmap)
{
    if (!tablesReady) {
        panic("Vek_FreeBitmap called before Vek_GetBitmap");
        return;
    }
    IdKey id = {display, bitmap};
    Kel_HashEntry *idEntry = Kel_FindHashEntry(&idTable, VekKeyOf(id));
    if (idEntry == nullptr) {
        panic("Vek_FreeBitmap received unknown bitmap argument");
        return;
    }
    auto *record = static_cast<VekBitmap *>(Kel_GetHashValue(idEntry));
    if (--record->refCount > 0) {
        return;
    }
    Vek_FreePixmap(display, bitmap);
    Kel_DeleteHashEntry(record->nameHashPtr);
    Kel_DeleteHashEntry(idEntry);
    Kel_Free(record);
}

int VekLiveBitmaps(void)
{
    return tablesReady ? idTable.entryCount : 0;
}

}  // extern "C"
