// vekTextTest.cpp -- the fixture of the text storage tests.
#include "vekTextTest.h"

#include <cstring>

// Builds a text widget's record without a window: zeroed memory, three hash tables, a B-tree and
// the marks "current" and "insert", enough to run the storage code alone. The editing helpers turn
// index strings into VekTextIndex values through Index and pass them to the B-tree. Ranges, Text
// and Segments read the tree back as strings that a test can compare. Tags come into being when
// first named, through Tag, and live in the widget's table until TearDown.
void TextTest::SetUp()
{
    vekBTreeDebug = 1;
    interp = Kel_CreateInterp();
    widget = static_cast<VekText *>(Kel_Alloc(sizeof(VekText)));
    // Must precede the table set-up, which it would wipe out. It also starts numTags at 0, the
    // priority of the first tag.
    memset(widget, 0, sizeof(VekText));
    widget->interp = interp;
    Kel_InitHashTable(&widget->tagTable, KEL_STRING_KEYS);
    Kel_InitHashTable(&widget->markTable, KEL_STRING_KEYS);
    Kel_InitHashTable(&widget->windowTable, KEL_STRING_KEYS);
    tree = widget->tree = VekBTreeCreate(widget);
    VekTextIndex start;
    VekTextMakeIndex(tree, 0, 0, &start);
    // Needs both the mark table, which takes the name, and the tree, which the index points into.
    widget->currentMarkPtr = VekTextSetMark(widget, "current", &start);
    widget->insertMarkPtr = VekTextSetMark(widget, "insert", &start);
}

// Frees what the widget's destruction frees: the tree, then every mark and
// every tag.
void TextTest::TearDown()
{
    // Goes first, since toggle segments in the tree point at the tags freed below.
    VekBTreeDestroy(tree);
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->markTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        // Only the value is freed; the entry stays, so the walk can continue, and the table is
        // deleted after it.
        Kel_Free(Kel_GetHashValue(entry));
    }
    Kel_DeleteHashTable(&widget->markTable);
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->tagTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        Kel_Free(Kel_GetHashValue(entry));
    }
    Kel_DeleteHashTable(&widget->tagTable);
    Kel_DeleteHashTable(&widget->windowTable);
    Kel_Free(widget);
    Kel_DeleteInterp(interp);
    vekBTreeDebug = 0;
}

// For indices that must resolve: a bad one fails the test with the interpreter's message. Resolve
// is for those that may be wrong.
VekTextIndex TextTest::Index(const std::string &string)
{
    VekTextIndex index{};
    EXPECT_EQ(VekTextGetIndex(interp, widget, string.c_str(), &index), KEL_OK)
        << string << ": " << interp->result;
    return index;
}

std::string TextTest::Resolve(const std::string &string)
{
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, string.c_str(), &index) != KEL_OK) {
        // Copied before the reset clears the interpreter's result.
        std::string message = std::string("error: ") + interp->result;
        Kel_ResetResult(interp);
        return message;
    }
    return Print(index);
}

std::string TextTest::Print(const VekTextIndex &index)
{
    char buffer[VEK_TEXT_INDEX_SPACE];
    VekTextPrintIndex(&index, buffer);
    return buffer;
}

void TextTest::Insert(const std::string &index, const std::string &text)
{
    VekTextIndex where = Index(index);
    VekBTreeInsertChars(&where, text.c_str());
}

void TextTest::Delete(const std::string &index1, const std::string &index2)
{
    // Both ends are resolved before anything is deleted, so they refer to the same text.
    VekTextIndex first = Index(index1);
    VekTextIndex last = Index(index2);
    VekBTreeDeleteChars(&first, &last);
}

