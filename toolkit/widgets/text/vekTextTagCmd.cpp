// The "tag" subcommand of a text widget: add, bind, cget, configure,
// delete, lower, names, nextrange, prevrange, raise, ranges and remove.
#include "vekGeomManagers.h"
#include "vekTextWidget.h"
#include "vekWidgetUtil.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The usage text must begin with a space and end with the closing quote, because the message opens
// a quote before the path and adds nothing after the usage.
int WrongArgs(Kel_Interp *interp, const char *path, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", path, usage, nullptr);
    return KEL_ERROR;
}

// Appends the index to the result as a list element; KEL_ERROR ("string
// too long") when the list would pass the largest length of a string.
int AppendIndex(Kel_Interp *interp, const VekTextIndex *index)
{
    char buffer[VEK_TEXT_INDEX_SPACE];
    VekTextPrintIndex(index, buffer);
    return KelAppendElement(interp, buffer);
}

// Together with VekTextEndIndex this gives the bounds that delete and ranges use to cover the
// whole text.
void TextStart(VekText *widget, VekTextIndex *indexPtr)
{
    VekTextMakeIndex(widget->tree, 0, 0, indexPtr);
}

// add and remove: the index words in pairs from word 4 on; a last index
// without partner means one character; an empty or reversed pair ends the
// command (with success).
int TagAddRemove(VekText *widget, Kel_Interp *interp, int argc, char **argv, int add)
{
    if (argc < 5) {
        return WrongArgs(interp, argv[0],
                         add ? " tag add tagName index1 ?index2 index1 index2 ...?\""
                             : " tag remove tagName index1 ?index2 index1 index2 ...?\"");
    }
    // The tag is created before any index is read, so it exists afterwards even when an index is
    // bad, and also when the operation is remove.
    VekTextTag *tag = VekTextCreateTag(widget, argv[3]);
    for (int i = 4; i < argc; i += 2) {
        VekTextIndex index1, index2;
        // Pairs are applied one by one as they are parsed. When a later index is bad the command
        // fails, but the pairs before it stay tagged or untagged.
        if (VekTextGetIndex(interp, widget, argv[i], &index1) != KEL_OK) {
            return KEL_ERROR;
        }
        if (i + 1 < argc) {
            if (VekTextGetIndex(interp, widget, argv[i + 1], &index2) != KEL_OK) {
                return KEL_ERROR;
            }
            if (VekTextIndexCmp(&index1, &index2) >= 0) {
                return KEL_OK;
            }
        } else {
            VekTextIndexForwChars(&index1, 1, &index2);
        }
        // Runs before the tree is changed, while the old tagging still stands; the last argument
        // is 0 for add and 1 for remove. A tag without any display option needs no redraw, but the
        // tags under the pointer may change, so a repick is requested instead.
        if (tag->affectsDisplay) {
            VekTextRedrawTag(widget, &index1, &index2, tag, !add);
        } else {
            VekTextEventuallyRepick(widget);
        }
        VekBTreeTag(&index1, &index2, tag, add);
        // Only adding to "sel" claims the selection, while both adding and removing set
        // abortSelections, since either changes what is selected.
        if (tag == widget->selTagPtr) {
            if (add) {
                VekTextClaimSelection(widget);
            }
            widget->abortSelections = 1;
        }
    }
    return KEL_OK;
}

// Events a tag binding may use: keys, buttons, motion, enter and leave.
constexpr unsigned long kTagEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                        ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                        PointerMotionMask | Button1MotionMask |
                                        Button2MotionMask | Button3MotionMask |
                                        Button4MotionMask | Button5MotionMask | ButtonMotionMask;

