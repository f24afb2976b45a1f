// Benchmarks of runs of zero-size segments at one place in a text's line:
// n tags added over one range of three characters, removed one by one, and
// their range deleted; n marks set at one index, at every offset of a line
// of n characters, and moved away in the order they were set.  Sizes n, 4n
// and 16n: the time per tag or mark shows how each grows with the run.
#include "vekText.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A text record with a tree, its tables and the marks "current" and
// "insert", as the text widget makes them, holding one line.
class RunText {
public:
    explicit RunText(const std::string &line)
    {
        interp_ = Kel_CreateInterp();
        widget_ = static_cast<VekText *>(Kel_Alloc(sizeof(VekText)));
        memset(widget_, 0, sizeof(VekText));
        widget_->interp = interp_;
        Kel_InitHashTable(&widget_->tagTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&widget_->markTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&widget_->windowTable, KEL_STRING_KEYS);
        widget_->tree = VekBTreeCreate(widget_);
        VekTextIndex index = At(0);
        widget_->currentMarkPtr = VekTextSetMark(widget_, "current", &index);
        widget_->insertMarkPtr = VekTextSetMark(widget_, "insert", &index);
        VekBTreeInsertChars(&index, line.c_str());
    }

    ~RunText()
    {
        VekBTreeDestroy(widget_->tree);
        Kel_HashSearch search;
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget_->markTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            Kel_Free(Kel_GetHashValue(entry));
        }
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget_->tagTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            Kel_Free(Kel_GetHashValue(entry));
        }
        Kel_DeleteHashTable(&widget_->markTable);
        Kel_DeleteHashTable(&widget_->tagTable);
        Kel_DeleteHashTable(&widget_->windowTable);
        Kel_Free(widget_);
        Kel_DeleteInterp(interp_);
    }
    RunText(const RunText &) = delete;
    RunText &operator=(const RunText &) = delete;

    // The index of offset in the first line.
    VekTextIndex At(int offset)
    {
        VekTextIndex index;
        VekTextMakeIndex(widget_->tree, 0, offset, &index);
        return index;
    }

    // Adds (add 1) or removes the tag of that name over first .. last,
    // making the tag as the widget does when it is missing.
    void Tag(const std::string &name, int first, int last, int add)
    {
        int isNew;
        Kel_HashEntry *entry = Kel_CreateHashEntry(&widget_->tagTable, name.c_str(), &isNew);
        if (isNew) {
            auto *tag = static_cast<VekTextTag *>(Kel_Alloc(sizeof(VekTextTag)));
            memset(tag, 0, sizeof(VekTextTag));
            tag->name = Kel_GetHashKey(&widget_->tagTable, entry);
            tag->priority = widget_->numTags++;
            Kel_SetHashValue(entry, tag);
        }
        VekTextIndex index1 = At(first);
        VekTextIndex index2 = At(last);
        VekBTreeTag(&index1, &index2, static_cast<VekTextTag *>(Kel_GetHashValue(entry)), add);
    }

    void Mark(const std::string &name, int offset)
    {
        VekTextIndex index = At(offset);
        VekTextSetMark(widget_, name.c_str(), &index);
    }

    void Delete(int first, int last)
    {
        VekTextIndex index1 = At(first);
        VekTextIndex index2 = At(last);
        VekBTreeDeleteChars(&index1, &index2);
    }

private:
    Kel_Interp *interp_;
    VekText *widget_;
};

std::vector<std::string> Names(const char *prefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; i++) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// Runs body once per iteration on a new text of line, made (and freed)
// outside the timing, after setup; reports the time per item of n.
template <typename Setup, typename Body>
void Timed(benchmark::State &state, const std::string &line, Setup setup, Body body)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<RunText>(line);
        setup(*text);
        state.ResumeTiming();
        body(*text);
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

// n tags added in turn over the same three characters.
void TagsOnOneRange(benchmark::State &state)
{
    std::vector<std::string> tags = Names("t", static_cast<int>(state.range(0)));
    Timed(state, "abcdef\n", [](RunText &) {},
          [&](RunText &text) {
              for (const std::string &name : tags) {
                  text.Tag(name, 1, 4, 1);
              }
          });
}

// n tags over one range, removed one by one.
void UntagOneRange(benchmark::State &state)
{
    std::vector<std::string> tags = Names("t", static_cast<int>(state.range(0)));
    Timed(
        state, "abcdef\n",
        [&](RunText &text) {
            for (const std::string &name : tags) {
                text.Tag(name, 1, 4, 1);
            }
        },
        [&](RunText &text) {
            for (const std::string &name : tags) {
                text.Tag(name, 1, 4, 0);
            }
        });
}

// The three characters that n tags cover, deleted: every pair of toggles
// meets and cancels.
void DeleteManyToggles(benchmark::State &state)
{
    std::vector<std::string> tags = Names("t", static_cast<int>(state.range(0)));
    Timed(
        state, "abcdef\n",
        [&](RunText &text) {
            for (const std::string &name : tags) {
                text.Tag(name, 1, 4, 1);
            }
        },
        [](RunText &text) { text.Delete(1, 4); });
}

// n marks set at one index.
void MarksAtOneIndex(benchmark::State &state)
{
    std::vector<std::string> marks = Names("m", static_cast<int>(state.range(0)));
    Timed(state, "abcdef\n", [](RunText &) {},
          [&](RunText &text) {
              for (const std::string &name : marks) {
                  text.Mark(name, 3);
              }
          });
}

// A mark at every offset of a line of n characters, from its end to its
// start.
void MarksAlongALine(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> marks = Names("m", n);
    Timed(state, std::string(static_cast<size_t>(n), 'x') + "\n", [](RunText &) {},
          [&](RunText &text) {
              for (int i = n - 1; i >= 0; i--) {
                  text.Mark(marks[static_cast<size_t>(i)], i);
              }
          });
}

// n marks at one index moved to the next in the order they were set: each
// is found at the end of what is left of the run.
void MoveMarksAway(benchmark::State &state)
{
    std::vector<std::string> marks = Names("m", static_cast<int>(state.range(0)));
    Timed(
        state, "abcdef\n",
        [&](RunText &text) {
            for (const std::string &name : marks) {
                text.Mark(name, 3);
            }
        },
        [&](RunText &text) {
            for (const std::string &name : marks) {
                text.Mark(name, 4);
            }
        });
}

}  // namespace

BENCHMARK(TagsOnOneRange)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(UntagOneRange)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteManyToggles)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksAtOneIndex)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksAlongALine)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveMarksAway)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
