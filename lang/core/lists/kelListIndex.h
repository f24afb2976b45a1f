// kelListIndex.h -- where the elements of a list text are, found once.
//
// A list is text, and the list commands walk it from its start.  For the
// text of a variable that a command was given as a word (a held value, see
// KelHoldValue), the walk is made once: the positions of the elements up
// to the end, or up to the first element that is not well formed, are kept
// with the text for as long as it stays unchanged.  The answers are those
// of the walk, messages included: an element past a bad one is never
// reached, and the bad one is read again to report it.
//
// A text that is only added to (lappend, append) keeps its index: the
// elements it describes are still there, so the next read walks only from
// the last of them (which the added text may lengthen) to the new end.
//
// Memory: an index lives with its text and goes when the text is written
// other than at its end, or freed, so the indexes never outlive or outnumber
// the held values; each takes 8 bytes per element (at most four times its
// text, whose elements take two characters at least), a little room to grow
// (a 64th) and a header.
#ifndef KEL_LIST_INDEX_H
#define KEL_LIST_INDEX_H

#include "kelListWalk.h"

#include <cstddef>
#include <cstdint>

struct KelListIndex {
    struct Element {
        uint32_t body;  // offset of the element's own text
        uint32_t size;  // its length; the top bit: taken as it stands (see KelListElement)
    };
    size_t count;       // elements before the end, or before the bad one
    size_t badAt;       // offset where the walk meets a bad element; SIZE_MAX when none
    size_t covered;     // the length of the text the walk went over
    size_t capacity;    // elements the block has room for
    Element elements[1];
};

// The index of argv[index] of the command now being called, when that word
// is a held value (made at the first call), else NULL: then walk the text.
KelListIndex *KelArgListIndex(Kel_Interp *interp, char **argv, int index);

// Element i (below count) of the indexed list text as the walker gives it.
inline void KelIndexedElement(const KelListIndex *list, const char *text, size_t i,
                              const char **bodyOut, int *sizeOut, bool *literalOut)
{
    const KelListIndex::Element &e = list->elements[i];
    *bodyOut = text + e.body;
    *sizeOut = static_cast<int>(e.size & 0x7FFFFFFFu);
    *literalOut = (e.size & 0x80000000u) != 0;
}

// The index list of a text whose first keptLength characters stay as they
// are while more are added after them: list when it describes no more than
// those (it is then brought up to date when next read), else NULL, list
// freed.
KelListIndex *KelKeepListIndex(KelListIndex *list, size_t keptLength);

// Bytes held by the indexes of every interpreter now (for tests of their bound).
size_t KelListIndexBytes();

// Leaves the message of the bad element of an indexed list; KEL_ERROR.
int KelIndexedListError(Kel_Interp *interp, const KelListIndex *list, const char *text);

#endif /* KEL_LIST_INDEX_H */
