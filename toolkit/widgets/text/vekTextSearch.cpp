// The "search" subcommand: finds a pattern, exact or as a regular
// expression, forwards or backwards, line by line from a start index,
// around the end of the text or up to a stop index.  Matches never cross a
// line end; embedded windows are invisible to the pattern but count in the
// indices and lengths reported.
#include "vekTextWidget.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The defaults stand for a forward, exact, case-sensitive search that stores no count. countVar
// points into argv rather than at a copy, so it is good only while the command runs.
struct SearchSwitches {
    bool backwards = false;
    bool regexp = false;
    bool nocase = false;
    const char *countVar = nullptr;
};

// Returns KEL_ERROR itself, so a caller can leave the message and stop in a single return
// statement.
int BadSwitch(Kel_Interp *interp, const char *word)
{
    KelAppendMessage(interp, "bad switch \"", word,
                     "\": must be -forward, -backward, -exact, -regexp, -nocase, -count, or --",
                     nullptr);
    return KEL_ERROR;
}

// Parses the switches from argv[2] on; *next is the first word after them.
int ParseSwitches(Kel_Interp *interp, int argc, char **argv, SearchSwitches *switches,
                  int *next)
{
    int i = 2;
    // The first word without a leading dash ends the switches, so a pattern that begins with a
    // dash has to be preceded by "--". When two switches contradict each other the later one wins:
    // "-regexp -exact" ends as an exact search.
    for (; i < argc && argv[i][0] == '-'; i++) {
        const char *word = argv[i];
        size_t length = strlen(word);
        // Compares only as many characters as were typed, so abbreviations down to one letter
        // after the dash pass: "-b" and "-back" both give "-backwards". A word longer than the
        // name fails, because its next character is compared with the name's terminating null.
        auto is = [&](const char *name) {
            return length >= 2 && strncmp(word, name, length) == 0;
        };
        if (length < 2) {
            return BadSwitch(interp, word);
        }
        switch (word[1]) {
        case 'b':
            if (!is("-backwards")) {
                return BadSwitch(interp, word);
            }
            switches->backwards = true;
            break;
        case 'c':
            if (!is("-count")) {
                return BadSwitch(interp, word);
            }
            if (i + 1 >= argc) {
                Kel_SetResult(interp, "no value given for \"-count\" option", KEL_STATIC);
                return KEL_ERROR;
            }
            // Steps over the value as well, so the loop never reads it as a switch, even when the
            // variable's name begins with a dash.
            switches->countVar = argv[++i];
            break;
        case 'e':
            if (!is("-exact")) {
                return BadSwitch(interp, word);
            }
            switches->regexp = false;
            break;
        case 'f':
            if (!is("-forwards")) {
                return BadSwitch(interp, word);
            }
            switches->backwards = false;
            break;
        case 'n':
            if (!is("-nocase")) {
                return BadSwitch(interp, word);
            }
            switches->nocase = true;
            break;
        case 'r':
            if (!is("-regexp")) {
                return BadSwitch(interp, word);
            }
            switches->regexp = true;
            break;
        case '-':
            if (length != 2) {
                return BadSwitch(interp, word);
            }
            *next = i + 1;
            return KEL_OK;
        default:
            return BadSwitch(interp, word);
        }
    }
    *next = i;
    return KEL_OK;
}

void LowerCase(std::string &text)
{
    // Replaces one char by one char, so the length stays the same and offsets into the lowered
    // text still fit the line's segments. The casts matter: isupper and tolower are undefined for
    // negative values other than EOF, which a plain char above 127 may give.
    for (char &c : text) {
        if (isupper(static_cast<unsigned char>(c))) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
    }
}

// A line's characters: those of its character segments only, without the
// final newline when dropNewline, lower-cased when nocase.
void BuildLineText(VekTextLine *line, bool dropNewline, bool nocase, std::string *text)
{
    text->clear();
    for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
        if (seg->type == &vekTextCharType) {
            text->append(VekTextSegChars(seg), static_cast<size_t>(seg->size));
        }
    }
    if (dropNewline && !text->empty() && text->back() == '\n') {
        text->pop_back();
    }
    if (nocase) {
        LowerCase(*text);
    }
}

