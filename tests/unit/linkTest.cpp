// Linked variables: global variables tied to C variables of the host.
#include "testSupport.h"

#include <string>
#include <vector>

namespace {

// Ties script variables to C variables on the test's stack and checks both directions: a script
// read shows the current C value, and a script write is converted and stored in C or refused with
// a message. Each link is made with an address and a type code, optionally combined with
// KEL_LINK_READ_ONLY. The address must stay valid for as long as the variable can be read or
// written, which is why some tests unlink before their storage goes. The remaining tests cover
// unset, unlink, forced updates, unknown types and deletion of the interpreter.
class LinkVarTest : public InterpTest {};

TEST_F(LinkVarTest, IntReadsFollowTheCVariableWithoutAnyCall)
{
    int value = 42;
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_OK);
    EXPECT_EQ(Global("x"), "42");
    value = 7;
    EXPECT_EQ(Eval("set x"), KEL_OK);
    EXPECT_EQ(Result(), "7");
    // Integer text may be hexadecimal: 0x10 arrives in C as 16.
    EXPECT_EQ(Eval("set x 0x10"), KEL_OK);
    EXPECT_EQ(value, 16);
}

TEST_F(LinkVarTest, BadTextIsRefusedAndTheVariableShowsTheCValueAgain)
{
    struct Row {
        int type;
        const char *bad;
        const char *reason;
    };
    const Row rows[] = {
        {KEL_LINK_INT, "abc", "variable must have integer value"},
        {KEL_LINK_DOUBLE, "1.5x", "variable must have real value"},
        {KEL_LINK_BOOLEAN, "maybe", "variable must have boolean value"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        // One address serves all rows; the row's type decides which member is active, so setting
        // and checking must both go by that type.
        union {
            int i;
            double d;
        } storage;
        if (row.type == KEL_LINK_DOUBLE) {
            storage.d = 2.5;
        } else {
            storage.i = 1;
        }
        ASSERT_EQ(Kel_LinkVar(interp, "v", reinterpret_cast<char *>(&storage), row.type), KEL_OK);
        // The text the link shows for the C value; after the refused write the variable must show
        // this again and not the bad text.
        std::string before = Global("v");
        EXPECT_EQ(Eval(std::string("set v ") + row.bad), KEL_ERROR);
        EXPECT_EQ(Result(), std::string("can't set \"v\": ") + row.reason);
        EXPECT_EQ(Global("v"), before);
        if (row.type == KEL_LINK_DOUBLE) {
            EXPECT_EQ(storage.d, 2.5);
        } else {
            EXPECT_EQ(storage.i, 1);
        }
        // The order matters: unset cannot remove a variable while it is linked. Unlinking also
        // ends the use of storage, which is gone after this pass, and the unset lets the next row
        // start with a new v.
        Kel_UnlinkVar(interp, "v");
        Eval("unset v");
    }
}

TEST_F(LinkVarTest, WritesConvertIntoTheCVariableAndKeepTheResult)
{
    int flag = 0;
    double real = 0;
    ASSERT_EQ(Kel_LinkVar(interp, "flag", reinterpret_cast<char *>(&flag), KEL_LINK_BOOLEAN),
              KEL_OK);
    ASSERT_EQ(Kel_LinkVar(interp, "real", reinterpret_cast<char *>(&real), KEL_LINK_DOUBLE),
              KEL_OK);
    // A marker in the result: successful writes through the link must leave it alone, although
    // they convert text on the way.
    Kel_SetResult(interp, "kept", KEL_STATIC);
    EXPECT_NE(Kel_SetVar(interp, "flag", "yes", KEL_GLOBAL_ONLY), nullptr);
    EXPECT_NE(Kel_SetVar(interp, "real", "2.25", KEL_GLOBAL_ONLY), nullptr);
    EXPECT_EQ(Result(), "kept");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(real, 2.25);
    flag = 5;  // any nonzero int reads as 1
    EXPECT_EQ(Global("flag"), "1");
    real = 0.5;
    EXPECT_EQ(Global("real"), "0.5");
}

TEST_F(LinkVarTest, ReadOnlyLinkRefusesWritesButFollowsC)
{
    int value = 3;
    ASSERT_EQ(Kel_LinkVar(interp, "ro", reinterpret_cast<char *>(&value),
                          KEL_LINK_INT | KEL_LINK_READ_ONLY),
              KEL_OK);
    EXPECT_EQ(Eval("set ro 9"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't set \"ro\": linked variable is read-only");
    EXPECT_EQ(value, 3);
    // The refused 9 does not stay visible in the script variable either.
    EXPECT_EQ(Global("ro"), "3");
    value = 4;
    EXPECT_EQ(Global("ro"), "4");
}

TEST_F(LinkVarTest, StringLinkOwnsKelAllocCopies)
{
    char *text = nullptr;
    ASSERT_EQ(Kel_LinkVar(interp, "s", reinterpret_cast<char *>(&text), KEL_LINK_STRING), KEL_OK);
    // A null char pointer reads as the four letters NULL.
    EXPECT_EQ(Global("s"), "NULL");
    // Each write puts a new allocated copy in text, so a pointer saved before the append would no
    // longer be good.
    EXPECT_EQ(Eval("set s hello; append s { world}"), KEL_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello world");
    text[0] = 'H';  // the host changes its string; the next read shows it
    EXPECT_EQ(Global("s"), "Hello world");
    // Unlinking comes first so that no later read follows the freed pointer. The last copy is left
    // to the host, which releases it with Kel_Free.
    Kel_UnlinkVar(interp, "s");
    Kel_Free(text);
}

TEST_F(LinkVarTest, UnsetCannotRemoveALinkedVariable)
{
    int value = 1;
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_OK);
    EXPECT_EQ(Eval("unset x; info exists x"), KEL_OK);
    // The variable exists again right after the unset, and the link still works both ways: 8 set
    // in C is read, and 9 set by script arrives.
    EXPECT_EQ(Result(), "1");
    value = 8;
    EXPECT_EQ(Global("x"), "8");
    EXPECT_EQ(Eval("set x 9"), KEL_OK);
    EXPECT_EQ(value, 9);
}

TEST_F(LinkVarTest, UnlinkLeavesAPlainVariable)
{
    int value = 1;
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_OK);
    Kel_UnlinkVar(interp, "x");
    Kel_UnlinkVar(interp, "x");  // a second unlink finds nothing
    value = 2;
    // The variable keeps the last text it had, 1, and neither side follows the other any more.
    EXPECT_EQ(Global("x"), "1");
    EXPECT_EQ(Eval("set x text"), KEL_OK);
    EXPECT_EQ(value, 2);
}

std::vector<std::string> writes;

// Reads the variable by name from inside the trace, so it records the text that is current when
// the trace runs. The null return reports no error.
char *RecordWrite(ClientData, Kel_Interp *interp, const char *name1, const char *, int)
{
    writes.push_back(Kel_GetVar(interp, name1, KEL_GLOBAL_ONLY));
    return nullptr;
}

TEST_F(LinkVarTest, UpdateRunsOtherWriteTracesEvenOnAReadOnlyLink)
{
    int value = 1;
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value),
                          KEL_LINK_INT | KEL_LINK_READ_ONLY),
              KEL_OK);
    writes.clear();
    ASSERT_EQ(Kel_TraceVar(interp, "x", KEL_TRACE_WRITES | KEL_GLOBAL_ONLY, RecordWrite, nullptr),
              KEL_OK);
    value = 12;
    // The read-only flag refuses script writes, but this call must still carry 12 to the variable
    // and run the other trace exactly once.
    Kel_UpdateLinkedVar(interp, "x");
    EXPECT_EQ(writes, std::vector<std::string> {"12"});
    Kel_UpdateLinkedVar(interp, "nothing");  // no link: nothing happens
}

