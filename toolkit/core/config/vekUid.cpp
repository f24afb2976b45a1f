// Uids: the one process-wide table that turns a string into a unique
// pointer.  A uid is the key string of its table entry; entries are never
// removed, so a uid lives as long as the process.
#include "vekInt.h"

namespace {

Kel_HashTable uidTable;
bool uidTableReady = false;

}  // namespace

extern "C" {

// The uid of string: equal strings give the same pointer.
Vek_Uid Vek_GetUid(const char *string)
{
    if (!uidTableReady) {
        Kel_InitHashTable(&uidTable, KEL_STRING_KEYS);
        uidTableReady = true;
    }
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&uidTable, string, &isNew);
    return Kel_GetHashKey(&uidTable, entry);
}

}  // extern "C"
