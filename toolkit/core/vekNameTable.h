/*
 * vekNameTable.h -- tables of names made when the library is compiled.
 *
 * A table is given as an array of rows {name, value}. From it the compiler
 * makes one block of the names' characters (in lower case if asked) and two
 * indexes into it: by name, where a name given twice keeps the value of its
 * last row, and by value, where a value given twice keeps the name of its
 * last row. Lookups are binary searches in read-only data: nothing is
 * built or allocated when the program runs, and no entry is a pointer, so
 * the loader has nothing to relocate in them either.
 */
#ifndef VEKNAMETABLE_H
#define VEKNAMETABLE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace vek {

struct NameRow {
    const char *name;
    uint32_t value;
};

namespace nametable {

constexpr size_t Length(const char *s)
{
    size_t n = 0;
    while (s[n] != '\0') {
        n++;
    }
    return n;
}

constexpr char Fold(char c, bool lower)
{
    return lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// As strcmp on the names as the table keeps them (folded when lower).
constexpr int Compare(const char *a, const char *b, bool lower)
{
    for (;; a++, b++) {
        const unsigned char x = static_cast<unsigned char>(Fold(*a, lower));
        const unsigned char y = static_cast<unsigned char>(Fold(*b, lower));
        if (x != y || x == 0) {
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
}

// An index entry: the offset of a name in the block, and a value.
struct Entry {
    uint32_t name;
    uint32_t value;
};

template <const auto &rows, bool lower>
constexpr size_t BlockSize()
{
    size_t n = 0;
    for (const NameRow &row : rows) {
        n += Length(row.name) + 1;
    }
    return n;
}

template <const auto &rows, bool lower>
constexpr auto MakeBlock()
{
    std::array<char, BlockSize<rows, lower>()> block{};
    size_t at = 0;
    for (const NameRow &row : rows) {
        for (const char *c = row.name; *c != '\0'; c++) {
            block[at++] = Fold(*c, lower);
        }
        block[at++] = '\0';
    }
    return block;
}

// Row numbers in the order of an index: by key, equal keys by row.
template <const auto &rows, bool lower, bool byName>
constexpr auto Order()
{
    std::array<uint32_t, std::size(rows)> order{};
    for (size_t i = 0; i < order.size(); i++) {
        order[i] = static_cast<uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [](uint32_t a, uint32_t b) {
        if (byName) {
            const int c = Compare(rows[a].name, rows[b].name, lower);
            return c != 0 ? c < 0 : a < b;
        }
        return rows[a].value != rows[b].value ? rows[a].value < rows[b].value : a < b;
    });
    return order;
}

template <const auto &rows, bool lower, bool byName>
constexpr bool SameKey(uint32_t a, uint32_t b)
{
    return byName ? Compare(rows[a].name, rows[b].name, lower) == 0 : rows[a].value == rows[b].value;
}

template <const auto &rows, bool lower, bool byName>
constexpr size_t KeyCount()
{
    const auto order = Order<rows, lower, byName>();
    size_t n = 0;
    for (size_t i = 0; i < order.size(); i++) {
        n += i + 1 == order.size() || !SameKey<rows, lower, byName>(order[i], order[i + 1]);
    }
    return n;
}

// The index: one entry per key, from the last row that has it.
template <const auto &rows, bool lower, bool byName>
constexpr auto MakeIndex()
{
    std::array<uint32_t, std::size(rows)> offsets{};
    for (size_t i = 0, at = 0; i < offsets.size(); i++) {
        offsets[i] = static_cast<uint32_t>(at);
        at += Length(rows[i].name) + 1;
    }
    const auto order = Order<rows, lower, byName>();
    std::array<Entry, KeyCount<rows, lower, byName>()> index{};
    size_t n = 0;
    for (size_t i = 0; i < order.size(); i++) {
        if (i + 1 == order.size() || !SameKey<rows, lower, byName>(order[i], order[i + 1])) {
            index[n++] = {offsets[order[i]], rows[order[i]].value};
        }
    }
    return index;
}

template <const auto &rows, bool lower>
inline constexpr auto kBlock = MakeBlock<rows, lower>();
template <const auto &rows, bool lower>
inline constexpr auto kByName = MakeIndex<rows, lower, true>();
template <const auto &rows, bool lower>
inline constexpr auto kByValue = MakeIndex<rows, lower, false>();

}  // namespace nametable

// The table of rows; with lower, its names are kept and found in lower
// case (the caller folds the name it looks for).
template <const auto &rows, bool lower = false>
struct NameTable {
    // The value of name, or false when the table has no such name.
    static bool Find(const char *name, uint32_t *value)
    {
        const auto &index = nametable::kByName<rows, lower>;
        const char *block = nametable::kBlock<rows, lower>.data();
        auto found = std::lower_bound(index.begin(), index.end(), name,
                                      [block](const nametable::Entry &e, const char *key) {
                                          return std::strcmp(block + e.name, key) < 0;
                                      });
        if (found == index.end() || std::strcmp(block + found->name, name) != 0) {
            return false;
        }
        *value = found->value;
        return true;
    }

    // The name of value (its last row's), or NULL.
    static const char *NameOf(uint32_t value)
    {
        const auto &index = nametable::kByValue<rows, lower>;
        auto found = std::lower_bound(
            index.begin(), index.end(), value,
            [](const nametable::Entry &e, uint32_t key) { return e.value < key; });
        if (found == index.end() || found->value != value) {
            return nullptr;
        }
        return nametable::kBlock<rows, lower>.data() + found->name;
    }
};

}  // namespace vek

#endif /* VEKNAMETABLE_H */
