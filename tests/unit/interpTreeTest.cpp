// The interpreter tree from C: slaves, paths, masters, the deletion
// cascades, safe interpreters, and errors carried across interpreters.
#include "slaveSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds trees of interpreters through the C calls and checks lookup, deletion, safety and the
// passing of results between them. A path is a list of names read from the asking interpreter
// downwards, and creating a slave also makes a command of that name in its master. The deletion
// tests share the global list deleted, which NoteDeleted fills in the order the callbacks run, so
// they clear it just before the deletion they watch. The safety tests compare the complete set of
// command names from Commands.
class InterpTreeTest : public SlaveTest {
protected:
    // The interpreter's command names.
    static std::set<std::string> Commands(Kel_Interp *target)
    {
        // The command table belongs to the internal structure behind the public pointer, so the
        // pointer is cast to reach it.
        auto *iPtr = reinterpret_cast<KelInterp *>(target);
        std::set<std::string> names;
        Kel_HashSearch search;
        for (Kel_HashEntry *e = Kel_FirstHashEntry(&iPtr->commands, &search); e != nullptr;
             e = Kel_NextHashEntry(&search)) {
            names.insert(Kel_GetHashKey(&iPtr->commands, e));
        }
        return names;
    }
};

int Noop(ClientData, Kel_Interp *, int, char **)
{
    return KEL_OK;
}

std::vector<std::string> deleted;

void NoteDeleted(ClientData clientData, Kel_Interp *)
{
    // The client data is the name to note, and it must still be valid when the interpreter dies;
    // the tests pass string literals.
    deleted.push_back(static_cast<const char *>(clientData));
}

TEST_F(InterpTreeTest, SlavesAreFoundByPathAndKnowTheirMaster)
{
    Kel_Interp *a = Kel_CreateSlave(interp, "a", 0);
    ASSERT_NE(a, nullptr);
    // The last element is the new name and those before it lead to the master, so this creates b
    // inside a.
    Kel_Interp *b = Kel_CreateSlave(interp, "a b", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Kel_GetSlave(interp, "a"), a);
    EXPECT_EQ(Kel_GetSlave(interp, "{a} {b}"), b);
    EXPECT_EQ(Kel_GetSlave(a, "b"), b);
    EXPECT_EQ(Kel_GetSlave(interp, ""), interp);
    // Only direct slaves are found by a single name; b is a slave of a, not of this interpreter.
    EXPECT_EQ(Kel_GetSlave(interp, "b"), nullptr);
    // A path that is not a well-formed list gives null like an unknown name.
    EXPECT_EQ(Kel_GetSlave(interp, "a {"), nullptr);
    EXPECT_EQ(Kel_GetMaster(b), a);
    EXPECT_EQ(Kel_GetMaster(a), interp);
    EXPECT_EQ(Kel_GetMaster(interp), nullptr);
    EXPECT_EQ(Global("kel_interactive"), "<unset>");
    EXPECT_STREQ(Kel_GetVar(b, "kel_interactive", KEL_GLOBAL_ONLY), "0");

    // Paths go into the asking interpreter's result as list elements.
    Kel_SetResult(interp, "x", KEL_STATIC);
    // The path is appended to the result already there, hence "x a b" and not "a b".
    EXPECT_EQ(Kel_GetInterpPath(interp, b), KEL_OK);
    EXPECT_EQ(Result(), "x a b");
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_GetInterpPath(interp, interp), KEL_OK);
    EXPECT_EQ(Result(), "");
    // Paths lead only downwards, so a slave cannot ask for the path of its master. An unrelated
    // interpreter, such as loner below, fails in the same way.
    EXPECT_EQ(Kel_GetInterpPath(b, interp), KEL_ERROR);
    EXPECT_EQ(Kel_GetInterpPath(interp, nullptr), KEL_ERROR);
    Kel_Interp *loner = Kel_CreateInterp();
    EXPECT_EQ(Kel_GetInterpPath(interp, loner), KEL_ERROR);
    Kel_DeleteInterp(loner);
}

TEST_F(InterpTreeTest, NullArgumentsAreRefusedQuietly)
{
    EXPECT_EQ(Kel_CreateSlave(nullptr, "a", 0), nullptr);
    EXPECT_EQ(Kel_CreateSlave(interp, nullptr, 0), nullptr);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(Kel_GetSlave(nullptr, "a"), nullptr);
    EXPECT_EQ(Kel_GetSlave(interp, nullptr), nullptr);
    EXPECT_EQ(Kel_GetMaster(nullptr), nullptr);
    EXPECT_EQ(Kel_IsSafe(nullptr), 0);
    EXPECT_EQ(Kel_MakeSafe(nullptr), KEL_ERROR);
}

TEST_F(InterpTreeTest, CreationFailuresLeaveMessages)
{
    ASSERT_NE(Kel_CreateSlave(interp, "a", 0), nullptr);
    EXPECT_EQ(Kel_CreateSlave(interp, "a", 0), nullptr);
    EXPECT_EQ(Result(), "interpreter named \"a\" already exists, cannot create");
    Kel_ResetResult(interp);
    // Everything but the last element must exist already, so the message names "x y" and not the
    // full path.
    EXPECT_EQ(Kel_CreateSlave(interp, "x y z", 0), nullptr);
    EXPECT_EQ(Result(), "interpreter named \"x y\" not found");
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_CreateSlave(interp, "a {", 0), nullptr);
    EXPECT_EQ(Result(), "unmatched open brace in list");
}

