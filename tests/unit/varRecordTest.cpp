// Variable records leave their tables once they are unset and nothing
// refers to them, whatever unsets them: here traces that unset what they
// trace, under new names each time, so that a record left behind would
// make the tables grow.
#include "testSupport.h"

#include <string>

namespace {

// The records of table, with the elements of its arrays.
int TableRecords(Kel_HashTable *table)
{
    int count = 0;
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(table, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        auto *var = static_cast<KelVar *>(Kel_GetHashValue(e));
        count++;
        if (var->flags & KELVAR_ARRAY) {
            count += var->value.table->entryCount;
        }
    }
    return count;
}

// The records of the current frame's locals (in slots, or in its table
// once it has one), with the elements of its arrays; the globals' at
// global level.
int FrameRecords(KelInterp *iPtr)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame == nullptr) {
        return TableRecords(&iPtr->globals);
    }
    if (frame->slotMap == nullptr || frame->tableMade) {
        return TableRecords(&frame->localVariables);
    }
    int count = 0;
    for (int i = 0; i < frame->slotMap->count; i++) {
        KelVar *var = frame->slots[i];
        if (var != nullptr) {
            count += 1 + ((var->flags & KELVAR_ARRAY) ? var->value.table->entryCount : 0);
        }
    }
    return count;
}

// records: the count of FrameRecords.
int RecordsCmd(ClientData, Kel_Interp *interp, int, char **)
{
    KelSetIntResult(interp, FrameRecords(reinterpret_cast<KelInterp *>(interp)));
    return KEL_OK;
}

class VarRecordTest : public InterpTest {
protected:
    void SetUp() override
    {
        InterpTest::SetUp();
        Kel_CreateCommand(interp, "records", RecordsCmd, nullptr, nullptr);
    }

    // How many records the frame gains over 20 runs of body (with i the
    // run's number), after a first run; run at global level and as the
    // body of a procedure.
    int Growth(const std::string &body, bool inProcedure)
    {
        std::string loop = "set before 0; set i 0; " + body + "; set before [records]; "
                           "for {set i 1} {$i <= 20} {incr i} {" + body + "}; "
                           "expr {[records] - $before}";
        std::string script = inProcedure ? "proc p {} {" + loop + "}; p" : loop;
        EXPECT_EQ(Eval(script), KEL_OK) << Result();
        return std::stoi(Result());
    }
};

// Each body unsets from a trace what it sets, under a new name each run.
const char *const kUnsettingBodies[] = {
    // A write trace that unsets its scalar.
    "trace variable g$i w {unset g$i;#}; set g$i 1",
    // ... its element.
    "set a(q) 1; trace variable a(n$i) w {unset a(n$i);#}; set a(n$i) 1",
    // An array's write trace that unsets the array while an element is set.
    "set a$i\\(x) 1; trace variable a$i w {unset a$i;#}; set a$i\\(y) 5",
    // ... while array set sets several.
    "set a$i\\(x) 1; trace variable a$i w {unset a$i;#}; array set a$i {y 1 z 2}; unset a$i",
    // An array's write trace that unsets the element being set.
    "set a(q) 1; trace variable a w {unset a(n$i);#}; set a(n$i) 1; "
    "trace vdelete a w {unset a(n$i);#}",
    // The same through incr, append, lappend, foreach and scan.
    "set g$i 1; trace variable g$i w {unset g$i;#}; incr g$i",
    "trace variable g$i w {unset g$i;#}; append g$i x",
    "set a(q) 1; trace variable a(n$i) w {unset a(n$i);#}; lappend a(n$i) x",
    "trace variable g$i w {unset g$i;#}; foreach g$i {1} {}",
    "trace variable g$i w {unset g$i;#}; scan 12 %d g$i",
    // An append whose read trace unsets the element's array.
    "set b$i\\(x) 1; trace variable b$i r {unset b$i;#}; append b$i\\(x) more; unset b$i",
    // A read trace that unsets the array of the element read.
    "set b$i\\(x) 1; trace variable b$i r {unset b$i;#}; catch {set b$i\\(x)}",
    // An element's unset trace that unsets its array.
    "set b$i\\(x) 1; trace variable b$i\\(x) u {unset b$i;#}; unset b$i\\(x)",
};

TEST_F(VarRecordTest, TracesThatUnsetWhatTheyTraceLeaveNoRecordsAtGlobalLevel)
{
    for (const char *body : kUnsettingBodies) {
        EXPECT_EQ(Growth(body, false), 0) << body;
    }
}

TEST_F(VarRecordTest, TracesThatUnsetWhatTheyTraceLeaveNoRecordsInProcedures)
{
    for (const char *body : kUnsettingBodies) {
        EXPECT_EQ(Growth(body, true), 0) << body;
    }
}

int unsetsSeen = 0;

// An unset trace that, while its interpreter is deleted, sets a global of
// a new name with the same trace, ten times over.
char *SetAnother(ClientData, Kel_Interp *interp, const char *, const char *, int flags)
{
    unsetsSeen++;
    if ((flags & KEL_INTERP_DESTROYED) && unsetsSeen <= 10) {
        std::string name = "made" + std::to_string(unsetsSeen);
        Kel_SetVar(interp, name.c_str(), "v", KEL_GLOBAL_ONLY);
        Kel_TraceVar(interp, name.c_str(), KEL_TRACE_UNSETS | KEL_GLOBAL_ONLY, SetAnother,
                     nullptr);
    }
    return nullptr;
}

TEST(VarDeletionTest, GlobalsMadeWhileTheInterpreterIsDeletedGoToo)
{
    unsetsSeen = 0;
    Kel_Interp *interp = Kel_CreateInterp();
    Kel_SetVar(interp, "first", "v", KEL_GLOBAL_ONLY);
    Kel_TraceVar(interp, "first", KEL_TRACE_UNSETS | KEL_GLOBAL_ONLY, SetAnother, nullptr);
    Kel_DeleteInterp(interp);
    // The first global's trace and those of the ten it led to.
    EXPECT_EQ(unsetsSeen, 11);
}

}  // namespace
