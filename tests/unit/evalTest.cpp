// The evaluator: nesting limit, deleted interpreters, unknown, command
// traces, codes at the outermost level, errorInfo lines and errorLine.
#include "testSupport.h"

#include <string>
#include <vector>

namespace {

class EvalTest : public InterpTest {};

TEST_F(EvalTest, EmptyScriptsReturnOkWithEmptyResult)
{
    for (const char *script : {"", "   ", ";;\n", "# comment\n  # another", "\n\t;"}) {
        // The old result shows that evaluation clears it even when the script holds no command to
        // run.
        Kel_SetResult(interp, "junk", KEL_STATIC);
        EXPECT_EQ(Eval(script), KEL_OK) << script;
        EXPECT_EQ(Result(), "") << script;
    }
}

// Re-enters the evaluator without end, so only the nesting limit stops it; the error code then
// passes up unchanged through each level.
int Recurse(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    return Kel_Eval(interp, "recurse");
}

TEST_F(EvalTest, NestingLimit)
{
    Kel_CreateCommand(interp, "recurse", Recurse, nullptr, nullptr);
    // The call returns the limit in force before it. A limit of 0 changes nothing, which is why
    // the next call still reports 1000.
    EXPECT_EQ(Kel_SetRecursionLimit(interp, 0), 1000);
    EXPECT_EQ(Kel_SetRecursionLimit(interp, 50), 1000);
    EXPECT_EQ(Eval("recurse"), KEL_ERROR);
    EXPECT_EQ(Result(), "too many nested calls to Kel_Eval (infinite loop?)");
    // The level has to fall back to 0 after the error too, or later evaluations would start with
    // part of the limit used up.
    EXPECT_EQ(Int()->nestingLevel, 0);
}

int depthReached = 0;
int CountDepth(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    // The level includes the evaluation that runs this command, so the innermost call reads 1000.
    depthReached = reinterpret_cast<KelInterp *>(interp)->nestingLevel;
    if (depthReached < 1000) {
        return Kel_Eval(interp, "depth");
    }
    return KEL_OK;
}

// This pins the edge of the default limit: the thousandth nested evaluation is still allowed and
// nothing fails on the way back.
TEST_F(EvalTest, ThousandNestedEvaluationsRun)
{
    Kel_CreateCommand(interp, "depth", CountDepth, nullptr, nullptr);
    EXPECT_EQ(Eval("depth"), KEL_OK);
    EXPECT_EQ(depthReached, 1000);
}

// Evaluates "bounce" in the other interpreter of the pair (the client
// data), counting the runs reached.
int bounces = 0;
int Bounce(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    bounces++;
    auto *other = static_cast<Kel_Interp *>(clientData);
    int code = Kel_Eval(other, "bounce");
    // The message lies in the other interpreter, so it is handed up one level at a time until it
    // reaches the outermost one, where the test reads it.
    Kel_SetResult(interp, other->result, KEL_VOLATILE);
    return code;
}

TEST_F(EvalTest, NestingLimitCountsRunsOfEveryInterpreter)
{
    Kel_Interp *other = Kel_CreateInterp();
    // Each command carries the opposite interpreter as its client data, so the runs alternate
    // between the two.
    Kel_CreateCommand(interp, "bounce", Bounce, other, nullptr);
    Kel_CreateCommand(other, "bounce", Bounce, interp, nullptr);
    bounces = 0;
    EXPECT_EQ(Eval("bounce"), KEL_ERROR);
    EXPECT_EQ(Result(), "too many nested calls to Kel_Eval (infinite loop?)");
    // Each interpreter ran about half of the thousand runs; neither alone
    // reached its limit.
    EXPECT_EQ(bounces, 1000);
    EXPECT_EQ(Int()->nestingLevel, 0);
    EXPECT_EQ(reinterpret_cast<KelInterp *>(other)->nestingLevel, 0);
    // The depth shared by the interpreters must also return to 0; a remainder would shorten the
    // nesting open to both of them.
    EXPECT_EQ(kelEvalDepth, 0);

    // The limit of the interpreter entered is checked against all runs:
    // the runs alternate, the first in interp, and the eleventh bounce
    // finds eleven runs in progress, more than the ten other allows.
    Kel_SetRecursionLimit(other, 10);
    bounces = 0;
    EXPECT_EQ(Eval("bounce"), KEL_ERROR);
    // The tenth run is in other and still fits its limit of 10. The eleventh is in interp, whose
    // limit was not lowered, and its call back into other is the one refused.
    EXPECT_EQ(bounces, 11);
    EXPECT_EQ(kelEvalDepth, 0);
    // After this, "bounce" in interp holds client data that points to a deleted interpreter, so it
    // must not be evaluated again in this test.
    Kel_DeleteInterp(other);
}

std::vector<std::string> seenWords;
// The words are copied into strings so that the test can compare them after the command has
// returned.
int RecordWords(ClientData, Kel_Interp *, int argc, char **argv)
{
    seenWords.assign(argv, argv + argc);
    return KEL_OK;
}

std::vector<std::string> tracedWords;
std::string tracedText;
Kel_CmdProc *tracedProc = nullptr;
// Each call overwrites what the last one stored, so after a script with several commands the
// globals describe the final one.
void RecordTrace(ClientData, Kel_Interp *, int level, char *command, Kel_CmdProc *proc,
                 ClientData, int argc, char **argv)
{
    tracedText = command;
    tracedProc = proc;
    tracedWords.assign(argv, argv + argc);
}

TEST_F(EvalTest, UnknownCommandGoesToUnknownAndTracesSeeIt)
{
    EXPECT_EQ(Eval("nosuch a b"), KEL_ERROR);
    EXPECT_EQ(Result(), "invalid command name \"nosuch\"");
    // Here "unknown" is an ordinary command that succeeds, which turns the earlier error for
    // "nosuch" into KEL_OK.
    Kel_CreateCommand(interp, "unknown", RecordWords, nullptr, nullptr);
    Kel_Trace trace = Kel_CreateTrace(interp, 1000, RecordTrace, nullptr);
    EXPECT_EQ(Eval("nosuch a b; set x 1"), KEL_OK);
    // The words of the failed command follow the added first word "unknown", with their order
    // kept.
    EXPECT_EQ(seenWords, (std::vector<std::string>{"unknown", "nosuch", "a", "b"}));
    EXPECT_EQ(tracedText, "set x 1");
    EXPECT_EQ(Eval("nosuch a b"), KEL_OK);
    // The trace gets the words and the procedure as they are really called, with "unknown" in
    // front, while its text stays "nosuch a b" as written in the script.
    EXPECT_EQ(tracedWords, seenWords);
    EXPECT_EQ(tracedProc, RecordWords);
    EXPECT_EQ(tracedText, "nosuch a b");
    Kel_DeleteTrace(interp, trace);
}

// A command trace that deletes the trace held in its client data (once)
// and records that it ran.
std::vector<std::string> traceCalls;
Kel_Trace victim = nullptr;
void DeletingTrace(ClientData clientData, Kel_Interp *interp, int, char *, Kel_CmdProc *,
                   ClientData, int, char **)
{
    traceCalls.push_back(static_cast<const char *>(clientData));
    // The handle is cleared after use, so a later call does not delete a trace that no longer
    // exists.
    if (victim != nullptr) {
        Kel_DeleteTrace(interp, victim);
        victim = nullptr;
    }
}

TEST_F(EvalTest, CommandTraceDeletedByAnEarlierOneIsNotCalled)
{
    // Traces run newest first: "newer" deletes "older", next in the walk.
    traceCalls.clear();
    // The victim must be created first, since the newest trace runs first and has to reach it
    // before the walk does.
    victim = Kel_CreateTrace(interp, 1000, DeletingTrace, const_cast<char *>("older"));
    Kel_Trace newer = Kel_CreateTrace(interp, 1000, DeletingTrace, const_cast<char *>("newer"));
    EXPECT_EQ(Eval("set x 1"), KEL_OK);
    EXPECT_EQ(traceCalls, (std::vector<std::string>{"newer"}));
    // The older trace was already deleted from inside the walk, so one trace is left to remove.
    Kel_DeleteTrace(interp, newer);
}

// The client data is the return code itself, stored in the pointer value, and does not point to
// anything.
int ReturnCode(ClientData clientData, Kel_Interp *interp, int, char **)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

TEST_F(EvalTest, CodesEscapingTheOutermostLevel)
{
    Kel_CreateCommand(interp, "brk", ReturnCode, reinterpret_cast<ClientData>(3), nullptr);
    Kel_CreateCommand(interp, "cont", ReturnCode, reinterpret_cast<ClientData>(4), nullptr);
    Kel_CreateCommand(interp, "odd", ReturnCode, reinterpret_cast<ClientData>(-7), nullptr);
    EXPECT_EQ(Eval("brk"), KEL_ERROR);
    EXPECT_EQ(Result(), "invoked \"break\" outside of a loop");
    EXPECT_EQ(Eval("cont"), KEL_ERROR);
    EXPECT_EQ(Result(), "invoked \"continue\" outside of a loop");
    EXPECT_EQ(Eval("odd"), KEL_ERROR);
    EXPECT_EQ(Result(), "command returned bad code: -7");
    // With exceptions allowed, the 3 returned by "brk" comes out as KEL_BREAK instead of being
    // turned into an error.
    Kel_AllowExceptions(interp);
    EXPECT_EQ(Eval("brk"), KEL_BREAK);
    EXPECT_EQ(Eval("brk"), KEL_ERROR);  // the flag is for one evaluation only
}

TEST_F(EvalTest, ErrorInfoLinesAndErrorLine)
{
    EXPECT_EQ(Eval("set a 1\nset b 2\nset c\nset d 4"), KEL_ERROR);
    // The failing "set c" is the third line of the script, and evaluation stops there, before "set
    // d 4".
    EXPECT_EQ(interp->errorLine, 3);
    EXPECT_EQ(Global("errorInfo"),
              "can't read \"c\": no such variable\n    while executing\n\"set c\"");
    EXPECT_EQ(Global("errorCode"), "NONE");

    // The innermost command is listed first under "while executing". Each enclosing command
    // follows under "invoked from within", with "..." after its text.
    EXPECT_EQ(Eval("set x [set y [set nope]]"), KEL_ERROR);
    EXPECT_EQ(Global("errorInfo"),
              "can't read \"nope\": no such variable\n    while executing\n\"set nope\"\n"
              "    invoked from within\n\"set y [set nope]...\"\n"
              "    invoked from within\n\"set x [set y [set nope]]...\"");
}

TEST_F(EvalTest, LongCommandsAreCutAt150Characters)
{
    // The command has 4 + 196 = 200 characters. The message quotes the variable name in full,
    // while the errorInfo line keeps 150 characters, "set " and 146 times "v", and adds " ...".
    std::string command = "set " + std::string(196, 'v');
    EXPECT_EQ(Eval(command), KEL_ERROR);
    EXPECT_EQ(Global("errorInfo"), "can't read \"" + std::string(196, 'v') +
                                       "\": no such variable\n    while executing\n\"" +
                                       command.substr(0, 150) + " ...\"");
}

TEST_F(EvalTest, DeletedInterpreterRefusesCommandsButNotEmptyScripts)
{
    // The hold keeps the structure in memory after the deletion, so the calls below may still use
    // it until the matching release.
    Kel_Preserve(interp);
    Kel_DeleteInterp(interp);
    EXPECT_NE(Kel_InterpDeleted(interp), 0);
    // The refusal comes when a command is about to run, so a script with only a comment still
    // succeeds.
    EXPECT_EQ(Eval("  # nothing"), KEL_OK);
    EXPECT_EQ(Eval("set a 1"), KEL_ERROR);
    EXPECT_EQ(Result(), "attempt to call eval in deleted interpreter");
    EXPECT_EQ(Global("errorCode"), "CORE IDELETE {attempt to call eval in deleted interpreter}");
    // A deleted interpreter takes no new commands either; the call returns null instead of a
    // command.
    EXPECT_EQ(Kel_CreateCommand(interp, "x", RecordWords, nullptr, nullptr), nullptr);
    Kel_Release(interp);
    interp = Kel_CreateInterp();  // for TearDown
}

TEST_F(EvalTest, ScriptTextIsNeverWritten)
{
    // Read-only text: a string literal in read-only memory.
    static const char script[] = "set a(x) 1; set b $a(x); set c [set b]; # done";
    EXPECT_EQ(Kel_Eval(interp, script), KEL_OK);
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(Global("c"), "1");
    // Parsing stops at the end of the variable, so " tail" is no part of the value; the null
    // argument means the caller does not ask where it stopped.
    EXPECT_STREQ(Kel_ParseVar(interp, "$a(x) tail", nullptr), "1");
}

TEST_F(EvalTest, VarEvalAndGlobalEval)
{
    // The pieces are joined without separators, so the blanks inside them matter: together they
    // read "set v {a b}". The null pointer ends the list.
    EXPECT_EQ(Kel_VarEval(interp, "set ", "v ", "{a b}", nullptr), KEL_OK);
    EXPECT_EQ(Result(), "a b");
    // "kelGlobal" does not exist yet; the body looks it up when p runs, so it is enough to
    // register it before that.
    EXPECT_EQ(Eval("proc p {} {set v local; kelGlobal}"), KEL_OK);
    Kel_CreateCommand(
        interp, "kelGlobal",
        [](ClientData, Kel_Interp *interp, int, char **) { return Kel_GlobalEval(interp, "set v"); },
        nullptr, nullptr);
    EXPECT_EQ(Eval("p"), KEL_OK);
    // The answer is the global "a b" and not "local", although the call came from inside p, which
    // has its own v.
    EXPECT_EQ(Result(), "a b");
}

}  // namespace
