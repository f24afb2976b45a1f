// Binding tables: the sequences bound to objects (window path names, class
// names, tags, or a widget's items and tags), made, read, listed and
// deleted by object and event sequence; and an application's binding and
// virtual-event tables.
//
// Invariant: every sequence of a binding table has a script and is linked
// both into its chain of the pattern table and into its object's list.
#include "vekBindInt.h"

#include <cstring>

namespace {

bool bindingTableMade = false;

// Takes a sequence out of its object's list; the object's entry goes with
// its last sequence.
void UnlinkFromObject(Vek_BindingTable bindPtr, ClientData object, VekPatSeq *psPtr)
{
    if (psPtr->nextObjPtr != nullptr) {
        psPtr->nextObjPtr->prevObjPtr = psPtr->prevObjPtr;
    }
    if (psPtr->prevObjPtr != nullptr) {
        psPtr->prevObjPtr->nextObjPtr = psPtr->nextObjPtr;
        return;
    }
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr || Kel_GetHashValue(hPtr) != psPtr) {
        panic("Vek_DeleteBinding couldn't find object table entry");
    }
    if (psPtr->nextObjPtr == nullptr) {
        Kel_DeleteHashEntry(hPtr);
    } else {
        Kel_SetHashValue(hPtr, psPtr->nextObjPtr);
    }
}

}  // namespace

// Whether a binding table was ever made in the process.
int VekBindTablesMade(void)
{
    return bindingTableMade;
}

extern "C" {

// A new, empty binding table whose scripts run in interp.  The first call in
// the process builds the keysym, modifier and event name tables.
Vek_BindingTable Vek_CreateBindingTable(Kel_Interp *interp)
{
    VekInitBindNames();
    bindingTableMade = true;
    auto *bindPtr = static_cast<Vek_BindingTable>(Kel_Alloc(sizeof(VekBindingTable)));
    memset(bindPtr, 0, sizeof(VekBindingTable));
    for (XEvent &event : bindPtr->eventRing) {
        event.type = -1;
    }
    bindPtr->curEvent = 0;
    VekInitPatternTable(&bindPtr->patternTable);
    Kel_InitHashTable(&bindPtr->objectTable, KEL_ONE_WORD_KEYS);
    bindPtr->interp = interp;
    return bindPtr;
}

// Frees every sequence and script of the table, and the table.
void Vek_DeleteBindingTable(Vek_BindingTable bindPtr)
{
    VekFreePatternTable(&bindPtr->patternTable);
    Kel_DeleteHashTable(&bindPtr->objectTable);
    Kel_Free(bindPtr);
}

// Binds script to the sequence for object, replacing its script, or, with
// append, adding it after the old one on a line of its own.  Returns the
// event mask the sequence needs; 0 when it does not parse (message in the
// result).
unsigned long Vek_CreateBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                                char *eventString, char *command, int append)
{
    unsigned long eventMask = 0;
    VekPatSeq *psPtr =
        LookupSequence(interp, &bindPtr->patternTable, object, eventString, 1, 1, &eventMask);
    if (psPtr == nullptr) {
        return 0;
    }
    if (psPtr->script == nullptr) {
        int isNew;
        Kel_HashEntry *hPtr = Kel_CreateHashEntry(&bindPtr->objectTable, object, &isNew);
        psPtr->nextObjPtr = isNew ? nullptr : static_cast<VekPatSeq *>(Kel_GetHashValue(hPtr));
        psPtr->prevObjPtr = nullptr;
        if (psPtr->nextObjPtr != nullptr) {
            psPtr->nextObjPtr->prevObjPtr = psPtr;
        }
        Kel_SetHashValue(hPtr, psPtr);
    }
    if (append && psPtr->script != nullptr) {
        size_t oldLength = strlen(psPtr->script);
        size_t addLength = strlen(command);
        char *joined = static_cast<char *>(Kel_Alloc(oldLength + addLength + 2));
        memcpy(joined, psPtr->script, oldLength);
        joined[oldLength] = '\n';
        memcpy(joined + oldLength + 1, command, addLength + 1);
        Kel_Free(psPtr->script);
        psPtr->script = joined;
    } else {
        if (psPtr->script != nullptr) {
            Kel_Free(psPtr->script);
        }
        psPtr->script = VekBindCopyString(command);
    }
    return eventMask;
}

// Removes the binding of the sequence for object.  Always KEL_OK: a
// sequence that is not bound, or does not parse, leaves an empty result.
int Vek_DeleteBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                      char *eventString)
{
    unsigned long eventMask;
    VekPatSeq *psPtr =
        LookupSequence(interp, &bindPtr->patternTable, object, eventString, 0, 1, &eventMask);
    if (psPtr == nullptr) {
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    UnlinkFromObject(bindPtr, object, psPtr);
    VekUnlinkSequence(psPtr);
    VekFreeSequence(psPtr);
    return KEL_OK;
}

// The script bound to the sequence for object; NULL when there is none
// (result untouched) or the sequence does not parse (message in the result).
char *Vek_GetBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                     char *eventString)
{
    unsigned long eventMask;
    VekPatSeq *psPtr =
        LookupSequence(interp, &bindPtr->patternTable, object, eventString, 0, 1, &eventMask);
    return psPtr != nullptr ? psPtr->script : nullptr;
}

// Appends to the result, as list elements, the sequences bound for object,
// newest first.
void Vek_GetAllBindings(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr) {
        return;
    }
    Kel_DString text;
    Kel_DStringInit(&text);
    for (auto *psPtr = static_cast<VekPatSeq *>(Kel_GetHashValue(hPtr)); psPtr != nullptr;
         psPtr = psPtr->nextObjPtr) {
        Kel_DStringSetLength(&text, 0);
        SequenceToString(psPtr, &text);
        Kel_AppendElement(interp, text.text);
    }
    Kel_DStringFree(&text);
}

// Removes every binding of object.
void Vek_DeleteAllBindings(Vek_BindingTable bindPtr, ClientData object)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr) {
        return;
    }
    auto *psPtr = static_cast<VekPatSeq *>(Kel_GetHashValue(hPtr));
    Kel_DeleteHashEntry(hPtr);
    while (psPtr != nullptr) {
        VekPatSeq *nextPtr = psPtr->nextObjPtr;
        VekUnlinkSequence(psPtr);
        VekFreeSequence(psPtr);
        psPtr = nextPtr;
    }
}

// Makes an application's binding and virtual-event tables.
void VekBindInit(VekMainWindowInfo *mainInfo)
{
    mainInfo->bindingTable = Vek_CreateBindingTable(mainInfo->interp);
    mainInfo->virtualEvents = CreateVirtualEvent();
}

// Frees an application's binding and virtual-event tables.
void VekBindFree(VekMainWindowInfo *mainInfo)
{
    Vek_DeleteBindingTable(mainInfo->bindingTable);
    mainInfo->bindingTable = nullptr;
    FreeVirtualEventTable(mainInfo->virtualEvents);
    mainInfo->virtualEvents = nullptr;
}

}  // extern "C"
