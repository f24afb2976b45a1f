// lsort: the merge sort under comparisons that contradict themselves, and
// completion codes of comparison commands other than errors.
#include "kelMergeSort.h"
#include "testSupport.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Whatever a comparison answers, the sort only permutes its items.
TEST(MergeSort, InconsistentComparisonsOnlyPermute)
{
    std::mt19937 random(76);
    for (size_t count : {0u, 1u, 2u, 12u, 13u, 100u, 1000u}) {
        std::vector<int> items(count);
        for (size_t i = 0; i < count; i++) {
            items[i] = static_cast<int>(i);
        }
        std::vector<int> scratch(count / 2 + 1);
        auto coinFlip = [&](int, int) { return static_cast<int>(random() % 3) - 1; };
        kel::MergeSort(items.data(), scratch.data(), count, coinFlip);
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < count; i++) {
            ASSERT_EQ(sorted[i], static_cast<int>(i)) << "count " << count;
        }
    }
}

TEST(MergeSort, StableAndOrdered)
{
    std::mt19937 random(42);
    std::vector<std::pair<int, int>> items(500);
    for (size_t i = 0; i < items.size(); i++) {
        items[i] = {static_cast<int>(random() % 20), static_cast<int>(i)};
    }
    std::vector<std::pair<int, int>> scratch(items.size() / 2 + 1);
    auto byKey = [](const std::pair<int, int> &a, const std::pair<int, int> &b) {
        return a.first - b.first;
    };
    std::vector<std::pair<int, int>> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](auto &a, auto &b) { return a.first < b.first; });
    kel::MergeSort(items.data(), scratch.data(), items.size(), byKey);
    EXPECT_EQ(items, expected);
}

// A comparison command that ends with break, continue or another code makes lsort
// return that code.
class LsortCodeTest : public InterpTest {};

int ReturnCode(ClientData clientData, Kel_Interp *, int, char **)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

TEST_F(LsortCodeTest, ComparisonCodesPassThrough)
{
    for (int code : {KEL_BREAK, KEL_CONTINUE, 7}) {
        Kel_CreateCommand(interp, "stop", ReturnCode, reinterpret_cast<ClientData>(intptr_t{code}),
                          nullptr);
        Kel_AllowExceptions(interp);
        EXPECT_EQ(Eval("lsort -command stop {b a c}"), code);
        // The sort is over: the next one runs.
        EXPECT_EQ(Eval("lsort {b a}"), KEL_OK);
        EXPECT_EQ(Result(), "a b");
    }
}

}  // namespace
