// Hash tables with string, one-word and n-word keys.
//
// Invariants: bucketArray points at smallBuckets until the first growth;
// bucketCount is a power of 4 and mask == bucketCount - 1; every entry sits in
// the chain of the bucket its hash selects, and its bucketSlot names that
// chain's head.  Keys are stored at the end of the entry's own block.
#include "kelInt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kGrowFactor = 4;

// Bytes of an entry whose key occupies keyBytes.
size_t EntrySize(size_t keyBytes)
{
    size_t size = offsetof(Kel_HashEntry, key) + keyBytes;
    return size < sizeof(Kel_HashEntry) ? sizeof(Kel_HashEntry) : size;
}

// The string hash: h = h * 9 + c over the characters taken as signed, in
// 32-bit arithmetic.  The key's length goes to lengthOut when not NULL.
inline uint32_t HashString(const char *key, size_t *lengthOut = nullptr)
{
    uint32_t h = 0;
    const char *p = key;
    for (; *p != '\0'; p++) {
        h = h * 9u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    if (lengthOut != nullptr) {
        *lengthOut = static_cast<size_t>(p - key);
    }
    return h;
}

// HashString of the length characters at key (which need no NUL after them).
inline uint32_t HashChars(const char *key, size_t length)
{
    uint32_t h = 0;
    for (size_t i = 0; i < length; i++) {
        h = h * 9u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
    }
    return h;
}

// Whether the string key stored is the length characters at key.  Compared
// inline, as SameKey, since keys are mostly short.
inline bool SameChars(const char *stored, const char *key, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (stored[i] != key[i]) {
            return false;
        }
    }
    return stored[length] == '\0';
}

// The entry of a table whose procedures are not the string ones (a deleted
// table): found, or made, through them with a NUL-terminated copy of the key.
[[gnu::noinline]] Kel_HashEntry *EntryOfCopy(Kel_HashTable *t, const char *key, size_t length,
                                             int *newOut)
{
    std::string copy(key, length);
    return newOut != nullptr ? Kel_CreateHashEntry(t, copy.c_str(), newOut)
                             : Kel_FindHashEntry(t, copy.c_str());
}

// Whether two string keys are equal.  Keys are mostly short names, so they
// are compared inline: a call to the C library costs more than the loop.
inline bool SameKey(const char *a, const char *b)
{
    for (; *a == *b; a++, b++) {
        if (*a == '\0') {
            return true;
        }
    }
    return false;
}

// The multiplicative word hash: the high bits of a 32-bit signed product.
int WordIndex(const Kel_HashTable *t, uint32_t word)
{
    int32_t product = static_cast<int32_t>(word * 1103515245u);
    return (product >> t->shift) & t->mask;
}

uint32_t WordOf(const void *word)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(word));
}

// The 32-bit sum of the n words of a key.
uint32_t SumWords(const void *const *words, int count)
{
    uint32_t sum = 0;
    for (int i = 0; i < count; i++) {
        sum += WordOf(words[i]);
    }
    return sum;
}

int IndexOfEntry(const Kel_HashTable *t, const Kel_HashEntry *e)
{
    switch (t->keyType) {
    case KEL_STRING_KEYS:
        return static_cast<int>(HashString(e->key.string) & static_cast<uint32_t>(t->mask));
    case KEL_ONE_WORD_KEYS:
        return WordIndex(t, WordOf(e->key.oneWordValue));
    default:
        return WordIndex(t, SumWords(e->key.words, t->keyType));
    }
}

// Puts a new entry at the head of bucket index and grows the table when it
// reaches its growth point.
void LinkNewEntry(Kel_HashTable *t, Kel_HashEntry *e, int index);

Kel_HashEntry *StringKeyFind(Kel_HashTable *t, const char *key)
{
    int index = static_cast<int>(HashString(key) & static_cast<uint32_t>(t->mask));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (SameKey(e->key.string, key)) {
            return e;
        }
    }
    return nullptr;
}

// A new entry of the string key of length characters at key, in bucket index.
Kel_HashEntry *NewStringEntry(Kel_HashTable *t, const char *key, size_t length, int index)
{
    auto *e = static_cast<Kel_HashEntry *>(Kel_Alloc(EntrySize(length + 1)));
    char *stored = reinterpret_cast<char *>(e) + offsetof(Kel_HashEntry, key);
    memcpy(stored, key, length);
    stored[length] = '\0';
    LinkNewEntry(t, e, index);
    return e;
}

Kel_HashEntry *StringKeyCreate(Kel_HashTable *t, const char *key, int *newOut)
{
    size_t length;
    int index = static_cast<int>(HashString(key, &length) & static_cast<uint32_t>(t->mask));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (SameKey(e->key.string, key)) {
            *newOut = 0;
            return e;
        }
    }
    *newOut = 1;
    return NewStringEntry(t, key, length, index);
}