TEST_F(InterpTreeTest, DeletingASlaveFromCRemovesItsObjectCommand)
{
    Kel_Interp *a = Kel_CreateSlave(interp, "a", 0);
    Kel_CallWhenDeleted(a, NoteDeleted, (ClientData) "a");
    deleted.clear();
    Kel_DeleteInterp(a);
    EXPECT_EQ(deleted, std::vector<std::string>{"a"});
    Kel_CommandInfo info;
    // Zero means that no such command exists: deleting the slave directly, without going through
    // its command, must remove the command as well.
    EXPECT_EQ(Kel_GetCommandInfo(interp, "a", &info), 0);
    EXPECT_EQ(Kel_GetSlave(interp, "a"), nullptr);
    // The name is free again.
    EXPECT_NE(Kel_CreateSlave(interp, "a", 0), nullptr);
}

TEST_F(InterpTreeTest, DeletingAMasterDeletesItsSlavesDepthFirst)
{
    // A separate root lets the test delete the whole tree while the fixture's interpreter lives
    // on.
    Kel_Interp *root = Kel_CreateInterp();
    Kel_Interp *a = Kel_CreateSlave(root, "a", 0);
    Kel_Interp *b = Kel_CreateSlave(root, "a b", 0);
    Kel_CallWhenDeleted(a, NoteDeleted, (ClientData) "a");
    Kel_CallWhenDeleted(b, NoteDeleted, (ClientData) "b");
    deleted.clear();
    Kel_DeleteInterp(root);
    // The callback of b runs before that of a, because a deletes its own slaves before its
    // deletion is complete.
    EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a"}));
}

TEST_F(InterpTreeTest, DeletionIsDeferredWhileTheSlaveIsInUse)
{
    Kel_Interp *a = Kel_CreateSlave(interp, "a", 0);
    Kel_CallWhenDeleted(a, NoteDeleted, (ClientData) "a");
    deleted.clear();
    // While the slave is preserved, deletion only marks it and takes its name out of the tree. The
    // callbacks wait for the matching Kel_Release, so a must not be used after that call.
    Kel_Preserve(a);
    ASSERT_EQ(Eval("interp delete a"), KEL_OK);
    EXPECT_TRUE(deleted.empty());
    EXPECT_NE(Kel_InterpDeleted(a), 0);
    EXPECT_EQ(Kel_GetSlave(interp, "a"), nullptr);
    Kel_Release(a);
    EXPECT_EQ(deleted, std::vector<std::string>{"a"});
}

TEST_F(InterpTreeTest, ASlaveOfASafeInterpreterIsAlwaysSafe)
{
    Kel_Interp *s = Kel_CreateSlave(interp, "s", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Kel_IsSafe(s), 1);
    EXPECT_EQ(Kel_IsSafe(interp), 0);
    // Asked from C without the flag, one level down or two.
    EXPECT_EQ(Kel_IsSafe(Kel_CreateSlave(s, "t", 0)), 1);
    // The caller is not safe here, but the new slave's master is s, and it is the master that
    // decides.
    EXPECT_EQ(Kel_IsSafe(Kel_CreateSlave(interp, "s u", 0)), 1);
}

TEST_F(InterpTreeTest, MakeSafeKeepsExactlyTheSafeList)
{
    const char *const safeNames[] = {
        "after", "append", "array", "break", "case", "catch", "clock", "close", "concat",
        "continue", "eof", "error", "eval", "expr", "fblocked", "fileevent", "flush", "for",
        "foreach", "format", "gets", "global", "history", "if", "incr", "info", "interp", "join",
        "lappend", "lindex", "linsert", "list", "llength", "lower", "lrange", "lreplace",
        "lsearch", "lsort", "package", "pid", "proc", "puts", "read", "regexp", "regsub",
        "rename", "return", "scan", "seek", "set", "split", "string", "subst", "switch", "tell",
        "time", "trace", "unset", "unsupported0", "update", "uplevel", "upvar", "vwait", "while",
    };
    for (const char *name : safeNames) {
        // Creating each name by hand makes the expected set independent of which commands the
        // interpreter started with.
        Kel_CreateCommand(interp, name, Noop, nullptr, nullptr);
    }
    // Besides commands that must go, these are near misses of listed names: "Set" differs in case,
    // "sets" is longer, "lowe" is a prefix of "lower", and one name is empty. They show that names
    // are compared whole.
    for (const char *name : {"load", "open", "exec", "socket", "source", "file", "exit", "Set",
                             "sets", "", "lowe"}) {
        Kel_CreateCommand(interp, name, Noop, nullptr, nullptr);
    }
    Kel_SetVar2(interp, "env", "HOME", "/home/x", KEL_GLOBAL_ONLY);
    ASSERT_EQ(Kel_MakeSafe(interp), KEL_OK);
    // Comparing complete sets catches both a listed command that was removed and an unlisted one
    // that was kept.
    EXPECT_EQ(Commands(interp), std::set<std::string>(std::begin(safeNames), std::end(safeNames)));
    EXPECT_EQ(Kel_GetVar2(interp, "env", "HOME", KEL_GLOBAL_ONLY), nullptr);
    EXPECT_EQ(Kel_IsSafe(interp), 1);
    // Made safe again: nothing left to do, still no error.
    EXPECT_EQ(Kel_MakeSafe(interp), KEL_OK);
}