VekTextTag *TextTest::Tag(const std::string &name)
{
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&widget->tagTable, name.c_str(), &isNew);
    if (isNew) {
        auto *tag = static_cast<VekTextTag *>(Kel_Alloc(sizeof(VekTextTag)));
        memset(tag, 0, sizeof(VekTextTag));
        // Points at the key inside the table, so the name is not freed by itself and lasts as long
        // as the entry.
        tag->name = Kel_GetHashKey(&widget->tagTable, entry);
        // Priorities follow the order of creation: 0, 1, 2 and so on.
        tag->priority = widget->numTags++;
        tag->relief = VEK_RELIEF_FLAT;
        Kel_SetHashValue(entry, tag);
    }
    return static_cast<VekTextTag *>(Kel_GetHashValue(entry));
}

void TextTest::AddTag(const std::string &name, const std::string &index1,
                      const std::string &index2)
{
    VekTextIndex first = Index(index1);
    VekTextIndex last = Index(index2);
    VekBTreeTag(&first, &last, Tag(name), 1);
}

void TextTest::RemoveTag(const std::string &name, const std::string &index1,
                         const std::string &index2)
{
    VekTextIndex first = Index(index1);
    VekTextIndex last = Index(index2);
    VekBTreeTag(&first, &last, Tag(name), 0);
}

std::string TextTest::Ranges(const std::string &name)
{
    VekTextTag *tag = Tag(name);
    VekTextIndex start = Index("1.0");
    VekTextIndex end = Index("end");
    std::string ranges;
    // The search reports the switches after its start, so a tag already on at 1.0 is written by
    // hand.
    if (VekBTreeCharTagged(&start, tag)) {
        ranges = "1.0";
    }
    VekTextSearch search;
    VekBTreeStartSearch(&start, &end, tag, &search);
    while (VekBTreeNextTag(&search)) {
        if (!ranges.empty()) {
            ranges += ' ';
        }
        ranges += Print(search.current);
    }
    return ranges;
}

std::string TextTest::Text()
{
    std::string text;
    int lines = VekBTreeNumLines(tree);
    // The line count ends the loop, tested before a line is used.
    for (VekTextLine *line = VekBTreeFindLine(tree, 0); lines-- > 0; line = VekBTreeNextLine(line)) {
        for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
            if (seg->type == &vekTextCharType) {
                text += VekTextSegChars(seg);
            }
        }
    }
    return text;
}

// Shows one line's segments in order; lineIndex counts from 0, so 0 is line "1". A tag on "b" of
// "abc" reads "a[+x]b[-x]c" if its name is x.
std::string TextTest::Segments(int lineIndex)
{
    std::string text;
    for (VekTextSegment *seg = VekBTreeFindLine(tree, lineIndex)->segments; seg != nullptr;
         seg = seg->next) {
        if (seg->type == &vekTextCharType) {
            text += VekTextSegChars(seg);
        } else if (IsToggle(seg)) {
            text += std::string(seg->type == &vekTextToggleOnType ? "[+" : "[-") +
                    seg->body.toggle.tag->name + "]";
        } else if (seg->type == &vekTextRightMarkType || seg->type == &vekTextLeftMarkType) {
            // The closing sign shows the mark's gravity: "<insert>" for right, "<insert<" for
            // left.
            text += std::string("<") +
                    Kel_GetHashKey(&widget->markTable, seg->body.mark.entry) +
                    (seg->type == &vekTextLeftMarkType ? "<" : ">");
        } else {
            text += "{w}";
        }
    }
    return text;
}

// Runs the mark command as a script would: the words set, insert, 1.2 become five arguments after
// ".t" and "mark".
int TextTest::Mark(const std::vector<std::string> &words)
{
    std::vector<std::string> copies = {".t", "mark"};
    copies.insert(copies.end(), words.begin(), words.end());
    std::vector<char *> argv;
    // Pointers are taken once copies is complete, as growing it could move the strings.
    for (std::string &word : copies) {
        argv.push_back(word.data());
    }
    // Ends the array but is not counted in the argument count.
    argv.push_back(nullptr);
    Kel_ResetResult(interp);
    int code = VekTextMarkCmd(widget, interp, static_cast<int>(copies.size()), argv.data());
    result = interp->result;
    return code;
}
