// Hash tables: growth points, key kinds, walking, deletion and statistics.
#include "testSupport.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the hash table through its public calls and, where the layout matters, through its
// fields. Each test sets up a table on the stack with a key kind, fills it and deletes it at the
// end. The key kind decides what equality means: string contents, the pointer itself, or a fixed
// number of words. Kel_CreateHashEntry both finds and inserts, and isNew tells which of the two
// happened, so most tests rest on that flag.
TEST(HashTable, GrowsByFourAtThreeEntriesPerBucket)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    EXPECT_EQ(t.bucketArray, t.smallBuckets);
    int isNew;
    for (int i = 0; i < 11; i++) {
        Kel_CreateHashEntry(&t, std::to_string(i).c_str(), &isNew);
    }
    EXPECT_EQ(t.bucketCount, 4);
    // The twelfth entry reaches 3 * 4 and makes the table grow to 16 buckets. The next limit is
    // then 3 * 16 = 48, and the mask is 16 - 1.
    Kel_CreateHashEntry(&t, "11", &isNew);
    EXPECT_EQ(t.bucketCount, 16);
    EXPECT_EQ(t.growAt, 48);
    EXPECT_EQ(t.shift, 26);
    EXPECT_EQ(t.mask, 15);
    // Entries 12 to 47 bring the count to 48, which triggers the second growth, to 64 buckets.
    for (int i = 12; i < 48; i++) {
        Kel_CreateHashEntry(&t, std::to_string(i).c_str(), &isNew);
    }
    EXPECT_EQ(t.bucketCount, 64);
    // Growing moves entries to other buckets, so each key is looked up again to show that none was
    // lost.
    for (int i = 0; i < 48; i++) {
        Kel_HashEntry *e = Kel_FindHashEntry(&t, std::to_string(i).c_str());
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->bucketSlot, &t.bucketArray[e->bucketSlot - t.bucketArray]);
    }
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, StringHashUsesSignedCharactersTimesNine)
{
    // "ab": ('a' * 9 + 'b') & 3 selects the bucket.
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&t, "ab", &isNew);
    // With 'a' = 97 and 'b' = 98 this is 873 + 98 = 971, and 971 & 3 is bucket 3.
    EXPECT_EQ(e->bucketSlot - t.bucketArray, ('a' * 9 + 'b') & 3);
    const char high[] = {static_cast<char>(0xff), 0};  // -1 as a signed char
    e = Kel_CreateHashEntry(&t, high, &isNew);
    EXPECT_EQ(e->bucketSlot - t.bucketArray, static_cast<int>(0xffffffffu & 3));
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, StringKeysAreCopiedAndEndAtTheNul)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    char key[] = "abc\0def";
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&t, key, &isNew);
    EXPECT_EQ(isNew, 1);
    // The table's address serves only as a recognisable value, to show below that the second
    // create returned this same entry.
    Kel_SetHashValue(e, &t);
    // Changing the caller's buffer must not touch the stored key: "abc" is still found and "xbc"
    // is not.
    key[0] = 'x';
    const char other[] = "abc\0xyz";
    e = Kel_CreateHashEntry(&t, other, &isNew);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(Kel_GetHashValue(e), &t);
    EXPECT_STREQ(Kel_GetHashKey(&t, e), "abc");
    EXPECT_EQ(Kel_FindHashEntry(&t, "xbc"), nullptr);
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, OneWordKeysAreThePointersThemselves)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_ONE_WORD_KEYS);
    // Two arrays rather than two literals, because equal literals may share one address and would
    // then be the same key.
    char a[] = "same";
    char b[] = "same";
    int isNew;
    Kel_CreateHashEntry(&t, a, &isNew);
    EXPECT_EQ(isNew, 1);
    Kel_CreateHashEntry(&t, b, &isNew);
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(Kel_GetHashKey(&t, Kel_FindHashEntry(&t, a)), a);
    EXPECT_EQ(t.entryCount, 2);
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, MultiWordKeysCompareEveryWord)
{
    Kel_HashTable t;
    // A key kind of 2 means that a key is an array of two words.
    Kel_InitHashTable(&t, 2);
    void *k1[2] = {reinterpret_cast<void *>(1), reinterpret_cast<void *>(2)};
    void *k2[2] = {reinterpret_cast<void *>(2), reinterpret_cast<void *>(1)};  // same sum
    int isNew;
    Kel_CreateHashEntry(&t, k1, &isNew);
    EXPECT_EQ(isNew, 1);
    Kel_CreateHashEntry(&t, k2, &isNew);
    EXPECT_EQ(isNew, 1);
    Kel_CreateHashEntry(&t, k1, &isNew);
    EXPECT_EQ(isNew, 0);
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, WalkVisitsEveryEntryOnceAndSurvivesDeletingTheCurrentOne)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    int isNew;
    for (int i = 0; i < 100; i++) {
        Kel_CreateHashEntry(&t, std::to_string(i).c_str(), &isNew);
    }
    std::set<std::string> seen;
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(&t, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        // insert reports false for a name seen before, which catches a repeated visit; the size
        // check after the loop catches a missed one.
        EXPECT_TRUE(seen.insert(Kel_GetHashKey(&t, e)).second);
        // The search must already hold what it needs to go on, since the current entry is gone
        // before the next step.
        Kel_DeleteHashEntry(e);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(t.entryCount, 0);
    Kel_DeleteHashTable(&t);
}

TEST(HashTable, StatsForThreeEntriesInSeparateBuckets)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    int isNew;
    // "a", "b", "c" hash to 97, 98, 99: buckets 1, 2 and 3.
    for (const char *k : {"a", "b", "c"}) {
        Kel_CreateHashEntry(&t, k, &isNew);
    }
    char *stats = Kel_HashStats(&t);
    // Bucket 0 stays empty and each entry is first in its chain, so the average distance is 1.0.
    EXPECT_STREQ(stats,
                 "3 entries in table, 4 buckets\n"
                 "number of buckets with 0 entries: 1\n"
                 "number of buckets with 1 entries: 3\n"
                 "number of buckets with 2 entries: 0\n"
                 "number of buckets with 3 entries: 0\n"
                 "number of buckets with 4 entries: 0\n"
                 "number of buckets with 5 entries: 0\n"
                 "number of buckets with 6 entries: 0\n"
                 "number of buckets with 7 entries: 0\n"
                 "number of buckets with 8 entries: 0\n"
                 "number of buckets with 9 entries: 0\n"
                 "number of buckets with 10 or more entries: 0\n"
                 "average search distance for entry: 1.0");
    // The caller owns the text and frees it with Kel_Free.
    Kel_Free(stats);
    Kel_DeleteHashTable(&t);
}

TEST(HashTableDeathTest, UseAfterDeletePanics)
{
    Kel_HashTable t;
    Kel_InitHashTable(&t, KEL_STRING_KEYS);
    Kel_DeleteHashTable(&t);
    // EXPECT_DEATH runs the call in a child process, so the panic leaves this process and its
    // table intact for the second check.
    EXPECT_DEATH(Kel_FindHashEntry(&t, "x"), "called Kel_FindHashEntry on deleted table");
    int isNew;
    EXPECT_DEATH(Kel_CreateHashEntry(&t, "x", &isNew), "called Kel_CreateHashEntry on deleted table");
}

}  // namespace
