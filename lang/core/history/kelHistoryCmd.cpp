// The history command: lists, re-runs, edits and picks apart the events of
// the history ring.  Requests that run or return an event's text revise the
// running event (see kelHistory.cpp) so that the ring shows what ran.
#include "kelHistory.h"
#include "kelText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Kel_HistoryCmd matches the option word against kOptions, checks the word count and passes the
// arguments to a handler, which reaches an event's text through EventText. Redo and substitute
// build their own copy of the text, revise the running event with it and only then evaluate it,
// because the script they run may record events itself and so end revising. The event and words
// options run nothing: they revise the bracketed command with the text they return. The ring in
// the interpreter record is the shared state, and text pointers taken from it hold only until a
// slot is rewritten or the ring is rebuilt.
inline Kel_Interp *Pub(KelInterp *iPtr)
{
    return reinterpret_cast<Kel_Interp *>(iPtr);
}

// The text of the event named by spec (the previous event when spec is
// NULL), or NULL with a message in the result.
const char *EventText(KelInterp *iPtr, const char *spec)
{
    // While a history command runs as the newest event, "-1" is the event before it, so a plain
    // redo does not pick itself. The returned pointer is the slot's own buffer, so a caller that
    // evaluates anything must copy the text first.
    int slot = KelHistoryFindEvent(iPtr, spec != nullptr ? spec : "-1");
    return slot < 0 ? nullptr : iPtr->historySlots[slot].command;
}

// history info ?count?: the newest count events, oldest first, each as
// "%6d  " and its text with a tab after every inner newline.
int HistoryInfo(KelInterp *iPtr, const char *countText)
{
    int count = iPtr->historySlotCount;
    if (countText != nullptr) {
        if (Kel_GetInt(Pub(iPtr), countText, &count) != KEL_OK) {
            return KEL_ERROR;
        }
        // With 20 slots, -3 becomes 0 and gives an empty list, and 50 becomes 20. Without the
        // upper limit KelHistorySlotBack would wrap around and list the same slots again under
        // wrong numbers.
        if (count < 0) {
            count = 0;
        } else if (count > iPtr->historySlotCount) {
            count = iPtr->historySlotCount;
        }
    }
    Kel_DString out;
    Kel_DStringInit(&out);
    // Counting back down puts the oldest event first: with newest event 12 and count 3, back runs
    // 2, 1, 0 and the numbers are 10, 11, 12.
    for (int back = count - 1; back >= 0; back--) {
        const char *text = iPtr->historySlots[KelHistorySlotBack(iPtr, back)].command;
        // Slots not yet filled hold "" and have no event to show, so fewer than count lines may
        // come out.
        if (*text == '\0') {
            continue;
        }
        // The line: a newline, the number, the text with a tab per newline.
        size_t tabs = 0;
        for (const char *p = strchr(text, '\n'); p != nullptr; p = strchr(p + 1, '\n')) {
            tabs++;
        }
        // The sum covers the separating newline, the whole number buffer, the text and one tab per
        // newline, so this one check stands for all the appends of this event.
        if (KelDStringRoom(Pub(iPtr), &out, 1 + 24 + strlen(text) + tabs) != KEL_OK) {
            Kel_DStringFree(&out);
            return KEL_ERROR;
        }
        if (out.length > 0) {
            Kel_DStringAppend(&out, "\n", 1);
        }
        char number[24];
        // An int takes at most 11 characters and two blanks follow, so the text always fits and
        // width is the length really written.
        int width = snprintf(number, sizeof(number), "%6d  ", iPtr->historyEventNumber - back);
        Kel_DStringAppend(&out, number, width);
        for (const char *p = text; *p != '\0'; p++) {
            const char *newline = strchr(p, '\n');
            if (newline == nullptr) {
                Kel_DStringAppend(&out, p, -1);
                break;
            }
            Kel_DStringAppend(&out, p, static_cast<int>(newline - p) + 1);
            Kel_DStringAppend(&out, "\t", 1);
            // The loop's p++ then steps past the newline, so "a\nb" is added as "a\n", a tab and
            // "b".
            p = newline;
        }
    }
    Kel_DStringResult(Pub(iPtr), &out);
    return KEL_OK;
}

