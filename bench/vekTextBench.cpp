// Benchmarks of the text widget's storage: a text of 10k, 100k and 1M
// lines with every tenth line tagged; random insertions and deletions of
// characters and of whole lines, line lookup by number, tagging a range,
// the tags of a character and parsing an index.  Each operation should take
// about the same time at every size (growth only with the tree's height),
// so the ratio between the sizes shows how an operation scales.  A line of
// 10k to 640k characters typed one at a time at the "insert" mark, and a
// keystroke in lines of 40k to 2.5M characters, show how edits scale with
// the length of a line.
#include "vekTextBenchRecord.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// A text record holding lines lines, with every tenth line tagged
// "every10" and a tag "other" on nothing.
class BenchText : public TextRecord {
public:
    explicit BenchText(int lines)
    {
        std::string text;
        for (int i = 1; i < lines; i++) {
            text += "line " + std::to_string(i) + " of the benchmark text\n";
        }
        VekTextIndex index = At(0, 0);
        VekBTreeInsertChars(&index, text.c_str());
        tag_ = Tag("every10");
        other_ = Tag("other");
        for (int i = 0; i < lines; i += 10) {
            VekTextIndex first = At(i, 0);
            VekTextIndex last = At(i, 1000000);
            VekBTreeTag(&first, &last, tag_, 1);
        }
    }

    int Lines() { return VekBTreeNumLines(Widget()->tree); }
    VekTextTag *Tagged() { return tag_; }
    VekTextTag *Other() { return other_; }

private:
    VekTextTag *tag_;
    VekTextTag *other_;
};

// One text per size, built once for all benchmarks.
BenchText &TextOf(int lines)
{
    static std::map<int, std::unique_ptr<BenchText>> texts;
    auto &text = texts[lines];
    if (!text) {
        text = std::make_unique<BenchText>(lines);
    }
    return *text;
}

std::mt19937 &Rng()
{
    static std::mt19937 rng(42);
    return rng;
}

int RandomLine(BenchText &text)
{
    return std::uniform_int_distribution<int>(0, text.Lines() - 1)(Rng());
}

// Inserting two characters at a random place and deleting them again.
void InsertDeleteChars(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VekTextIndex at = text.At(RandomLine(text), 5);
        VekBTreeInsertChars(&at, "xy");
        VekTextIndex end;
        VekTextIndexForwChars(&at, 2, &end);
        VekBTreeDeleteChars(&at, &end);
    }
}

// Inserting a line at a random place and deleting a line at another: the
// nodes split and merge while the text keeps its size.
void InsertDeleteLines(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VekTextIndex at = text.At(RandomLine(text), 3);
        VekBTreeInsertChars(&at, "a new\nline ");
        int line = RandomLine(text);
        VekTextIndex first = text.At(line, 0);
        VekTextIndex last = text.At(line + 1, 0);
        VekBTreeDeleteChars(&first, &last);
    }
}

// Finding a line by its number and numbering it again.
void FindLine(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VekTextLine *line = VekBTreeFindLine(text.Widget()->tree, RandomLine(text));
        benchmark::DoNotOptimize(VekBTreeLineIndex(line));
    }
}

// Tagging a range of five lines at a random place and untagging it.
void TagRange(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int line = RandomLine(text);
        VekTextIndex first = text.At(line, 2);
        VekTextIndex last = text.At(line + 5, 2);
        VekBTreeTag(&first, &last, text.Other(), 1);
        VekBTreeTag(&first, &last, text.Other(), 0);
    }
}

// The tags of a character at a random place and whether it carries the
// tag of every tenth line.
void CharTags(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VekTextIndex at = text.At(RandomLine(text), 4);
        int count;
        Kel_Free(VekBTreeGetTags(&at, &count));
        benchmark::DoNotOptimize(VekBTreeCharTagged(&at, text.Tagged()));
    }
}

// Parsing an index with a line number and modifiers.
void ParseIndex(benchmark::State &state)
{
    BenchText &text = TextOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string string = std::to_string(RandomLine(text) + 1) + ".4 + 3 lines wordend";
        VekTextIndex index;
        benchmark::DoNotOptimize(
            VekTextGetIndex(text.Interp(), text.Widget(), string.c_str(), &index));
    }
}

// Building the whole text once: one insertion of every line, then the tag
// on every tenth line.
void BuildText(benchmark::State &state)
{
    for (auto _ : state) {
        BenchText text(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(text.Lines());
    }
}

// A text of one line, empty at first, with the marks a widget has.
class LineText : public BenchText {
public:
    LineText() : BenchText(1) {}

    // The index of the "insert" mark.
    VekTextIndex Insert()
    {
        VekTextIndex index;
        VekTextMarkSegToIndex(Widget(), Widget()->insertMarkPtr, &index);
        return index;
    }
};

// Typing a line of n characters one at a time at the "insert" mark (which
// moves on with each), from an empty text; the time per character.
void TypeLongLine(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<LineText>();
        state.ResumeTiming();
        for (int i = 0; i < n; i++) {
            VekTextIndex at = text->Insert();
            VekBTreeInsertChars(&at, i % 8 == 7 ? " " : "x");
        }
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

// One keystroke in the middle of a line of n characters: a character
// inserted at a random place and deleted again.
void KeystrokeInLongLine(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    LineText text;
    std::string line;
    for (int i = 0; i < n; i++) {
        line += i % 8 == 7 ? ' ' : 'x';
    }
    VekTextIndex start = text.At(0, 0);
    VekBTreeInsertChars(&start, line.c_str());
    for (auto _ : state) {
        int offset = std::uniform_int_distribution<int>(0, n - 1)(Rng());
        VekTextIndex at = text.At(0, offset);
        VekBTreeInsertChars(&at, "y");
        VekTextIndex end;
        VekTextIndexForwChars(&at, 1, &end);
        VekBTreeDeleteChars(&at, &end);
    }
}

}  // namespace

BENCHMARK(TypeLongLine)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeInLongLine)->Arg(40000)->Arg(160000)->Arg(640000)->Arg(2560000);
BENCHMARK(InsertDeleteChars)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(InsertDeleteLines)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(FindLine)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(TagRange)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(CharTags)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(ParseIndex)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BuildText)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