Kel_HashEntry *OneWordKeyFind(Kel_HashTable *t, const char *key)
{
    int index = WordIndex(t, WordOf(key));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (e->key.oneWordValue == key) {
            return e;
        }
    }
    return nullptr;
}

Kel_HashEntry *OneWordKeyCreate(Kel_HashTable *t, const char *key, int *newOut)
{
    int index = WordIndex(t, WordOf(key));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (e->key.oneWordValue == key) {
            *newOut = 0;
            return e;
        }
    }
    auto *e = static_cast<Kel_HashEntry *>(Kel_Alloc(sizeof(Kel_HashEntry)));
    e->key.oneWordValue = const_cast<char *>(key);
    *newOut = 1;
    LinkNewEntry(t, e, index);
    return e;
}

bool WordsEqual(const Kel_HashEntry *e, const void *const *words, int count)
{
    return memcmp(e->key.words, words, sizeof(void *) * static_cast<size_t>(count)) == 0;
}

Kel_HashEntry *ArrayKeyFind(Kel_HashTable *t, const char *key)
{
    auto words = reinterpret_cast<const void *const *>(key);
    int index = WordIndex(t, SumWords(words, t->keyType));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (WordsEqual(e, words, t->keyType)) {
            return e;
        }
    }
    return nullptr;
}

Kel_HashEntry *ArrayKeyCreate(Kel_HashTable *t, const char *key, int *newOut)
{
    auto words = reinterpret_cast<const void *const *>(key);
    int index = WordIndex(t, SumWords(words, t->keyType));
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (WordsEqual(e, words, t->keyType)) {
            *newOut = 0;
            return e;
        }
    }
    size_t bytes = sizeof(void *) * static_cast<size_t>(t->keyType);
    auto *e = static_cast<Kel_HashEntry *>(Kel_Alloc(EntrySize(bytes)));
    memcpy(reinterpret_cast<char *>(e) + offsetof(Kel_HashEntry, key), words, bytes);
    *newOut = 1;
    LinkNewEntry(t, e, index);
    return e;
}

Kel_HashEntry *DeletedTableFind(Kel_HashTable *, const char *)
{
    panic("called Kel_FindHashEntry on deleted table");
}

Kel_HashEntry *DeletedTableCreate(Kel_HashTable *, const char *, int *)
{
    panic("called Kel_CreateHashEntry on deleted table");
}

// Multiplies the bucket count by 4 and redistributes every entry to the head
// of its new chain.
void RebuildTable(Kel_HashTable *t)
{
    int oldCount = t->bucketCount;
    Kel_HashEntry **oldBuckets = t->bucketArray;
    t->bucketCount *= kGrowFactor;
    t->bucketArray = static_cast<Kel_HashEntry **>(
        Kel_Alloc(sizeof(Kel_HashEntry *) * static_cast<size_t>(t->bucketCount)));
    for (int i = 0; i < t->bucketCount; i++) {
        t->bucketArray[i] = nullptr;
    }
    t->growAt *= kGrowFactor;
    t->shift -= 2;
    t->mask = t->mask * 4 + 3;
    for (int i = 0; i < oldCount; i++) {
        Kel_HashEntry *e = oldBuckets[i];
        while (e != nullptr) {
            Kel_HashEntry *next = e->next;
            int index = IndexOfEntry(t, e);
            e->bucketSlot = &t->bucketArray[index];
            e->next = *e->bucketSlot;
            *e->bucketSlot = e;
            e = next;
        }
    }
    if (oldBuckets != t->smallBuckets) {
        Kel_Free(oldBuckets);
    }
}

void LinkNewEntry(Kel_HashTable *t, Kel_HashEntry *e, int index)
{
    e->table = t;
    e->bucketSlot = &t->bucketArray[index];
    e->next = *e->bucketSlot;
    e->clientData = nullptr;
    *e->bucketSlot = e;
    t->entryCount++;
    if (t->entryCount >= t->growAt) {
        RebuildTable(t);
    }
}

}  // namespace

