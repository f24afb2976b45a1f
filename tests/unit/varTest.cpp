// Variables and variable traces through the C interface.
#include "testSupport.h"

#include <string>
#include <vector>

namespace {

class VarTest : public InterpTest {};

struct Call {
    std::string name1;
    std::string name2;
    int flags;
};
// Shared by the trace procedures and the tests at file scope, so entries outlast a test; a test
// that checks it clears it first.
std::vector<Call> calls;

// The return value is the trace's verdict: a null clientData lets the access go on, while a string
// makes it fail with that string as the message.
char *Record(ClientData clientData, Kel_Interp *, const char *name1, const char *name2, int flags)
{
    calls.push_back({name1, name2 != nullptr ? name2 : "<null>", flags});
    return static_cast<char *>(clientData);
}

TEST_F(VarTest, ElementTraceInstalledWithOneNameGetsBothParts)
{
    calls.clear();
    ASSERT_EQ(Kel_TraceVar(interp, "a(b)", KEL_TRACE_WRITES, Record, nullptr), KEL_OK);
    Kel_SetVar(interp, "a(b)", "1", 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name1, "a");
    EXPECT_EQ(calls[0].name2, "b");
    EXPECT_EQ(calls[0].flags, KEL_TRACE_WRITES);
}

TEST_F(VarTest, ReadingAMissingElementLeavesNothingBehind)
{
    Kel_SetVar(interp, "a(x)", "1", 0);
    // The failed lookup must not leave an undefined y in the table, or the array size below could
    // show more than the one element x.
    EXPECT_EQ(Kel_GetVar(interp, "a(y)", KEL_LEAVE_ERR_MSG), nullptr);
    EXPECT_EQ(Result(), "can't read \"a(y)\": no such element in array");
    EXPECT_EQ(Eval("array size a"), KEL_OK);
    EXPECT_EQ(Result(), "1");
}

TEST_F(VarTest, NullValueStoresTheEmptyStringAndValuesGrowFrom24Bytes)
{
    EXPECT_STREQ(Kel_SetVar(interp, "v", nullptr, 0), "");
    KelVar *var = KelLookupVar(Int(), "v");
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->valueSize, 24);
    // 23 characters and the terminating null fill the 24 bytes exactly, so the block stays as it
    // is.
    Kel_SetVar(interp, "v", std::string(23, 'x').c_str(), KEL_APPEND_VALUE);
    EXPECT_EQ(var->valueSize, 24);
    // The 24th character needs 25 bytes with the terminator, so the block doubles to 48. The
    // record itself stays in place, which keeps var usable across the appends.
    Kel_SetVar(interp, "v", "y", KEL_APPEND_VALUE);
    EXPECT_EQ(var->valueSize, 48);
    EXPECT_EQ(Global("v"), std::string(23, 'x') + "y");
}

// Passing name2 on as received, null for a scalar, lets the same procedure unset a scalar or an
// element.
char *UnsetSelf(ClientData, Kel_Interp *interp, const char *name1, const char *name2, int)
{
    Kel_UnsetVar2(interp, name1, name2, 0);
    return nullptr;
}

TEST_F(VarTest, WriteTraceThatUnsetsItsVariable)
{
    Kel_TraceVar(interp, "w", KEL_TRACE_WRITES, UnsetSelf, nullptr);
    // The variable is gone by the time the trace returns, yet the write did not fail: the caller
    // gets an empty string, as null would mean an error.
    const char *value = Kel_SetVar(interp, "w", "x", 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(Kel_GetVar(interp, "w", 0), nullptr);
}

// Looks the variable up before setting it, since afterwards the lookup would find the new value.
// The outcome of the lookup is stored in the entry's name2.
char *SetAgain(ClientData, Kel_Interp *interp, const char *name1, const char *name2, int flags)
{
    calls.push_back({name1, Kel_GetVar2(interp, name1, name2, 0) == nullptr ? "gone" : "there",
                     flags});
    Kel_SetVar2(interp, name1, name2, "reborn", 0);
    return nullptr;
}

TEST_F(VarTest, UnsetTraceSeesNoVariableAndMayCreateItAgain)
{
    calls.clear();
    Kel_SetVar(interp, "u", "1", 0);
    Kel_TraceVar(interp, "u", KEL_TRACE_UNSETS, SetAgain, nullptr);
    EXPECT_EQ(Kel_UnsetVar(interp, "u", 0), KEL_OK);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name2, "gone");
    EXPECT_EQ(calls[0].flags, KEL_TRACE_UNSETS | KEL_TRACE_DESTROYED);
    EXPECT_EQ(Global("u"), "reborn");
}