// history substitute old new ?event?: every occurrence of old in the event
// is replaced by new and the result is run.
int HistorySubstitute(KelInterp *iPtr, char **argv, const char *spec)
{
    const char *oldText = argv[2];
    const char *newText = argv[3];
    size_t oldLength = strlen(oldText);
    size_t newLength = strlen(newText);
    // An empty old text would match at every position without moving p, and the loop below would
    // not end.
    if (oldLength == 0) {
        Kel_SetResult(Pub(iPtr), "can't substitute an empty string", KEL_STATIC);
        return KEL_ERROR;
    }
    const char *text = EventText(iPtr, spec);
    if (text == nullptr) {
        return KEL_ERROR;
    }
    Kel_DString command;
    Kel_DStringInit(&command);
    bool found = false;
    // The search resumes after each match in the event's text, so matches do not overlap and
    // inserted text is not searched again. Replacing "aa" by "b" in "aaaaa" finds matches at 0 and
    // 2, then adds the remaining "a", giving "bba".
    for (const char *p = text;;) {
        const char *hit = strstr(p, oldText);
        if (hit == nullptr) {
            if (KelDStringRoom(Pub(iPtr), &command, strlen(p)) != KEL_OK) {
                Kel_DStringFree(&command);
                return KEL_ERROR;
            }
            Kel_DStringAppend(&command, p, -1);
            break;
        }
        found = true;
        if (KelDStringRoom(Pub(iPtr), &command, static_cast<size_t>(hit - p) + newLength) !=
            KEL_OK) {
            Kel_DStringFree(&command);
            return KEL_ERROR;
        }
        Kel_DStringAppend(&command, p, static_cast<int>(hit - p));
        Kel_DStringAppend(&command, newText, static_cast<int>(newLength));
        p = hit + oldLength;
    }
    if (!found) {
        Kel_DStringFree(&command);
        KelAppendMessage(Pub(iPtr), "\"", oldText, "\" doesn't appear in event", nullptr);
        return KEL_ERROR;
    }
    // Reached only after a match, so a failed substitution leaves the running event as typed. The
    // revision stores its own copy of the text, so command is still freed here.
    KelHistoryReviseCommand(iPtr, command.text);
    int code = Kel_Eval(Pub(iPtr), command.text);
    Kel_DStringFree(&command);
    return code;
}

// history redo ?event?: runs a copy of the event's text.
int HistoryRedo(KelInterp *iPtr, const char *spec)
{
    const char *text = EventText(iPtr, spec);
    if (text == nullptr) {
        return KEL_ERROR;
    }
    // The script may record enough events to reuse this slot, or shrink the ring with keep, so the
    // text being evaluated must not be the slot's buffer.
    Kel_DString command;
    Kel_DStringInit(&command);
    Kel_DStringAppend(&command, text, -1);
    KelHistoryReviseCommand(iPtr, command.text);
    int code = Kel_Eval(Pub(iPtr), command.text);
    Kel_DStringFree(&command);
    return code;
}

// A word range of `history words`: first..last, -1 standing for the last
// word; or a pattern when the selector is not a range.
struct WordSelector {
    // Points at the caller's selector text, not a copy; when it is set, first and last are not
    // used.
    const char *pattern = nullptr;
    long first = 0;
    long last = 0;
};

// Reads a number of a word selector (base prefixes allowed), clamped so that
// no later arithmetic overflows.
long SelectorNumber(const char *p, char **end)
{
    errno = 0;
    unsigned long value = KelStrtoul(p, end, 0);
    // A clamped number is still larger than any word index in practice, so it ends as a
    // "non-existent words" error and not as a wrapped, valid-looking index.
    return (errno == ERANGE || value > INT_MAX) ? INT_MAX : static_cast<long>(value);
}

