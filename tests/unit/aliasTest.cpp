// Aliases from C: Kel_CreateAlias and Kel_GetAlias, the words a target
// sees, codes at the target's outermost level, deletion during a call, and
// the loop and nesting guards.
#include "slaveSupport.h"

#include <string>
#include <vector>

namespace {

class AliasTest : public SlaveTest {};

std::vector<std::string> seenWords;
Kel_Interp *seenInterp = nullptr;

// Records its words and interpreter; returns the code named by the global "code".
int Record(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    seenWords.assign(argv, argv + argc);
    seenInterp = interp;
    EXPECT_EQ(argv[argc], nullptr);
    const char *code = Kel_GetVar(interp, "code", KEL_GLOBAL_ONLY);
    Kel_SetResult(interp, "recorded", KEL_STATIC);
    return code != nullptr ? std::stoi(code) : KEL_OK;
}

TEST_F(AliasTest, TargetSeesTheCalledNameThenPrefixThenArguments)
{
    Kel_Interp *other = Kel_CreateInterp();
    Kel_CreateCommand(other, "record", Record, nullptr, nullptr);
    char p1[] = "p1", p2[] = "p 2";
    char *prefix[] = {p1, p2};
    ASSERT_EQ(Kel_CreateAlias(interp, "al", other, "record", 2, prefix), KEL_OK);
    EXPECT_EQ(Result(), "al");
    ASSERT_EQ(Eval("al a {b c}"), KEL_OK);
    EXPECT_EQ(Result(), "recorded");
    EXPECT_EQ(seenWords, (std::vector<std::string>{"al", "p1", "p 2", "a", "b c"}));
    EXPECT_EQ(seenInterp, other);

    Kel_Interp *targetInterp = nullptr;
    char *targetName = nullptr;
    int count = -1;
    char **words = nullptr;
    ASSERT_EQ(Kel_GetAlias(interp, "al", &targetInterp, &targetName, &count, &words), KEL_OK);
    EXPECT_EQ(targetInterp, other);
    EXPECT_STREQ(targetName, "record");
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(words[1], "p 2");
    EXPECT_EQ(Kel_GetAlias(interp, "al", nullptr, nullptr, nullptr, nullptr), KEL_OK);
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_GetAlias(interp, "nope", nullptr, nullptr, nullptr, nullptr), KEL_ERROR);
    EXPECT_EQ(Result(), "alias \"nope\" not found");
    EXPECT_EQ(Kel_GetAlias(nullptr, "al", nullptr, nullptr, nullptr, nullptr), KEL_ERROR);

    // Without prefix words the call's own vector is handed on.
    ASSERT_EQ(Kel_CreateAlias(interp, "bare", other, "record", 0, nullptr), KEL_OK);
    ASSERT_EQ(Eval("bare x"), KEL_OK);
    EXPECT_EQ(seenWords, (std::vector<std::string>{"bare", "x"}));

    // Deleting the target interpreter takes the aliases with it.
    Kel_DeleteInterp(other);
    Kel_CommandInfo info;
    EXPECT_EQ(Kel_GetCommandInfo(interp, "al", &info), 0);
    EXPECT_EQ(Kel_GetCommandInfo(interp, "bare", &info), 0);
}

TEST_F(AliasTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(Kel_CreateAlias(nullptr, "a", interp, "set", 0, nullptr), KEL_ERROR);
    EXPECT_EQ(Kel_CreateAlias(interp, nullptr, interp, "set", 0, nullptr), KEL_ERROR);
    EXPECT_EQ(Kel_CreateAlias(interp, "a", nullptr, "set", 0, nullptr), KEL_ERROR);
    EXPECT_EQ(Kel_CreateAlias(interp, "a", interp, nullptr, 0, nullptr), KEL_ERROR);
    EXPECT_EQ(Result(), "");
}

