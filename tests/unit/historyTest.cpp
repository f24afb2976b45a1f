// Kel_RecordAndEval and its flags, and the revisions of the running event.
#include "testSupport.h"

#include <cstring>
#include <string>

namespace {

// Records commands with Kel_RecordAndEval and then looks straight into the interpreter's history
// ring, event counter and list of pending revisions. A history request inside a recorded command
// queues a revision of that command's text. The revision is applied when the next event is
// recorded, so tests record a further command and then read the earlier one with Event(1).
class HistoryTest : public InterpTest {
protected:
    int Record(const char *command, int flags = 0) { return Kel_RecordAndEval(interp, command, flags); }
    std::string Event(int back)
    {
        // Adding the slot count keeps the index from going negative: with 20 slots, current slot 1
        // and back 2, it gives 19. The ring must exist already, since a count of zero would divide
        // by zero.
        int slot = (Int()->historyCurrent - back + Int()->historySlotCount) % Int()->historySlotCount;
        return Int()->historySlots[slot].command;
    }
};

int ReturnBreak(ClientData, Kel_Interp *, int, char **)
{
    return KEL_BREAK;
}

// recordGlobal script: records and evaluates script at global level.
int RecordGlobal(ClientData, Kel_Interp *interp, int, char **argv)
{
    return Kel_RecordAndEval(interp, argv[1], KEL_HISTORY_GLOBAL);
}

TEST_F(HistoryTest, RingIsMadeOnFirstRecord)
{
    EXPECT_EQ(Int()->historySlotCount, 0);
    EXPECT_EQ(Record("set a 1\n\n"), KEL_OK);
    EXPECT_EQ(Result(), "1");
    ASSERT_EQ(Int()->historySlotCount, 20);
    // The first event goes into slot 1, not slot 0.
    EXPECT_EQ(Int()->historyCurrent, 1);
    EXPECT_EQ(Int()->historyEventNumber, 1);
    // The newlines at the end of the command are not stored.
    EXPECT_EQ(Event(0), "set a 1");
    EXPECT_EQ(Int()->revisionDisable, 1);
}

TEST_F(HistoryTest, RecordOnlyDoesNotEvaluate)
{
    // Leaves a result behind, so the empty result below shows that recording cleared it.
    Eval("set keep old");
    EXPECT_EQ(Record("set a 1", KEL_HISTORY_RECORD_ONLY), KEL_OK);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(Global("a"), "<unset>");
    EXPECT_EQ(Event(0), "set a 1");
}

TEST_F(HistoryTest, BlankCommandIsNotRecorded)
{
    Eval("set x something");
    EXPECT_EQ(Record(" \t\n"), KEL_OK);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(Int()->historyEventNumber, 0);
}

TEST_F(HistoryTest, GlobalFlagEvaluatesAtGlobalLevel)
{
    Kel_CreateCommand(interp, "recordGlobal", RecordGlobal, nullptr, nullptr);
    // The procedure's own x must keep "local" although the recorded script sets a variable of the
    // same name, because that script runs at global level.
    ASSERT_EQ(Eval("proc p {} {set x local; recordGlobal {set x global}; set x}; p"), KEL_OK);
    EXPECT_EQ(Result(), "local");
    EXPECT_EQ(Global("x"), "global");
}

TEST_F(HistoryTest, OtherFlagsReachTheEvaluation)
{
    Kel_CreateCommand(interp, "brk", ReturnBreak, nullptr, nullptr);
    // Without the flag, a break that reaches the top level is turned into an error.
    EXPECT_EQ(Record("brk"), KEL_ERROR);
    EXPECT_EQ(Result(), "invoked \"break\" outside of a loop");
    EXPECT_EQ(Record("brk", KEL_EVAL_ALLOW_EXCEPTIONS), KEL_BREAK);
    // A flag set beforehand by the caller is kept.
    Kel_AllowExceptions(interp);
    EXPECT_EQ(Record("brk"), KEL_BREAK);
}

TEST_F(HistoryTest, TheRecordedTextIsOnlyRead)
{
    // Evaluation and revisions work on a read-only command text.
    static const char kFirst[] = "set a 1";
    static const char kSecond[] = "set r [history event 1]";
    ASSERT_EQ(Record(kFirst), KEL_OK);
    ASSERT_EQ(Record(kSecond), KEL_OK);
    EXPECT_EQ(Result(), "set a 1");
    ASSERT_EQ(Record("set b 2"), KEL_OK);
    // The request in brackets was replaced by its outcome as a braced list element, so repeating
    // the event would not depend on event numbers.
    EXPECT_EQ(Event(1), "set r {set a 1}");
}

TEST_F(HistoryTest, RevisionsOutsideTheTextAreSkippedWhenApplied)
{
    ASSERT_EQ(Record("set a 1234"), KEL_OK);
    // Pending revisions as a running request would leave them: one inside
    // the text, one overlapping it, one past its end.
    auto revision = [](int first, int last, const char *text, KelHistoryRevision *next) {
        // The nodes and their texts come from Kel_Alloc because the history code takes them over
        // and frees them.
        auto *r = static_cast<KelHistoryRevision *>(Kel_Alloc(sizeof(KelHistoryRevision)));
        r->firstIndex = first;
        r->lastIndex = last;
        r->newSize = static_cast<int>(strlen(text));
        r->newText = static_cast<char *>(Kel_Alloc(strlen(text) + 1));
        strcpy(r->newText, text);
        r->next = next;
        return r;
    };
    // "set a 1234" has indexes 0 to 9. Replacing 4..4 turns a into b; 3..5 overlaps that range and
    // 8..40 runs past the end, so both are dropped.
    Int()->historyRevisions =
        revision(4, 4, "b", revision(3, 5, "zz", revision(8, 40, "far", nullptr)));
    ASSERT_EQ(Record("set c 3"), KEL_OK);
    EXPECT_EQ(Event(1), "set b 1234");
    EXPECT_EQ(Int()->historyRevisions, nullptr);
}

TEST_F(HistoryTest, RevisionsNeedARecordedEvaluation)
{
    ASSERT_EQ(Record("set a 1"), KEL_OK);
    // Eval does not record, so there is no running event to revise and the stored text stays as it
    // was.
    ASSERT_EQ(Eval("set r [history event 1]; history redo 1"), KEL_OK);
    EXPECT_EQ(Int()->historyRevisions, nullptr);
    EXPECT_EQ(Event(0), "set a 1");
}

TEST_F(HistoryTest, NestedRecordingAppliesTheRunningEventsRevisions)
{
    ASSERT_EQ(Record("set a 1"), KEL_OK);
    ASSERT_EQ(Record("set r [history event 1]; history add {set b 2} exec"), KEL_OK);
    // The nested add makes event 3 while event 2 is still running, so the revision of event 2 has
    // to be applied at that moment, before the ring moves on.
    EXPECT_EQ(Int()->historyEventNumber, 3);
    EXPECT_EQ(Event(1), "set r {set a 1}; history add {set b 2} exec");
    EXPECT_EQ(Event(0), "set b 2");
    EXPECT_EQ(Int()->revisionDisable, 1);
}

TEST_F(HistoryTest, DeletingTheInterpreterFreesPendingRevisions)
{
    // The leak checker of the sanitizer build sees the revision freed.
    ASSERT_EQ(Record("set a 1"), KEL_OK);
    ASSERT_EQ(Record("set r [history event 1]"), KEL_OK);
    // Nothing is recorded after the request, so its revision is still pending when the test ends.
    EXPECT_NE(Int()->historyRevisions, nullptr);
}

}  // namespace
