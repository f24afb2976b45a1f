// The "env" array: the process environment mirrored into every interpreter.
#include "testSupport.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Two interpreters and a name no other test uses; the variable is removed
// from the process before and after each test.
class EnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An inherited value has to go before the interpreters are made, because a new interpreter
        // fills its env array from the process.
        unsetenv(kName);
        a = Kel_CreateInterp();
        b = Kel_CreateInterp();
    }
    void TearDown() override
    {
        Kel_DeleteInterp(a);
        Kel_DeleteInterp(b);
        unsetenv(kName);
    }
    static std::string Element(Kel_Interp *interp, const char *name)
    {
        // A missing element comes back as "<unset>", which keeps it apart from an element that
        // holds an empty string.
        const char *value = Kel_GetVar2(interp, "env", name, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }
    static std::string Process(const char *name)
    {
        const char *value = getenv(name);
        return value != nullptr ? value : "<unset>";
    }

    // The scripts below spell this name out in full, so a new name here must be copied into each
    // of them.
    static constexpr const char *kName = "KEL_ENV_TEST_VARIABLE";
    Kel_Interp *a = nullptr;
    Kel_Interp *b = nullptr;
};

int traceCalls;

// The null return reports no error, so the traced write goes through and the script that caused it
// still ends with KEL_OK.
char *CountCalls(ClientData, Kel_Interp *, const char *, const char *, int)
{
    traceCalls++;
    return nullptr;
}

TEST_F(EnvTest, NewInterpreterSeesTheProcessEnvironment)
{
    // This call goes straight to the process, so the value can reach c only through the reading
    // done when an interpreter is created.
    setenv(kName, "from the process", 1);
    Kel_Interp *c = Kel_CreateInterp();
    EXPECT_EQ(Element(c, kName), "from the process");
    Kel_DeleteInterp(c);
}

TEST_F(EnvTest, SetAndUnsetReachTheProcessAndEveryInterpreter)
{
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) {one two}"), KEL_OK);
    EXPECT_EQ(Process(kName), "one two");
    EXPECT_EQ(Element(b, kName), "one two");
    EXPECT_STREQ(KelGetEnv(kName), "one two");

    // The append builds on the value a stored: "one two" in b's array becomes "one two!", which
    // then has to travel back to a.
    ASSERT_EQ(Kel_Eval(b, "append env(KEL_ENV_TEST_VARIABLE) !"), KEL_OK);
    EXPECT_EQ(Element(a, kName), "one two!");

    ASSERT_EQ(Kel_Eval(b, "unset env(KEL_ENV_TEST_VARIABLE)"), KEL_OK);
    EXPECT_EQ(Process(kName), "<unset>");
    EXPECT_EQ(Element(a, kName), "<unset>");
    EXPECT_EQ(Element(b, kName), "<unset>");
}

TEST_F(EnvTest, SettingTheCurrentValueChangesNothing)
{
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) same"), KEL_OK);
    // The count restarts after the first set, which creates the element, so it covers just the two
    // writes that follow the trace.
    traceCalls = 0;
    // The trace sits in b while the scripts run in a, so it counts writes mirrored from one
    // interpreter to the other.
    Kel_TraceVar2(b, "env", kName, KEL_GLOBAL_ONLY | KEL_TRACE_WRITES, CountCalls, nullptr);
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) same"), KEL_OK);
    EXPECT_EQ(traceCalls, 0);
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) other"), KEL_OK);
    EXPECT_EQ(traceCalls, 1);
}

TEST_F(EnvTest, NamesThatCannotBeEnvironmentVariablesAreRefused)
{
    const char *const scripts[] = {"set env(A=B) 1", "set env() 1"};
    const char *const messages[] = {
        "can't set \"env(A=B)\": environment variable names must not be empty or contain \"=\"",
        "can't set \"env()\": environment variable names must not be empty or contain \"=\""};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(Kel_Eval(a, scripts[i]), KEL_ERROR);
        EXPECT_STREQ(a->result, messages[i]);
    }
    // A refused set must also leave no element behind in the array, hence "0 0".
    EXPECT_EQ(Kel_Eval(a, "list [info exists env(A=B)] [info exists env()]"), KEL_OK);
    EXPECT_STREQ(a->result, "0 0");
    // If "A=B" were passed on with the value 1, the process would read it as a variable A holding
    // "B=1", so A is the name to look for.
    EXPECT_EQ(getenv("A"), nullptr);

    errno = 0;
    EXPECT_EQ(KelSetSystemEnv(nullptr, "x"), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(KelSetSystemEnv("A=B", "x"), -1);
    EXPECT_EQ(KelSetEnv("", "x"), -1);
}

TEST_F(EnvTest, PutEnvTakesTheNameBeforeTheFirstEqualSign)
{
    EXPECT_EQ(Kel_PutEnv("KEL_ENV_TEST_VARIABLE=a=b"), 0);
    EXPECT_EQ(Element(a, kName), "a=b");
    EXPECT_EQ(Process(kName), "a=b");
    // Text with an empty name, text without an equal sign and a null pointer all return 0 and
    // leave the stored "a=b" as it was.
    const char *const ignored[] = {"=KEL_ENV_TEST_VARIABLE", "KEL_ENV_TEST_VARIABLE", nullptr};
    for (const char *text : ignored) {
        EXPECT_EQ(Kel_PutEnv(text), 0);
    }
    EXPECT_EQ(Process(kName), "a=b");
    // Nothing after the equal sign stores an empty value; a removal would make Element return
    // "<unset>" instead.
    EXPECT_EQ(Kel_PutEnv("KEL_ENV_TEST_VARIABLE="), 0);
    EXPECT_EQ(Element(b, kName), "");
}

TEST_F(EnvTest, UnsettingTheWholeArrayDetachesOnlyThatInterpreter)
{
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) 1; unset env"), KEL_OK);
    EXPECT_EQ(Process(kName), "1");  // the process keeps its variables
    // The write in b still reaches the process but must not bring the array back in a.
    ASSERT_EQ(Kel_Eval(b, "set env(KEL_ENV_TEST_VARIABLE) 2"), KEL_OK);
    EXPECT_EQ(Kel_Eval(a, "info exists env"), KEL_OK);
    EXPECT_STREQ(a->result, "0");
    // A new array made by a script is a plain variable of that interpreter.
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) 3"), KEL_OK);
    // The process holds the 2 written by b; the 3 written by a stayed in a's own array.
    EXPECT_EQ(Process(kName), "2");
}

TEST_F(EnvTest, DeletingAnInterpreterLeavesTheEnvironmentAlone)
{
    setenv(kName, "stays", 1);
    // c is created after setenv, so its array holds the variable when the interpreter is torn
    // down.
    Kel_Interp *c = Kel_CreateInterp();
    Kel_DeleteInterp(c);
    EXPECT_EQ(Process(kName), "stays");
    // The two remaining interpreters must still be linked to each other once c is gone.
    ASSERT_EQ(Kel_Eval(a, "set env(KEL_ENV_TEST_VARIABLE) changed"), KEL_OK);
    EXPECT_EQ(Element(b, kName), "changed");
}

}  // namespace
