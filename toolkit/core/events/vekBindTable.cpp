// Binding tables: the sequences bound to objects (window path names, class
// names, tags, or a widget's items and tags), made, read, listed and
// deleted by object and event sequence; and an application's binding and
// virtual-event tables.
//
// Invariants: every sequence of a binding table has a script, is linked
// into its chain of the pattern table, and is in its object's order under
// an order id whose bit is set.  An order's other entries are sequences
// already removed (and freed), their ids' bits clear; such an id is free
// again only when its entry leaves the order.  An object has an order only
// while it has a sequence bound.
#include "vekBindInt.h"

#include <cstring>
#include <string>

namespace {

bool bindingTableMade = false;

// An order is compacted when it holds more removed entries than bound ones,
// and at least this many removed.
constexpr size_t kMinRemovedToCompact = 8;

bool IdLive(const VekBindingTable *bindPtr, uint32_t id)
{
    return (bindPtr->liveOrderIds[id / 64] >> (id % 64)) & 1;
}

// A fresh order id, its bit set.
uint32_t TakeOrderId(Vek_BindingTable bindPtr)
{
    uint32_t id;
    if (!bindPtr->freeOrderIds.empty()) {
        id = bindPtr->freeOrderIds.back();
        bindPtr->freeOrderIds.pop_back();
    } else {
        if (bindPtr->orderIdsMade == UINT32_MAX) {
            panic("Vek_CreateBinding: too many bindings");
        }
        id = bindPtr->orderIdsMade++;
        if (id / 64 >= bindPtr->liveOrderIds.size()) {
            bindPtr->liveOrderIds.push_back(0);
        }
    }
    bindPtr->liveOrderIds[id / 64] |= uint64_t(1) << (id % 64);
    return id;
}

// Drops the order's entries of removed sequences, freeing their ids, and
// keeps the others in their order.
void CompactOrder(Vek_BindingTable bindPtr, VekObjectOrder *order)
{
    size_t kept = 0;
    for (const VekOrderEntry &entry : order->entries) {
        if (IdLive(bindPtr, entry.orderId)) {
            order->entries[kept++] = entry;
        } else {
            bindPtr->freeOrderIds.push_back(entry.orderId);
        }
    }
    order->entries.resize(kept);
    // The storage stays for the next entries unless it is mostly unused.
    if (order->entries.capacity() > 4 * kept + 64) {
        order->entries.shrink_to_fit();
    }
}

// Frees an order whose sequences are all removed, and its ids, and its
// object's entry.
void DeleteOrder(Vek_BindingTable bindPtr, Kel_HashEntry *hPtr)
{
    auto *order = static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
    for (const VekOrderEntry &entry : order->entries) {
        bindPtr->freeOrderIds.push_back(entry.orderId);
    }
    delete order;
    Kel_DeleteHashEntry(hPtr);
}

// Takes a sequence out of its object's order: its id's bit is cleared,
// nothing else of the order or of other sequences is written until the
// order is compacted.  The object's order goes with its last sequence.
void UnlinkFromObject(Vek_BindingTable bindPtr, ClientData object, VekPatSeq *psPtr)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr || !IdLive(bindPtr, psPtr->orderId)) {
        panic("Vek_DeleteBinding couldn't find object table entry");
    }
    bindPtr->liveOrderIds[psPtr->orderId / 64] &= ~(uint64_t(1) << (psPtr->orderId % 64));
    auto *order = static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
    order->live--;
    const size_t removed = order->entries.size() - order->live;
    if (order->live == 0) {
        DeleteOrder(bindPtr, hPtr);
    } else if (removed > order->live && removed >= kMinRemovedToCompact) {
        CompactOrder(bindPtr, order);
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
    auto *bindPtr = new VekBindingTable();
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
    Kel_HashSearch search;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&bindPtr->objectTable, &search);
         hPtr != nullptr; hPtr = Kel_NextHashEntry(&search)) {
        delete static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
    }
    Kel_DeleteHashTable(&bindPtr->objectTable);
    delete bindPtr;
}

