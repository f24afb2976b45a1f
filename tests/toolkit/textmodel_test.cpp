// The text tree against a plain model: thousands of random insertions,
// deletions (small and large), taggings, untaggings and mark moves, with the
// tree's consistency check after every edit, and after each step the text,
// the lines, every tag's ranges (searched forward and backward), the tags of
// characters, the marks and moving by characters compared with the model;
// also in lines long enough to span many character segments, whose caches
// are checked too.
#include "vekTextTest.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>

namespace {

const int kTags = 4;
const char *const kMarkNames[] = {"m0", "m1", "m2", "m3", "insert"};

// The user's text as characters with tag bits; positions count every
// character, "\n" included; position size() is "end".
struct Model {
    std::string text = std::string(1, '\n'); // a new text: one empty line
    std::vector<uint32_t> tags = {0};
    struct MarkState {
        long pos;
        bool left;
    };
    std::map<std::string, MarkState> marks;

    long End() const { return static_cast<long>(text.size()); }
    bool Tagged(long pos, int tag) const
    {
        return pos >= 0 && pos < End() && (tags[static_cast<size_t>(pos)] >> tag & 1) != 0;
    }
    // The positions where the tag's state changes.
    std::vector<long> Toggles(int tag) const
    {
        std::vector<long> toggles;
        for (long pos = 0; pos <= End(); pos++) {
            if (Tagged(pos - 1, tag) != Tagged(pos, tag)) {
                toggles.push_back(pos);
            }
        }
        return toggles;
    }
};

class TextModelTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        model.marks["insert"] = {0, false};
        for (int t = 0; t < kTags; t++) {
            std::string name = "t";
            name += std::to_string(t);
            tags.push_back(Tag(name));
        }
    }

    // The tree index of a model position.
    VekTextIndex At(long pos)
    {
        auto before = model.text.begin() + pos;
        long line = std::count(model.text.begin(), before, '\n');
        long lineStart = std::find(std::make_reverse_iterator(before), model.text.rend(), '\n')
                             .base() -
                         model.text.begin();
        VekTextIndex index;
        VekTextMakeIndex(tree, static_cast<int>(line), static_cast<int>(pos - lineStart), &index);
        return index;
    }

    // The model position of a tree index.
    long PosOf(const VekTextIndex &index)
    {
        int line = VekBTreeLineIndex(index.line);
        long pos = 0;
        for (int l = 0; l < line; l++) {
            pos = static_cast<long>(model.text.find('\n', static_cast<size_t>(pos))) + 1;
        }
        return pos + index.offset;
    }

    std::string RandomText(int maxLength, int newlinePercent)
    {
        std::string text;
        int length = Random(0, maxLength);
        for (int i = 0; i < length; i++) {
            text += Random(0, 99) < newlinePercent ? '\n' : "ab _"[Random(0, 3)];
        }
        return text;
    }

    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void DoInsert(long pos, const std::string &text)
    {
        VekTextIndex index = At(pos);
        VekBTreeInsertChars(&index, text.c_str());
        uint32_t inherited = pos > 0 ? model.tags[static_cast<size_t>(pos - 1)] &
                                           model.tags[static_cast<size_t>(pos)]
                                     : 0;
        model.text.insert(static_cast<size_t>(pos), text);
        model.tags.insert(model.tags.begin() + pos, text.size(), inherited);
        long length = static_cast<long>(text.size());
        for (auto &[name, mark] : model.marks) {
            if (mark.pos > pos || (mark.pos == pos && !mark.left)) {
                mark.pos += length;
            }
        }
    }

    void DoDelete(long first, long last)
    {
        VekTextIndex index1 = At(first);
        VekTextIndex index2 = At(last);
        VekBTreeDeleteChars(&index1, &index2);
        model.text.erase(static_cast<size_t>(first), static_cast<size_t>(last - first));
        model.tags.erase(model.tags.begin() + first, model.tags.begin() + last);
        for (auto &[name, mark] : model.marks) {
            if (mark.pos > last) {
                mark.pos -= last - first;
            } else if (mark.pos > first) {
                mark.pos = first;
            }
        }
    }

    void DoTag(int tag, long first, long last, bool add)
    {
        VekTextIndex index1 = At(first);
        VekTextIndex index2 = At(last);
        VekBTreeTag(&index1, &index2, tags[static_cast<size_t>(tag)], add);
        for (long pos = first; pos < last; pos++) {
            if (add) {
                model.tags[static_cast<size_t>(pos)] |= 1u << tag;
            } else {
                model.tags[static_cast<size_t>(pos)] &= ~(1u << tag);
            }
        }
    }

    void DoSetMark(const std::string &name, long pos)
    {
        VekTextIndex index = At(pos);
        VekTextSetMark(widget, name.c_str(), &index);
        if (name == "insert" && pos == model.End()) {
            pos--;
        }
        auto found = model.marks.find(name);
        bool left = found != model.marks.end() && found->second.left;
        model.marks[name] = {pos, left};
    }

    void DoGravity(const std::string &name)
    {
        bool left = !model.marks[name].left;
        ASSERT_EQ(Mark({"gravity", name, left ? "left" : "right"}), KEL_OK) << result;
        model.marks[name].left = left;
    }

    // One random edit.
    void Step()
    {
        long end = model.End();
        int what = Random(0, 99);
        bool large = end > 1500;
        if (what < 35 && !large) {
            DoInsert(Random(0, static_cast<int>(end - 1)), RandomText(10, 30));
        } else if (what < 38 && !large) {
            DoInsert(Random(0, static_cast<int>(end - 1)), RandomText(600, 45));
        } else if (what < 62) {
            if (end > 1) {
                long first = Random(0, static_cast<int>(end - 2));
                long span = large && Random(0, 3) == 0 ? end : 12;
                long last = std::min(end - 1, first + 1 + Random(0, static_cast<int>(span)));
                DoDelete(first, last);
            }
        } else if (what < 85) {
            long first = Random(0, static_cast<int>(end - 1));
            long last = Random(static_cast<int>(first + 1), static_cast<int>(end));
            DoTag(Random(0, kTags - 1), first, last, Random(0, 2) != 0);
        } else if (what < 95) {
            DoSetMark(kMarkNames[Random(0, 4)], Random(0, static_cast<int>(end)));
        } else {
            DoGravity(kMarkNames[Random(0, 3)]);
        }
    }

    // The tree and the model agree.
    void Compare()
    {
        ASSERT_EQ(Text(), model.text);
        ASSERT_EQ(VekBTreeNumLines(tree), std::count(model.text.begin(), model.text.end(), '\n'));
        long end = model.End();
        VekTextIndex start = At(0);
        VekTextIndex last = At(end);
        for (int t = 0; t < kTags; t++) {
            VekTextTag *tag = tags[static_cast<size_t>(t)];
            std::vector<long> expected = model.Toggles(t);
            std::vector<long> forward;
            VekTextSearch search;
            VekBTreeStartSearch(&start, &last, tag, &search);
            if (VekBTreeCharTagged(&start, tag)) {
                forward.push_back(0);
            }
            while (VekBTreeNextTag(&search)) {
                forward.push_back(PosOf(search.current));
            }
            ASSERT_EQ(forward, expected) << "tag " << t;
            std::vector<long> backward;
            VekBTreeStartSearchBack(&last, &start, tag, &search);
            while (VekBTreePrevTag(&search)) {
                backward.insert(backward.begin(), PosOf(search.current));
            }
            // Backward from "end" finds no toggle at end itself.
            std::vector<long> before(expected.begin(),
                                     std::find(expected.begin(), expected.end(), end));
            ASSERT_EQ(backward, before) << "tag " << t;
        }
        for (auto &[name, mark] : model.marks) {
            VekTextIndex index;
            ASSERT_EQ(VekTextMarkNameToIndex(widget, name.c_str(), &index), 0);
            ASSERT_EQ(PosOf(index), mark.pos) << name;
        }
    }

    // Random queries against the model.
    void Probe()
    {
        long end = model.End();
        long pos = Random(0, static_cast<int>(end));
        VekTextIndex index = At(pos);
        ASSERT_EQ(PosOf(index), pos);
        int count = 0;
        VekTextTag **found = VekBTreeGetTags(&index, &count);
        std::set<VekTextTag *> got(found, found + count);
        Kel_Free(found);
        std::set<VekTextTag *> want;
        for (int t = 0; t < kTags; t++) {
            if (model.Tagged(pos, t)) {
                want.insert(tags[static_cast<size_t>(t)]);
            }
            ASSERT_EQ(VekBTreeCharTagged(&index, tags[static_cast<size_t>(t)]),
                      model.Tagged(pos, t) ? 1 : 0);
        }
        ASSERT_EQ(got, want);
        ASSERT_EQ(static_cast<size_t>(count), want.size());

        // Toggle searches over a random range.
        long other = Random(0, static_cast<int>(end));
        long low = std::min(pos, other), high = std::max(pos, other);
        int t = Random(0, kTags - 1);
        VekTextIndex lowIndex = At(low), highIndex = At(high);
        std::vector<long> forward, backward, inRange, beforeRange;
        VekTextSearch search;
        VekBTreeStartSearch(&lowIndex, &highIndex, tags[static_cast<size_t>(t)], &search);
        while (VekBTreeNextTag(&search)) {
            forward.push_back(PosOf(search.current));
        }
        VekBTreeStartSearchBack(&highIndex, &lowIndex, tags[static_cast<size_t>(t)], &search);
        while (VekBTreePrevTag(&search)) {
            backward.insert(backward.begin(), PosOf(search.current));
        }
        for (long toggle : model.Toggles(t)) {
            if (toggle > low && toggle <= high) {
                inRange.push_back(toggle);
            }
            if (toggle >= low && toggle < high) {
                beforeRange.push_back(toggle);
            }
        }
        ASSERT_EQ(forward, inRange) << low << " " << high;
        ASSERT_EQ(backward, beforeRange) << high << " " << low;

        // Moving by characters.
        long step = Random(-40, 40);
        VekTextIndex moved;
        VekTextIndexForwChars(&index, step, &moved);
        ASSERT_EQ(PosOf(moved), std::clamp(pos + step, 0L, end));
        VekTextIndexBackChars(&index, step, &moved);
        ASSERT_EQ(PosOf(moved), std::clamp(pos - step, 0L, end));

        // The nearest marks by position.
        char *words[] = {const_cast<char *>(".t"), const_cast<char *>("mark"),
                         const_cast<char *>("next"), nullptr, nullptr};
        std::string printed = Print(index);
        words[3] = printed.data();
        long nextPos = end + 1, prevPos = -1;
        for (auto &[name, mark] : model.marks) {
            if (mark.pos >= pos) {
                nextPos = std::min(nextPos, mark.pos);
            }
            if (mark.pos < pos) {
                prevPos = std::max(prevPos, mark.pos);
            }
        }
        for (const char *which : {"next", "previous"}) {
            words[2] = const_cast<char *>(which);
            Kel_ResetResult(interp);
            ASSERT_EQ(VekTextMarkCmd(widget, interp, 4, words), KEL_OK);
            std::string name = interp->result;
            long want = which[0] == 'n' ? nextPos : prevPos;
            if (name.empty()) {
                ASSERT_TRUE(want == end + 1 || want == -1) << which << " " << pos;
            } else {
                ASSERT_EQ(model.marks[name].pos, want) << which << " " << pos;
            }
        }
    }

    // Text of length characters, every newlineEvery-th a newline (0: none).
    std::string LongText(int length, int newlineEvery)
    {
        std::string text;
        for (int i = 0; i < length; i++) {
            text += newlineEvery > 0 && Random(0, newlineEvery - 1) == 0 ? '\n'
                                                                        : "ab _xy"[Random(0, 5)];
        }
        return text;
    }

    // One random edit of a text of long lines: mostly a few characters
    // typed or deleted, sometimes long runs inserted or deleted across
    // segment boundaries, tags over long ranges, marks moved.
    void StepLong()
    {
        long end = model.End();
        int what = Random(0, 99);
        long pos = Random(0, static_cast<int>(end - 1));
        if (what < 30) {
            DoInsert(pos, LongText(Random(1, 3), 0));
        } else if (what < 36) {
            DoInsert(pos, LongText(Random(1, 9000), end > 40000 ? 3000 : 0));
        } else if (what < 60) {
            if (end > 1) {
                long first = Random(0, static_cast<int>(end - 2));
                long span = Random(0, 9) == 0 ? 9000 : 3;
                DoDelete(first, std::min(end - 1, first + 1 + Random(0, static_cast<int>(span))));
            }
        } else if (what < 80) {
            long first = Random(0, static_cast<int>(end - 1));
            long last = std::min(end, first + 1 + Random(0, 12000));
            DoTag(Random(0, kTags - 1), first, last, Random(0, 2) != 0);
        } else {
            const char *name = kMarkNames[Random(0, 4)];
            if (what < 95 || model.marks.count(name) == 0) {
                DoSetMark(name, Random(0, static_cast<int>(end)));
            } else {
                DoGravity(name);
            }
        }
    }

    // The segment new material at offset goes after in line (NULL: the
    // head): after the left-gravity zero-size segments there; a position
    // inside a segment gives the line's last segment, which no split point
    // can be.
    static VekTextSegment *SplitPoint(VekTextLine *line, int offset)
    {
        VekTextSegment *prev = nullptr;
        for (VekTextSegment *seg = line->segments; seg != nullptr; prev = seg, seg = seg->next) {
            if (offset == 0 && (seg->size > 0 || !seg->type->leftGravity)) {
                return prev;
            }
            if (offset > 0 && offset < seg->size) {
                break;
            }
            offset -= seg->size;
        }
        for (prev = line->segments; prev->next != nullptr; prev = prev->next) {
        }
        return prev;
    }

    // Each line's caches tell the truth: its size is the sum of its
    // segments' sizes, its finger is one of its segments with a size,
    // starting where the finger says, its split point is where new
    // material at its offset goes; and no character segment holds more
    // than a segment's worth.
    void CheckLineCaches()
    {
        for (VekTextLine *line = VekBTreeFindLine(tree, 0); line != nullptr;
             line = VekBTreeNextLine(line)) {
            int offset = 0;
            bool fingerFound = line->finger == nullptr;
            for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
                if (seg == line->finger) {
                    ASSERT_EQ(line->fingerOffset, offset);
                    ASSERT_GT(seg->size, 0);
                    fingerFound = true;
                }
                ASSERT_LE(seg->size, VEK_TEXT_MAX_CHAR_SEG);
                offset += seg->size;
            }
            ASSERT_TRUE(fingerFound);
            if (line->size >= 0) {
                ASSERT_EQ(line->size, offset);
            }
            if (line->splitPrev != nullptr) {
                ASSERT_EQ(line->splitPrev, SplitPoint(line, line->splitOffset));
            }
        }
    }

    Model model;
    std::vector<VekTextTag *> tags;
    std::mt19937 rng;
};

TEST_F(TextModelTest, RandomEditsMatchThePlainModel)
{
    // "current" is a mark the model does not move by name; treat it as m4.
    model.marks["current"] = {0, false};
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        rng.seed(seed);
        for (int i = 0; i < 2000; i++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(i));
            Step();
            if (HasFatalFailure()) {
                return;
            }
            Compare();
            Probe();
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    EXPECT_GE(tree->root->level, 1);
}

}  // namespace

// Lines of tens of thousands of characters span many character segments:
// typing, deleting and tagging at and across their boundaries, marks at
// them, and every query of the model test, with the lines' caches checked
// after each step.
TEST_F(TextModelTest, LongLinesAcrossSegmentsMatchThePlainModel)
{
    model.marks["current"] = {0, false};
    for (unsigned seed : {11u, 12u}) {
        rng.seed(seed);
        DoInsert(0, LongText(20000, seed == 11u ? 0 : 7000));
        for (int i = 0; i < 250; i++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(i));
            StepLong();
            if (HasFatalFailure()) {
                return;
            }
            CheckLineCaches();
            Compare();
            Probe();
            Probe();
            if (HasFatalFailure()) {
                return;
            }
        }
        DoDelete(0, model.End() - 1);
    }
}
