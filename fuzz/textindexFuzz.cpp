// Fuzz target: text index strings.  Each input is parsed against a fixed
// text (several lines, a long one, marks whose names hold blanks, "+" and
// ".", tags whose names hold "." and "+", a selected range).  A string that
// parses must name an existing character, print as line.offset and parse
// back from that form to the same position; one that fails must say why
// with the whole string.  "mark next" and "mark previous" parse it too.
#include "fuzzInput.h"
#include "vekHeadless.h"
#include "vekText.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

VekTextTag *NewTag(VekText *widget, const char *name)
{
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&widget->tagTable, name, &isNew);
    auto *tag = static_cast<VekTextTag *>(Kel_Alloc(sizeof(VekTextTag)));
    memset(tag, 0, sizeof(VekTextTag));
    tag->name = Kel_GetHashKey(&widget->tagTable, entry);
    tag->priority = widget->numTags++;
    Kel_SetHashValue(entry, tag);
    return tag;
}

VekTextIndex Parse(VekText *widget, const char *string)
{
    VekTextIndex index;
    if (VekTextGetIndex(widget->interp, widget, string, &index) != KEL_OK) {
        abort();
    }
    return index;
}

void Tag(VekText *widget, VekTextTag *tag, const char *first, const char *last)
{
    VekTextIndex index1 = Parse(widget, first);
    VekTextIndex index2 = Parse(widget, last);
    VekBTreeTag(&index1, &index2, tag, 1);
}

void SetMark(VekText *widget, const char *name, const char *where)
{
    VekTextIndex index = Parse(widget, where);
    VekTextSetMark(widget, name, &index);
}

// The text every input is parsed against, made once.
VekText *Text()
{
    static VekText *widget = [] {
        auto *w = static_cast<VekText *>(Kel_Alloc(sizeof(VekText)));
        memset(w, 0, sizeof(VekText));
        w->interp = Kel_CreateInterp();
        Kel_InitHashTable(&w->tagTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&w->markTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&w->windowTable, KEL_STRING_KEYS);
        w->tree = VekBTreeCreate(w);
        VekTextIndex start;
        VekTextMakeIndex(w->tree, 0, 0, &start);
        w->currentMarkPtr = VekTextSetMark(w, "current", &start);
        w->insertMarkPtr = VekTextSetMark(w, "insert", &start);
        std::string text = "foo_bar baz qux\n\n  indented words\t\ttab\n";
        for (int i = 0; i < 40; i++) {
            text += "line " + std::to_string(i) + "\n";
        }
        text += std::string(300, 'x') + " long\nlast line";
        VekBTreeInsertChars(&start, text.c_str());
        Tag(w, NewTag(w, "sel"), "1.4", "3.5");
        Tag(w, NewTag(w, "a.b+c"), "2.0", "end");
        NewTag(w, "empty");
        SetMark(w, "a b", "1.6");
        SetMark(w, "m+1c", "3.2");
        SetMark(w, ".t.w", "10.1");
        SetMark(w, "e", "44.3");
        SetMark(w, "", "5.0");
        return w;
    }();
    return widget;
}

bool StartsWith(const char *text, const std::string &prefix)
{
    return strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// Runs "mark option string" through the mark command; it must succeed or
// fail with an index message.
void MarkCommand(VekText *widget, const char *option, const std::string &string)
{
    std::string words[] = {".t", "mark", option, string};
    char *argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
    Kel_ResetResult(widget->interp);
    if (VekTextMarkCmd(widget, widget->interp, 4, argv) != KEL_OK &&
        !StartsWith(widget->interp->result, "bad text index \"") &&
        !StartsWith(widget->interp->result, "text doesn't contain any characters tagged with")) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    VekRequireHeadless(*argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::string string = FuzzFields(data, size, 1)[0];
    VekText *widget = Text();
    Kel_Interp *interp = widget->interp;
    VekTextIndex index;
    Kel_ResetResult(interp);
    if (VekTextGetIndex(interp, widget, string.c_str(), &index) != KEL_OK) {
        if (interp->result != "bad text index \"" + string + "\"" &&
            !StartsWith(interp->result, "text doesn't contain any characters tagged with \"")) {
            abort();
        }
    } else {
        int line = VekBTreeLineIndex(index.line);
        if (index.tree != widget->tree || line > VekBTreeNumLines(widget->tree) ||
            index.offset < 0 || index.offset >= VekBTreeCharsInLine(index.line)) {
            abort();
        }
        char printed[VEK_TEXT_INDEX_SPACE];
        VekTextPrintIndex(&index, printed);
        VekTextIndex again;
        if (VekTextGetIndex(interp, widget, printed, &again) != KEL_OK ||
            VekTextIndexCmp(&index, &again) != 0) {
            abort();
        }
    }
    MarkCommand(widget, "next", string);
    MarkCommand(widget, "previous", string);
    return 0;
}
