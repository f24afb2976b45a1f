// The "dump" subcommand: the contents of a range as typed items (text
// pieces, marks, tag toggles, embedded windows) with their indices, as a
// list or through a script called for each item.
#include "vekTextWidget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kText = 1;
constexpr int kMark = 2;
constexpr int kTag = 4;
constexpr int kWindow = 8;
constexpr int kAll = kText | kMark | kTag | kWindow;
// Beyond the end of any line.
constexpr int kLineEnd = 32000000;

// Reports one item: appended to the result as three elements, or passed
// to the script as one list (whose outcome does not stop the dump).
// KEL_ERROR ("string too long") when the result or the script would pass
// the largest length.
int DumpSegment(Kel_Interp *interp, const char *key, const char *value, const char *script,
                int lineNumber, int offset)
{
    char index[VEK_TEXT_INDEX_SPACE];
    snprintf(index, sizeof(index), "%d.%d", lineNumber, offset);
    if (script == nullptr) {
        for (const char *element : {key, value, static_cast<const char *>(index)}) {
            if (KelAppendElement(interp, element) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    const char *words[] = {key, value, index};
    char *list = KelMerge(interp, 3, words);
    if (list == nullptr) {
        return KEL_ERROR;
    }
    int code = KEL_OK;
    if (KelLengthFits(strlen(script) + 1 + strlen(list))) {
        Kel_VarEval(interp, script, " ", list, nullptr);
    } else {
        code = KelLengthError(interp);
    }
    Kel_Free(list);
    return code;
}

// The segment number segNumber of line lineIndex (0-based), or NULL when
// the line or the segment no longer exists.
VekTextSegment *FindSegment(VekText *widget, int lineIndex, int segNumber)
{
    if (lineIndex > VekBTreeNumLines(widget->tree)) {
        return nullptr;
    }
    VekTextSegment *seg = VekBTreeFindLine(widget->tree, lineIndex)->segments;
    for (int i = 0; i < segNumber && seg != nullptr; i++) {
        seg = seg->next;
    }
    return seg;
}

// The segments of line number lineIndex (0-based) between the offsets
// start and end.  After each script the segment is found again by its line
// and place, so a script that edits the text cannot leave the walk on a
// freed segment; an edited line is walked as it now is.
int DumpLine(Kel_Interp *interp, VekText *widget, int kinds, int lineIndex, int start, int end,
             const char *script)
{
    int lineNumber = lineIndex + 1;
    int offset = 0;
    int segNumber = 0;
    VekTextSegment *seg = FindSegment(widget, lineIndex, 0);
    while (seg != nullptr && offset < end) {
        const char *key = nullptr;
        std::string value;
        int at = offset;
        if (seg->type == &vekTextCharType) {
            // A run of characters may span several segments: it is one item.
            int runEnd = offset + seg->size;
            while (seg->next != nullptr && seg->next->type == &vekTextCharType && runEnd < end) {
                if ((kinds & kText) && runEnd > start) {
                    int first = offset < start ? start - offset : 0;
                    value.append(VekTextSegChars(seg) + first,
                                 static_cast<size_t>(seg->size - first));
                }
                offset = runEnd;
                seg = seg->next;
                segNumber++;
                runEnd = offset + seg->size;
            }
            if ((kinds & kText) && runEnd > start) {
                int first = offset < start ? start - offset : 0;
                int last = runEnd > end ? end - offset : seg->size;
                key = "text";
                value.append(VekTextSegChars(seg) + first, static_cast<size_t>(last - first));
                at = std::max(at, start);
            }
        } else if (offset >= start) {
            if ((kinds & kMark) &&
                (seg->type == &vekTextRightMarkType || seg->type == &vekTextLeftMarkType)) {
                key = "mark";
                value = Kel_GetHashKey(&widget->markTable, seg->body.mark.entry);
            } else if ((kinds & kTag) && seg->type == &vekTextToggleOnType) {
                key = "tagon";
                value = seg->body.toggle.tag->name;
            } else if ((kinds & kTag) && seg->type == &vekTextToggleOffType) {
                key = "tagoff";
                value = seg->body.toggle.tag->name;
            } else if ((kinds & kWindow) && seg->type == &vekTextWindowType) {
                VekWindow *window = seg->body.window.window;
                key = "window";
                value = window != nullptr ? window->pathName : "";
            }
        }
        offset += seg->size;
        segNumber++;
        if (key == nullptr) {
            seg = seg->next;
            continue;
        }
        if (DumpSegment(interp, key, value.c_str(), script, lineNumber, at) != KEL_OK) {
            return KEL_ERROR;
        }
        seg = script == nullptr ? seg->next : FindSegment(widget, lineIndex, segNumber);
    }
    return KEL_OK;
}

int Usage(Kel_Interp *interp, const char *path)
{
    KelAppendMessage(interp, "Usage: ", path,
                     " dump ?-all -text -mark -tag -window? ?-command script? index ?index2?",
                     nullptr);
    return KEL_ERROR;
}

bool SwitchPrefix(const char *word, const char *name)
{
    return strncmp(word, name, strlen(word)) == 0;
}

}  // namespace

int TextDumpCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    int kinds = 0;
    const char *script = nullptr;
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; i++) {
        const char *word = argv[i];
        if (SwitchPrefix(word, "-all")) {
            kinds = kAll;
        } else if (SwitchPrefix(word, "-text")) {
            kinds |= kText;
        } else if (SwitchPrefix(word, "-tag")) {
            kinds |= kTag;
        } else if (SwitchPrefix(word, "-mark")) {
            kinds |= kMark;
        } else if (SwitchPrefix(word, "-window")) {
            kinds |= kWindow;
        } else if (SwitchPrefix(word, "-command")) {
            if (++i >= argc) {
                return Usage(interp, argv[0]);
            }
            script = argv[i];
        } else {
            return Usage(interp, argv[0]);
        }
    }
    if (i >= argc) {
        return Usage(interp, argv[0]);
    }
    if (kinds == 0) {
        kinds = kAll;
    }
    VekTextIndex index1, index2;
    if (VekTextGetIndex(interp, widget, argv[i], &index1) != KEL_OK) {
        return KEL_ERROR;
    }
    bool atEnd = false;
    if (i + 1 >= argc) {
        VekTextIndexForwChars(&index1, 1, &index2);
    } else {
        if (VekTextGetIndex(interp, widget, argv[i + 1], &index2) != KEL_OK) {
            return KEL_ERROR;
        }
        const char *word = argv[i + 1];
        atEnd = word[0] != '\0' && SwitchPrefix(word, "end");
    }
    if (VekTextIndexCmp(&index1, &index2) >= 0) {
        return KEL_OK;
    }
    // The first line from index1's offset, the last up to index2's.
    int line1 = VekBTreeLineIndex(index1.line);
    int line2 = VekBTreeLineIndex(index2.line);
    for (int line = line1; line <= line2; line++) {
        int start = line == line1 ? index1.offset : 0;
        int end = line == line2 ? index2.offset : kLineEnd;
        if (DumpLine(interp, widget, kinds, line, start, end, script) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (atEnd) {
        return DumpLine(interp, widget, kinds & ~kText, line2, 0, 1, script);
    }
    return KEL_OK;
}
