/*
 * vekBindInt.h -- the records and calls shared by the binding engine, the
 * event patterns, the virtual events and the "event" command.
 *
 * A binding table keeps its sequences in a pattern table keyed by {object,
 * event type, detail} of each sequence's newest pattern, chained newest
 * first (doubly linked, so a sequence leaves its chain without a walk), and
 * in a hash table by object, each object's sequences in an array in the
 * order they were bound (VekObjectOrder), listed newest first.  The pattern
 * table's slots hold the chains' first sequences themselves, which hold
 * the key, so finding a chain reads a slot and the sequence it compares.
 * A virtual event's name enters the key's hash by its text's hash, so the
 * slot can be read from the text while the name's uid is looked up.
 * A sequence is one allocation (VekNewSequence): a head followed by its
 * patterns, newest first (the last pattern written is the first stored).
 * Sequences of a virtual-event table have no script and the object NULL;
 * each names, in its owners, the virtual events it defines.
 */
#ifndef VEKBINDINT_H
#define VEKBINDINT_H

#include "vekInt.h"

#include <string.h>

#include <vector>

/* Events kept in a binding table's ring, and patterns in a sequence. */
#define VEK_EVENT_BUFFER_SIZE 30

/* Event kinds by X type (vekEventKinds). */
#define VEK_KIND_KEY 0x1
#define VEK_KIND_BUTTON 0x2
#define VEK_KIND_MOTION 0x4
#define VEK_KIND_CROSSING 0x8
#define VEK_KIND_FOCUS 0x10
#define VEK_KIND_EXPOSE 0x20
#define VEK_KIND_VISIBILITY 0x40
#define VEK_KIND_CREATE 0x80
#define VEK_KIND_DESTROY 0x100
#define VEK_KIND_UNMAP 0x200
#define VEK_KIND_MAP 0x400
#define VEK_KIND_REPARENT 0x800
#define VEK_KIND_CONFIG 0x1000
#define VEK_KIND_GRAVITY 0x2000
#define VEK_KIND_CIRC 0x4000
#define VEK_KIND_PROP 0x8000
#define VEK_KIND_COLORMAP 0x10000
#define VEK_KIND_VIRTUAL 0x20000
#define VEK_KIND_ACTIVATE 0x40000

/* Kinds with a key event's layout (state, time, x, y, root position). */
#define VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL \
    (VEK_KIND_KEY | VEK_KIND_BUTTON | VEK_KIND_MOTION | VEK_KIND_VIRTUAL)
/* Kinds whose window field is also the structure event's window. */
#define VEK_KIND_STRUCTURE                                                                  \
    (VEK_KIND_CREATE | VEK_KIND_DESTROY | VEK_KIND_UNMAP | VEK_KIND_MAP | VEK_KIND_REPARENT | \
     VEK_KIND_CONFIG | VEK_KIND_GRAVITY | VEK_KIND_CIRC)

/* The modifier masks that stand for whichever modifier carries Meta or Alt. */
#define VEK_META_MASK 0x10000u
#define VEK_ALT_MASK 0x20000u

/* Sequence flags. */
#define VEK_PAT_NEARBY 1 /* from Double or Triple: events close in place and time */

/* The widest detail: a keysym, a button number or a virtual name's uid. */
typedef uintptr_t VekDetail;

/* One pattern of a sequence.  No padding: patterns are compared bytewise. */
typedef struct VekPattern {
    int eventType;
    unsigned int needMods;
    VekDetail detail; /* 0: any */
} VekPattern;

/* The virtual events a physical sequence defines: name-table entries. */
typedef struct VekVirtualOwners {
    int numOwners;
    Kel_HashEntry *owners[1];
} VekVirtualOwners;

/* The physical sequences that define one virtual event. */
typedef struct VekPhysicalsOwned {
    int numOwned;
    struct VekPatSeq *patSeqs[1];
} VekPhysicalsOwned;

/* A sequence: its head and first pattern fill one 64-byte cache line, and
 * it is allocated at a line's start, so that finding, reading and removing
 * a one-pattern sequence touches that line alone.  A script short enough
 * is kept in lines of the same block after the patterns (VekSetScript),
 * so removing the sequence does not touch it. */