// A delete procedure receives only its client data, which is null here, so the interpreter reaches
// it through this variable. It must be set before the command is deleted.
Kel_Interp *revivalInterp = nullptr;
// A delete procedure that brings in a command outside the safe list.
void Revive(ClientData)
{
    Kel_CreateCommand(revivalInterp, "revived", Noop, nullptr, nullptr);
}

TEST_F(InterpTreeTest, MakeSafeAlsoRemovesCommandsMadeByDeleteProcedures)
{
    revivalInterp = interp;
    // Removing dying runs Revive, which adds a new unlisted command during the clean-up. A single
    // pass over names gathered beforehand would leave it behind.
    Kel_CreateCommand(interp, "dying", Noop, nullptr, Revive);
    ASSERT_EQ(Kel_MakeSafe(interp), KEL_OK);
    std::set<std::string> names = Commands(interp);
    EXPECT_EQ(names.count("dying"), 0u);
    EXPECT_EQ(names.count("revived"), 0u);
}

// Fails with a message, an errorInfo line and an errorCode of its own.
int FailWithCode(ClientData, Kel_Interp *interp, int, char **)
{
    // The message must be set before errorInfo is extended, because the trace starts with the
    // current result.
    Kel_SetResult(interp, "slave failure", KEL_STATIC);
    Kel_AddErrorInfo(interp, "\n    (in the slave)");
    Kel_SetErrorCode(interp, "TEST", "CODE", nullptr);
    return KEL_ERROR;
}

TEST_F(InterpTreeTest, EvalCarriesErrorInfoAndErrorCodeToTheMaster)
{
    Kel_Interp *a = Kel_CreateSlave(interp, "a", 0);
    Kel_CreateCommand(a, "fail", FailWithCode, nullptr, nullptr);
    EXPECT_EQ(Eval("interp eval a fail"), KEL_ERROR);
    EXPECT_EQ(Result(), "slave failure");
    EXPECT_EQ(Global("errorCode"), "TEST CODE");
    // The slave's trace comes first, with its own line for "fail"; the master then adds the
    // command that entered the slave.
    EXPECT_EQ(Global("errorInfo"), "slave failure\n    (in the slave)\n    invoked from within\n"
                                   "\"fail\"\n    invoked from within\n\"interp eval a fail\"");
    // The message was moved to the master, not left in both interpreters.
    EXPECT_STREQ(a->result, "");
    EXPECT_EQ(Eval("a eval fail"), KEL_ERROR);
    EXPECT_EQ(Global("errorCode"), "TEST CODE");
}

// Leaves a long result in dynamic storage.
int LongResult(ClientData, Kel_Interp *interp, int, char **)
{
    std::string text(300, 'x');
    // text is destroyed on return, so KEL_VOLATILE asks for a copy to be taken.
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
    return KEL_OK;
}

TEST_F(InterpTreeTest, DynamicResultsChangeHandsAcrossInterpreters)
{
    Kel_Interp *a = Kel_CreateSlave(interp, "a", 0);
    Kel_CreateCommand(a, "long", LongResult, nullptr, nullptr);
    ASSERT_EQ(Eval("interp eval a long"), KEL_OK);
    EXPECT_EQ(Result(), std::string(300, 'x'));
    // The master now holds the dynamic storage and has to free it, while the slave is back to an
    // empty static result and must not free it again.
    EXPECT_EQ(interp->freeProc, KEL_DYNAMIC);
    EXPECT_STREQ(a->result, "");
    EXPECT_EQ(a->freeProc, KEL_STATIC);
}

TEST_F(InterpTreeTest, GeneratedNamesAreNeverReused)
{
    ASSERT_EQ(Eval("interp create"), KEL_OK);
    std::string first = Result();
    ASSERT_EQ(first.compare(0, 6, "interp"), 0);
    // The generated name is "interp" and a number, so the digits start at index 6.
    int number = std::stoi(first.substr(6));
    // Take the next number by hand: the generator's try fails and uses it up.
    std::string next = "interp" + std::to_string(number + 1);
    ASSERT_EQ(Eval("interp create " + next), KEL_OK);
    // If the first name was interp1, interp2 is now taken by hand. This attempt fails on it but
    // still uses up the number, and the next attempt gives interp3.
    EXPECT_EQ(Eval("interp create"), KEL_ERROR);
    EXPECT_EQ(Result(), "interpreter named \"" + next + "\" already exists, cannot create");
    ASSERT_EQ(Eval("interp create"), KEL_OK);
    EXPECT_EQ(Result(), "interp" + std::to_string(number + 2));
}

}  // namespace