// The number of words picks the action: four list the tag's bound sequences, five return one
// binding, six create, extend or delete one. In all three cases a missing tag is created first.
// Bindings are kept under the address of the tag record, the same pointer that the event code
// hands to Vek_BindEvent, so they have to be removed before the record is freed.
int TagBind(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4 || argc > 6) {
        return WrongArgs(interp, argv[0], " tag bind tagName ?sequence? ?command?\"");
    }
    VekTextTag *tag = VekTextCreateTag(widget, argv[3]);
    // The table is made at the first use of bind; the code that sends events and the code that
    // deletes tags both test for a null table.
    if (widget->bindingTable == nullptr) {
        widget->bindingTable = Vek_CreateBindingTable(interp);
    }
    if (argc == 6) {
        char *command = argv[5];
        if (command[0] == '\0') {
            return Vek_DeleteBinding(interp, widget->bindingTable, tag, argv[4]);
        }
        // append is 1 or 0 and also serves as the number of characters to skip: "+foo" passes
        // "foo" with append 1, while "foo" is passed whole with append 0.
        int append = command[0] == '+';
        unsigned long mask = Vek_CreateBinding(interp, widget->bindingTable, tag, argv[4],
                                               command + append, append);
        if (mask == 0) {
            return KEL_ERROR;
        }
        // The events a sequence needs are known only from the mask returned once it is bound, so a
        // binding outside the permitted set is made first and then taken back. The result is reset
        // before the message is written, so nothing left by the deletion is mixed into it.
        if (mask & ~kTagEventMask) {
            Vek_DeleteBinding(interp, widget->bindingTable, tag, argv[4]);
            Kel_ResetResult(interp);
            Kel_AppendResult(interp, "requested illegal events; ",
                             "only key, button, motion, and enter/leave ",
                             "events may be used", nullptr);
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    if (argc == 5) {
        char *command = Vek_GetBinding(interp, widget->bindingTable, tag, argv[4]);
        if (command == nullptr) {
            // A sequence that parses but has no binding leaves no message.
            return KEL_ERROR;
        }
        Kel_SetResult(interp, command, KEL_STATIC);
        return KEL_OK;
    }
    return Vek_GetAllBindings(interp, widget->bindingTable, tag);
}

// Parses a set screen-distance string into *value (negative to 0 when
// nonNegative); an unset string leaves the value alone.
int ParsePixels(Kel_Interp *interp, VekText *widget, const char *string, int *value,
                bool nonNegative)
{
    if (string == nullptr) {
        return KEL_OK;
    }
    // Parsed into a local first, so a string that fails leaves *value as it was.
    int pixels;
    if (Vek_GetPixels(interp, widget->window, string, &pixels) != KEL_OK) {
        return KEL_ERROR;
    }
    if (nonNegative && pixels < 0) {
        pixels = 0;
    }
    *value = VekGeomClamp(pixels);
    return KEL_OK;
}

// An unset string succeeds and leaves *value alone. The value therefore means something only while
// its string is set.
int ParseBoolean(Kel_Interp *interp, const char *string, int *value)
{
    return string == nullptr ? KEL_OK : Kel_GetBoolean(interp, string, value);
}

// The tag's string options, each with the parse that gives its value.
struct TagOption {
    // Points at the field in the tag record, not at the string, so the text is looked up when it
    // is needed and follows any replacement made after the list was built.
    char **text;
    // Holds plain pointers to the interpreter, widget and tag, so it must not be kept beyond the
    // command that built it.
    std::function<int()> parse;
};

// Builds the list anew for each use. The order is fixed, and ParseTagOptions depends on it: it
// pairs entry i with the i-th text saved earlier by TagOptionTexts. A string option with a parsed
// value has to be added here, or its value would not follow its text.
std::vector<TagOption> TagOptions(Kel_Interp *interp, VekText *widget, VekTextTag *tag)
{
    auto pixels = [=](char **text, int *value, bool nonNegative) {
        return TagOption{text, [=]() { return ParsePixels(interp, widget, *text, value,
                                                          nonNegative); }};
    };
    auto boolean = [=](char **text, int *value) {
        return TagOption{text, [=]() { return ParseBoolean(interp, *text, value); }};
    };
    return {
        pixels(&tag->bdString, &tag->borderWidth, true),
        {&tag->reliefString,
         [=]() {
             return tag->reliefString == nullptr
                        ? KEL_OK
                        : Vek_GetRelief(interp, tag->reliefString, &tag->relief);
         }},
        {&tag->justifyString,
         [=]() {
             return tag->justifyString == nullptr
                        ? KEL_OK
                        : Vek_GetJustify(interp, tag->justifyString, &tag->justify);
         }},
        pixels(&tag->lMargin1String, &tag->lMargin1, false),
        pixels(&tag->lMargin2String, &tag->lMargin2, false),
        pixels(&tag->offsetString, &tag->offset, false),
        boolean(&tag->overstrikeString, &tag->overstrike),
        pixels(&tag->rMarginString, &tag->rMargin, false),
        pixels(&tag->spacing1String, &tag->spacing1, true),
        pixels(&tag->spacing2String, &tag->spacing2, true),
        pixels(&tag->spacing3String, &tag->spacing3, true),
        {&tag->tabString,
         [=]() {
             // The old array is released before the new string is looked at, so an unset or
             // failing string leaves tabArray null and never a freed pointer. The option table
             // knows only the string; the array is managed here and in VekTextFreeTag.
             if (tag->tabArray != nullptr) {
                 Kel_Free(tag->tabArray);
                 tag->tabArray = nullptr;
             }
             if (tag->tabString == nullptr) {
                 return KEL_OK;
             }
             tag->tabArray = VekTextGetTabs(interp, widget->window, tag->tabString);
             return tag->tabArray != nullptr ? KEL_OK : KEL_ERROR;
         }},
        boolean(&tag->underlineString, &tag->underline),
    };
}

// The texts of the tag's string options when a configure began.
std::vector<VekOptionText> TagOptionTexts(VekTextTag *tag)
{
    std::vector<VekOptionText> texts;
    // Null interpreter and widget are enough here, because only the text pointers are read and no
    // parse function is called.
    for (const TagOption &option : TagOptions(nullptr, nullptr, tag)) {
        texts.emplace_back(*option.text);
    }
    return texts;
}

// Parses the tag's string options in their order; the first failure's
// message is the result.  A text that fails goes back to the one it had
// before (or to none), so that a later configure does not fail on it
// again; a bad wrap mode is reset to none.
int ParseTagOptions(Kel_Interp *interp, VekText *widget, VekTextTag *tag,
                    const std::vector<VekOptionText> &before, int code)
{
    std::vector<TagOption> options = TagOptions(interp, widget, tag);
    // Goes through all options even after a failure, so each parsed value is brought into line
    // with its string. The code is passed by address and carries an earlier failure along.
    for (size_t i = 0; i < options.size(); i++) {
        VekCheckOptionText(interp, &code, options[i].text, before[i], nullptr, nullptr,
                           options[i].parse);
    }
    // The wrap mode is stored as a unique string, so comparing pointers is enough to recognise the
    // three permitted words.
    if (tag->wrapMode != nullptr && tag->wrapMode != vekTextCharUid &&
        tag->wrapMode != vekTextNoneUid && tag->wrapMode != vekTextWordUid) {
        // An earlier error keeps its own message, but the bad mode is cleared below in either
        // case. The message quotes the mode, so it has to be written before the reset.
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad wrap mode \"", tag->wrapMode,
                             "\": must be char, none, or word", nullptr);
            code = KEL_ERROR;
        }
        tag->wrapMode = nullptr;
    }
    return code;
}

