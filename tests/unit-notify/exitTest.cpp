// Exit handlers and Kel_Exit.  Each case ends the process, so each runs in a
// death test's child.
#include "notifyTest.h"

#include <cstdio>

namespace {

void Say(ClientData clientData)
{
    fprintf(stderr, "%s;", static_cast<const char *>(clientData));
    fflush(stderr);
}

void ExitWithHandlers()
{
    Kel_CreateExitHandler(Say, const_cast<char *>("first"));
    Kel_CreateExitHandler(Say, const_cast<char *>("second"));
    Kel_CreateExitHandler(Say, const_cast<char *>("gone"));
    Kel_CreateExitHandler(Say, const_cast<char *>("third"));
    Kel_DeleteExitHandler(Say, const_cast<char *>("gone"));
    Kel_Exit(3);
}

TEST(ExitDeathTest, HandlersRunNewestFirstThenTheProcessEnds)
{
    EXPECT_EXIT(ExitWithHandlers(), testing::ExitedWithCode(3), "^third;second;first;$");
}

// A handler that adds another: the new one runs next.
void AddOne(ClientData)
{
    fprintf(stderr, "adder;");
    Kel_CreateExitHandler(Say, const_cast<char *>("added"));
}

void ExitAddingAHandler()
{
    Kel_CreateExitHandler(Say, const_cast<char *>("old"));
    Kel_CreateExitHandler(AddOne, nullptr);
    Kel_Exit(0);
}

TEST(ExitDeathTest, HandlersAddedWhileExitingRunToo)
{
    EXPECT_EXIT(ExitAddingAHandler(), testing::ExitedWithCode(0), "^adder;added;old;$");
}

// A handler that calls Kel_Exit itself: the rest run in the nested call, and
// the handler already taken is not run again.
void Nested(ClientData)
{
    fprintf(stderr, "nested(%d);", KelInExit());
    Kel_Exit(7);
}

void ExitNested()
{
    Kel_CreateExitHandler(Say, const_cast<char *>("last"));
    Kel_CreateExitHandler(Nested, nullptr);
    Kel_Exit(1);
}

TEST(ExitDeathTest, NestedExitRunsTheRemainingHandlersOnce)
{
    EXPECT_EQ(KelInExit(), 0);
    EXPECT_EXIT(ExitNested(), testing::ExitedWithCode(7), "^nested\\(1\\);last;$");
}

}  // namespace
