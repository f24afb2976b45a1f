// The widget command of a text: the subcommands bbox, cget, compare,
// configure, debug, delete, dlineinfo, get, index and insert here, the
// others handed to the modules that own them (dump, mark, scan, search,
// see, tag, window, xview, yview).
#include "vekTextWidget.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each usage text must bring its own leading space and closing quote, because the message here
// only opens the quote: path .t with the usage of bbox gives: should be ".t bbox index". It
// returns KEL_ERROR so that a caller can report and leave in one statement.
int WrongArgs(Kel_Interp *interp, const char *path, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", path, usage, nullptr);
    return KEL_ERROR;
}

// word is a prefix of option at least minLength long.
bool Prefix(const char *word, const char *option, size_t minLength)
{
    // The comparison runs over the length of word, so a word longer than option fails at option's
    // NUL ("bboxx" is not "bbox"), and an empty word fails any minimum of 1 or more.
    size_t length = strlen(word);
    return length >= minLength && strncmp(word, option, length) == 0;
}

int BboxCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return WrongArgs(interp, argv[0], " bbox index\"");
    }
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[2], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    int x, y, width, height;
    // Only a return of 0 fills in the four numbers. Otherwise the command still succeeds but sets
    // no result, so a script has to allow for getting no box.
    if (VekTextCharBbox(widget, &index, &x, &y, &width, &height) == 0) {
        char buffer[80];
        snprintf(buffer, sizeof(buffer), "%d %d %d %d", x, y, width, height);
        // buffer lives on this stack frame, hence KEL_VOLATILE; the literals "1" and "0" elsewhere
        // outlive the call and go out as KEL_STATIC.
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
    }
    return KEL_OK;
}

int CompareCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 5) {
        return WrongArgs(interp, argv[0], " compare index1 op index2\"");
    }
    VekTextIndex index1, index2;
    // Both indices are parsed before the operator is looked at, so a bad index is reported ahead
    // of a bad operator.
    if (VekTextGetIndex(interp, widget, argv[2], &index1) != KEL_OK ||
        VekTextGetIndex(interp, widget, argv[4], &index2) != KEL_OK) {
        return KEL_ERROR;
    }
    // Only the sign of order counts: with index1 before index2 it is negative, so "<", "<=" and
    // "!=" give 1 and the other three give 0.
    int order = VekTextIndexCmp(&index1, &index2);
    std::string op = argv[3];
    int value;
    if (op == "<") {
        value = order < 0;
    } else if (op == "<=") {
        value = order <= 0;
    } else if (op == "==") {
        value = order == 0;
    } else if (op == ">=") {
        value = order >= 0;
    } else if (op == ">") {
        value = order > 0;
    } else if (op == "!=") {
        value = order != 0;
    } else {
        KelAppendMessage(interp, "bad comparison operator \"", argv[3],
                         "\": must be <, <=, ==, >=, >, or !=", nullptr);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, value ? "1" : "0", KEL_STATIC);
    return KEL_OK;
}

// Without further words, or with a single option name, this queries the options; with more it sets
// them, passing on the words after the path and "configure".
int ConfigureCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    char *record = reinterpret_cast<char *>(widget);
    if (argc == 2) {
        return Vek_ConfigureInfo(interp, widget->window, vekTextConfigSpecs, record, nullptr, 0);
    }
    if (argc == 3) {
        return Vek_ConfigureInfo(interp, widget->window, vekTextConfigSpecs, record, argv[2], 0);
    }
    return TextConfigure(interp, widget, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
}