// Binds script to the sequence for object, replacing its script, or, with
// append, adding it after the old one on a line of its own.  Returns the
// event mask the sequence needs; 0 when it does not parse or the joined
// script would pass the largest length (message in the result; the old
// script kept).
unsigned long Vek_CreateBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                                char *eventString, char *command, int append)
{
    unsigned long eventMask = 0;
    const size_t length = strlen(command);
    VekPatSeq *psPtr = LookupSequence(interp, &bindPtr->patternTable, object, eventString, 1,
                                      length + 1, 1, &eventMask, nullptr);
    if (psPtr == nullptr) {
        return 0;
    }
    if (append && psPtr->script != nullptr && !KelLengthFits(strlen(psPtr->script) + 1 + length)) {
        KelLengthError(interp);
        return 0;
    }
    if (psPtr->script == nullptr) {
        int isNew;
        Kel_HashEntry *hPtr = Kel_CreateHashEntry(&bindPtr->objectTable, object, &isNew);
        if (isNew) {
            Kel_SetHashValue(hPtr, new VekObjectOrder());
        }
        auto *order = static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
        psPtr->orderId = TakeOrderId(bindPtr);
        order->entries.push_back({psPtr, psPtr->orderId});
        order->live++;
    }
    if (append && psPtr->script != nullptr) {
        std::string joined = psPtr->script;
        joined += '\n';
        joined.append(command, length);
        VekSetScript(psPtr, joined.data(), joined.size());
    } else {
        VekSetScript(psPtr, command, length);
    }
    return eventMask;
}

// Removes the binding of the sequence for object.  Always KEL_OK: a
// sequence that is not bound, or does not parse, leaves an empty result.
int Vek_DeleteBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                      char *eventString)
{
    unsigned long eventMask;
    uint64_t keyHash;
    VekPatSeq *psPtr = LookupSequence(interp, &bindPtr->patternTable, object, eventString, 0, 0,
                                      1, &eventMask, &keyHash);
    if (psPtr == nullptr) {
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    UnlinkFromObject(bindPtr, object, psPtr);
    VekUnlinkSequence(&bindPtr->patternTable, psPtr, keyHash);
    VekFreeSequence(psPtr);
    return KEL_OK;
}

// The script bound to the sequence for object; NULL when there is none
// (result untouched) or the sequence does not parse (message in the result).
char *Vek_GetBinding(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object,
                     char *eventString)
{
    unsigned long eventMask;
    VekPatSeq *psPtr = LookupSequence(interp, &bindPtr->patternTable, object, eventString, 0, 0,
                                      1, &eventMask, nullptr);
    return psPtr != nullptr ? psPtr->script : nullptr;
}

// Appends to the result, as list elements, the sequences bound for object,
// newest first; KEL_ERROR ("string too long") when the list would pass the
// largest length.
int Vek_GetAllBindings(Kel_Interp *interp, Vek_BindingTable bindPtr, ClientData object)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr) {
        return KEL_OK;
    }
    const auto *order = static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
    Kel_DString text;
    Kel_DStringInit(&text);
    int code = KEL_OK;
    for (auto entry = order->entries.rbegin(); entry != order->entries.rend(); ++entry) {
        if (!IdLive(bindPtr, entry->orderId)) {
            continue;
        }
        Kel_DStringSetLength(&text, 0);
        SequenceToString(entry->psPtr, &text);
        if (KelAppendElement(interp, text.text) != KEL_OK) {
            code = KEL_ERROR;
            break;
        }
    }
    Kel_DStringFree(&text);
    return code;
}

// Removes every binding of object.
void Vek_DeleteAllBindings(Vek_BindingTable bindPtr, ClientData object)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&bindPtr->objectTable, object);
    if (hPtr == nullptr) {
        return;
    }
    auto *order = static_cast<VekObjectOrder *>(Kel_GetHashValue(hPtr));
    for (auto entry = order->entries.rbegin(); entry != order->entries.rend(); ++entry) {
        if (IdLive(bindPtr, entry->orderId)) {
            bindPtr->liveOrderIds[entry->orderId / 64] &= ~(uint64_t(1) << (entry->orderId % 64));
            VekUnlinkSequence(&bindPtr->patternTable, entry->psPtr,
                              VekSequenceKeyHash(entry->psPtr));
            VekFreeSequence(entry->psPtr);
        }
    }
    DeleteOrder(bindPtr, hPtr);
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
