// The file-handle registry: one KelFileHandle record per pair of handle kind
// and handle number, so that drivers, file handlers and the wait can compare
// handles by address and attach data to them.
//
// The process-wide table is keyed by the two words {kind, number}.  After
// the exit handler has deleted the table, records still held by drivers
// stay valid and Kel_FreeFile frees them without touching the table.
#include "kelInt.h"

#include <cstdint>

namespace {

Kel_HashTable fileTable;
bool tableExists = false;

// The table key of a pair.
struct FileKey {
    void *words[2];
    FileKey(int kind, int number)
        : words{reinterpret_cast<void *>(static_cast<intptr_t>(kind)),
                reinterpret_cast<void *>(static_cast<intptr_t>(number))}
    {
    }
    const char *Bytes() const { return reinterpret_cast<const char *>(words); }
};

// Deletes the table and its entries; the records are left to their holders.
void FileTableExitProc(ClientData)
{
    if (tableExists) {
        Kel_DeleteHashTable(&fileTable);
        tableExists = false;
    }
}

}  // namespace

extern "C" {

// The record for handle number of the given kind, made on first use.
Kel_File Kel_GetFile(int number, int kind)
{
    if (!tableExists) {
        Kel_InitHashTable(&fileTable, 2);
        tableExists = true;
        Kel_CreateExitHandler(FileTableExitProc, nullptr);
    }
    FileKey key(kind, number);
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&fileTable, key.Bytes(), &isNew);
    if (isNew) {
        auto *file = static_cast<KelFileHandle *>(Kel_Alloc(sizeof(KelFileHandle)));
        file->kind = kind;
        file->number = number;
        file->notifierData = nullptr;
        file->freeProc = nullptr;
        Kel_SetHashValue(entry, file);
    }
    return static_cast<Kel_File>(Kel_GetHashValue(entry));
}

// Calls the record's free procedure, forgets the pair and frees the record.
void Kel_FreeFile(Kel_File file)
{
    if (file->freeProc != nullptr) {
        (*file->freeProc)(file->notifierData);
    }
    if (tableExists) {
        FileKey key(file->kind, file->number);
        Kel_HashEntry *entry = Kel_FindHashEntry(&fileTable, key.Bytes());
        if (entry != nullptr && Kel_GetHashValue(entry) == file) {
            Kel_DeleteHashEntry(entry);
        }
    }
    Kel_Free(file);
}

// The handle number; the kind goes to kindOut when it is not NULL.
int Kel_GetFileInfo(Kel_File file, int *kindOut)
{
    if (kindOut != nullptr) {
        *kindOut = file->kind;
    }
    return file->number;
}

// Attaches data to the record, with the procedure that releases it.
void Kel_SetNotifierData(Kel_File file, Kel_FileFreeProc *freeProc, ClientData data)
{
    file->freeProc = freeProc;
    file->notifierData = data;
}

// The attached data; its free procedure goes to freeProcOut when not NULL.
ClientData Kel_GetNotifierData(Kel_File file, Kel_FileFreeProc **freeProcOut)
{
    if (freeProcOut != nullptr) {
        *freeProcOut = file->freeProc;
    }
    return file->notifierData;
}

}  // extern "C"
