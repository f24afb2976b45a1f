// The table from counted-up keys to values behind timer tokens and after
// ids: keys made, found and removed in the patterns timers and events make
// them, checked against a model after every step of each case.
#include "kelSerialTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The table under test and a model of what it must hold.
struct Tables {
    KelSerialTable<uint32_t> table;
    std::map<int32_t, uint32_t> model;
    std::vector<int32_t> removed; // keys once held, now absent

    // Runs at the end of each case, so Clear also meets tables that still hold keys.
    ~Tables() { table.Clear(); }

    // Callers pass keys that are not held at the time; the random case asks the model first.
    void Insert(int32_t key)
    {
        // Multiplying by an odd number modulo 2^32 gives distinct keys distinct values, so a
        // lookup that lands on another key's entry shows up as a wrong value.
        uint32_t value = static_cast<uint32_t>(key) * 2654435761u;
        *table.Insert(key) = value;
        model[key] = value;
    }

    void Remove(int32_t key)
    {
        table.Remove(key);
        if (model.erase(key) != 0) {
            removed.push_back(key);
        }
    }

    // Every live key gives its value, every removed one nothing; the count
    // is the model's.  Stops at the first difference.
    ::testing::AssertionResult Agree() const
    {
        if (table.Count() != model.size()) {
            return ::testing::AssertionFailure()
                   << "count " << table.Count() << ", model " << model.size();
        }
        for (const auto &[key, value] : model) {
            const uint32_t *found = table.Find(key);
            if (found == nullptr || *found != value) {
                return ::testing::AssertionFailure() << "key " << key << " lost";
            }
        }
        for (int32_t key : removed) {
            if (model.count(key) == 0 && table.Find(key) != nullptr) {
                return ::testing::AssertionFailure() << "removed key " << key << " found";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// A small fixed generator, so every run makes the same keys.
uint32_t NextRandom(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    // Drops the low eight bits, which repeat after short cycles in such a generator (the lowest
    // one just alternates) and would spoil the small moduli used on the result.
    return state >> 8;
}

// A named pattern of inserts and removals. It calls check at points of its own choosing, because
// Agree walks all keys held or removed and would be slow after each step.
struct Case {
    const char *name;
    std::function<void(Tables &, const std::function<void()> &check)> run;
};

const Case kCases[] = {
    {"counted up, the oldest removed as each is made",
     [](Tables &t, const std::function<void()> &check) {
         for (int32_t key = 1; key <= 20000; key++) {
             t.Insert(key);
             // From key 301 on, the 300 newest keys are held: at the check for 500 these are 201
             // to 500.
             if (key > 300) {
                 t.Remove(key - 300);
             }
             if (key % 500 == 0) {
                 check();
             }
         }
     }},
    {"counted up through growth, then removed newest first",
     [](Tables &t, const std::function<void()> &check) {
         for (int32_t key = 1; key <= 5000; key++) {
             t.Insert(key);
         }
         check();
         for (int32_t key = 5000; key >= 1; key--) {
             t.Remove(key);
             if (key % 250 == 0) {
                 check();
             }
         }
     }},
    {"removed from the middle of runs, then more made",
     [](Tables &t, const std::function<void()> &check) {
         for (int32_t key = 1; key <= 3000; key++) {
             t.Insert(key);
         }
         for (int32_t key = 2; key <= 3000; key += 3) {
             t.Remove(key);
         }
         check();
         // Odd keys such as 5 and 11 are gone already, so this pass also removes absent keys. What
         // remains is 4, 6, 10, 12 and so on.
         for (int32_t key = 1; key <= 3000; key += 2) {
             t.Remove(key);
         }
         check();
         for (int32_t key = 3001; key <= 4000; key++) {
             t.Insert(key);
         }
         check();
         for (int32_t key = 3001; key <= 4000; key += 5) {
             t.Remove(key);
         }
         check();
     }},
    {"one kept of every 1024 made, the rest removed",
     [](Tables &t, const std::function<void()> &check) {
         for (int32_t key = 1; key <= 400000; key++) {
             t.Insert(key);
             // The kept keys 1024, 2048 and so on agree in their low ten bits, so they crowd
             // together in a table that places keys by low bits. By the end 390 are held.
             if (key % 1024 != 0) {
                 t.Remove(key);
             }
             if (key % 20000 == 0) {
                 check();
             }
         }
     }},
    {"a long-lived block overtaken by keys sharing its slots",
     [](Tables &t, const std::function<void()> &check) {
         for (int32_t key = 1; key <= 1000; key++) {
             t.Insert(key);
         }
         check();
         for (int32_t key = 1001; key <= 60000; key++) {
             t.Insert(key);
             // Key 1000 belongs to the block, so removal starts at 1002 and the block outlives the
             // moving key.
             if (key > 1001) {
                 t.Remove(key - 1);
             }
             if (key % 12000 == 0) {
                 check();
             }
         }
         for (int32_t key = 1; key <= 1000; key += 2) {
             t.Remove(key);
         }
     }},
    {"keys across the counter's wrap",
     [](Tables &t, const std::function<void()> &check) {
         // The counter is 64 bits wide because an int32_t can never exceed INT32_MAX: the loop
         // condition would not fail and the increment would overflow.
         for (int64_t key = INT32_MAX - 2999; key <= INT32_MAX; key++) {
             t.Insert(static_cast<int32_t>(key));
         }
         for (int32_t key = 1; key <= 3000; key++) {
             t.Insert(key);
             // Key 1 removes INT32_MAX - 2999, the oldest, and key 3000 removes INT32_MAX, so at
             // the check just 1 to 3000 are held.
             t.Remove(INT32_MAX - 3000 + key);
         }
         check();
         for (int32_t key = 3001; key <= 6000; key++) {
             t.Insert(key);
         }
         check();
         for (int32_t key = 1; key <= 6000; key += 3) {
             t.Remove(key);
         }
     }},
    {"scattered keys made and removed at random",
     [](Tables &t, const std::function<void()> &check) {
         uint32_t state = 12345;
         std::vector<int32_t> live;
         for (int step = 1; step <= 40000; step++) {
             // About two draws in three insert, so the table keeps growing. Testing for empty
             // first also keeps the modulus in the other branch from being 0.
             if (live.empty() || NextRandom(state) % 3 != 0) {
                 int32_t key = static_cast<int32_t>(NextRandom(state) % 50000000) + 1;
                 if (t.model.count(key) == 0) {
                     t.Insert(key);
                     live.push_back(key);
                 }
             } else {
                 size_t i = NextRandom(state) % live.size();
                 t.Remove(live[i]);
                 // The order in live does not matter, so the last key fills the gap and no others
                 // have to shift.
                 live[i] = live.back();
                 live.pop_back();
             }
             if (step % 2000 == 0) {
                 check();
             }
         }
     }},
};

TEST(SerialTable, KeysMadeFoundAndRemovedAgreeWithAModel)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Tables t;
        int checked = 0;
        bool failed = false; // report the first difference only
        auto check = [&] {
            checked++;
            if (!failed) {
                ::testing::AssertionResult agree = t.Agree();
                EXPECT_TRUE(agree) << "at check " << checked;
                failed = !agree;
            }
        };
        c.run(t, check);
        // Covers removals that a case makes after its last check, and runs even when an earlier
        // check failed.
        EXPECT_TRUE(t.Agree()) << "at the end";
    }
}

// Removing an absent key, twice the same key, or from an empty table
// changes nothing; 0 and negative numbers, never keys, are never found,
// even where slots are empty; a cleared table is empty and usable again.
TEST(SerialTable, RemovingAbsentKeysAndClearing)
{
    Tables t;
    t.Remove(5);
    EXPECT_EQ(t.table.Find(5), nullptr);
    for (int32_t key = 1; key <= 100; key++) {
        t.Insert(key);
    }
    for (int32_t key : {0, -1, -3, INT32_MIN}) {
        EXPECT_EQ(t.table.Find(key), nullptr) << key;
        t.Remove(key);
        EXPECT_TRUE(t.Agree()) << key;
    }
    t.Remove(50);
    t.Remove(50);
    t.Remove(1000);
    // Key 178 was never made but has the same low seven bits as 50, so a search by low bits could
    // start at the same slot.
    t.Remove(50 + 128);
    EXPECT_TRUE(t.Agree());
    t.table.Clear();
    // The removed list stays as it is, so the next Agree calls still look for 50 in the cleared
    // table.
    t.model.clear();
    EXPECT_TRUE(t.Agree());
    t.Insert(7);
    EXPECT_TRUE(t.Agree());
}

}  // namespace