// The switch is global, not kept per widget, which is why no widget is passed in. Without a
// boolean it reports the current setting.
int DebugCmd(Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 3) {
        return WrongArgs(interp, argv[0], " debug boolean\"");
    }
    if (argc == 2) {
        Kel_SetResult(interp, vekBTreeDebug ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    if (Kel_GetBoolean(interp, argv[2], &vekBTreeDebug) != KEL_OK) {
        return KEL_ERROR;
    }
    // Copied only after the boolean has parsed, so the B-tree's switch and the display's stay in
    // step; the query above reads just the first.
    vekTextDebug = vekBTreeDebug;
    return KEL_OK;
}

int DlineinfoCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return WrongArgs(interp, argv[0], " dlineinfo index\"");
    }
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[2], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    int x, y, width, height, base;
    // As in bbox, a nonzero return means success with no result set. The fifth number is the
    // baseline.
    if (VekTextDLineInfo(widget, &index, &x, &y, &width, &height, &base) == 0) {
        char buffer[100];
        snprintf(buffer, sizeof(buffer), "%d %d %d %d %d", x, y, width, height, base);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
    }
    return KEL_OK;
}

// The characters from index1 up to index2; embedded windows give nothing.
int GetCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        return WrongArgs(interp, argv[0], " get index1 ?index2?\"");
    }
    VekTextIndex index1, index2;
    if (VekTextGetIndex(interp, widget, argv[2], &index1) != KEL_OK) {
        return KEL_ERROR;
    }
    // A single index means the one character there, so the range ends one position further on.
    if (argc == 3) {
        VekTextIndexForwChars(&index1, 1, &index2);
    } else if (VekTextGetIndex(interp, widget, argv[3], &index2) != KEL_OK) {
        return KEL_ERROR;
    }
    std::string text;
    // Each pass takes one piece from one segment and moves index1 past it. When index2 is not
    // after index1 the loop never runs and the result is empty.
    while (VekTextIndexCmp(&index1, &index2) < 0) {
        int offset;
        VekTextSegment *seg = VekTextIndexToSeg(&index1, &offset);
        int piece = seg->size - offset;
        // The piece is cut only on index2's own line, where the two offsets can be compared. With
        // index1 at 4 and index2 at 7 in a 10-character segment that starts the line, the 6
        // characters left become 3.
        if (index1.line == index2.line && index2.offset - index1.offset < piece) {
            piece = index2.offset - index1.offset;
        }
        if (seg->type == &vekTextCharType) {
            text.append(VekTextSegChars(seg) + offset, static_cast<size_t>(piece));
        }
        // Segments of other types are stepped over by their size as well, since they take up
        // positions in the line; skipping this step for them would loop forever.
        VekTextIndexForwChars(&index1, piece, &index1);
    }
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
    return KEL_OK;
}

int IndexCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return WrongArgs(interp, argv[0], " index index\"");
    }
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[2], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    char buffer[VEK_TEXT_INDEX_SPACE];
    VekTextPrintIndex(&index, buffer);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// "insert index chars ?tagList chars tagList ...?": each chars goes after
