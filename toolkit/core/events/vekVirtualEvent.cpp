// Virtual events: named events "<<name>>" that stand for physical event
// sequences of an application.  A virtual-event table keeps the physical
// sequences (object NULL, no script) in a pattern table like a binding
// table's, and for each name the sequences that define it; each sequence
// names, in its owners, the virtual events it defines.
//
// Invariant: a sequence of the table has at least one owner, and each owner
// entry's array holds the sequence; both arrays are unordered and shrink by
// moving their last element into the freed slot.
#include "vekBindInt.h"

#include <cstring>
#include <string>

namespace {

// Drops the owner vhPtr from a sequence of vetPtr; a sequence left without
// owners is unlinked and freed.
void DropOwner(VekVirtualEventTable *vetPtr, VekPatSeq *psPtr, Kel_HashEntry *vhPtr)
{
    VekVirtualOwners *voPtr = psPtr->voPtr;
    int iVirt = 0;
    while (iVirt < voPtr->numOwners && voPtr->owners[iVirt] != vhPtr) {
        iVirt++;
    }
    if (iVirt == voPtr->numOwners) {
        panic("DeleteVirtualEvent: couldn't find owner");
    }
    voPtr->numOwners--;
    if (voPtr->numOwners == 0) {
        VekUnlinkSequence(&vetPtr->patternTable, psPtr, VekSequenceKeyHash(psPtr));
        VekFreeSequence(psPtr);
    } else {
        voPtr->owners[iVirt] = voPtr->owners[voPtr->numOwners];
    }
}

}  // namespace

// A new, empty virtual-event table.
VekVirtualEventTable *CreateVirtualEvent(void)
{
    if (!VekBindTablesMade()) {
        panic("CreateVirtualEvent: Vek_CreateBindingTable never called");
    }
    auto *vetPtr = static_cast<VekVirtualEventTable *>(Kel_Alloc(sizeof(VekVirtualEventTable)));
    VekInitPatternTable(&vetPtr->patternTable);
    Kel_InitHashTable(&vetPtr->nameTable, KEL_ONE_WORD_KEYS);
    return vetPtr;
}

// Frees every sequence and name record of the table, and the table.
void FreeVirtualEventTable(VekVirtualEventTable *vetPtr)
{
    VekFreePatternTable(&vetPtr->patternTable);
    Kel_HashSearch search;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&vetPtr->nameTable, &search); hPtr != nullptr;
         hPtr = Kel_NextHashEntry(&search)) {
        Kel_Free(Kel_GetHashValue(hPtr));
    }
    Kel_DeleteHashTable(&vetPtr->nameTable);
    Kel_Free(vetPtr);
}

// The uid of the name inside "<<name>>", or NULL with a message.
Vek_Uid GetVirtualName(Kel_Interp *interp, const char *string)
{
    size_t length = strlen(string);
    if (length <= 4 || string[0] != '<' || string[1] != '<' || string[length - 2] != '>' ||
        string[length - 1] != '>') {
        KelAppendMessage(interp, "virtual event \"", string, "\" is badly formed", nullptr);
        return nullptr;
    }
    return Vek_GetUid(std::string(string + 2, length - 4).c_str());
}

// Makes the physical sequence eventString one of the definitions of the
// virtual event virtualString; a definition made twice is kept once.
int AddVirtualEvent(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString,
                    const char *eventString)
{
    Vek_Uid name = GetVirtualName(interp, virtualString);
    if (name == nullptr) {
        return KEL_ERROR;
    }
    unsigned long eventMask;
    VekPatSeq *psPtr =
        LookupSequence(interp, &vetPtr->patternTable, nullptr, eventString, 1, 0, 0, &eventMask,
                       nullptr);
    if (psPtr == nullptr) {
        return KEL_ERROR;
    }
    int isNew;
    Kel_HashEntry *vhPtr = Kel_CreateHashEntry(&vetPtr->nameTable, name, &isNew);
    auto *poPtr = static_cast<VekPhysicalsOwned *>(isNew ? nullptr : Kel_GetHashValue(vhPtr));
    if (poPtr == nullptr) {
        poPtr = static_cast<VekPhysicalsOwned *>(Kel_Alloc(sizeof(VekPhysicalsOwned)));
        poPtr->numOwned = 0;
    } else {
        for (int i = 0; i < poPtr->numOwned; i++) {
            if (poPtr->patSeqs[i] == psPtr) {
                return KEL_OK;
            }
        }
        poPtr = static_cast<VekPhysicalsOwned *>(
            Kel_Realloc(poPtr, sizeof(VekPhysicalsOwned) +
                                   static_cast<size_t>(poPtr->numOwned) * sizeof(VekPatSeq *)));
    }
    Kel_SetHashValue(vhPtr, poPtr);
    poPtr->patSeqs[poPtr->numOwned++] = psPtr;

    VekVirtualOwners *voPtr = psPtr->voPtr;
    if (voPtr == nullptr) {
        voPtr = static_cast<VekVirtualOwners *>(Kel_Alloc(sizeof(VekVirtualOwners)));
        voPtr->numOwners = 0;
    } else {
        const size_t more = static_cast<size_t>(voPtr->numOwners) * sizeof(Kel_HashEntry *);
        voPtr = static_cast<VekVirtualOwners *>(Kel_Realloc(voPtr, sizeof(VekVirtualOwners) + more));
    }
    psPtr->voPtr = voPtr;
    voPtr->owners[voPtr->numOwners++] = vhPtr;
    return KEL_OK;
}

