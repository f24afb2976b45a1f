// Uids: the one process-wide table that turns a string into a unique
// pointer.  A uid is a copy of its string in storage that is never freed or
// moved, so it lives as long as the process and equal strings always give
// the same pointer, however the table grows.
//
// The table is open-addressed with linear probing, at most three quarters
// full, and grows four times over, so that growing moves a name less than
// once on average.  A 16-byte slot holds the uid and a key word: the
// string's length (255: that or more) and its first kSlotText bytes, zero
// after its end.  A name of at most kSlotText bytes is thus found, or found
// missing, by reading slots alone (usually one cache line), never the uid's
// own text; a longer one reads its text only when its length and first
// bytes match.  Growing rehashes short names from their slots, long ones
// from their text.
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
void *slotsRaw = nullptr; /* the block slots lie in */
size_t slotMask = 0;      /* slot count - 1; the count is a power of two */
size_t uidCount = 0;

// Uid text is carved from blocks that are never freed; each block starts
// with a link to the one before, so every block stays reachable.
char *blockNext = nullptr;
size_t blockLeft = 0;
void *lastBlock = nullptr;

void *AllocOrDie(void *block, size_t size)
{
    if (block == nullptr) {
        panic("unable to alloc %lu bytes", static_cast<unsigned long>(size));
    }
    return block;
}

// count zeroed slots at a cache line's start; *rawOut gets the block to
// free.  From calloc, which need not touch fresh pages to zero them.
UidSlot *NewSlots(size_t count, void **rawOut)
{
    const size_t size = count * sizeof(UidSlot) + 64;
    void *raw = AllocOrDie(calloc(1, size), size);
    *rawOut = raw;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t(63);
    return reinterpret_cast<UidSlot *>(aligned);
}

// A stable copy of length bytes of text, with a NUL after them.
const char *CopyText(const char *text, size_t length)
{
    if (length + 1 > blockLeft) {
        const size_t size = length + 1 + sizeof(void *) > kBlockSize / 4
                                ? length + 1 + sizeof(void *)
                                : kBlockSize;
        auto *block = static_cast<char *>(AllocOrDie(malloc(size), size));
        *reinterpret_cast<void **>(block) = lastBlock;
        lastBlock = block;
        blockNext = block + sizeof(void *);
        blockLeft = size - sizeof(void *);
    }
    char *copy = blockNext;
    memcpy(copy, text, length);
    copy[length] = '\0';
    blockNext += length + 1;
    blockLeft -= length + 1;
    return copy;
}

// The hash of the string and its key word (see UidSlot), in one pass.
uint64_t HashString(const char *string, uint64_t *keyOut)
{
    unsigned char key[8] = {};
    uint64_t h = 0xCBF29CE484222325ull;
    size_t length = 0;
    for (; string[length] != '\0'; length++) {
        if (length < kSlotText) {
            key[length + 1] = static_cast<unsigned char>(string[length]);
        }
        h = (h ^ static_cast<unsigned char>(string[length])) * 0x100000001B3ull;
    }
    key[0] = static_cast<unsigned char>(length < 255 ? length : 255);
    memcpy(keyOut, key, sizeof(key));
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// The hash of a slot's string: from the slot itself when it holds all of
// it.
uint64_t HashOfSlot(const UidSlot &slot)
{
    uint64_t key;
    if ((slot.key & 0xFF) > kSlotText) {
        return HashString(slot.uid, &key);
    }
    char text[kSlotText + 1] = {};
    memcpy(text, reinterpret_cast<const char *>(&slot.key) + 1, kSlotText);
    return HashString(text, &key);
}

// Makes the slot count four times as large (or makes the first slots),
// keeping every uid.
void Grow()
{
    const size_t count = slots == nullptr ? kFirstSlots : 4 * (slotMask + 1);
    void *freshRaw;
    UidSlot *fresh = NewSlots(count, &freshRaw);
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
        free(slotsRaw);
    }
    slots = fresh;
    slotsRaw = freshRaw;
    slotMask = mask;
}

}  // namespace

extern "C" {

// The uid of string: equal strings give the same pointer.
Vek_Uid Vek_GetUid(const char *string)
{
    if (slots == nullptr) {
        Grow();
    }
    uint64_t key;
    const uint64_t hash = HashString(string, &key);
    const bool longName = (key & 0xFF) > kSlotText;
    size_t i = hash & slotMask;
    for (; slots[i].uid != nullptr; i = (i + 1) & slotMask) {
        if (slots[i].key == key &&
            (!longName || strcmp(slots[i].uid + kSlotText, string + kSlotText) == 0)) {
            return slots[i].uid;
        }
    }
    if (4 * (uidCount + 1) > 3 * (slotMask + 1)) {
        Grow();
        for (i = hash & slotMask; slots[i].uid != nullptr; i = (i + 1) & slotMask) {
        }
    }
    const size_t length = strlen(string);
    slots[i].uid = CopyText(string, length);
    slots[i].key = key;
    uidCount++;
    return slots[i].uid;
}

}  // extern "C"