TEST_F(LinkVarTest, UnknownTypeReadsAsQuestionMarksAndRefusesWrites)
{
    int value = 0;
    // Type 9 is accepted when the link is made; the error appears only on a read or write.
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value), 9), KEL_OK);
    KelVar *var = KelLookupVar(Int(), "x");  // the text stored without a read trace
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->value.string, "??");
    EXPECT_EQ(Eval("set x"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't read \"x\": internal error: bad linked variable type");
    EXPECT_EQ(Eval("set x 1"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't set \"x\": internal error: bad linked variable type");
}

TEST_F(LinkVarTest, LinkToAnArrayNameFailsAndLeavesNoTrace)
{
    int value = 0;
    ASSERT_EQ(Eval("set a(1) x"), KEL_OK);
    EXPECT_EQ(Kel_LinkVar(interp, "a", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_ERROR);
    EXPECT_EQ(Result(), "can't set \"a\": variable is array");
    // An empty list shows that the failed call took back any trace it had set.
    EXPECT_EQ(Eval("trace vinfo a"), KEL_OK);
    EXPECT_EQ(Result(), "");
}

TEST(LinkLifetime, DeletingTheInterpreterFreesTheLink)
{
    // Leak and use-after-free checks of the sanitizer flavour watch this.
    int value = 5;
    Kel_Interp *interp = Kel_CreateInterp();
    ASSERT_EQ(Kel_LinkVar(interp, "x", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_OK);
    // A second link to the same int, this time from an array element; deleting the interpreter
    // must release both and leave value as it was.
    ASSERT_EQ(Kel_LinkVar(interp, "a(y)", reinterpret_cast<char *>(&value), KEL_LINK_INT), KEL_OK);
    Kel_DeleteInterp(interp);
    EXPECT_EQ(value, 5);
}

}  // namespace
