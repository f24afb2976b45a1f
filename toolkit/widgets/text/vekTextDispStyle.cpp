// Styles: the drawing attributes the tags on a character give it, shared
// through a table keyed by the whole attribute array, so that characters
// with equal attributes use one style and one pair of GCs.
#include "vekTextDisp.h"

#include <cstring>

static_assert(sizeof(VekTextStyleValues) == VEK_TEXT_STYLE_WORDS * sizeof(void *),
              "style values are keyed as whole words");

namespace {

// Indices of the values that carry a priority of their own.
enum {
    kBorder, kBorderWidth, kRelief, kBgStipple, kFg, kFont, kFgStipple, kJustify, kLMargin1,
    kLMargin2, kOffset, kOverstrike, kRMargin, kSpacing1, kSpacing2, kSpacing3, kTabs,
    kUnderline, kWrap, kNumValues
};

// Takes value into slot when the tag's priority beats the slot's so far.
template <typename T, typename V>
void Take(T &slot, V value, int *prio, int which, int tagPriority)
{
    if (tagPriority > prio[which]) {
        slot = static_cast<T>(value);
        prio[which] = tagPriority;
    }
}

// The values of the character's tags laid over the widget's defaults.
void ComputeValues(VekText *widget, VekTextIndex *index, VekTextStyleValues *v)
{
    memset(v, 0, sizeof *v);
    v->relief = VEK_RELIEF_FLAT;
    v->fgColor = widget->fgColor;
    v->fontPtr = widget->fontPtr;
    v->justify = VEK_JUSTIFY_LEFT;
    v->spacing1 = widget->spacing1;
    v->spacing2 = widget->spacing2;
    v->spacing3 = widget->spacing3;
    v->tabArrayPtr = widget->tabArrayPtr;
    v->wrapMode = widget->wrapMode;

    int numTags = 0;
    VekTextTag **tags = VekBTreeGetTags(index, &numTags);
    int prio[kNumValues];
    for (int &p : prio) {
        p = -1;
    }
    for (int i = 0; i < numTags; i++) {
        const VekTextTag *tag = tags[i];
        const int p = tag->priority;
        if (tag->border != nullptr) {
            Take(v->border, tag->border, prio, kBorder, p);
        }
        if (tag->bdString != nullptr) {
            Take(v->borderWidth, tag->borderWidth, prio, kBorderWidth, p);
        }
        if (tag->reliefString != nullptr) {
            // A relief without any background so far shows in the
            // widget's own background colour.
            if (v->border == nullptr) {
                v->border = widget->border;
            }
            Take(v->relief, tag->relief, prio, kRelief, p);
        }
        if (tag->bgStipple != None) {
            Take(v->bgStipple, tag->bgStipple, prio, kBgStipple, p);
        }
        if (tag->fgColor != nullptr) {
            Take(v->fgColor, tag->fgColor, prio, kFg, p);
        }
        if (tag->fontPtr != nullptr) {
            Take(v->fontPtr, tag->fontPtr, prio, kFont, p);
        }
        if (tag->fgStipple != None) {
            Take(v->fgStipple, tag->fgStipple, prio, kFgStipple, p);
        }
        if (tag->justifyString != nullptr) {
            Take(v->justify, tag->justify, prio, kJustify, p);
        }
        if (tag->lMargin1String != nullptr) {
            Take(v->lMargin1, tag->lMargin1, prio, kLMargin1, p);
        }
        if (tag->lMargin2String != nullptr) {
            Take(v->lMargin2, tag->lMargin2, prio, kLMargin2, p);
        }
        if (tag->offsetString != nullptr) {
            Take(v->offset, tag->offset, prio, kOffset, p);
        }
        if (tag->overstrikeString != nullptr) {
            Take(v->overstrike, tag->overstrike, prio, kOverstrike, p);
        }
        if (tag->rMarginString != nullptr) {
            Take(v->rMargin, tag->rMargin, prio, kRMargin, p);
        }
        if (tag->spacing1String != nullptr) {
            Take(v->spacing1, tag->spacing1, prio, kSpacing1, p);
        }
        if (tag->spacing2String != nullptr) {
            Take(v->spacing2, tag->spacing2, prio, kSpacing2, p);
        }
        if (tag->spacing3String != nullptr) {
            Take(v->spacing3, tag->spacing3, prio, kSpacing3, p);
        }
        if (tag->tabString != nullptr) {
            Take(v->tabArrayPtr, tag->tabArray, prio, kTabs, p);
        }
        if (tag->underlineString != nullptr) {
            Take(v->underline, tag->underline, prio, kUnderline, p);
        }
        if (tag->wrapMode != nullptr) {
            Take(v->wrapMode, tag->wrapMode, prio, kWrap, p);
        }
    }
    Kel_Free(reinterpret_cast<char *>(tags));
}

}  // namespace

// The style of the character at index, with one more reference.
VekTextStyle *AcquireStyle(VekText *widget, VekTextIndex *index)
{
    VekTextStyleValues values;
    ComputeValues(widget, index, &values);

    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&widget->dInfoPtr->styleTable,
                                               reinterpret_cast<char *>(&values), &isNew);
    if (!isNew) {
        auto *style = static_cast<VekTextStyle *>(Kel_GetHashValue(entry));
        style->refCount++;
        return style;
    }

    auto *style = static_cast<VekTextStyle *>(Kel_Alloc(sizeof(VekTextStyle)));
    style->refCount = 1;
    XGCValues gcValues;
    if (values.border != nullptr) {
        gcValues.foreground = Vek_3DBorderColor(values.border)->pixel;
        unsigned long mask = GCForeground;
        if (values.bgStipple != None) {
            gcValues.stipple = values.bgStipple;
            gcValues.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        style->bgGC = Vek_GetGC(widget->window, mask, &gcValues);
    } else {
        style->bgGC = nullptr;
    }
    gcValues.foreground = values.fgColor->pixel;
    gcValues.font = values.fontPtr->fid;
    unsigned long mask = GCForeground | GCFont;
    if (values.fgStipple != None) {
        gcValues.stipple = values.fgStipple;
        gcValues.fill_style = FillStippled;
        mask |= GCStipple | GCFillStyle;
    }
    style->fgGC = Vek_GetGC(widget->window, mask, &gcValues);
    // The key is stored in the entry, behind its header.
    style->values = reinterpret_cast<VekTextStyleValues *>(entry->key.words);
    style->entry = entry;
    Kel_SetHashValue(entry, style);
    return style;
}

// Drops one reference; the last frees the GCs and the table entry.
void ReleaseStyle(VekText *widget, VekTextStyle *style)
{
    if (--style->refCount > 0) {
        return;
    }
    if (style->bgGC != nullptr) {
        Vek_FreeGC(widget->display, style->bgGC);
    }
    Vek_FreeGC(widget->display, style->fgGC);
    Kel_DeleteHashEntry(style->entry);
    Kel_Free(reinterpret_cast<char *>(style));
}