extern "C" {

// Makes an empty table with four buckets inside the record (no allocation).
void Kel_InitHashTable(Kel_HashTable *t, int keyType)
{
    t->bucketArray = t->smallBuckets;
    for (auto &b : t->smallBuckets) {
        b = nullptr;
    }
    t->bucketCount = KEL_SMALL_HASH_TABLE;
    t->entryCount = 0;
    t->growAt = KEL_SMALL_HASH_TABLE * 3;
    t->shift = 28;
    t->mask = 3;
    t->keyType = keyType;
    if (keyType == KEL_STRING_KEYS) {
        t->findProc = StringKeyFind;
        t->createProc = StringKeyCreate;
    } else if (keyType == KEL_ONE_WORD_KEYS) {
        t->findProc = OneWordKeyFind;
        t->createProc = OneWordKeyCreate;
    } else {
        t->findProc = ArrayKeyFind;
        t->createProc = ArrayKeyCreate;
    }
}

// Unlinks an entry from its chain and frees it.
void Kel_DeleteHashEntry(Kel_HashEntry *e)
{
    Kel_HashEntry **slot = e->bucketSlot;
    while (*slot != e) {
        if (*slot == nullptr) {
            panic("malformed bucket chain in Kel_DeleteHashEntry");
        }
        slot = &(*slot)->next;
    }
    *slot = e->next;
    e->table->entryCount--;
    Kel_Free(e);
}

// Frees every entry and the bucket array; later finds and creates panic until
// the table is initialised again.
void Kel_DeleteHashTable(Kel_HashTable *t)
{
    for (int i = 0; i < t->bucketCount; i++) {
        Kel_HashEntry *e = t->bucketArray[i];
        while (e != nullptr) {
            Kel_HashEntry *next = e->next;
            Kel_Free(e);
            e = next;
        }
    }
    if (t->bucketArray != t->smallBuckets) {
        Kel_Free(t->bucketArray);
    }
    t->findProc = DeletedTableFind;
    t->createProc = DeletedTableCreate;
}

// Starts a walk over every entry, in bucket order.
Kel_HashEntry *Kel_FirstHashEntry(Kel_HashTable *t, Kel_HashSearch *search)
{
    search->table = t;
    search->nextBucket = 0;
    search->nextEntry = nullptr;
    return Kel_NextHashEntry(search);
}

// The next entry of a walk, or NULL at the end.  Deleting the entry just
// returned is safe.
Kel_HashEntry *Kel_NextHashEntry(Kel_HashSearch *search)
{
    Kel_HashEntry *e = search->nextEntry;
    if (e == nullptr) {
        const Kel_HashTable *t = search->table;
        int bucket = search->nextBucket;
        do {
            if (bucket >= t->bucketCount) {
                search->nextBucket = bucket;
                return nullptr;
            }
            e = t->bucketArray[bucket++];
        } while (e == nullptr);
        search->nextBucket = bucket;
    }
    search->nextEntry = e->next;
    return e;
}

// A text describing the chain lengths; the caller frees it with Kel_Free.
char *Kel_HashStats(Kel_HashTable *t)
{
    constexpr int kNumCounters = 10;
    int count[kNumCounters] = {};
    int overflow = 0;
    double average = 0.0;
    for (int i = 0; i < t->bucketCount; i++) {
        int length = 0;
        for (Kel_HashEntry *e = t->bucketArray[i]; e != nullptr; e = e->next) {
            length++;
        }
        if (length < kNumCounters) {
            count[length]++;
        } else {
            overflow++;
        }
        if (t->entryCount > 0) {
            average += (length + 1.0) * (static_cast<double>(length) / t->entryCount) / 2.0;
        }
    }
    constexpr size_t kSize = 900;
    char *text = static_cast<char *>(Kel_Alloc(kSize));
    int used = snprintf(text, kSize, "%d entries in table, %d buckets\n", t->entryCount,
                        t->bucketCount);
    for (int i = 0; i < kNumCounters; i++) {
        used += snprintf(text + used, kSize - static_cast<size_t>(used),
                         "number of buckets with %d entries: %d\n", i, count[i]);
    }
    used += snprintf(text + used, kSize - static_cast<size_t>(used),
                     "number of buckets with %d or more entries: %d\n", kNumCounters, overflow);
    snprintf(text + used, kSize - static_cast<size_t>(used),
             "average search distance for entry: %.1f", average);
    return text;
}

}  // extern "C"

// The entry of the length characters at key in a table of string keys, or
// NULL; the index of their bucket in *indexOut.
static Kel_HashEntry *FindChars(Kel_HashTable *t, const char *key, size_t length, int *indexOut)
{
    int index = static_cast<int>(HashChars(key, length) & static_cast<uint32_t>(t->mask));
    *indexOut = index;
    for (Kel_HashEntry *e = t->bucketArray[index]; e != nullptr; e = e->next) {
        if (SameChars(e->key.string, key, length)) {
            return e;
        }
    }
    return nullptr;
}

// The entry of a table of string keys whose key is the length characters at
// key (which need no NUL after them), or NULL: what Kel_FindHashEntry gives
// for those characters as a string.
Kel_HashEntry *KelFindStringKey(Kel_HashTable *t, const char *key, size_t length)
{
    if (t->findProc != StringKeyFind) {
        return EntryOfCopy(t, key, length, nullptr);
    }
    int index;
    return FindChars(t, key, length, &index);
}

// Kel_CreateHashEntry of the length characters at key in a table of string
// keys: the same entry, in the same place, as for those characters as a string.
Kel_HashEntry *KelCreateStringKey(Kel_HashTable *t, const char *key, size_t length, int *newOut)
{
    if (t->createProc != StringKeyCreate) {
        return EntryOfCopy(t, key, length, newOut);
    }
    int index;
    Kel_HashEntry *e = FindChars(t, key, length, &index);
    *newOut = e == nullptr;
    return e != nullptr ? e : NewStringEntry(t, key, length, index);
}