// Four words describe all options, five describe one, and more set values. A missing tag is
// created in each case, so merely asking for its options brings it into being with the highest
// priority.
int TagConfigure(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return WrongArgs(interp, argv[0],
                         " tag configure tagName ?option? ?value? ?option value ...?\"");
    }
    VekTextTag *tag = VekTextCreateTag(widget, argv[3]);
    char *record = reinterpret_cast<char *>(tag);
    if (argc == 4) {
        return Vek_ConfigureInfo(interp, widget->window, vekTextTagConfigSpecs, record, nullptr,
                                 0);
    }
    if (argc == 5) {
        return Vek_ConfigureInfo(interp, widget->window, vekTextTagConfigSpecs, record, argv[4],
                                 0);
    }
    // Must be taken before Vek_ConfigureWidget, which replaces the strings in the record;
    // ParseTagOptions needs the earlier texts to put back one that fails.
    std::vector<VekOptionText> before = TagOptionTexts(tag);
    int code = Vek_ConfigureWidget(interp, widget->window, vekTextTagConfigSpecs, argc - 4,
                                   argv + 4, record, VEK_CONFIG_ARGV_ONLY);
    // The strings are parsed whether the option engine failed or not, so
    // the parsed values follow what was stored.
    code = ParseTagOptions(interp, widget, tag, before, code);
    // The widget shares the "sel" tag's three values: it takes them now,
    // failed or not, so it never holds a value the option engine or the
    // parse freed.
    if (tag == widget->selTagPtr) {
        widget->selBorder = tag->border;
        widget->selBdString = tag->bdString;
        widget->selFgColorPtr = tag->fgColor;
    }
    // Comes after the parse, which may have put back a text or cleared the wrap mode; computed
    // earlier, the flag could count an option that is no longer set.
    VekTextTagUpdateAffects(tag);
    if (code == KEL_OK) {
        VekTextRedrawTag(widget, nullptr, nullptr, tag, 1);
    }
    return code;
}

