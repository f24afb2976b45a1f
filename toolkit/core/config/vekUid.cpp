// Uids: the one process-wide table that turns a string into a unique
// pointer.  A uid is a copy of its string in storage that is never freed or
// moved, so it lives as long as the process and equal strings always give
// the same pointer, however the table grows.  The 8 bytes before a uid's
// text hold its hash (VekHashOfUid), so that tables keyed by a name's hash
// can be found from the text before its uid is known, and from the uid.
//
// The table is open-addressed with linear probing, at most three quarters
// full, and grows four times over, so that growing moves a name less than
// once on average.  A 16-byte slot holds the uid and a key word: the
// string's length (255: that or more) and its first kSlotText bytes, zero
// after its end.  A name of at most kSlotText bytes is thus found, or found
// missing, by reading slots alone (usually one cache line), never the uid's
// own text; a longer one reads its text only when its length and first
// bytes match.  Growing rehashes short names from their slots, long ones
// take their hash from beside their text.
#include "vekInt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kSlotText = 7;
constexpr size_t kFirstSlots = 64;
constexpr size_t kBlockSize = 32768;

struct UidSlot {
    const char *uid; /* NULL: empty */
    uint64_t key;    /* byte 0: length, up to 255; bytes 1 to 7: the first bytes */
};
static_assert(sizeof(UidSlot) == 16, "four slots a cache line, none across two");

UidSlot *slots = nullptr;
size_t slotMask = 0; /* slot count - 1; the count is a power of two */
size_t uidCount = 0;

// Uid text is carved from blocks that are never freed; each block starts
// with a link to the one before, so every block stays reachable.
char *blockNext = nullptr;
size_t blockLeft = 0;
void *lastBlock = nullptr;

// A stable copy of length bytes of text, with a NUL after them and its
// hash in the 8 bytes before them.
const char *CopyText(const char *text, size_t length, uint64_t hash)
{
    const size_t bytes = (sizeof(uint64_t) + length + 1 + 7) & ~size_t(7);
    if (bytes > blockLeft) {
        const size_t size =
            bytes + sizeof(void *) > kBlockSize / 4 ? bytes + sizeof(void *) : kBlockSize;
        auto *block = static_cast<char *>(Kel_Alloc(size));
        *reinterpret_cast<void **>(block) = lastBlock;
        lastBlock = block;
        blockNext = block + sizeof(void *);
        blockLeft = size - sizeof(void *);
    }
    memcpy(blockNext, &hash, sizeof(hash));
    char *copy = blockNext + sizeof(uint64_t);
    memcpy(copy, text, length);
    copy[length] = '\0';
    blockNext += bytes;
    blockLeft -= bytes;
    return copy;
}

// The key word of length bytes of text (see UidSlot).
uint64_t KeyOf(const char *text, size_t length)
{
    uint64_t key = length < 255 ? length : 255;
    for (size_t i = 0; i < length && i < kSlotText; i++) {
        key |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
    }
    return key;
}

// The hash of a slot's string: from the slot itself when it holds all of
// it, else from beside the uid's text.
uint64_t HashOfSlot(const UidSlot &slot)
{
    const size_t length = slot.key & 0xFF;
    if (length > kSlotText) {
        return VekHashOfUid(slot.uid);
    }
    return VekUidHash(reinterpret_cast<const char *>(&slot.key) + 1, length);
}

// Makes the slot count four times as large (or makes the first slots),
// keeping every uid.
void Grow()
{
    const size_t count = slots == nullptr ? kFirstSlots : 4 * (slotMask + 1);
    auto *fresh = static_cast<UidSlot *>(VekAllocTable(count * sizeof(UidSlot)));
    const size_t mask = count - 1;
    if (slots != nullptr) {
        for (size_t i = 0; i <= slotMask; i++) {
            if (slots[i].uid == nullptr) {
                continue;
            }
            size_t j = HashOfSlot(slots[i]) & mask;
            while (fresh[j].uid != nullptr) {
                j = (j + 1) & mask;
            }
            fresh[j] = slots[i];
        }
        VekFreeTable(slots, (slotMask + 1) * sizeof(UidSlot));
    }
    slots = fresh;
    slotMask = mask;
}

// The uid of length bytes of text whose hash is hash and key word key.
Vek_Uid Lookup(const char *text, size_t length, uint64_t hash, uint64_t key)
{
    if (slots == nullptr) {
        Grow();
    }
    size_t i = hash & slotMask;
    for (; slots[i].uid != nullptr; i = (i + 1) & slotMask) {
        if (slots[i].key == key &&
            (length <= kSlotText ||
             (VekHashOfUid(slots[i].uid) == hash &&
              strncmp(slots[i].uid + kSlotText, text + kSlotText, length - kSlotText) == 0 &&
              slots[i].uid[length] == '\0'))) {
            return slots[i].uid;
        }
    }
    if (4 * (uidCount + 1) > 3 * (slotMask + 1)) {
        Grow();
        for (i = hash & slotMask; slots[i].uid != nullptr; i = (i + 1) & slotMask) {
        }
    }
    slots[i].uid = CopyText(text, length, hash);
    slots[i].key = key;
    uidCount++;
    return slots[i].uid;
}

}  // namespace

extern "C" {

void VekPrefetchUid(uint64_t hash)
{
    if (slots != nullptr) {
        __builtin_prefetch(&slots[hash & slotMask]);
    }
}

Vek_Uid VekGetUidHashed(const char *text, size_t length, uint64_t hash)
{
    return Lookup(text, length, hash, KeyOf(text, length));
}

// The uid of string: equal strings give the same pointer.  Its length, key
// word and hash (VekUidHash) are made in one pass.
Vek_Uid Vek_GetUid(const char *string)
{
    uint64_t key = 0;
    uint64_t h = 0xCBF29CE484222325ull;
    size_t length = 0;
    for (; string[length] != '\0'; length++) {
        const auto c = static_cast<unsigned char>(string[length]);
        if (length < kSlotText) {
            key |= uint64_t(c) << (8 * (length + 1));
        }
        h = (h ^ c) * 0x100000001B3ull;
    }
    key |= length < 255 ? length : 255;
    return Lookup(string, length, VekUidHashFinish(h), key);
}

}  // extern "C"