int readCount = 0;
// Supplies the value from inside the read. The nested read must not call the trace again; the
// count of 1 in the test below depends on that.
char *ReadSets(ClientData, Kel_Interp *interp, const char *name1, const char *name2, int)
{
    readCount++;
    Kel_SetVar2(interp, name1, name2, "supplied", 0);
    Kel_GetVar2(interp, name1, name2, 0);  // no recursion
    return nullptr;
}

TEST_F(VarTest, ReadTraceMaySupplyTheValue)
{
    readCount = 0;
    Kel_TraceVar(interp, "r", KEL_TRACE_READS, ReadSets, nullptr);
    EXPECT_STREQ(Kel_GetVar(interp, "r", 0), "supplied");
    EXPECT_EQ(readCount, 1);
    // The trace sits on the whole array, before it has elements. Setting k is a write and does not
    // fire it; reading the missing element calls it with "arr" and "new", and it creates that
    // element in time for the read to return it.
    Kel_TraceVar(interp, "arr", KEL_TRACE_READS, ReadSets, nullptr);
    EXPECT_EQ(Eval("set arr(k) 1; set arr(new)"), KEL_OK);  // the array's trace supplies an element
    EXPECT_EQ(Result(), "supplied");
}

// Joins the element name and the value seen during the trace as "name=value". A call for the whole
// array has a null name2 and so begins with "=".
char *ReadElement(ClientData, Kel_Interp *interp, const char *name1, const char *name2, int flags)
{
    const char *value = Kel_GetVar2(interp, name1, name2, 0);
    calls.push_back({name1, std::string(name2 != nullptr ? name2 : "") + "=" +
                                (value != nullptr ? value : "<none>"),
                     flags});
    return nullptr;
}

// Both traces find the values already gone: "old" is seen by neither, not even by the array's
// trace, which runs first.
TEST_F(VarTest, UnsettingAnArrayRunsArrayThenElementTraces)
{
    calls.clear();
    Kel_SetVar(interp, "a(x)", "old", 0);
    Kel_TraceVar(interp, "a", KEL_TRACE_UNSETS, ReadElement, nullptr);
    Kel_TraceVar(interp, "a(x)", KEL_TRACE_UNSETS, ReadElement, nullptr);
    EXPECT_EQ(Kel_UnsetVar(interp, "a", 0), KEL_OK);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name2, "=<none>");
    EXPECT_EQ(calls[0].flags, KEL_TRACE_UNSETS | KEL_TRACE_DESTROYED);
    EXPECT_EQ(calls[1].name2, "x=<none>");
}