// Removes one definition (eventString) or, with eventString NULL, every
// definition of a virtual event.  An undefined name or sequence is not an
// error; a sequence that does not parse is.
int DeleteVirtualEvent(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString,
                       const char *eventString)
{
    Vek_Uid name = GetVirtualName(interp, virtualString);
    if (name == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashEntry *vhPtr = Kel_FindHashEntry(&vetPtr->nameTable, name);
    if (vhPtr == nullptr) {
        return KEL_OK;
    }
    VekPatSeq *eventPSPtr = nullptr;
    if (eventString != nullptr) {
        unsigned long eventMask;
        Kel_ResetResult(interp);
        eventPSPtr = LookupSequence(interp, &vetPtr->patternTable, nullptr, eventString, 0, 0, 0,
                                    &eventMask, nullptr);
        if (eventPSPtr == nullptr) {
            return interp->result[0] != '\0' ? KEL_ERROR : KEL_OK;
        }
    }
    auto *poPtr = static_cast<VekPhysicalsOwned *>(Kel_GetHashValue(vhPtr));
    for (int iPhys = poPtr->numOwned; --iPhys >= 0;) {
        VekPatSeq *psPtr = poPtr->patSeqs[iPhys];
        if (eventPSPtr != nullptr && psPtr != eventPSPtr) {
            continue;
        }
        DropOwner(vetPtr, psPtr, vhPtr);
        poPtr->numOwned--;
        if (eventPSPtr != nullptr && poPtr->numOwned != 0) {
            poPtr->patSeqs[iPhys] = poPtr->patSeqs[poPtr->numOwned];
            return KEL_OK;
        }
    }
    if (poPtr->numOwned == 0) {
        Kel_Free(poPtr);
        Kel_DeleteHashEntry(vhPtr);
    }
    return KEL_OK;
}

// Sets the result to the definitions of a virtual event (empty when it has
// none), each as a list element.
int VirtualEventInfo(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString)
{
    Vek_Uid name = GetVirtualName(interp, virtualString);
    if (name == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashEntry *vhPtr = Kel_FindHashEntry(&vetPtr->nameTable, name);
    if (vhPtr == nullptr) {
        return KEL_OK;
    }
    auto *poPtr = static_cast<VekPhysicalsOwned *>(Kel_GetHashValue(vhPtr));
    Kel_DString text;
    Kel_DStringInit(&text);
    for (int i = 0; i < poPtr->numOwned; i++) {
        Kel_DStringSetLength(&text, 0);
        SequenceToString(poPtr->patSeqs[i], &text);
        if (KelAppendElement(interp, text.text) != KEL_OK) {
            Kel_DStringFree(&text);
            return KEL_ERROR;
        }
    }
    Kel_DStringFree(&text);
    return KEL_OK;
}

// Sets the result to every defined virtual event, "<<name>>", as list
// elements in the table's order; KEL_ERROR ("string too long") when the
// list would pass the largest length.
int ListVirtualEvents(Kel_Interp *interp, VekVirtualEventTable *vetPtr)
{
    Kel_HashSearch search;
    std::string text;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&vetPtr->nameTable, &search); hPtr != nullptr;
         hPtr = Kel_NextHashEntry(&search)) {
        text = "<<";
        text += Kel_GetHashKey(&vetPtr->nameTable, hPtr);
        text += ">>";
        if (KelAppendElement(interp, text.c_str()) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}