// The offset in the line text of the line offset: the characters of
// character segments before it.
int TextOffsetOf(VekTextLine *line, int lineOffset)
{
    int offset = 0, count = 0;
    for (VekTextSegment *seg = line->segments; seg != nullptr && offset < lineOffset;
         seg = seg->next) {
        // Takes only the part of the segment that lies before lineOffset. With segments of 2
        // characters, 1 non-character unit and 2 characters, line offset 4 takes parts 2, 1 and 1,
        // of which 2 + 1 = 3 are text.
        int part = seg->size < lineOffset - offset ? seg->size : lineOffset - offset;
        if (seg->type == &vekTextCharType) {
            count += part;
        }
        offset += seg->size;
    }
    return count;
}

// The line offset of the character at textOffset of the line text; with
// after, the offset just after that character (textOffset counts from 1
// then).  Other segments before it (and inside a match) count as well.
int LineOffsetOf(VekTextLine *line, int textOffset, bool after)
{
    int offset = 0, count = 0;
    for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
        if (seg->type == &vekTextCharType) {
            // The two tests differ only at a segment's edge. With segments of 2 characters, 1
            // non-character unit and 2 characters, text offset 2 as a start gives line offset 3,
            // the first character behind the unit; as an end it gives 2, so a match on the first
            // two characters leaves the unit out.
            if (after ? count + seg->size >= textOffset : count + seg->size > textOffset) {
                return offset + (textOffset - count);
            }
            count += seg->size;
        }
        offset += seg->size;
    }
    return offset;
}

}  // namespace