TEST_F(AliasTest, CodesEscapingTheTargetsOutermostLevel)
{
    Kel_Interp *other = Kel_CreateInterp();
    Kel_CreateCommand(other, "record", Record, nullptr, nullptr);
    ASSERT_EQ(Kel_CreateAlias(interp, "al", other, "record", 0, nullptr), KEL_OK);
    struct Row {
        const char *code;
        int expectedCode;
        const char *expectedResult;
    } rows[] = {
        {"0", KEL_OK, "recorded"},
        {"3", KEL_ERROR, "invoked \"break\" outside of a loop"},
        {"4", KEL_ERROR, "invoked \"continue\" outside of a loop"},
        {"7", KEL_ERROR, "command returned bad code: 7"},
        {"-1", KEL_ERROR, "command returned bad code: -1"},
        {"2", KEL_OK, "recorded"},
    };
    for (const Row &row : rows) {
        Kel_SetVar(other, "code", row.code, KEL_GLOBAL_ONLY);
        EXPECT_EQ(Kel_Eval(interp, "al"), row.expectedCode) << row.code;
        EXPECT_EQ(Result(), row.expectedResult) << row.code;
    }
    // Called from inside an evaluation in the target, codes pass through.
    Kel_CreateAlias(other, "self", other, "record", 0, nullptr);
    Kel_CreateCommand(other, "nested", [](ClientData, Kel_Interp *in, int, char **) {
        int code = Kel_Eval(in, "self");
        return code == KEL_BREAK ? KEL_OK : KEL_ERROR;
    }, nullptr, nullptr);
    Kel_SetVar(other, "code", "3", KEL_GLOBAL_ONLY);
    EXPECT_EQ(Kel_Eval(other, "nested"), KEL_OK);
    Kel_DeleteInterp(other);
}

Kel_Interp *killInterp = nullptr;
std::string keptPrefix;

// Deletes the alias that called it and the interpreter it runs in, then
// reads its words: both must still be there.
int KillAll(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    Kel_DeleteCommand(killInterp, "al");
    Kel_DeleteInterp(interp);
    keptPrefix = argv[1];
    Kel_SetResult(interp, argv[argc - 1], KEL_VOLATILE);
    return KEL_OK;
}

TEST_F(AliasTest, TheTargetMayDeleteTheAliasAndItsOwnInterpreter)
{
    Kel_Interp *other = Kel_CreateInterp();
    Kel_CreateCommand(other, "kill", KillAll, nullptr, nullptr);
    char prefixWord[] = "prefix";
    char *prefix[] = {prefixWord};
    killInterp = interp;
    ASSERT_EQ(Kel_CreateAlias(interp, "al", other, "kill", 1, prefix), KEL_OK);
    ASSERT_EQ(Eval("al last"), KEL_OK);
    EXPECT_EQ(Result(), "last");
    EXPECT_EQ(keptPrefix, "prefix");
    Kel_CommandInfo info;
    EXPECT_EQ(Kel_GetCommandInfo(interp, "al", &info), 0);
}

TEST_F(AliasTest, AnAliasHeldOnlyByANonSlaveGoesWithIt)
{
    Kel_Interp *holder = Kel_CreateInterp();
    ASSERT_EQ(Kel_CreateAlias(holder, "s", interp, "set", 0, nullptr), KEL_OK);
    EXPECT_EQ(Kel_GetMaster(holder), nullptr);
    ASSERT_EQ(Kel_Eval(holder, "s v 3"), KEL_OK);
    EXPECT_EQ(Global("v"), "3");
    // The holder dies first: the target's table must forget the alias, or
    // deleting the target would reach into a freed interpreter.
    Kel_DeleteInterp(holder);
}

TEST_F(AliasTest, LoopsAreRefusedAndExistingLoopsCannotHang)
{
    ASSERT_EQ(Kel_CreateAlias(interp, "a", interp, "b", 0, nullptr), KEL_OK);
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_CreateAlias(interp, "b", interp, "a", 0, nullptr), KEL_ERROR);
    EXPECT_EQ(Result(), "cannot define or rename alias \"b\": would create a loop");
    Kel_ResetResult(interp);

    // A loop made behind the check's back: copy alias a's record onto "b"
    // (without its delete procedure, so that the record is freed once).
    Kel_CommandInfo info;
    ASSERT_EQ(Kel_GetCommandInfo(interp, "a", &info), 1);
    info.deleteProc = nullptr;
    Kel_CreateCommand(interp, "b", KelAliasCmd, nullptr, nullptr);
    ASSERT_EQ(Kel_SetCommandInfo(interp, "b", &info), 1);
    EXPECT_EQ(Eval("a"), KEL_ERROR);
    EXPECT_EQ(Result(), "too many nested calls to Kel_Eval (infinite loop?)");
    // The check walks the existing loop a -> b -> b ... and stops.
    EXPECT_EQ(KelPreventAliasLoop(interp, interp, "c", info.proc, info.clientData), KEL_OK);
    EXPECT_EQ(KelPreventAliasLoop(interp, interp, "b", info.proc, info.clientData), KEL_ERROR);
    // Not an alias: nothing to check.
    EXPECT_EQ(KelPreventAliasLoop(interp, interp, "a", Record, nullptr), KEL_OK);
}

}  // namespace