typedef struct VekPatSeq {
    unsigned char numPats;        /* 1 to VEK_EVENT_BUFFER_SIZE */
    unsigned char flags;          /* VEK_PAT_NEARBY */
    unsigned char scriptLines;    /* lines for the script after the patterns */
    uint32_t orderId;             /* its place in its object's order (binding tables) */
    char *script;                 /* NULL in a virtual-event table; in the block
                                     after the patterns, or its own allocation */
    struct VekPatSeq *nextSeqPtr; /* same key, newest first */
    struct VekPatSeq *prevSeqPtr; /* the newer one of the same key; NULL: first */
    ClientData object;            /* its key: object, pats[0]'s type and detail */
    VekVirtualOwners *voPtr;      /* virtual events it defines, or NULL */
    VekPattern pats[1];           /* newest first */
} VekPatSeq;
static_assert(sizeof(VekPatSeq) == 64, "a one-pattern sequence is one cache line");

/* A pattern table's slot: the first sequence of a chain and its key's hash;
 * first NULL: empty. */
typedef struct VekPatternSlot {
    struct VekPatSeq *first;
    uint64_t hash;
} VekPatternSlot;

/* Chains of sequences by {object, event type, detail}: open addressing
 * with linear probing, at most half full.  A slot keeps the hash of its
 * chain's key, so a probe reads another chain's sequence only when the
 * hashes are equal, and finding a key that has no chain reads slots alone;
 * the key itself is read from the chain's first sequence (its object, and
 * the type and detail of pats[0]).  Storage of 2 MB or more is in large
 * pages (VekAllocTable). */
typedef struct VekPatternTable {
    VekPatternSlot *slots; /* NULL until the first chain; 64-byte aligned */
    size_t mask;           /* slot count - 1; the count is a power of two */
    size_t count;          /* chains */
} VekPatternTable;

void VekInitPatternTable(VekPatternTable *table);
/* Frees every sequence of every chain, and the slots. */
void VekFreePatternTable(VekPatternTable *table);
/* The hash of a key's detail: a virtual event's name (a uid) by the hash
 * of its text, VekHashOfUid, so that it is known from the text before the
 * uid is; any other detail by its value. */
inline uint64_t VekDetailHash(uintptr_t type, VekDetail detail)
{
    if (type == VirtualEvent && detail != 0) {
        return VekHashOfUid(reinterpret_cast<Vek_Uid>(detail));
    }
    return detail;
}
/* The hash of the key {object, type, detail} from its detail's hash. */
inline uint64_t VekPatternKeyHash(ClientData object, uintptr_t type, uint64_t detailHash)
{
    uint64_t h = reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(type) << 40) ^ detailHash * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}
/* The hash of a sequence's key (its object and pats[0]). */
uint64_t VekSequenceKeyHash(const VekPatSeq *psPtr);
/* Starts reading the slot where a key of this hash is looked for first. */
inline void VekPrefetchPatternSlot(const VekPatternTable *table, uint64_t hash)
{
    if (table->slots != nullptr) {
        __builtin_prefetch(&table->slots[hash & table->mask]);
    }
}
/* The first sequence of the chain for the key, or NULL. */
VekPatSeq *VekFindPatternChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                               VekDetail detail);
/* The same, given the key's hash. */
VekPatSeq *VekFindHashedChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                              VekDetail detail, uint64_t hash);
/* Puts psPtr first in the chain of its key (psPtr->object and its pats[0],
 * whose hash is hash), the chain's former first after it. */
void VekPushPatternChain(VekPatternTable *table, VekPatSeq *psPtr, uint64_t hash);
/* Makes first the first sequence of the chain whose first is psPtr (its
 * key's hash is hash); NULL removes the chain. */
void VekReplacePatternChain(VekPatternTable *table, const VekPatSeq *psPtr, VekPatSeq *first,
                            uint64_t hash);

/* One sequence in its object's order: the sequence and its order id. */
typedef struct VekOrderEntry {
    VekPatSeq *psPtr;
    uint32_t orderId;
} VekOrderEntry;

/* An object's sequences in the order they were bound, oldest first.  A
 * removed sequence stays in the order until the order is compacted, known
 * dead by its order id's bit in the table's liveOrderIds, so a removal
 * writes neither the order nor any other sequence. */
typedef struct VekObjectOrder {
    std::vector<VekOrderEntry> entries;
    size_t live; /* entries whose sequence is bound */
} VekObjectOrder;

struct VekBindingTable {
    XEvent eventRing[VEK_EVENT_BUFFER_SIZE]; /* type -1: an empty slot */
    VekDetail detailRing[VEK_EVENT_BUFFER_SIZE];
    int curEvent;                /* slot of the newest event */
    VekPatternTable patternTable; /* {object, type, detail} -> first VekPatSeq of a chain */
    Kel_HashTable objectTable;   /* object -> its VekObjectOrder */
    Kel_Interp *interp;
    /* Order ids: a bit per id, set while its sequence is bound.  An id is
     * free again only once no order holds it. */
    std::vector<uint64_t> liveOrderIds;
    std::vector<uint32_t> freeOrderIds;
    uint32_t orderIdsMade; /* ids ever made: each id below is in use or free */
};

