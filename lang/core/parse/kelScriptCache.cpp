// The cache of an interpreter's compiled scripts and expressions, found by
// their kind and text.
//
// A text is compiled when it is seen for the second time (a small table
// remembers the hashes of texts seen once), or at once when the caller
// knows it will run it again (a loop body).  The cache holds at most
// maxEntries entries and maxBytes bytes of compiled records and texts;
// beyond either, the least recently used are dropped (a script or
// expression still running is freed when its run ends).  Texts larger than
// a fraction of maxBytes are never cached.  A text that cannot be compiled
// keeps an entry without code, so it is not tried again.
#include "kelExprCode.h"

#include <cstring>

namespace {

constexpr size_t kDefaultEntries = 1000;
constexpr size_t kDefaultBytes = size_t{8} << 20;
constexpr size_t kLargestShare = 8; // no single text above maxBytes / kLargestShare
constexpr size_t kSeenSlots = 512;

struct Entry {
    void *object;      // the compiled script or expression (held), or NULL
    KelCacheKind kind;
    char *text;        // the key, owned
    size_t length;
    uint64_t hash;
    size_t bytes;
    Entry *chain;            // next in the bucket
    Entry *newer, *older;    // the recency list
};

// A hash of length bytes, eight at a time.
uint64_t HashText(const char *text, size_t length, KelCacheKind kind)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length ^ (static_cast<uint64_t>(kind) << 62);
    while (length >= 8) {
        uint64_t word;
        memcpy(&word, text, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        text += 8;
        length -= 8;
    }
    uint64_t tail = 0;
    memcpy(&tail, text, length);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

}  // namespace

struct KelScriptCache {
    size_t maxEntries = kDefaultEntries;
    size_t maxBytes = kDefaultBytes;
    size_t entries = 0;
    size_t bytes = 0;
    size_t bucketCount = 0;
    Entry **buckets = nullptr;
    Entry *newest = nullptr;
    Entry *oldest = nullptr;
    uint64_t seen[kSeenSlots] = {};
};

namespace {

KelScriptCache *CacheOf(KelInterp *iPtr)
{
    if (iPtr->scriptCache == nullptr) {
        iPtr->scriptCache = new KelScriptCache;
    }
    return iPtr->scriptCache;
}

void Unlink(KelScriptCache *cache, Entry *entry)
{
    (entry->newer != nullptr ? entry->newer->older : cache->newest) = entry->older;
    (entry->older != nullptr ? entry->older->newer : cache->oldest) = entry->newer;
}

void LinkNewest(KelScriptCache *cache, Entry *entry)
{
    entry->newer = nullptr;
    entry->older = cache->newest;
    (cache->newest != nullptr ? cache->newest->newer : cache->oldest) = entry;
    cache->newest = entry;
}

void Drop(KelScriptCache *cache, Entry *entry)
{
    Entry **link = &cache->buckets[entry->hash & (cache->bucketCount - 1)];
    while (*link != entry) {
        link = &(*link)->chain;
    }
    *link = entry->chain;
    Unlink(cache, entry);
    cache->entries--;
    cache->bytes -= entry->bytes;
    if (entry->object != nullptr) {
        if (entry->kind == KelCacheKind::Script) {
            KelReleaseScript(static_cast<KelScript *>(entry->object));
        } else {
            KelReleaseExpr(static_cast<KelExprCode *>(entry->object));
        }
    }
    Kel_Free(entry->text);
    Kel_Free(entry);
}

// Drops the least recently used entries until the cache is within its
// limits (but for the newest, which its caller is about to use).
void Trim(KelScriptCache *cache)
{
    while (cache->oldest != nullptr && cache->oldest != cache->newest &&
           (cache->entries > cache->maxEntries || cache->bytes > cache->maxBytes)) {
        Drop(cache, cache->oldest);
    }
}

// Doubles the bucket array when the entries outnumber the buckets.
void Grow(KelScriptCache *cache)
{
    if (cache->entries < cache->bucketCount) {
        return;
    }
    size_t count = cache->bucketCount == 0 ? 64 : 2 * cache->bucketCount;
    auto **buckets = static_cast<Entry **>(Kel_Alloc(sizeof(Entry *) * count));
    memset(buckets, 0, sizeof(Entry *) * count);
    for (size_t i = 0; i < cache->bucketCount; i++) {
        for (Entry *e = cache->buckets[i]; e != nullptr;) {
            Entry *next = e->chain;
            e->chain = buckets[e->hash & (count - 1)];
            buckets[e->hash & (count - 1)] = e;
            e = next;
        }
    }
    Kel_Free(cache->buckets);
    cache->buckets = buckets;
    cache->bucketCount = count;
}

}  // namespace

bool KelCompiling(KelInterp *iPtr)
{
    return iPtr->scriptCache == nullptr || iPtr->scriptCache->maxEntries > 0;
}

void *KelCacheLookup(KelInterp *iPtr, KelCacheKind kind, const char *text, bool hot)
{
    KelScriptCache *cache = CacheOf(iPtr);
    if (cache->maxEntries == 0) {
        return nullptr;
    }
    size_t length = strlen(text);
    if (length > cache->maxBytes / kLargestShare) {
        return nullptr;
    }
    uint64_t hash = HashText(text, length, kind);
    if (cache->bucketCount > 0) {
        for (Entry *e = cache->buckets[hash & (cache->bucketCount - 1)]; e != nullptr;
             e = e->chain) {
            if (e->hash == hash && e->length == length && e->kind == kind &&
                memcmp(e->text, text, length) == 0) {
                if (cache->newest != e) {
                    Unlink(cache, e);
                    LinkNewest(cache, e);
                }
                return e->object;
            }
        }
    }
    if (!hot) {
        uint64_t &slot = cache->seen[hash % kSeenSlots];
        if (slot != hash) {
            slot = hash;
            return nullptr;
        }
    }
    void *object;
    size_t bytes = length + 1 + sizeof(Entry);
    if (kind == KelCacheKind::Script) {
        KelScript *script = KelCompileScript(text, length);
        object = script;
        bytes += script != nullptr ? script->bytes : 0;
    } else {
        KelExprCode *code = KelCompileExpr(text, length);
        object = code;
        bytes += code != nullptr ? code->bytes : 0;
    }
    if (bytes > cache->maxBytes) {
        // Too large to keep: remembered without code, like a text that
        // cannot be compiled, so that it is not compiled again.
        if (kind == KelCacheKind::Script) {
            KelReleaseScript(static_cast<KelScript *>(object));
        } else {
            KelReleaseExpr(static_cast<KelExprCode *>(object));
        }
        object = nullptr;
        bytes = length + 1 + sizeof(Entry);
    }
    auto *entry = static_cast<Entry *>(Kel_Alloc(sizeof(Entry)));
    entry->object = object;
    entry->kind = kind;
    entry->text = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(entry->text, text, length + 1);
    entry->length = length;
    entry->hash = hash;
    entry->bytes = bytes;
    cache->entries++;
    cache->bytes += entry->bytes;
    Grow(cache);
    entry->chain = cache->buckets[hash & (cache->bucketCount - 1)];
    cache->buckets[hash & (cache->bucketCount - 1)] = entry;
    LinkNewest(cache, entry);
    Trim(cache);
    return object;
}

KelScript *KelCachedScript(KelInterp *iPtr, const char *text, bool hot)
{
    return static_cast<KelScript *>(KelCacheLookup(iPtr, KelCacheKind::Script, text, hot));
}

KelExprCode *KelCachedExpr(KelInterp *iPtr, const char *text, bool hot)
{
    return static_cast<KelExprCode *>(KelCacheLookup(iPtr, KelCacheKind::Expr, text, hot));
}

void KelFreeScriptCache(KelInterp *iPtr)
{
    KelScriptCache *cache = iPtr->scriptCache;
    if (cache == nullptr) {
        return;
    }
    while (cache->oldest != nullptr) {
        Drop(cache, cache->oldest);
    }
    Kel_Free(cache->buckets);
    delete cache;
    iPtr->scriptCache = nullptr;
}

void KelSetScriptCacheLimits(Kel_Interp *interp, size_t maxEntries, size_t maxBytes)
{
    KelScriptCache *cache = CacheOf(reinterpret_cast<KelInterp *>(interp));
    cache->maxEntries = maxEntries;
    cache->maxBytes = maxBytes;
    if (maxEntries == 0 || maxBytes == 0) {
        cache->maxEntries = 0;
        cache->maxBytes = 0;
        while (cache->oldest != nullptr) {
            Drop(cache, cache->oldest);
        }
    }
    Trim(cache);
}

void KelGetScriptCacheUse(Kel_Interp *interp, size_t *entriesOut, size_t *bytesOut)
{
    KelScriptCache *cache = reinterpret_cast<KelInterp *>(interp)->scriptCache;
    *entriesOut = cache != nullptr ? cache->entries : 0;
    *bytesOut = cache != nullptr ? cache->bytes : 0;
}
