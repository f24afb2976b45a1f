// Preserve/release, deferred freeing and asynchronous handlers.
#include "testSupport.h"

#include <string>
#include <vector>

namespace {

int freed = 0;
// Stands in for the plain free procedure, so that a test can see when and how often a block is
// freed.
void CountFree(char *block)
{
    freed++;
    Kel_Free(block);
}

TEST(Preserve, LastReleaseFreesThroughTheStoredProcedure)
{
    freed = 0;
    void *block = Kel_Alloc(16);
    Kel_Preserve(block);
    Kel_Preserve(block);
    // Two references are outstanding, so the free is only recorded; the second release carries it
    // out.
    Kel_EventuallyFree(block, CountFree);
    Kel_Release(block);
    EXPECT_EQ(freed, 0);
    Kel_Release(block);
    EXPECT_EQ(freed, 1);
}

TEST(Preserve, EventuallyFreeOfAnUnpreservedBlockFreesAtOnce)
{
    freed = 0;
    Kel_EventuallyFree(Kel_Alloc(8), CountFree);
    EXPECT_EQ(freed, 1);
    Kel_EventuallyFree(Kel_Alloc(8), KEL_DYNAMIC);  // checked by the address sanitizer
}

TEST(Preserve, ManyBlocksAtOnceGrowTheArray)
{
    freed = 0;
    std::vector<void *> blocks;
    for (int i = 0; i < 9; i++) {
        blocks.push_back(Kel_Alloc(4));
        Kel_Preserve(blocks.back());
    }
    for (void *block : blocks) {
        Kel_EventuallyFree(block, CountFree);
    }
    EXPECT_EQ(freed, 0);
    // Released in the reverse of the order they were preserved in, so each lookup has to find its
    // own block rather than the oldest entry.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        Kel_Release(*it);
    }
    EXPECT_EQ(freed, 9);
}

// EXPECT_DEATH runs its statement in a child process, so the references left on local there do not
// reach the later tests. CountFree is not called on this stack variable, since its one reference
// is never released.
TEST(PreserveDeathTest, BrokenInvariantsPanic)
{
    int local;
    EXPECT_DEATH(Kel_Release(&local), "Kel_Release couldn't find reference for 0x");
    EXPECT_DEATH(
        {
            Kel_Preserve(&local);
            Kel_Release(&local);
            Kel_Release(&local);
        },
        "couldn't find reference");
    EXPECT_DEATH(
        {
            Kel_Preserve(&local);
            Kel_EventuallyFree(&local, CountFree);
            Kel_EventuallyFree(&local, CountFree);
        },
        "Kel_EventuallyFree called twice for 0x");
}

void ReturningPanicProc(const char *, ...) {}

TEST(PreserveDeathTest, PanicNeverReturnsEvenWithAHostProcedure)
{
    // The host procedure returns without printing, so the pattern is empty and only the death of
    // the process is checked.
    EXPECT_DEATH(
        {
            Kel_SetPanicProc(ReturningPanicProc);
            panic("stop %d", 1);
        },
        "");
    Kel_SetPanicProc(nullptr);
}

// Shared by the handlers below: ran records the order of the calls, and firstCode the code the
// first call of AsyncA received, with -1 for not called yet.
std::vector<std::string> ran;
Kel_AsyncHandler handlerA;
Kel_AsyncHandler handlerB;
int firstCode = -1;

int AsyncA(ClientData, Kel_Interp *, int code)
{
    ran.push_back("A");
    if (firstCode < 0) {
        firstCode = code;
    }
    // Each handler's return value is the code passed to the next one, so the different increments
    // show in the final code who ran.
    return code + 10;
}

int AsyncB(ClientData, Kel_Interp *, int code)
{
    ran.push_back("B");
    return code + 1;
}

// Marks another handler from inside a running one and passes the code on unchanged.
int AsyncMarksA(ClientData, Kel_Interp *, int code)
{
    ran.push_back("M");
    Kel_AsyncMark(handlerA);
    return code;
}

TEST(Async, MarkedHandlersRunInCreationOrder)
{
    ran.clear();
    firstCode = -1;
    handlerA = Kel_AsyncCreate(AsyncA, nullptr);
    handlerB = Kel_AsyncCreate(AsyncB, nullptr);
    EXPECT_EQ(Kel_AsyncInvoke(nullptr, 5), 5);  // nothing marked
    // Marked in the reverse of the creation order, to show that the order of marking does not
    // matter.
    Kel_AsyncMark(handlerB);
    Kel_AsyncMark(handlerA);
    EXPECT_NE(Kel_AsyncReady(), 0);
    // The code goes from 0 through A to 10 and through B to 11.
    EXPECT_EQ(Kel_AsyncInvoke(nullptr, 5), 11);  // interp NULL: starts from 0
    EXPECT_EQ(firstCode, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Kel_AsyncReady(), 0);
    Kel_AsyncDelete(handlerA);
    Kel_AsyncDelete(handlerB);
}

TEST(Async, HandlerMarkedWhileRunningRunsInTheSameInvocation)
{
    ran.clear();
    Kel_AsyncHandler marker = Kel_AsyncCreate(AsyncMarksA, nullptr);
    handlerA = Kel_AsyncCreate(AsyncA, nullptr);
    Kel_AsyncMark(marker);
    Kel_Interp *interp = Kel_CreateInterp();
    // With an interpreter the given code is kept: the marker passes 1 on, and A, marked only
    // during this call, makes it 11.
    EXPECT_EQ(Kel_AsyncInvoke(interp, 1), 11);
    EXPECT_EQ(ran, (std::vector<std::string>{"M", "A"}));
    EXPECT_EQ(Kel_AsyncReady(), 0);
    Kel_DeleteInterp(interp);
    Kel_AsyncDelete(marker);
    Kel_AsyncDelete(handlerA);
}

// Replaces the outcome of whatever command was interrupted. KEL_STATIC fits because the literal
// outlives the interpreter.
int ToError(ClientData, Kel_Interp *interp, int)
{
    Kel_SetResult(interp, "async error", KEL_STATIC);
    return KEL_ERROR;
}

// Lets a script mark the handler that was given as client data when the command was created.
int MarkCmd(ClientData clientData, Kel_Interp *, int, char **)
{
    Kel_AsyncMark(static_cast<Kel_AsyncHandler>(clientData));
    return KEL_OK;
}

TEST(Async, EvalRunsHandlersAfterEachCommand)
{
    Kel_Interp *interp = Kel_CreateInterp();
    Kel_AsyncHandler handler = Kel_AsyncCreate(ToError, nullptr);
    Kel_CreateCommand(interp, "mark", MarkCmd, handler, nullptr);
    // The mark command itself returns KEL_OK; the handler, run right after it, turns that into the
    // error that ends the script.
    EXPECT_EQ(Kel_Eval(interp, "mark; set a 1"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "async error");
    EXPECT_EQ(Kel_GetVar(interp, "a", 0), nullptr);  // stopped before the next command
    // Marked outside any evaluation, so it stays pending until the next Kel_Eval, whose script
    // holds no command after which it could run.
    Kel_AsyncMark(handler);
    EXPECT_EQ(Kel_Eval(interp, "# no command"), KEL_ERROR);  // runs at the end as well
    Kel_AsyncDelete(handler);
    Kel_DeleteInterp(interp);
}

}  // namespace
