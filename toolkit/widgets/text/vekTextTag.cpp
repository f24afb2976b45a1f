// Tag records of a text widget: their option table, creation and freeing,
// lookup by name, priorities (always 0 .. number of tags - 1 without gaps)
// and the sorting of tag arrays by priority.
#include "vekTextWidget.h"
#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNull = VEK_CONFIG_NULL_OK;

}  // namespace

#define ROW(type, argv, def, field)                                                            \
    {type, VekConfigText(argv), nullptr, nullptr, VekConfigText(def),                          \
     static_cast<int>(offsetof(VekTextTag, field)), kNull, nullptr}

// Every option is unset (NULL) until given; an empty value unsets it.
Vek_ConfigSpec vekTextTagConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-background", nullptr, border),
    ROW(VEK_CONFIG_BITMAP, "-bgstipple", nullptr, bgStipple),
    ROW(VEK_CONFIG_STRING, "-borderwidth", "0", bdString),
    ROW(VEK_CONFIG_BITMAP, "-fgstipple", nullptr, fgStipple),
    ROW(VEK_CONFIG_FONT, "-font", nullptr, fontPtr),
    ROW(VEK_CONFIG_COLOR, "-foreground", nullptr, fgColor),
    ROW(VEK_CONFIG_STRING, "-justify", nullptr, justifyString),
    ROW(VEK_CONFIG_STRING, "-lmargin1", nullptr, lMargin1String),
    ROW(VEK_CONFIG_STRING, "-lmargin2", nullptr, lMargin2String),
    ROW(VEK_CONFIG_STRING, "-offset", nullptr, offsetString),
    ROW(VEK_CONFIG_STRING, "-overstrike", nullptr, overstrikeString),
    ROW(VEK_CONFIG_STRING, "-relief", nullptr, reliefString),
    ROW(VEK_CONFIG_STRING, "-rmargin", nullptr, rMarginString),
    ROW(VEK_CONFIG_STRING, "-spacing1", nullptr, spacing1String),
    ROW(VEK_CONFIG_STRING, "-spacing2", nullptr, spacing2String),
    ROW(VEK_CONFIG_STRING, "-spacing3", nullptr, spacing3String),
    ROW(VEK_CONFIG_STRING, "-tabs", nullptr, tabString),
    ROW(VEK_CONFIG_STRING, "-underline", nullptr, underlineString),
    ROW(VEK_CONFIG_UID, "-wrap", nullptr, wrapMode),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW

// The tag name, made when missing: every option unset, relief flat, no
// toggles, and the highest priority.
VekTextTag *VekTextCreateTag(VekText *widget, const char *name)
{
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&widget->tagTable, name, &isNew);
    if (!isNew) {
        return static_cast<VekTextTag *>(Kel_GetHashValue(entry));
    }
    auto *tag = static_cast<VekTextTag *>(Kel_Alloc(sizeof(VekTextTag)));
    *tag = VekTextTag{};
    tag->name = Kel_GetHashKey(&widget->tagTable, entry);
    tag->priority = widget->numTags;
    tag->relief = VEK_RELIEF_FLAT;
    widget->numTags++;
    Kel_SetHashValue(entry, tag);
    return tag;
}

// Frees the tag's option values and the record; the caller has taken the
// tag out of the text, the table and the bindings.
void VekTextFreeTag(VekText *widget, VekTextTag *tag)
{
    Vek_FreeOptions(vekTextTagConfigSpecs, reinterpret_cast<char *>(tag), widget->display, 0);
    if (tag->tabArray != nullptr) {
        Kel_Free(tag->tabArray);
    }
    // A tag deleted while under the pointer leaves the current tags.
    for (int i = 0; i < widget->numCurTags; i++) {
        if (widget->curTagArrayPtr[i] == tag) {
            widget->curTagArrayPtr[i] = nullptr;
        }
    }
    Kel_Free(tag);
}

VekTextTag *LookupTag(Kel_Interp *interp, VekText *widget, const char *name)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->tagTable, name);
    if (entry == nullptr) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "tag \"", name, "\" isn't defined in text widget", nullptr);
        }
        return nullptr;
    }
    return static_cast<VekTextTag *>(Kel_GetHashValue(entry));
}

// Gives tag the priority (cut to 0 .. number of tags - 1); the tags in
// between move by one, so the priorities stay a permutation.
void SetTagPriority(VekText *widget, VekTextTag *tag, int priority)
{
    if (priority < 0) {
        priority = 0;
    }
    if (priority >= widget->numTags) {
        priority = widget->numTags - 1;
    }
    if (priority == tag->priority) {
        return;
    }
    int low, high, delta;
    if (priority < tag->priority) {
        low = priority;
        high = tag->priority - 1;
        delta = 1;
    } else {
        low = tag->priority + 1;
        high = priority;
        delta = -1;
    }
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->tagTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        auto *other = static_cast<VekTextTag *>(Kel_GetHashValue(entry));
        if (other->priority >= low && other->priority <= high) {
            other->priority += delta;
        }
    }
    tag->priority = priority;
}

// Sorts tags by priority, lowest first (NULL entries, left by deleted
// tags, go first).
void SortTagArray(int count, VekTextTag **tags)
{
    auto key = [](const VekTextTag *tag) { return tag == nullptr ? -1 : tag->priority; };
    if (count < 20) {
        for (int i = 0; i < count - 1; i++) {
            int lowest = i;
            for (int j = i + 1; j < count; j++) {
                if (key(tags[j]) < key(tags[lowest])) {
                    lowest = j;
                }
            }
            VekTextTag *swap = tags[i];
            tags[i] = tags[lowest];
            tags[lowest] = swap;
        }
        return;
    }
    qsort(tags, static_cast<size_t>(count), sizeof(VekTextTag *), [](const void *a, const void *b) {
        auto *tag1 = *static_cast<VekTextTag *const *>(a);
        auto *tag2 = *static_cast<VekTextTag *const *>(b);
        int p1 = tag1 == nullptr ? -1 : tag1->priority;
        int p2 = tag2 == nullptr ? -1 : tag2->priority;
        return p1 - p2;
    });
}

// A tag affects the display when any of its options is set.
void VekTextTagUpdateAffects(VekTextTag *tag)
{
    tag->affectsDisplay =
        tag->border != nullptr || tag->bdString != nullptr || tag->reliefString != nullptr ||
        tag->bgStipple != None || tag->fgColor != nullptr || tag->fontPtr != nullptr ||
        tag->fgStipple != None || tag->justifyString != nullptr ||
        tag->lMargin1String != nullptr || tag->lMargin2String != nullptr ||
        tag->offsetString != nullptr || tag->overstrikeString != nullptr ||
        tag->rMarginString != nullptr || tag->spacing1String != nullptr ||
        tag->spacing2String != nullptr || tag->spacing3String != nullptr ||
        tag->tabString != nullptr || tag->underlineString != nullptr ||
        tag->wrapMode != nullptr;
}