// Unknown names are skipped without an error, and so is the "sel" tag, which the widget refers to
// through selTagPtr. For each other tag the order matters: redraw, untag the text, drop the
// bindings, close the priority gap, and only then free the record and its table entry.
int TagDelete(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return WrongArgs(interp, argv[0], " tag delete tagName tagName ...\"");
    }
    for (int i = 3; i < argc; i++) {
        Kel_HashEntry *entry = Kel_FindHashEntry(&widget->tagTable, argv[i]);
        if (entry == nullptr) {
            continue;
        }
        auto *tag = static_cast<VekTextTag *>(Kel_GetHashValue(entry));
        if (tag == widget->selTagPtr) {
            continue;
        }
        // Asked for while the tag is still in the text; once the tree has lost its toggles,
        // nothing would show which characters had been drawn with it.
        if (tag->affectsDisplay) {
            VekTextRedrawTag(widget, nullptr, nullptr, tag, 1);
        }
        VekTextIndex first, last;
        TextStart(widget, &first);
        VekTextEndIndex(widget, &last);
        VekBTreeTag(&first, &last, tag, 0);
        if (widget->bindingTable != nullptr) {
            Vek_DeleteAllBindings(widget->bindingTable, tag);
        }
        // Moving the tag to the top first keeps the remaining priorities free of gaps. With a, b
        // and c at 0, 1 and 2, deleting a moves b to 0, c to 1 and a to 2, and the count then
        // drops to 2. It has to precede the decrement, because SetTagPriority cuts the value to
        // the current count less one.
        SetTagPriority(widget, tag, widget->numTags - 1);
        widget->numTags--;
        // The name lives in the table entry: the record goes first.
        VekTextFreeTag(widget, tag);
        Kel_DeleteHashEntry(entry);
    }
    return KEL_OK;
}

// Unlike add, bind and configure, this does not create tags: an unknown name in either position is
// an error.
int TagLowerRaise(VekText *widget, Kel_Interp *interp, int argc, char **argv, bool raise)
{
    if (argc < 4 || argc > 5) {
        return WrongArgs(interp, argv[0], raise ? " tag raise tagName ?aboveThis?\""
                                                : " tag lower tagName ?belowThis?\"");
    }
    VekTextTag *tag = LookupTag(interp, widget, argv[3]);
    if (tag == nullptr) {
        return KEL_ERROR;
    }
    int priority;
    if (argc == 5) {
        VekTextTag *other = LookupTag(interp, widget, argv[4]);
        if (other == nullptr) {
            return KEL_ERROR;
        }
        if (raise) {
            // Taking the tag out of its old place shifts the tags between. With a, b and c at 0, 1
            // and 2, raising a above b asks for 1, since b itself drops to 0; raising c above a
            // asks for 0 + 1 = 1, since a stays where it is.
            priority = other->priority < tag->priority ? other->priority + 1 : other->priority;
        } else {
            // The mirror case: lowering c below b asks for 1 and pushes b up to 2, while lowering
            // a below c asks for 2 - 1 = 1, because b drops to 0 and c stays at 2. Naming the tag
            // itself yields its own priority and changes nothing.
            priority = other->priority <= tag->priority ? other->priority : other->priority - 1;
        }
    } else {
        priority = raise ? widget->numTags - 1 : 0;
    }
    SetTagPriority(widget, tag, priority);
    VekTextRedrawTag(widget, nullptr, nullptr, tag, 1);
    return KEL_OK;
}