TEST_F(VarTest, TraceErrorsBecomeTheCommandsError)
{
    Kel_TraceVar(interp, "t", KEL_TRACE_WRITES, Record, (ClientData) "refused");
    EXPECT_EQ(Eval("set t 1"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't set \"t\": refused");
    Kel_TraceVar(interp, "q", KEL_TRACE_READS, Record, (ClientData) "no reading");
    EXPECT_EQ(Eval("set q 1; set q"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't read \"q\": no reading");
    // append reads the old value before it writes, so the read trace refuses it and the message
    // says "can't read", not "can't set".
    EXPECT_EQ(Eval("append q x"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't read \"q\": no reading");
}

TEST_F(VarTest, TraceInfoAndUntrace)
{
    Kel_TraceVar(interp, "i", KEL_TRACE_WRITES, Record, (ClientData) nullptr);
    Kel_TraceVar(interp, "i", KEL_TRACE_READS, Record, (ClientData) "second");
    // A null previous clientData asks for the newest trace, the one added last. Passing that
    // trace's clientData in the next call continues to the older one, whose clientData is null.
    EXPECT_EQ(Kel_VarTraceInfo(interp, "i", 0, Record, nullptr), (ClientData) "second");
    EXPECT_EQ(Kel_VarTraceInfo(interp, "i", 0, Record, (ClientData) "second"), nullptr);
    Kel_UntraceVar(interp, "i", KEL_TRACE_WRITES, Record, (ClientData) "second");  // flags differ
    EXPECT_EQ(Kel_VarTraceInfo(interp, "i", 0, Record, nullptr), (ClientData) "second");
    Kel_UntraceVar(interp, "i", KEL_TRACE_READS, Record, (ClientData) "second");
    Kel_UntraceVar(interp, "i", KEL_TRACE_WRITES, Record, nullptr);
    // i was never given a value, so its traces alone kept the record in the table; it goes with
    // the last of them.
    EXPECT_EQ(Kel_FindHashEntry(&Int()->globals, "i"), nullptr);  // undefined, untraced: gone
}

// The interpreter DeletesNext works on; the test sets it before the write that fires the trace.
Kel_Interp *traceInterp;
char *DeletesNext(ClientData, Kel_Interp *, const char *, const char *, int)
{
    calls.push_back({"deleter", "", 0});
    Kel_UntraceVar(traceInterp, "d", KEL_TRACE_WRITES, Record, nullptr);
    return nullptr;
}

TEST_F(VarTest, DeletingTheNextTraceDuringAWalk)
{
    calls.clear();
    traceInterp = interp;
    Kel_TraceVar(interp, "d", KEL_TRACE_WRITES, Record, nullptr);
    Kel_TraceVar(interp, "d", KEL_TRACE_WRITES, DeletesNext, nullptr);  // runs first
    Kel_SetVar(interp, "d", "1", 0);
    // Record was next in the walk when it was removed, so the walk must not go on to it: the only
    // entry is the deleter's.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name1, "deleter");
}

TEST_F(VarTest, SetResultSurvivesUnsetAndGrowth)
{
    EXPECT_EQ(Eval("set s abc; set s"), KEL_OK);
    // set leaves the result pointing at the variable's own text, so this address is that of the
    // block the unset below has to deal with.
    char *text = interp->result;
    EXPECT_EQ(Kel_UnsetVar(interp, "s", 0), KEL_OK);
    EXPECT_EQ(interp->result, text);
    EXPECT_EQ(interp->freeProc, KEL_DYNAMIC);  // handed over, not freed
    EXPECT_EQ(Result(), "abc");

    EXPECT_EQ(Eval("set g xyz; set g"), KEL_OK);
    // The result still points at g's text here, so the append has to leave the old "xyz" intact
    // for it.
    Kel_SetVar(interp, "g", std::string(100, 'z').c_str(), KEL_APPEND_VALUE);
    EXPECT_EQ(Result(), "xyz");
    // The value appended is the variable's own block, which must stay readable until copied
    // although the block grows: 103 characters become 206.
    Kel_SetVar(interp, "g", Kel_GetVar(interp, "g", 0), KEL_APPEND_VALUE);  // own text, grows
    EXPECT_EQ(Global("g"), "xyz" + std::string(100, 'z') + "xyz" + std::string(100, 'z'));
    Kel_SetVar(interp, "l", "a b", 0);
    // As a list element, "a b" is braced because of its space, and a separating space goes before
    // it.
    Kel_SetVar(interp, "l", Kel_GetVar(interp, "l", 0), KEL_APPEND_VALUE | KEL_LIST_ELEMENT);
    EXPECT_EQ(Global("l"), "a b {a b}");
}

// Appending a piece of a variable's own text while its block grows: held
// by the variable alone (it grows where it is or moves), shared with
// another variable, and pointed at by the result.
TEST_F(VarTest, AppendingAPieceOfItsOwnTextWhileItsBlockGrows)
{
    const std::string text = std::string(300, 'a') + std::string(300, 'b');
    const char *const setups[] = {"", "set w $v", "set v"};
    for (const char *setup : setups) {
        // Each round starts with a fresh v; the w made in the second round must outlive the unset
        // in the third.
        Kel_UnsetVar(interp, "v", 0);
        Kel_SetVar(interp, "v", text.c_str(), 0);
        ASSERT_EQ(Eval(setup), KEL_OK) << setup;
        KelVar *var = KelLookupVar(Int(), "v");
        ASSERT_NE(var, nullptr);
        // The piece starts inside the text: 600 - 250 = 350 characters, 50 of a and 300 of b,
        // which makes 600 + 350 = 950 in all.
        const char *grown = KelAppendPlainValue(Int(), var, var->value.string + 250, false);
        ASSERT_NE(grown, nullptr) << setup;
        EXPECT_EQ(Global("v"), text + text.substr(250)) << setup;
        EXPECT_EQ(var->valueLength, 950) << setup;
    }
    // w and the result shared v's text when it was appended to, and both must still have the
    // original 600 characters.
    EXPECT_EQ(Global("w"), text);
    EXPECT_EQ(Result(), text);
}

// The result comes from a local whose frame ends with the call, so the text has to outlast the
// variable.
TEST_F(VarTest, ProcedureReturnsTheTextOfItsLastLocal)
{
    EXPECT_EQ(Eval("proc p {} {set local value}; p"), KEL_OK);
    EXPECT_EQ(Result(), "value");
}

TEST_F(VarTest, GlobalOnlyAndFrames)
{
    // p can name kelRead before the command exists, because the body is run only by the later
    // call.
    EXPECT_EQ(Eval("set x global; proc p {} {set x local; kelRead}"), KEL_OK);
    Kel_CreateCommand(
        interp, "kelRead",
        [](ClientData, Kel_Interp *interp, int, char **) {
            // Without flags the lookup starts in p's frame and finds the local x; KEL_GLOBAL_ONLY
            // skips that frame.
            std::string both = Kel_GetVar(interp, "x", 0);
            both += "/";
            both += Kel_GetVar(interp, "x", KEL_GLOBAL_ONLY);
            Kel_SetResult(interp, both.c_str(), KEL_VOLATILE);
            return KEL_OK;
        },
        nullptr, nullptr);
    EXPECT_EQ(Eval("p"), KEL_OK);
    EXPECT_EQ(Result(), "local/global");
}

TEST_F(VarTest, UpVarFromC)
{
    // a(k) does not exist yet; the link is made to an undefined element, which the write through
    // local then defines.
    EXPECT_EQ(Kel_UpVar(interp, "#0", "a(k)", "local", 0), KEL_OK);
    Kel_SetVar(interp, "local", "5", 0);
    EXPECT_EQ(Global("a(k)"), "5");
    EXPECT_EQ(Kel_UpVar2(interp, "#0", "b", nullptr, "lb", 0), KEL_OK);
    // No procedure is running, so there is no level 1 to link to.
    EXPECT_EQ(Kel_UpVar(interp, "#1", "x", "y", 0), KEL_ERROR);
    EXPECT_EQ(Result(), "bad level \"#1\"");
}

}  // namespace

namespace {

class LinkTest : public InterpTest {};

// Linking to a missing global makes an undefined record for it, which only the link holds. It must
// go when the frame ends, whereas kept was given a value through its link and stays.
TEST_F(LinkTest, UndefinedTargetsOfLinksGoWhenTheFrameEnds)
{
    EXPECT_EQ(Eval("proc p {} {upvar 1 nothere x; global alsonot}; p"), KEL_OK);
    EXPECT_EQ(Kel_FindHashEntry(&Int()->globals, "nothere"), nullptr);
    EXPECT_EQ(Kel_FindHashEntry(&Int()->globals, "alsonot"), nullptr);
    EXPECT_EQ(Eval("proc q {} {upvar 1 kept x; set x 1}; q; set kept"), KEL_OK);
    EXPECT_EQ(Result(), "1");
}

TEST_F(LinkTest, LinksWithinOneFrameAndToDeletedElements)
{
    // y links to the local x of the same frame; both go when the frame ends.
    EXPECT_EQ(Eval("proc p {} {upvar 0 x y; set y 2; set x}; p"), KEL_OK);
    EXPECT_EQ(Result(), "2");
    // Unsetting the array leaves e linked to an element that is no longer defined. Reading it must
    // fail cleanly, and the message names e as a plain variable.
    EXPECT_EQ(Eval("proc r {} {set a(k) 1; upvar 0 a(k) e; unset a; set e}; r"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't read \"e\": no such variable");
}

// The second upvar moves v from first to second. Nothing else refers to the undefined first, so
// its record goes, and the 3 lands in second.
TEST_F(LinkTest, RedirectingALinkDropsTheOldTarget)
{
    EXPECT_EQ(Eval("proc p {} {upvar 1 first v; upvar 1 second v; set v 3}; p; set second"), KEL_OK);
    EXPECT_EQ(Result(), "3");
    EXPECT_EQ(Kel_FindHashEntry(&Int()->globals, "first"), nullptr);
}

}  // namespace

namespace {

class VarCommandTest : public InterpTest {};

// Names are handled in order: a stays unset although the command fails at b, and c is not reached.
TEST_F(VarCommandTest, UnsetStopsAtTheFirstMissingName)
{
    EXPECT_EQ(Eval("set a 1; set c 3; unset a b c"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't unset \"b\": no such variable");
    EXPECT_EQ(Global("a"), "<unset>");
    EXPECT_EQ(Global("c"), "3");
}

TEST_F(VarCommandTest, SetPointsTheResultIntoTheVariable)
{
    EXPECT_EQ(Eval("set v text; set v"), KEL_OK);
    // Compares addresses, not text: the result borrows the variable's string, and the null
    // freeProc keeps the interpreter from freeing what the variable still owns.
    EXPECT_EQ(interp->result, KelLookupVar(Int(), "v")->value.string);
    EXPECT_EQ(interp->freeProc, nullptr);
}

}  // namespace
