// The text record the text storage benchmarks work on: a tree, its tag,
// mark and window tables and the marks "current" and "insert" at 1.0, as
// the text widget makes them, with an interpreter; freed as the widget's
// destruction frees them.
#ifndef VEKTEXTBENCHRECORD_H
#define VEKTEXTBENCHRECORD_H

#include "vekText.h"

#include <cstring>

class TextRecord {
public:
    TextRecord()
    {
        interp_ = Kel_CreateInterp();
        widget_ = static_cast<VekText *>(Kel_Alloc(sizeof(VekText)));
        memset(widget_, 0, sizeof(VekText));
        widget_->interp = interp_;
        Kel_InitHashTable(&widget_->tagTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&widget_->markTable, KEL_STRING_KEYS);
        Kel_InitHashTable(&widget_->windowTable, KEL_STRING_KEYS);
        widget_->tree = VekBTreeCreate(widget_);
        VekTextIndex index = At(0, 0);
        widget_->currentMarkPtr = VekTextSetMark(widget_, "current", &index);
        widget_->insertMarkPtr = VekTextSetMark(widget_, "insert", &index);
    }

    // Frees the tree, then every mark and every tag.
    ~TextRecord()
    {
        VekBTreeDestroy(widget_->tree);
        Kel_HashSearch search;
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget_->markTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            Kel_Free(Kel_GetHashValue(entry));
        }
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget_->tagTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            Kel_Free(Kel_GetHashValue(entry));
        }
        Kel_DeleteHashTable(&widget_->markTable);
        Kel_DeleteHashTable(&widget_->tagTable);
        Kel_DeleteHashTable(&widget_->windowTable);
        Kel_Free(widget_);
        Kel_DeleteInterp(interp_);
    }
    TextRecord(const TextRecord &) = delete;
    TextRecord &operator=(const TextRecord &) = delete;

    // The index of line (from 0) and offset, normalised.
    VekTextIndex At(int line, int offset)
    {
        VekTextIndex index;
        VekTextMakeIndex(widget_->tree, line, offset, &index);
        return index;
    }

    // The tag of that name, made as the widget makes tags when missing.
    VekTextTag *Tag(const char *name)
    {
        int isNew;
        Kel_HashEntry *entry = Kel_CreateHashEntry(&widget_->tagTable, name, &isNew);
        if (isNew) {
            auto *tag = static_cast<VekTextTag *>(Kel_Alloc(sizeof(VekTextTag)));
            memset(tag, 0, sizeof(VekTextTag));
            tag->name = Kel_GetHashKey(&widget_->tagTable, entry);
            tag->priority = widget_->numTags++;
            Kel_SetHashValue(entry, tag);
        }
        return static_cast<VekTextTag *>(Kel_GetHashValue(entry));
    }

    VekText *Widget() { return widget_; }
    Kel_Interp *Interp() { return interp_; }

private:
    Kel_Interp *interp_;
    VekText *widget_;
};

#endif
