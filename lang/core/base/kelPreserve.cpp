// Preserve and release: keeping a record alive while callbacks that may
// delete it run; the deletion is deferred to the last release.
//
// Invariant: the slots in use form a packed run at the front of the array;
// a block has at most one slot.
#include "kelInt.h"

#include <cstdlib>

namespace {

struct KelPreserveRef {
    ClientData block;
    int refCount;
    int mustFree;
    Kel_FreeProc *freeProc;
};

KelPreserveRef *refArray = nullptr;
int inUse = 0;
int spaceAvailable = 0;

// Frees the array at process exit.
void PreserveExitProc(ClientData)
{
    if (spaceAvailable != 0) {
        Kel_Free(refArray);
        refArray = nullptr;
        inUse = 0;
        spaceAvailable = 0;
    }
}

KelPreserveRef *FindRef(ClientData block)
{
    for (int i = 0; i < inUse; i++) {
        if (refArray[i].block == block) {
            return &refArray[i];
        }
    }
    return nullptr;
}

void FreeBlock(ClientData block, Kel_FreeProc *freeProc)
{
    if (freeProc == KEL_DYNAMIC || freeProc == reinterpret_cast<Kel_FreeProc *>(free)) {
        Kel_Free(block);
    } else {
        (*freeProc)(static_cast<char *>(block));
    }
}

}  // namespace

extern "C" {

// Raises the block's reference count (adding a slot on first use).
void Kel_Preserve(ClientData block)
{
    KelPreserveRef *ref = FindRef(block);
    if (ref != nullptr) {
        ref->refCount++;
        return;
    }
    if (inUse == spaceAvailable) {
        if (spaceAvailable == 0) {
            Kel_CreateExitHandler(PreserveExitProc, nullptr);
            spaceAvailable = 2;
            refArray = static_cast<KelPreserveRef *>(Kel_Alloc(sizeof(KelPreserveRef) * 2));
        } else {
            auto *bigger = static_cast<KelPreserveRef *>(
                Kel_Alloc(sizeof(KelPreserveRef) * 2 * static_cast<size_t>(spaceAvailable)));
            for (int i = 0; i < inUse; i++) {
                bigger[i] = refArray[i];
            }
            Kel_Free(refArray);
            refArray = bigger;
            spaceAvailable *= 2;
        }
    }
    refArray[inUse++] = KelPreserveRef{block, 1, 0, nullptr};
}

// Lowers the count; at 0 the slot goes, and the block is freed when
// Kel_EventuallyFree asked for it meanwhile.
void Kel_Release(ClientData block)
{
    KelPreserveRef *ref = FindRef(block);
    if (ref == nullptr) {
        panic("Kel_Release couldn't find reference for %p", block);
    }
    if (--ref->refCount > 0) {
        return;
    }
    int mustFree = ref->mustFree;
    Kel_FreeProc *freeProc = ref->freeProc;
    *ref = refArray[--inUse];
    if (mustFree) {
        FreeBlock(block, freeProc);
    }
}

// Frees the block now, or at its last release when it is preserved.
void Kel_EventuallyFree(ClientData block, Kel_FreeProc *freeProc)
{
    KelPreserveRef *ref = FindRef(block);
    if (ref != nullptr) {
        if (ref->mustFree) {
            panic("Kel_EventuallyFree called twice for %p\n", block);
        }
        ref->mustFree = 1;
        ref->freeProc = freeProc;
        return;
    }
    FreeBlock(block, freeProc);
}

}  // extern "C"