// Accepts "$", "2", "1-3" and "2-$". Anything else not starting with a digit is a pattern, except
// that "$" followed by more text is refused. "3-1", "1-" and "1x" are refused as well.
bool ParseSelector(const char *selector, WordSelector *out)
{
    if (selector[0] == '$') {
        out->first = out->last = -1;
        return selector[1] == '\0';
    }
    if (!isdigit(static_cast<unsigned char>(selector[0]))) {
        out->pattern = selector;
        return true;
    }
    char *end;
    out->first = out->last = SelectorNumber(selector, &end);
    if (*end == '-') {
        end++;
        if (*end == '$') {
            out->last = -1;
            end++;
        } else if (isdigit(static_cast<unsigned char>(*end))) {
            out->last = SelectorNumber(end, &end);
        } else {
            return false;
        }
    }
    return *end == '\0' && (out->last == -1 || out->last >= out->first);
}

// history words selector ?event?: the selected words of the event, as
// written, joined by single blanks.
int HistoryWords(KelInterp *iPtr, const char *selectorText, const char *spec)
{
    WordSelector selector;
    if (!ParseSelector(selectorText, &selector)) {
        KelAppendMessage(Pub(iPtr), "bad word selector \"", selectorText,
                         "\": should be num-num or pattern", nullptr);
        return KEL_ERROR;
    }
    const char *text = EventText(iPtr, spec);
    if (text == nullptr) {
        return KEL_ERROR;
    }
    struct Word {
        const char *start;
        int length;
    };
    // The entries point into the event's slot; nothing touches the ring until the chosen words
    // have been copied to out.
    std::vector<Word> list;
    for (const char *p = text;;) {
        // A backslash-newline separates words just as a blank does, so both of its characters are
        // skipped together.
        while (isspace(static_cast<unsigned char>(*p)) || (p[0] == '\\' && p[1] == '\n')) {
            p += *p == '\\' ? 2 : 1;
        }
        if (*p == '\0') {
            break;
        }
        const char *end = KelWordEnd(p, 0, nullptr);
        // KelWordEnd gives the last character of the word, hence the end + 1 below; at the
        // terminating null there is no such character to count, and the list is complete.
        if (*end == '\0') {
            list.push_back({p, static_cast<int>(end - p)});
            break;
        }
        list.push_back({p, static_cast<int>(end + 1 - p)});
        p = end + 1;
    }
    long count = static_cast<long>(list.size());

    // For an event of four words, "1-$" becomes 1..3 and "$" becomes 3..3. For an event without
    // words "$" becomes -1, which the first < 0 test catches.
    long first = selector.first == -1 ? count - 1 : selector.first;
    long last = selector.last == -1 ? count - 1 : selector.last;
    if (selector.pattern == nullptr && (first < 0 || first >= count || last >= count)) {
        KelAppendMessage(Pub(iPtr), "word selector \"", selectorText,
                         "\" specified non-existent words", nullptr);
        return KEL_ERROR;
    }
    Kel_DString out;
    Kel_DStringInit(&out);
    for (long i = 0; i < count; i++) {
        bool wanted = i >= first && i <= last;
        if (selector.pattern != nullptr) {
            KelTextCopy word(list[i].start, static_cast<size_t>(list[i].length));
            // The match replaces the range test above, whose default of 0..0 would otherwise
            // select the first word.
            wanted = Kel_StringMatch(word.get(), selector.pattern);
        }
        if (wanted) {
            if (out.length > 0) {
                Kel_DStringAppend(&out, " ", 1);
            }
            Kel_DStringAppend(&out, list[i].start, list[i].length);
        }
    }
    // For "puts [history words 1]" with the result abc, the ring will show "puts abc". This comes
    // before out is handed over to the result.
    KelHistoryReviseBracket(iPtr, out.text);
    Kel_DStringResult(Pub(iPtr), &out);
    return KEL_OK;
}

struct HistoryOption {
    const char *name;
    int minArgs, maxArgs;  // word counts, command word and option included
    const char *usage;     // after the command word
};

// The values are indexes into kOptions and the cases of the switch in Kel_HistoryCmd, so both
// lists must keep the same order.
enum { kAdd, kChange, kEvent, kInfo, kKeep, kNextid, kRedo, kSubstitute, kWords };