struct VekVirtualEventTable {
    VekPatternTable patternTable; /* {NULL, type, detail} -> first VekPatSeq */
    Kel_HashTable nameTable;    /* name uid -> VekPhysicalsOwned */
};

typedef struct VekVirtualEventTable VekVirtualEventTable;

/* ---- Names: keysyms, modifiers, events, field values ---------------------------- */

/* The event kind of each X type (VEK_LAST_EVENT entries). */
extern const int vekEventKinds[VEK_LAST_EVENT];

/* A modifier name: its mask and whether it is Double or Triple. */
#define VEK_MOD_DOUBLE 1
#define VEK_MOD_TRIPLE 2
typedef struct VekModifierName {
    const char *name;
    unsigned int mask;
    int flags;
} VekModifierName;

/* An event name: its X type and the event mask a binding of it needs. */
typedef struct VekEventName {
    const char *name;
    int type;
    unsigned long eventMask;
} VekEventName;

/* Both tables end with a row whose name is NULL. */
extern const VekModifierName vekModifierNames[];
extern const VekEventName vekEventNames[];
const VekModifierName *VekFindModifier(const char *name);
const VekEventName *VekFindEvent(const char *name);

/* {number, name} tables of event fields, ended by {-1, NULL}. */
extern const VekStateTable vekNotifyMode[];
extern const VekStateTable vekNotifyDetail[];
extern const VekStateTable vekCirculatePlace[];
extern const VekStateTable vekVisibilityState[];

/* Builds the modifier and event name tables once per process. */
void VekInitBindNames(void);

/* The event kind of a type; 0 outside the table. */
int VekEventKind(int type);

/* ---- Patterns and sequences ---------------------------------------------------- */

int ParsePattern(Kel_Interp *interp, const char **cursor, VekPattern *pattern,
                 unsigned long *eventMask);
const char *CopyPatternField(const char *source, char *buffer, int size);
/* keyHash, when not NULL, gets the hash of the found sequence's key. */
VekPatSeq *LookupSequence(Kel_Interp *interp, VekPatternTable *patternTable, ClientData object,
                          const char *eventString, int create, size_t scriptRoom,
                          int allowVirtual, unsigned long *eventMask, uint64_t *keyHash);
void SequenceToString(const VekPatSeq *psPtr, Kel_DString *dsPtr);
/* Blocks of whole cache lines at a line's start, for sequences: freed
 * blocks are kept by size for the next sequences, never given back. */
void *VekSequenceBlock(size_t size);
void VekFreeSequenceBlock(void *block, size_t size);
VekPatSeq *VekNewSequence(int numPats, size_t scriptRoom);
void VekSetScript(VekPatSeq *psPtr, const char *text, size_t length);
/* keyHash: the hash of psPtr's key (VekSequenceKeyHash). */
void VekUnlinkSequence(VekPatternTable *table, VekPatSeq *psPtr, uint64_t keyHash);
void VekFreeSequence(VekPatSeq *psPtr);

/* ---- Modifiers and keysyms of events ------------------------------------------ */

void InitModifierInfo(VekDisplay *dispPtr);
KeySym KeysymOfEvent(VekDisplay *dispPtr, XEvent *eventPtr);
int VekIsModifierKey(VekDisplay *dispPtr, KeyCode keycode);

/* ---- Virtual events -------------------------------------------------------------- */

VekVirtualEventTable *CreateVirtualEvent(void);
void FreeVirtualEventTable(VekVirtualEventTable *vetPtr);
Vek_Uid GetVirtualName(Kel_Interp *interp, const char *string);
int AddVirtualEvent(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString,
                    const char *eventString);
int DeleteVirtualEvent(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString,
                       const char *eventString);
int VirtualEventInfo(Kel_Interp *interp, VekVirtualEventTable *vetPtr, const char *virtualString);
int ListVirtualEvents(Kel_Interp *interp, VekVirtualEventTable *vetPtr);
int VekBindTablesMade(void);

/* ---- Helpers ------------------------------------------------------------------------- */

/* An own copy of text (Kel_Alloc). */
inline char *VekBindCopyString(const char *text)
{
    size_t length = strlen(text);
    char *copy = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

/* ---- %-substitution ---------------------------------------------------------------- */

/* Appends the script with its %-fields substituted to dsPtr; false when the
 * text would pass the largest length (dsPtr then holds part of it). */
bool SubstitutePercents(VekWindow *window, const char *script, XEvent *eventPtr,
                        VekDetail detail, Kel_DString *dsPtr);

#endif /* VEKBINDINT_H */