// Without an index it lists all tags of the widget, with one only those on the character there.
// Both lists come out lowest priority first.
int TagNames(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 4) {
        return WrongArgs(interp, argv[0], " tag names ?index?\"");
    }
    std::vector<VekTextTag *> tags;
    if (argc == 3) {
        Kel_HashSearch search;
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->tagTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            tags.push_back(static_cast<VekTextTag *>(Kel_GetHashValue(entry)));
        }
    } else {
        VekTextIndex index;
        if (VekTextGetIndex(interp, widget, argv[3], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        int count = 0;
        VekTextTag **found = VekBTreeGetTags(&index, &count);
        tags.assign(found, found + count);
        // The array belongs to the caller; its pointers have been copied into the vector by now.
        Kel_Free(found);
    }
    // Needed for the full list in particular, as walking the hash table gives no useful order.
    SortTagArray(static_cast<int>(tags.size()), tags.data());
    for (VekTextTag *tag : tags) {
        if (KelAppendElement(interp, tag->name) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Whether a toggle-on of tag stands exactly at index among the segments
// at that position.
bool ToggleOnAt(const VekTextIndex &index, const VekTextTag *tag)
{
    int offset = 0;
    // The bound is inclusive because segments of size 0 leave offset unchanged, so several of them
    // can stand at the same position. The walk ends once a segment with a size has carried offset
    // past the index.
    for (VekTextSegment *seg = index.line->segments; seg != nullptr && offset <= index.offset;
         seg = seg->next) {
        if (offset == index.offset && seg->type == &vekTextToggleOnType &&
            seg->body.toggle.tag == tag) {
            return true;
        }
        offset += seg->size;
    }
    return false;
}

// Reports the first range that starts at or after index1 and before index2, as a start and an end.
// An unknown tag or no such range gives an empty result and success.
int TagNextRange(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 5 || argc > 6) {
        return WrongArgs(interp, argv[0], " tag nextrange tagName index1 ?index2?\"");
    }
    VekTextTag *tag = LookupTag(nullptr, widget, argv[3]);
    if (tag == nullptr) {
        return KEL_OK;
    }
    VekTextIndex index1, index2, last;
    if (VekTextGetIndex(interp, widget, argv[4], &index1) != KEL_OK) {
        return KEL_ERROR;
    }
    VekTextEndIndex(widget, &last);
    if (argc == 5) {
        index2 = last;
    } else if (VekTextGetIndex(interp, widget, argv[5], &index2) != KEL_OK) {
        return KEL_ERROR;
    }
    // The search finds no toggle at index1 itself: a range starting there
    // is taken from index1, one holding index1 is passed.
    VekTextSearch search;
    // Searches to the end of the text rather than to index2, so a range that starts before index2
    // but ends behind it is still reported with its true end.
    VekBTreeStartSearch(&index1, &last, tag, &search);
    VekTextIndex start = index1;
    if (!VekBTreeCharTagged(&index1, tag) || !ToggleOnAt(index1, tag)) {
        // Inside a range the next toggle only closes it and is thrown away here; the call below
        // then finds the next start. With ranges 1.2 to 1.5 and 1.8 to 1.9, index 1.3 passes over
        // 1.5 and starts at 1.8, while index 1.2 is itself a start and is reported with 1.5.
        if (VekBTreeCharTagged(&index1, tag) && !VekBTreeNextTag(&search)) {
            return KEL_OK;
        }
        if (!VekBTreeNextTag(&search)) {
            return KEL_OK;
        }
        start = search.current;
    }
    if (VekTextIndexCmp(&start, &index2) >= 0) {
        return KEL_OK;
    }
    AppendIndex(interp, &start);
    if (VekBTreeNextTag(&search)) {
        AppendIndex(interp, &search.current);
    }
    return KEL_OK;
}

// Looks backwards from index1 for the nearest range. As in nextrange, an unknown tag or no range
// gives an empty result and success.
int TagPrevRange(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 5 || argc > 6) {
        return WrongArgs(interp, argv[0], " tag prevrange tagName index1 ?index2?\"");
    }
    VekTextTag *tag = LookupTag(nullptr, widget, argv[3]);
    if (tag == nullptr) {
        return KEL_OK;
    }
    VekTextIndex index1, index2, last;
    if (VekTextGetIndex(interp, widget, argv[4], &index1) != KEL_OK) {
        return KEL_ERROR;
    }
    if (argc == 5) {
        // Without a second index the search may go back to the very start of the text.
        TextStart(widget, &index2);
    } else if (VekTextGetIndex(interp, widget, argv[5], &index2) != KEL_OK) {
        return KEL_ERROR;
    }
    VekTextSearch search;
    VekBTreeStartSearchBack(&index1, &index2, tag, &search);
    if (!VekBTreePrevTag(&search)) {
        return KEL_OK;
    }
    VekTextIndex start, end;
    // A toggle-on met first means that the range opened before index1 and was not closed before
    // it, so its end has to be looked up forwards. With a range 1.2 to 1.5, going back from 1.4
    // meets 1.2 first, and the forward search gives 1.5.
    if (search.toggle->type == &vekTextToggleOnType) {
        start = search.current;
        VekTextEndIndex(widget, &last);
        VekTextSearch forward;
        VekBTreeStartSearch(&start, &last, tag, &forward);
        VekBTreeNextTag(&forward);
        end = forward.current;
    } else {
        // A toggle-off met first is the end of a range lying wholly before index1, and the next
        // toggle back is its start: from 1.9 the search meets 1.5 and then 1.2.
        end = search.current;
        if (!VekBTreePrevTag(&search)) {
            return KEL_OK;
        }
        start = search.current;
        // A range that begins before index2 is not reported, even when it ends behind it.
        if (VekTextIndexCmp(&start, &index2) < 0) {
            return KEL_OK;
        }
    }
    AppendIndex(interp, &start);
    AppendIndex(interp, &end);
    return KEL_OK;
}

// The result is a flat list in text order: start, end, start, end. An unknown tag gives an empty
// list and no error.
int TagRanges(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return WrongArgs(interp, argv[0], " tag ranges tagName\"");
    }
    VekTextTag *tag = LookupTag(nullptr, widget, argv[3]);
    if (tag == nullptr) {
        return KEL_OK;
    }
    VekTextIndex first, last;
    TextStart(widget, &first);
    VekTextEndIndex(widget, &last);
    VekTextSearch search;
    VekBTreeStartSearch(&first, &last, tag, &search);
    // The search does not return a toggle standing at its own starting point, so a range that
    // opens the text is added by hand. Without this the list would begin with an end, and all
    // later pairs would be shifted.
    if (VekBTreeCharTagged(&first, tag) && AppendIndex(interp, &first) != KEL_OK) {
        return KEL_ERROR;
    }
    while (VekBTreeNextTag(&search)) {
        if (AppendIndex(interp, &search.current) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// The operations with their shortest accepted forms.
struct TagOperation {
    const char *name;
    size_t minLength;
};

// The lengths are chosen so that no accepted word fits two entries: "ra" is refused because it
// could be raise or ranges, while "rai", "ran" and "re" each fit one. An operation added here
// needs a branch in VekTextTagCmd as well, since whatever is not caught there runs as ranges.
constexpr TagOperation kOperations[] = {
    {"add", 1},   {"bind", 1},      {"cget", 2},      {"configure", 2}, {"delete", 1},
    {"lower", 1}, {"names", 2},     {"nextrange", 2}, {"prevrange", 2}, {"raise", 3},
    {"ranges", 3}, {"remove", 2},
};

}  // namespace

// Expands the operation word to its full name and hands all the words on unchanged, so the
// operations count from the same argv: the widget's path at 0, the operation at 2 and, for most,
// the tag name at 3.
int VekTextTagCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " tag option ?arg arg ...?\"");
    }
    const char *word = argv[2];
    size_t length = strlen(word);
    const char *operation = nullptr;
    for (const TagOperation &op : kOperations) {
        // A word longer than the operation's name also fails here, as its extra character is
        // compared with the name's terminating null: "addx" is not taken for add.
        if (length >= op.minLength && strncmp(word, op.name, length) == 0) {
            operation = op.name;
            break;
        }
    }
    if (operation == nullptr) {
        KelAppendMessage(interp, "bad tag option \"", word,
                         "\": must be add, bind, cget, configure, delete, lower, names, "
                         "nextrange, prevrange, raise, ranges, or remove",
                         nullptr);
        return KEL_ERROR;
    }
    // Holds the full name from the table, not the typed abbreviation, so the comparisons below can
    // be exact.
    std::string op = operation;
    if (op == "add" || op == "remove") {
        return TagAddRemove(widget, interp, argc, argv, op == "add");
    }
    if (op == "bind") {
        return TagBind(widget, interp, argc, argv);
    }
    if (op == "cget") {
        if (argc != 5) {
            return WrongArgs(interp, argv[0], " tag cget tagName option\"");
        }
        // Unlike configure, cget reports an unknown tag as an error and does not create it.
        VekTextTag *tag = LookupTag(interp, widget, argv[3]);
        if (tag == nullptr) {
            return KEL_ERROR;
        }
        return Vek_ConfigureValue(interp, widget->window, vekTextTagConfigSpecs,
                                  reinterpret_cast<char *>(tag), argv[4], 0);
    }
    if (op == "configure") {
        return TagConfigure(widget, interp, argc, argv);
    }
    if (op == "delete") {
        return TagDelete(widget, interp, argc, argv);
    }
    if (op == "lower" || op == "raise") {
        return TagLowerRaise(widget, interp, argc, argv, op == "raise");
    }
    if (op == "names") {
        return TagNames(widget, interp, argc, argv);
    }
    if (op == "nextrange") {
        return TagNextRange(widget, interp, argc, argv);
    }
    if (op == "prevrange") {
        return TagPrevRange(widget, interp, argc, argv);
    }
    return TagRanges(widget, interp, argc, argv);
}
