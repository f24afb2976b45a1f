// The command table, associated data and interpreter deletion.
#include "testSupport.h"

#include <string>
#include <vector>

namespace {

class CommandTest : public InterpTest {};

int Noop(ClientData, Kel_Interp *, int, char **)
{
    return KEL_OK;
}

// Shared by LogDelete and UnsetLogger, and kept between tests, so a test that reads it clears it
// first.
std::vector<std::string> events;

void LogDelete(ClientData clientData)
{
    events.push_back(static_cast<const char *>(clientData));
}

TEST_F(CommandTest, CreateReplaceDeleteAndInfo)
{
    events.clear();
    Kel_Command first = Kel_CreateCommand(interp, "c", Noop, (ClientData) "one", LogDelete);
    EXPECT_STREQ(Kel_GetCommandName(interp, first), "c");
    Kel_CommandInfo info;
    ASSERT_EQ(Kel_GetCommandInfo(interp, "c", &info), 1);
    EXPECT_EQ(info.proc, Noop);
    EXPECT_EQ(info.deleteData, (ClientData) "one");
    // Creating a command under a taken name deletes the old one, so "one" is already logged when
    // this call returns.
    Kel_CreateCommand(interp, "c", Noop, (ClientData) "two", LogDelete);
    EXPECT_EQ(events, std::vector<std::string>{"one"});
    // info still holds the procedures read from the first command, which the second one shares, so
    // only the data changes here. The deletion below passes deleteData, which is why "three" is
    // logged and "two" is not.
    info.clientData = (ClientData) "three";
    info.deleteData = (ClientData) "three";
    EXPECT_EQ(Kel_SetCommandInfo(interp, "c", &info), 1);
    EXPECT_EQ(Kel_DeleteCommand(interp, "c"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(Kel_DeleteCommand(interp, "c"), -1);
    EXPECT_EQ(Kel_GetCommandInfo(interp, "c", &info), 0);
    EXPECT_STREQ(Kel_GetCommandName(interp, nullptr), "");
}

// The alias works in both directions: after a creation under either name the other one finds an
// entry too, and deleting "vekerror" removes both.
TEST_F(CommandTest, VekerrorIsAnotherNameOfBgerror)
{
    Kel_Command cmd = Kel_CreateCommand(interp, "vekerror", Noop, nullptr, nullptr);
    EXPECT_STREQ(Kel_GetCommandName(interp, cmd), "bgerror");
    EXPECT_EQ(Kel_GetHashValue(Kel_FindHashEntry(&Int()->commands, "vekerror")), cmd);
    EXPECT_EQ(Kel_DeleteCommand(interp, "vekerror"), 0);
    EXPECT_EQ(Kel_FindHashEntry(&Int()->commands, "bgerror"), nullptr);
    EXPECT_EQ(Kel_FindHashEntry(&Int()->commands, "vekerror"), nullptr);
    Kel_CreateCommand(interp, "bgerror", Noop, nullptr, nullptr);
    EXPECT_NE(Kel_FindHashEntry(&Int()->commands, "vekerror"), nullptr);
}

Kel_Interp *selfInterp = nullptr;
int selfDeletes = 0;
// Runs inside the outer deletion of "self" while the name can still be deleted, so the nested call
// returns 0 and not -1. The procedure is not entered a second time, so selfDeletes stays 1. The
// interpreter comes from selfInterp because a delete procedure is given nothing but its client
// data.
void DeleteSelfAgain(ClientData)
{
    selfDeletes++;
    EXPECT_EQ(Kel_DeleteCommand(selfInterp, "self"), 0);  // only the table entry goes
}

TEST_F(CommandTest, DeleteProcedureThatDeletesItsOwnCommand)
{
    selfInterp = interp;
    selfDeletes = 0;
    Kel_CreateCommand(interp, "self", Noop, nullptr, DeleteSelfAgain);
    EXPECT_EQ(Kel_DeleteCommand(interp, "self"), 0);
    EXPECT_EQ(selfDeletes, 1);
    EXPECT_EQ(Kel_FindHashEntry(&Int()->commands, "self"), nullptr);
}

void RecreateOnDelete(ClientData)
{
    Kel_CreateCommand(selfInterp, "phoenix", Noop, nullptr, nullptr);
}

// The second creation deletes the first command, whose delete procedure creates a "phoenix" with
// null data. The outer creation must still win: the name has to lead to "new" and the returned
// token to a live command.
TEST_F(CommandTest, ReplacingACommandWhoseDeleteProcRecreatesIt)
{
    selfInterp = interp;
    Kel_CreateCommand(interp, "phoenix", Noop, nullptr, RecreateOnDelete);
    Kel_Command cmd = Kel_CreateCommand(interp, "phoenix", Noop, (ClientData) "new", nullptr);
    Kel_CommandInfo info;
    ASSERT_EQ(Kel_GetCommandInfo(interp, "phoenix", &info), 1);
    EXPECT_EQ(info.clientData, (ClientData) "new");
    EXPECT_STREQ(Kel_GetCommandName(interp, cmd), "phoenix");
}

TEST_F(CommandTest, BuiltinsExist)
{
    for (const char *name : {"append", "array", "global", "lappend", "proc", "set", "unset",
                             "uplevel", "upvar"}) {
        EXPECT_NE(Kel_FindHashEntry(&Int()->commands, name), nullptr) << name;
    }
}

int assocDeletes = 0;
void CountAssoc(ClientData, Kel_Interp *)
{
    assocDeletes++;
}

TEST_F(CommandTest, AssocData)
{
    assocDeletes = 0;
    Kel_InterpDeleteProc *proc = nullptr;
    EXPECT_EQ(Kel_GetAssocData(interp, "k", &proc), nullptr);
    Kel_SetAssocData(interp, "k", CountAssoc, (ClientData) "v1");
    Kel_SetAssocData(interp, "k", CountAssoc, (ClientData) "v2");  // replaced, not deleted
    EXPECT_EQ(assocDeletes, 0);
    EXPECT_EQ(Kel_GetAssocData(interp, "k", &proc), (ClientData) "v2");
    EXPECT_EQ(proc, CountAssoc);
    Kel_DeleteAssocData(interp, "k");
    EXPECT_EQ(assocDeletes, 1);
    EXPECT_EQ(Kel_GetAssocData(interp, "k", nullptr), nullptr);
    Kel_DeleteAssocData(interp, "missing");

    Kel_CallWhenDeleted(interp, CountAssoc, (ClientData) "a");
    Kel_CallWhenDeleted(interp, CountAssoc, (ClientData) "b");
    Kel_DontCallWhenDeleted(interp, CountAssoc, (ClientData) "a");
    Kel_DeleteInterp(interp);
    // One call came from deleting "k" and one from "b". The entry for "a" was withdrawn by
    // procedure and data together, as both entries use CountAssoc.
    EXPECT_EQ(assocDeletes, 2);  // only "b" ran at deletion
    interp = Kel_CreateInterp();
}

std::vector<std::string> deletionOrder;
// Only the first call adds an entry, so the chain ends: "first" makes the size 1 and adds "late",
// and "late" makes it 2 and adds nothing.
void AddMoreAssoc(ClientData clientData, Kel_Interp *interp)
{
    deletionOrder.push_back(static_cast<const char *>(clientData));
    if (deletionOrder.size() == 1) {
        Kel_SetAssocData(interp, "late", AddMoreAssoc, (ClientData) "late");
    }
}

TEST_F(CommandTest, AssocDataAddedDuringDeletionIsDeletedToo)
{
    deletionOrder.clear();
    Kel_SetAssocData(interp, "first", AddMoreAssoc, (ClientData) "first");
    Kel_DeleteInterp(interp);
    EXPECT_EQ(deletionOrder, (std::vector<std::string>{"first", "late"}));
    interp = Kel_CreateInterp();
}

// Records the name only when the flag tells of the interpreter's deletion, so an ordinary unset
// leaves events empty.
char *UnsetLogger(ClientData, Kel_Interp *, const char *name1, const char *, int flags)
{
    if (flags & KEL_INTERP_DESTROYED) {
        events.push_back(name1);
    }
    return nullptr;
}

TEST_F(CommandTest, DeletingTheInterpreterRunsGlobalUnsetTraces)
{
    events.clear();
    EXPECT_EQ(Eval("set g 1"), KEL_OK);
    Kel_TraceVar(interp, "g", KEL_TRACE_UNSETS, UnsetLogger, nullptr);
    Kel_DeleteInterp(interp);
    EXPECT_EQ(events, std::vector<std::string>{"g"});
    interp = Kel_CreateInterp();
}

// The block runs in a child process, so the panic does not end the test program. The command
// deletes its interpreter while the Kel_Eval that called it is still on the stack.
TEST(CommandDeathTest, FreeingWithActiveEvalsPanics)
{
    EXPECT_DEATH(
        {
            Kel_Interp *interp = Kel_CreateInterp();
            Kel_CreateCommand(
                interp, "die",
                [](ClientData, Kel_Interp *interp, int, char **) {
                    Kel_DeleteInterp(interp);
                    return KEL_OK;
                },
                nullptr, nullptr);
            Kel_Eval(interp, "die");
        },
        "DeleteInterpProc called with active evals");
}

}  // namespace
