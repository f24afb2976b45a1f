/*
 * kelHistory.h -- the history ring, shared by the recorder (kelHistory.cpp)
 * and the history command (kelHistoryCmd.cpp).
 *
 * The ring lives in the interpreter record: historySlotCount slots, the
 * newest event in slot historyCurrent with number historyEventNumber, older
 * events in the slots before it (wrapping); events older than historyOldest
 * were dropped by a keep, even where the ring has grown room for them.
 * Pending revisions belong to the newest event; they are collected only
 * while revisionDisable <= 0, that is while the newest event is being
 * evaluated by Kel_RecordAndEval, and are applied when the next event is
 * recorded.
 */
#ifndef KEL_HISTORY_H
#define KEL_HISTORY_H

#include "kelInt.h"

/* Creates the ring of 20 empty slots when the interpreter has none yet. */
void KelHistoryInit(KelInterp *iPtr);

/* The slot of the event named by spec (a number, or a prefix or pattern of
 * its text); -1 with a message in the result when there is none. */
int KelHistoryFindEvent(KelInterp *iPtr, const char *spec);

/* Replaces the text of a slot with length characters of text.  Replacing the
 * newest event's text drops its pending revisions and ends revising. */
void KelHistorySetText(KelInterp *iPtr, int slot, const char *text, int length);

/* Revises the running event: the command being executed becomes text. */
void KelHistoryReviseCommand(KelInterp *iPtr, const char *text);

/* Revises the running event when the command being executed is bracketed:
 * the brackets and all inside become result as one list element. */
void KelHistoryReviseBracket(KelInterp *iPtr, const char *result);

/* Makes a ring of size slots holding the newest events. */
void KelHistoryKeep(KelInterp *iPtr, int size);

/* The slot holding the event back events before the newest (0 the newest). */
inline int KelHistorySlotBack(const KelInterp *iPtr, int back)
{
    int slot = (iPtr->historyCurrent - back) % iPtr->historySlotCount;
    return slot < 0 ? slot + iPtr->historySlotCount : slot;
}

#endif /* KEL_HISTORY_H */
