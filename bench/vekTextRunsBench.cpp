// Benchmarks of runs of zero-size segments at one place in a text's line:
// n tags added over one range of three characters, removed one by one, and
// their range deleted; n marks set at one index, at every offset of a line
// of n characters, and moved away in the order they were set.  Sizes n, 4n
// and 16n: the time per tag or mark shows how each grows with the run.
#include "vekTextBenchRecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A text record holding one line, edited by offsets in it.
class RunText : public TextRecord {
public:
    explicit RunText(const std::string &line)
    {
        VekTextIndex index = At(0);
        VekBTreeInsertChars(&index, line.c_str());
    }

    using TextRecord::At;
    // The index of offset in the first line.
    VekTextIndex At(int offset) { return At(0, offset); }

    // Adds (add 1) or removes each of the tags of these names, in turn,
    // over first .. last.
    void TagEach(const std::vector<std::string> &names, int first, int last, int add)
    {
        for (const std::string &name : names) {
            VekTextIndex index1 = At(first);
            VekTextIndex index2 = At(last);
            VekBTreeTag(&index1, &index2, Tag(name.c_str()), add);
        }
    }

    // Sets the mark of that name at offset.
    void Mark(const std::string &name, int offset)
    {
        VekTextIndex index = At(offset);
        VekTextSetMark(Widget(), name.c_str(), &index);
    }

    // Sets each of the marks of these names, in turn, at offset.
    void MarkEach(const std::vector<std::string> &names, int offset)
    {
        for (const std::string &name : names) {
            Mark(name, offset);
        }
    }

    // Deletes the characters from first up to last.
    void Delete(int first, int last)
    {
        VekTextIndex index1 = At(first);
        VekTextIndex index2 = At(last);
        VekBTreeDeleteChars(&index1, &index2);
    }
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
          [&](RunText &text) { text.TagEach(tags, 1, 4, 1); });
}

// n tags over one range, removed one by one.
void UntagOneRange(benchmark::State &state)
{
    std::vector<std::string> tags = Names("t", static_cast<int>(state.range(0)));
    Timed(state, "abcdef\n", [&](RunText &text) { text.TagEach(tags, 1, 4, 1); },
          [&](RunText &text) { text.TagEach(tags, 1, 4, 0); });
}

// The three characters that n tags cover, deleted: every pair of toggles
// meets and cancels.
void DeleteManyToggles(benchmark::State &state)
{
    std::vector<std::string> tags = Names("t", static_cast<int>(state.range(0)));
    Timed(state, "abcdef\n", [&](RunText &text) { text.TagEach(tags, 1, 4, 1); },
          [](RunText &text) { text.Delete(1, 4); });
}

// n marks set at one index.
void MarksAtOneIndex(benchmark::State &state)
{
    std::vector<std::string> marks = Names("m", static_cast<int>(state.range(0)));
    Timed(state, "abcdef\n", [](RunText &) {},
          [&](RunText &text) { text.MarkEach(marks, 3); });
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
    Timed(state, "abcdef\n", [&](RunText &text) { text.MarkEach(marks, 3); },
          [&](RunText &text) { text.MarkEach(marks, 4); });
}

}  // namespace

BENCHMARK(TagsOnOneRange)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(UntagOneRange)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteManyToggles)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksAtOneIndex)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksAlongALine)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveMarksAway)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