// the one before; a tag list replaces the tags the new characters got from
// their neighbours.  A bad tag list ends the command, keeping what was
// inserted.  Characters that would make the content pass the largest
// length of a string are refused before anything is inserted, so that
// "get" can always return the content.
int InsertCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return WrongArgs(interp, argv[0], " insert index chars ?tagList chars tagList ...?\"");
    }
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[2], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    // The index is parsed first, so a bad one is an error even when the state forbids editing; a
    // good one then succeeds without changing anything.
    if (widget->state != vekTextNormalUid) {
        return KEL_OK;
    }
    size_t size = widget->contentSize;
    // Steps by 2 to count only the chars arguments (argv[3], argv[5] and so on), not the tag lists
    // between them. A content of 100 with "abc" and "de" to insert gives 105.
    for (int i = 3; i < argc; i += 2) {
        size += strlen(argv[i]);
    }
    if (!KelLengthFits(size)) {
        return KelLengthError(interp);
    }
    for (int i = 3; i < argc; i += 2) {
        TextInsertChars(widget, &index, argv[i]);
        VekTextIndex after;
        // after marks the end of the new characters, so index must still name their start once the
        // insertion is done.
        VekTextIndexForwChars(&index, static_cast<long>(strlen(argv[i])), &after);
        // A last chars without a tag list skips this block and keeps the tags it took from its
        // neighbours.
        if (i + 1 < argc) {
            int count = 0;
            VekTextTag **old = VekBTreeGetTags(&index, &count);
            for (int j = 0; j < count; j++) {
                // VekBTreeTag gets fresh copies through pointers, so whatever it does to them
                // cannot disturb index and after, which later calls still need.
                VekTextIndex from = index, to = after;
                VekBTreeTag(&from, &to, old[j], 0);
            }
            Kel_Free(old);
            int nameCount;
            char **names;
            // The old tags are already off by now, so a list that fails to parse leaves this piece
            // in the text without them.
            if (Kel_SplitList(interp, argv[i + 1], &nameCount, &names) != KEL_OK) {
                return KEL_ERROR;
            }
            for (int j = 0; j < nameCount; j++) {
                VekTextTag *tag = VekTextCreateTag(widget, names[j]);
                VekTextIndex from = index, to = after;
                VekBTreeTag(&from, &to, tag, 1);
            }
            Kel_Free(names);
        }
        index = after;
    }
    return KEL_OK;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    // The minimum lengths let a word match at most one option, so the order of the tests does not
    // matter: "com" and "con" are told apart, while "co" matches nothing. Lowering a minimum, or
    // adding an option with a shared beginning, can break this.
    const char *option = argv[1];
    if (Prefix(option, "bbox", 1)) {
        return BboxCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "cget", 2)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, widget->window, vekTextConfigSpecs,
                                  reinterpret_cast<char *>(widget), argv[2], 0);
    }
    if (Prefix(option, "compare", 3)) {
        return CompareCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "configure", 3)) {
        return ConfigureCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "debug", 3)) {
        return DebugCmd(interp, argc, argv);
    }
    if (Prefix(option, "delete", 3)) {
        if (argc < 3 || argc > 4) {
            return WrongArgs(interp, argv[0], " delete index1 ?index2?\"");
        }
        // Tested before the indices are parsed, so unlike insert, a widget that is not in the
        // normal state accepts even a bad index here.
        if (widget->state != vekTextNormalUid) {
            return KEL_OK;
        }
        return TextDeleteChars(widget, argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (Prefix(option, "dlineinfo", 2)) {
        return DlineinfoCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "get", 1)) {
        return GetCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "index", 3)) {
        return IndexCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "insert", 3)) {
        return InsertCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "dump", 1)) {
        return TextDumpCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "mark", 1)) {
        return VekTextMarkCmd(widget, interp, argc, argv);
    }
    // From here to tag the full word is required; "sea" is a bad option.
    if (strcmp(option, "scan") == 0) {
        return VekTextScanCmd(widget, interp, argc, argv);
    }
    if (strcmp(option, "search") == 0) {
        return TextSearchCmd(widget, interp, argc, argv);
    }
    if (strcmp(option, "see") == 0) {
        return VekTextSeeCmd(widget, interp, argc, argv);
    }
    if (strcmp(option, "tag") == 0) {
        return VekTextTagCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "window", 1)) {
        return VekTextWindowCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "xview", 1)) {
        return VekTextXviewCmd(widget, interp, argc, argv);
    }
    if (Prefix(option, "yview", 2)) {
        return VekTextYviewCmd(widget, interp, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", option,
                     "\": must be bbox, cget, compare, configure, debug, delete, dlineinfo, get, "
                     "index, insert, mark, scan, search, see, tag, window, xview, or yview",
                     nullptr);
    return KEL_ERROR;
}

}  // namespace

int TextWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *widget = static_cast<VekText *>(clientData);
    // Dispatch reads argv[1] unchecked, and the subcommands count on at least two words, so this
    // test must come first.
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    // A subcommand may run scripts that destroy the widget. Holding the record keeps its memory
    // valid until Dispatch has returned, and nothing may touch widget after the release.
    Kel_Preserve(widget);
    int code = Dispatch(widget, interp, argc, argv);
    Kel_Release(widget);
    return code;
}
