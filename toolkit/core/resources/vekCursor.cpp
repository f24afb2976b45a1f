// The cursor cache: cursors shared by name and display, or by the data
// they were made from.  Three tables, made on first use: the name table
// {name uid, display}, the data table {source, mask, width, height, hot
// spot, colour names, display}, and the id table {display, cursor},
// through which a cursor is named and freed.
//
// Invariant: every cursor record is in the id table and in the table that
// owns it (otherTable), its refCount the number of gets not yet freed.
#include "vekOS2Int.h"
#include "vekResource.h"

#include <cinttypes>
#include <cstdio>

namespace {

// {name uid, display}
struct NameKey {
    Vek_Uid name;
    Display *display;
};

// {source, mask, width, height, x hot, y hot, foreground, background,
// display}
struct DataKey {
    const char *source, *mask;
    uintptr_t width, height, xHot, yHot;
    Vek_Uid foreground, background;
    Display *display;
};
static_assert(VekKeyWords<DataKey>() == 9, "nine words");

// {display, cursor}
struct IdKey {
    Display *display;
    Cursor cursor;
};

Kel_HashTable nameTable;
Kel_HashTable dataTable;
Kel_HashTable idTable;
bool tablesReady = false;

void InitTables()
{
    if (!tablesReady) {
        Kel_InitHashTable(&nameTable, VekKeyWords<NameKey>());
        Kel_InitHashTable(&dataTable, VekKeyWords<DataKey>());
        Kel_InitHashTable(&idTable, VekKeyWords<IdKey>());
        tablesReady = true;
    }
}

// Enters a cursor the port made, owned by entry of table, in the id table.
Cursor Enter(VekCursor *cursorPtr, Display *display, Kel_HashTable *table, Kel_HashEntry *entry,
             const char *registered)
{
    cursorPtr->refCount = 1;
    cursorPtr->otherTable = table;
    cursorPtr->hashPtr = entry;
    Kel_SetHashValue(entry, cursorPtr);
    IdKey id = {display, cursorPtr->cursor};
    int isNew;
    Kel_HashEntry *idEntry = Kel_CreateHashEntry(&idTable, VekKeyOf(id), &isNew);
    if (!isNew) {
        panic("%s", registered);
    }
    Kel_SetHashValue(idEntry, cursorPtr);
    return cursorPtr->cursor;
}

// Reads a colour name for a cursor; false with a message when it is none.
bool ParseColor(Kel_Interp *interp, VekWindow *window, Vek_Uid name, XColor *colorPtr)
{
    if (XParseColor(Vek_Display(window), Vek_Colormap(window), name, colorPtr)) {
        return true;
    }
    if (interp != nullptr) {
        KelAppendMessage(interp, "invalid color name \"", name, "\"", nullptr);
    }
    return false;
}

}  // namespace

extern "C" {

// The cursor of a name the port knows on the window's display, shared;
// None with the port's message when it knows none.
Cursor Vek_GetCursor(Kel_Interp *interp, VekWindow *window, Vek_Uid string)
{
    InitTables();
    NameKey key = {string, Vek_Display(window)};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&nameTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *cursorPtr = static_cast<VekCursor *>(Kel_GetHashValue(entry));
        cursorPtr->refCount++;
        return cursorPtr->cursor;
    }
    VekCursor *cursorPtr = VekGetCursorByName(interp, window, string);
    if (cursorPtr == nullptr) {
        Kel_DeleteHashEntry(entry);
        return None;
    }
    return Enter(cursorPtr, Vek_Display(window), &nameTable, entry,
                 "cursor already registered in Vek_GetCursor");
}

// The cursor made from bitmap data with its hot spot and two colour
// names, shared per data; None when a colour name is bad (with a message)
// or the port cannot make it.
Cursor Vek_GetCursorFromData(Kel_Interp *interp, VekWindow *window, char *source, char *mask,
                             int width, int height, int xHot, int yHot, Vek_Uid fg, Vek_Uid bg)
{
    InitTables();
    DataKey key = {source,
                   mask,
                   VekKeyWord(width),
                   VekKeyWord(height),
                   VekKeyWord(xHot),
                   VekKeyWord(yHot),
                   fg,
                   bg,
                   Vek_Display(window)};
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&dataTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *cursorPtr = static_cast<VekCursor *>(Kel_GetHashValue(entry));
        cursorPtr->refCount++;
        return cursorPtr->cursor;
    }
    XColor fgColor = {}, bgColor = {};
    VekCursor *cursorPtr = nullptr;
    if (ParseColor(interp, window, fg, &fgColor) && ParseColor(interp, window, bg, &bgColor)) {
        cursorPtr = VekCreateCursorFromData(window, source, mask, width, height, xHot, yHot,
                                            fgColor, bgColor);
    }
    if (cursorPtr == nullptr) {
        Kel_DeleteHashEntry(entry);
        return None;
    }
    return Enter(cursorPtr, Vek_Display(window), &dataTable, entry,
                 "cursor already registered in Vek_GetCursorFromData");
}

// The name a cursor was got by; for any other cursor "cursor id 0x..." (in
// a buffer that the next such call overwrites).
const char *Vek_NameOfCursor(Display *display, Cursor cursor)
{
    if (tablesReady) {
        IdKey id = {display, cursor};
        Kel_HashEntry *idEntry = Kel_FindHashEntry(&idTable, VekKeyOf(id));
        if (idEntry != nullptr) {
            auto *cursorPtr = static_cast<VekCursor *>(Kel_GetHashValue(idEntry));
            if (cursorPtr->otherTable == &nameTable) {
                return VekEntryKey<NameKey>(&nameTable, cursorPtr->hashPtr)->name;
            }
        }
    }
    static char text[48];
    snprintf(text, sizeof(text), "cursor id 0x%" PRIxPTR, static_cast<uintptr_t>(cursor));
    return text;
}

// Drops one reference to a cursor got from the cache; the last one has the
// port free it.
void Vek_FreeCursor(Display *display, Cursor cursor)
{
    if (!tablesReady) {
        panic("Vek_FreeCursor called before Vek_GetCursor");
        return;
    }
    IdKey id = {display, cursor};
    Kel_HashEntry *idEntry = Kel_FindHashEntry(&idTable, VekKeyOf(id));
    if (idEntry == nullptr) {
        panic("Vek_FreeCursor received unknown cursor argument");
        return;
    }
    auto *cursorPtr = static_cast<VekCursor *>(Kel_GetHashValue(idEntry));
    if (--cursorPtr->refCount > 0) {
        return;
    }
    Kel_DeleteHashEntry(cursorPtr->hashPtr);
    Kel_DeleteHashEntry(idEntry);
    VekFreeCursor(cursorPtr);
}

int VekLiveCursors(void)
{
    return tablesReady ? idTable.entryCount : 0;
}

}  // extern "C"