const HistoryOption kOptions[] = {
    {"add", 3, 4, "add event ?exec?"},
    {"change", 3, 4, "change newValue ?event?"},
    {"event", 2, 3, "event ?event?"},
    {"info", 2, 3, "info ?count?"},
    {"keep", 3, 3, "keep number"},
    {"nextid", 2, 2, "nextid"},
    {"redo", 2, 3, "redo ?event?"},
    {"substitute", 4, 5, "substitute old new ?event?"},
    {"words", 3, 4, "words num-num/pat ?event?"},
};

}  // namespace

extern "C" {

// history ?option? ?arg arg ...?
int Kel_HistoryCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    // The command may run before anything was recorded, and the slot arithmetic divides by the
    // slot count.
    KelHistoryInit(iPtr);
    if (argc == 1) {
        return HistoryInfo(iPtr, nullptr);
    }
    int option = 0;
    // The first matching entry wins; the names all start with different letters, so an
    // abbreviation cannot fit two of them.
    while (option < static_cast<int>(sizeof(kOptions) / sizeof(kOptions[0])) &&
           !KelMatchAbbrev(argv[1], kOptions[option].name, 1)) {
        option++;
    }
    if (option == static_cast<int>(sizeof(kOptions) / sizeof(kOptions[0]))) {
        return KelBadOption(interp, "option", argv[1],
                            "must be add, change, event, info, keep, nextid, redo, substitute, "
                            "or words");
    }
    if (argc < kOptions[option].minArgs || argc > kOptions[option].maxArgs) {
        return KelWrongNumArgs(interp, argv[0], kOptions[option].usage);
    }
    // For keep and nextid, whose minimum and maximum are equal, this is simply the last word, and
    // their cases do not use it.
    const char *optional = argc == kOptions[option].maxArgs ? argv[argc - 1] : nullptr;

    switch (option) {
    case kAdd:
        if (optional == nullptr) {
            return Kel_RecordAndEval(interp, argv[2], KEL_HISTORY_RECORD_ONLY);
        }
        // Any beginning of the word such as "ex" is accepted, while "execute" differs at its fifth
        // character and is refused.
        if (strncmp(optional, "exec", strlen(optional)) != 0) {
            KelAppendMessage(interp, "bad argument \"", optional, "\": should be \"exec\"",
                             nullptr);
            return KEL_ERROR;
        }
        // Without KEL_HISTORY_GLOBAL the event runs through Kel_Eval. Revising is off when the
        // call returns, so the outer event is not revised afterwards.
        return Kel_RecordAndEval(interp, argv[2], 0);
    case kChange: {
        // Without an event argument the newest event itself is changed, not the previous one as in
        // the other options; this also ends its revising, so the new text stays as given.
        int slot = iPtr->historyCurrent;
        if (optional != nullptr && (slot = KelHistoryFindEvent(iPtr, optional)) < 0) {
            return KEL_ERROR;
        }
        KelHistorySetText(iPtr, slot, argv[2], static_cast<int>(strlen(argv[2])));
        return KEL_OK;
    }
    case kEvent: {
        const char *text = EventText(iPtr, optional);
        if (text == nullptr) {
            return KEL_ERROR;
        }
        KelHistoryReviseBracket(iPtr, text);
        Kel_SetResult(interp, text, KEL_VOLATILE);
        return KEL_OK;
    }
    case kInfo:
        return HistoryInfo(iPtr, optional);
    case kKeep: {
        int count;
        // At least one slot must remain, since KelHistoryKeep sets the newest slot to kept - 1 and
        // later slot arithmetic divides by the size. The null interpreter leaves the message to
        // the line below.
        if (Kel_GetInt(nullptr, argv[2], &count) != KEL_OK || count < 1 || count > 1000) {
            KelAppendMessage(interp, "illegal keep count \"", argv[2], "\"", nullptr);
            return KEL_ERROR;
        }
        KelHistoryKeep(iPtr, count);
        return KEL_OK;
    }
    case kNextid:
        // Kel_RecordAndEval raises the number before storing, so the next recorded event gets
        // exactly this one.
        KelSetIntResult(interp, iPtr->historyEventNumber + 1);
        return KEL_OK;
    case kRedo:
        return HistoryRedo(iPtr, optional);
    case kSubstitute:
        return HistorySubstitute(iPtr, argv, optional);
    default:
        return HistoryWords(iPtr, argv[2], optional);
    }
}

}  // extern "C"