// Returns KEL_OK with no result set when nothing matches; only bad arguments, a failing pattern or
// a failing variable write give KEL_ERROR. The loop visits one line at a time, keeps lineIndex and
// linePtr in step, and returns at the first match it accepts.
int TextSearchCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    SearchSwitches switches;
    int next = 0;
    if (ParseSwitches(interp, argc, argv, &switches, &next) != KEL_OK) {
        return KEL_ERROR;
    }
    int left = argc - next;
    if (left != 2 && left != 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " search ?switches? pattern index ?stopIndex?", nullptr);
        return KEL_ERROR;
    }
    std::string pattern = argv[next];
    // The pattern is lowered here and each line in BuildLineText; both sides must be treated alike
    // or a pattern with capitals would never match.
    if (switches.nocase) {
        LowerCase(pattern);
    }
    VekTextIndex start;
    if (VekTextGetIndex(interp, widget, argv[next + 1], &start) != KEL_OK) {
        return KEL_ERROR;
    }
    int numLines = VekBTreeNumLines(widget->tree);
    int startLine = VekBTreeLineIndex(start.line);
    int startOffset = start.offset;
    // An index behind the last line has no text to search. Forwards this wraps at once to the
    // start of the text; backwards it becomes the end of the last line, so that whole line is
    // searched first.
    if (startLine >= numLines) {
        if (switches.backwards) {
            startLine = numLines - 1;
            startOffset = VekBTreeCharsInLine(VekBTreeFindLine(widget->tree, startLine));
        } else {
            startLine = 0;
            startOffset = 0;
        }
    }
    bool hasStop = left == 3;
    VekTextIndex stop{};
    int stopLine = 0;
    if (hasStop) {
        if (VekTextGetIndex(interp, widget, argv[next + 2], &stop) != KEL_OK) {
            return KEL_ERROR;
        }
        stopLine = VekBTreeLineIndex(stop.line);
        // Puts the stop line on the last real line, so the test after lineIndex++ ends the search
        // before it can wrap.
        if (!switches.backwards && stopLine == numLines) {
            stopLine = numLines - 1;
        }
    }
    Kel_RegExp regexp = nullptr;
    if (switches.regexp) {
        regexp = Kel_RegExpCompile(interp, pattern.c_str());
        if (regexp == nullptr) {
            return KEL_ERROR;
        }
    }

    std::string text;
    int lineIndex = startLine;
    VekTextLine *linePtr = VekBTreeFindLine(widget->tree, startLine);
    int startVisits = 0;
    for (;;) {
        // The start line is visited twice: first for the part on the search's side of the start
        // index, and after a full round for the rest. A third arrival means that the whole text
        // was tried. This also ends the loop in a text of one line, where every step leads back to
        // the same line.
        if (lineIndex == startLine && ++startVisits > 2) {
            return KEL_OK;
        }
        if (lineIndex < numLines) {
            // Only a regular expression search drops the newline. An exact search keeps it, so a
            // pattern ending in a newline can match at the end of a line.
            BuildLineText(linePtr, switches.regexp, switches.nocase, &text);
            int length = static_cast<int>(text.size());
            // Matches must start in [first, limit).
            int first = 0;
            // One more than the length, so that an empty match at the very end of the line is
            // still allowed.
            int limit = length + 1;
            bool pass = false;
            if (lineIndex == startLine) {
                int startChars = TextOffsetOf(linePtr, startOffset);
                // True on the first visit forwards and on the second visit backwards. These take
                // matches from the start index on, the other two take matches that begin before
                // it, so the two visits split the line without overlap.
                bool fromStart = (startVisits == 1) != switches.backwards;
                if (fromStart) {
                    first = startChars;
                    pass = startChars >= length;
                } else {
                    limit = startChars;
                }
            }
            int matchStart = -1, matchEnd = -1;
            // Forwards the first hit is enough. Backwards the loop goes on and keeps the last hit
            // that begins before limit.
            for (int from = first; !pass && from <= length && from < limit;) {
                int s, e;
                if (regexp != nullptr) {
                    const char *chars = text.c_str();
                    int found = Kel_RegExpExec(interp, regexp, chars + from, chars);
                    if (found < 0) {
                        return KEL_ERROR;
                    }
                    if (found == 0) {
                        break;
                    }
                    const char *ms, *me;
                    Kel_RegExpRange(regexp, 0, &ms, &me);
                    // Measured from the beginning of the line, not from where this attempt
                    // started, so s and e are offsets in the whole line text.
                    s = static_cast<int>(ms - chars);
                    e = static_cast<int>(me - chars);
                } else {
                    size_t at = text.find(pattern, static_cast<size_t>(from));
                    if (at == std::string::npos) {
                        break;
                    }
                    s = static_cast<int>(at);
                    e = s + static_cast<int>(pattern.size());
                }
                if (s >= limit) {
                    break;
                }
                matchStart = s;
                matchEnd = e;
                if (!switches.backwards) {
                    break;
                }
                // Advances by one character instead of past the match, so overlapping matches
                // count: searching "aaaa" backwards for "aa" from the line's end finds 0, 1 and 2
                // and reports 2.
                from = s + 1;
            }
            if (matchStart >= 0) {
                int lineStart = LineOffsetOf(linePtr, matchStart, false);
                // An empty match takes its start as its end, which makes its length 0. Looking the
                // end up separately could give an offset on the other side of an embedded segment.
                int lineEnd =
                    matchEnd > matchStart ? LineOffsetOf(linePtr, matchEnd, true) : lineStart;
                VekTextIndex found;
                VekTextMakeIndex(widget->tree, lineIndex, lineStart, &found);
                if (hasStop) {
                    int order = VekTextIndexCmp(&found, &stop);
                    // Only the start of the match is compared with the stop index, so a match may
                    // reach beyond it. A match starting exactly at the stop is refused forwards
                    // and accepted backwards.
                    if (switches.backwards ? order < 0 : order >= 0) {
                        return KEL_OK;
                    }
                }
                // The variable is written only for an accepted match; otherwise it keeps its
                // former value.
                if (switches.countVar != nullptr) {
                    char buffer[32];
                    snprintf(buffer, sizeof(buffer), "%d", lineEnd - lineStart);
                    if (Kel_SetVar(interp, switches.countVar, buffer, KEL_LEAVE_ERR_MSG) ==
                        nullptr) {
                        return KEL_ERROR;
                    }
                }
                char buffer[VEK_TEXT_INDEX_SPACE];
                VekTextPrintIndex(&found, buffer);
                Kel_SetResult(interp, buffer, KEL_VOLATILE);
                return KEL_OK;
            }
        }
        if (switches.backwards) {
            lineIndex--;
            // With a stop index the search never wraps: stopLine is at least 0, so this returns
            // before lineIndex could become negative and be set to the last line.
            if (hasStop && lineIndex < stopLine) {
                return KEL_OK;
            }
            if (lineIndex < 0) {
                lineIndex = numLines - 1;
                linePtr = VekBTreeFindLine(widget->tree, lineIndex);
            } else {
                linePtr = VekBTreePreviousLine(linePtr);
            }
        } else {
            lineIndex++;
            if (hasStop && lineIndex > stopLine) {
                return KEL_OK;
            }
            if (lineIndex >= numLines) {
                lineIndex = 0;
                linePtr = VekBTreeFindLine(widget->tree, 0);
            } else {
                linePtr = VekBTreeNextLine(linePtr);
            }
        }
    }
}
