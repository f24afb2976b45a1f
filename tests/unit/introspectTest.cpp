// info, rename and trace as seen from C: command counts, renamed records,
// trace records and their lifetime.
#include "testSupport.h"

#include <string>

namespace {

// Most of these tests drive the interpreter with short scripts and then compare two views of the
// same event: the result string a script sees and the records C code can reach through Int(),
// command tokens and the command hash table. Command records are followed by token, so a rename
// shows as a changed name on an unchanged token. Two file-level counters, deletes and calls, are
// raised by the callbacks; a test that relies on one sets it to zero first.
class IntrospectTest : public InterpTest {};

int deletes = 0;

void CountDelete(ClientData)
{
    deletes++;
}

int Noop(ClientData, Kel_Interp *, int, char **)
{
    return KEL_OK;
}

int calls = 0;

int CountCall(ClientData, Kel_Interp *, int, char **)
{
    calls++;
    return KEL_OK;
}

TEST_F(IntrospectTest, CmdcountCountsEveryCommandProcedureCalled)
{
    // Four calls: `set a 1`, `set b`, the bracketed `set a`, and `info cmdcount`, which counts
    // itself before it reports.
    ASSERT_EQ(Eval("set a 1; set b [set a]; info cmdcount"), KEL_OK);
    EXPECT_EQ(Result(), "4");
    EXPECT_EQ(Int()->commandCount, 4);
}

TEST_F(IntrospectTest, ScriptReportsTheFileBeingSourced)
{
    char name[] = "C:/scripts/start.kel";
    Int()->sourcedFile = name;
    ASSERT_EQ(Eval("info script"), KEL_OK);
    EXPECT_EQ(Result(), name);
    // The field points into this test's stack, so it is cleared before name goes out of scope.
    Int()->sourcedFile = nullptr;
}

TEST_F(IntrospectTest, HostnameIsTheHostsName)
{
    ASSERT_EQ(Eval("info hostname"), KEL_OK);
    const char *name = Kel_GetHostName();
    EXPECT_EQ(Result(), name != nullptr ? name : "");
}

TEST_F(IntrospectTest, RenameMovesTheRecord)
{
    deletes = 0;
    Kel_Command token = Kel_CreateCommand(interp, "old", Noop, nullptr, CountDelete);
    ASSERT_EQ(Eval("rename old new"), KEL_OK);
    EXPECT_STREQ(Kel_GetCommandName(interp, token), "new");
    Kel_CommandInfo info;
    EXPECT_EQ(Kel_GetCommandInfo(interp, "old", &info), 0);
    ASSERT_EQ(Kel_GetCommandInfo(interp, "new", &info), 1);
    EXPECT_EQ(info.deleteProc, CountDelete);
    // Moving the record must not run its delete procedure; only the rename to an empty name below
    // does, once.
    EXPECT_EQ(deletes, 0);
    ASSERT_EQ(Eval("rename new {}"), KEL_OK);
    EXPECT_EQ(deletes, 1);
}

TEST_F(IntrospectTest, RenameToBgerrorMakesThePair)
{
    Kel_Command token = Kel_CreateCommand(interp, "handler", Noop, nullptr, nullptr);
    ASSERT_EQ(Eval("rename handler vekerror"), KEL_OK);
    EXPECT_STREQ(Kel_GetCommandName(interp, token), "bgerror");
    // One record answers to both names: the token reports bgerror while the table entry for
    // vekerror holds the same token.
    Kel_HashEntry *alias = Kel_FindHashEntry(&Int()->commands, "vekerror");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(Kel_GetHashValue(alias), token);
}

TEST_F(IntrospectTest, TraceErrorLeavesTheNewValue)
{
    // The closing ;# turns the words a trace appends to its script into a comment, so `set nosuch`
    // stays a plain read.
    ASSERT_EQ(Eval("set x 1; trace variable x w {set nosuch;#}"), KEL_OK);
    EXPECT_EQ(Eval("set x 2"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't set \"x\": can't read \"nosuch\": no such variable");
    // The value is stored before the write trace runs, and the trace's error does not roll it
    // back.
    EXPECT_EQ(Global("x"), "2");
}

TEST_F(IntrospectTest, TraceScriptKeepsTheCallersResult)
{
    ASSERT_EQ(Eval("set x 1; trace variable x r {set other 2;#}"), KEL_OK);
    ASSERT_EQ(Eval("set x"), KEL_OK);
    // The trace script itself ends with the result 2; the read must still give 1.
    EXPECT_EQ(Result(), "1");
}

TEST_F(IntrospectTest, TraceScriptsDoNotRunWhenTheInterpreterGoes)
{
    // The unset traces of globals see KEL_INTERP_DESTROYED: their records are
    // freed without evaluating in a dying interpreter.
    calls = 0;
    Kel_CreateCommand(interp, "count", CountCall, nullptr, nullptr);
    // Unsetting y runs count once, which proves the trace works; x keeps its trace until the
    // interpreter is deleted.
    ASSERT_EQ(Eval("set x 1; trace variable x u count; set y 1; trace variable y u count; unset y"),
              KEL_OK);
    EXPECT_EQ(calls, 1);
    Kel_DeleteInterp(interp);
    // Gives the fixture a live interpreter again in place of the deleted one.
    interp = Kel_CreateInterp();
    EXPECT_EQ(calls, 1);
}

TEST_F(IntrospectTest, UntracedRecordsAreFreed)
{
    // Run under the leak checker: each record goes with vdelete, with its
    // variable, or with the interpreter.
    ASSERT_EQ(Eval("trace variable a w c; trace vdelete a w c"), KEL_OK);
    ASSERT_EQ(Eval("set b 1; trace variable b w c; unset b"), KEL_OK);
    ASSERT_EQ(Eval("set e(k) 1; trace variable e(k) w c; trace variable e r c; unset e"), KEL_OK);
    ASSERT_EQ(Eval("proc p {} {set l 1; trace variable l w c}; p"), KEL_OK);
    // Both records are still on g at the end of the test, so they go with the interpreter, after a
    // write that failed in a trace.
    ASSERT_EQ(Eval("trace variable g w {set nosuch;#}; trace variable g w c"), KEL_OK);
    EXPECT_EQ(Eval("set g 1"), KEL_ERROR);
}

}  // namespace
