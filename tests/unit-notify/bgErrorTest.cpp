// Background errors: every path from Kel_BackgroundError through "bgerror"
// and its fallback report on the standard error channel.
#include "notifyTest.h"

#include <string>

namespace {

// kelFail message: fails with the message.
int FailCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    // Called without an argument, the command still fails, with an empty message.
    Kel_SetResult(interp, argc > 1 ? argv[1] : "", KEL_VOLATILE);
    return KEL_ERROR;
}

// kelCode n: returns completion code n.
int CodeCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int code = 0;
    Kel_GetInt(interp, argv[1], &code);
    return code;
}

// kelDeleteSelf: deletes the interpreter it runs in.
int DeleteSelfCmd(ClientData, Kel_Interp *interp, int, char *[])
{
    Kel_DeleteInterp(interp);
    return KEL_OK;
}

// kelReport message: reports message as a background error.
int ReportCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    Kel_SetResult(interp, argv[1], KEL_VOLATILE);
    Kel_BackgroundError(interp);
    return KEL_OK;
}

// Fixture with one interpreter per test and the C commands the scripts use to fail, return a code,
// delete the interpreter or report an error. Reports only queue work: a test calls Report, then
// runs the idle service and looks at the global variables or the captured standard error.
class BgError : public NotifyTest {
protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        interp = Kel_CreateInterp();
        Kel_CreateCommand(interp, "kelFail", FailCmd, nullptr, nullptr);
        Kel_CreateCommand(interp, "kelCode", CodeCmd, nullptr, nullptr);
        Kel_CreateCommand(interp, "kelDeleteSelf", DeleteSelfCmd, nullptr, nullptr);
        Kel_CreateCommand(interp, "kelReport", ReportCmd, nullptr, nullptr);
        // The fallback reports are compared with plain line ends.
        Kel_Channel err = Kel_GetStdChannel(KEL_STDERR);
        if (err != nullptr) {
            Kel_SetChannelOption(nullptr, err, "-translation", "lf");
        }
    }
    void TearDown() override
    {
        // Tests that delete the interpreter themselves set interp to null, so that it is not
        // deleted a second time here.
        if (interp != nullptr) {
            Kel_DeleteInterp(interp);
        }
        NotifyTest::TearDown();
    }

    void Eval(const char *script)
    {
        // ASSERT_EQ returns from Eval only: after a failing script the calling test is marked
        // failed but carries on.
        ASSERT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
    }
    // Leaves message as the interpreter's error and reports it.
    void Report(const char *message)
    {
        // No script has run here, so there is no stack trace: errorInfo in bgerror is then just
        // the message.
        Kel_SetResult(interp, message, KEL_VOLATILE);
        Kel_BackgroundError(interp);
    }
    std::string Global(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        // The marker keeps a missing variable apart from an empty one, and avoids building a
        // std::string from a null pointer.
        return value != nullptr ? value : "<unset>";
    }
    // Runs the idle service once with the standard error output captured.
    std::string ServiceCapturingStderr()
    {
        // The capture surrounds the idle service, because the fallback text is written there and
        // not when the error is reported.
        testing::internal::CaptureStderr();
        KelServiceIdle();
        return testing::internal::GetCapturedStderr();
    }

    Kel_Interp *interp = nullptr;
};

// Each run appends one element to three parallel lists, so position n in got, infos and codes
// describes the same error. Elements holding spaces come back in braces.
const char kRecordingBgerror[] =
    "proc bgerror {m} {global got infos codes errorInfo errorCode\n"
    "    lappend got $m; lappend infos $errorInfo; lappend codes $errorCode}";

TEST_F(BgError, AfterScriptErrorReachesBgerrorWithItsContext)
{
    Eval(kRecordingBgerror);
    Eval("after 0 nosuch; after 0 {kelFail oops}");
    Stopwatch watch;
    // Two errors are expected, and "oops" is the second, so its arrival means that both have been
    // handled.
    while (Global("got") == "<unset>" || Global("got").find("oops") == std::string::npos) {
        ASSERT_LT(watch.Ms(), 2000);
        Kel_DoOneEvent(0);
    }
    EXPECT_EQ(Global("got"), "{invalid command name \"nosuch\"} oops");
    EXPECT_EQ(Global("infos"),
              "{invalid command name \"nosuch\"\n    while executing\n\"nosuch\"\n"
              "    (\"after\" script)} {oops\n    while executing\n\"kelFail oops\"\n"
              "    (\"after\" script)}");
    EXPECT_EQ(Global("codes"), "NONE NONE");
}

TEST_F(BgError, ErrorsReportedTogetherRunFromOneIdleCallInOrder)
{
    Eval(kRecordingBgerror);
    // The code belongs to the first error only. The second is reported without one and must show
    // NONE, not the code left over from the first.
    Kel_SetErrorCode(interp, "POSIX", "ENOENT", "no such file", nullptr);
    Report("first");
    EXPECT_STREQ(interp->result, "");
    Report("second");
    // One call handles both errors and leaves nothing pending, so the second needs no further
    // pass.
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(KelIdlePending(), 0);
    EXPECT_EQ(Global("got"), "first second");
    EXPECT_EQ(Global("infos"), "first second");
    EXPECT_EQ(Global("codes"), "{POSIX ENOENT {no such file}} NONE");
}

// A "bgerror" command that records its message and returns the code given
// in the variable "code" (a procedure would turn break into an error).
int CodeBgerror(ClientData, Kel_Interp *interp, int, char *argv[])
{
    // The flags append the message as a list element, as lappend does, so got grows over several
    // runs.
    Kel_SetVar(interp, "got", argv[1], KEL_GLOBAL_ONLY | KEL_APPEND_VALUE | KEL_LIST_ELEMENT);
    int code = KEL_OK;
    Kel_GetInt(interp, Kel_GetVar(interp, "code", KEL_GLOBAL_ONLY), &code);
    // Set after the integer has been read, so the result is this text whichever code is returned.
    // The tests that expect empty standard error also show that it is not printed.
    Kel_SetResult(interp, "bgerror's result", KEL_STATIC);
    return code;
}

TEST_F(BgError, BreakInBgerrorDropsTheRemainingErrors)
{
    Kel_CreateCommand(interp, "bgerror", CodeBgerror, nullptr, nullptr);
    // 3 is the break code. "one" reaches bgerror, which returns 3, and "two" and "three" are
    // discarded without any fallback report.
    Eval("set code 3");
    Report("one");
    Report("two");
    Report("three");
    EXPECT_EQ(ServiceCapturingStderr(), "");
    EXPECT_EQ(Global("got"), "one");
    // Later errors are reported again.
    Report("four");
    KelServiceIdle();
    EXPECT_EQ(Global("got"), "one four");
}

TEST_F(BgError, ErrorsRaisedByBgerrorAreHandledInTheSameLoop)
{
    Eval("proc bgerror {m} {global got; lappend got $m; kelReportOnce}");
    // Static because a lambda without captures is needed as the command procedure. It is reset
    // below so that a repeated run in the same process starts from zero.
    static int reports;
    reports = 0;
    Kel_CreateCommand(
        interp, "kelReportOnce",
        [](ClientData, Kel_Interp *interp, int, char *[]) {
            // Only the first call reports a new error. Otherwise each bgerror run would queue
            // another, and the loop under test would not end.
            if (reports++ == 0) {
                Kel_SetResult(interp, "again", KEL_STATIC);
                Kel_BackgroundError(interp);
            }
            return KEL_OK;
        },
        nullptr, nullptr);
    Report("first");
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(Global("got"), "first again");
    EXPECT_EQ(KelIdlePending(), 0);
}

TEST_F(BgError, DeletingTheInterpreterDropsQueuedErrors)
{
    Eval(kRecordingBgerror);
    Report("lost1");
    Report("lost2");
    // KelIdlePending answers yes or no and is not a count: two errors are queued, yet it gives 1.
    EXPECT_EQ(KelIdlePending(), 1);
    Kel_DeleteInterp(interp);
    interp = nullptr;
    EXPECT_EQ(KelIdlePending(), 0);
    EXPECT_EQ(KelServiceIdle(), 0);
}

TEST_F(BgError, BgerrorThatDeletesItsInterpreterEndsTheLoop)
{
    static int calls;
    calls = 0;
    Kel_CreateCommand(
        interp, "kelCount", [](ClientData, Kel_Interp *, int, char *[]) { return calls++, KEL_OK; },
        nullptr, nullptr);
    // kelCount comes before kelDeleteSelf, so the count includes the run that deletes the
    // interpreter. A count of 1 shows that "two" was dropped.
    Eval("proc bgerror {m} {kelCount; kelDeleteSelf}");
    Report("one");
    Report("two");
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(calls, 1);
    interp = nullptr; // freed when the report loop released it
    EXPECT_EQ(KelIdlePending(), 0);
}

TEST_F(BgError, FallbackReportWhenBgerrorIsMissing)
{
    Report("boom");
    EXPECT_EQ(ServiceCapturingStderr(),
              "bgerror failed to handle background error.\n"
              "    Original error: boom\n"
              "    Error in bgerror: invalid command name \"bgerror\"\n");
}

TEST_F(BgError, FallbackReportWhenBgerrorFails)
{
    // The inner braces make "cannot cope" a single argument, since kelFail uses only its first.
    Eval("proc bgerror {m} {kelFail {cannot cope}}");
    Report("boom");
    EXPECT_EQ(ServiceCapturingStderr(),
              "bgerror failed to handle background error.\n"
              "    Original error: boom\n"
              "    Error in bgerror: cannot cope\n");
}

TEST_F(BgError, ErrorInfoIsWrittenWhenUnknownCannotFindBgerror)
{
    // With this exact message from unknown, the report is the original error's stack trace instead
    // of the three-line fallback text.
    Eval("proc unknown {args} "
         "{kelFail {\"bgerror\" is an invalid command name or ambiguous abbreviation}}");
    Eval("after 0 nosuch");
    // Defined after the script is scheduled but before any event is served, so the timer finds the
    // procedure and fails inside it with a deeper trace.
    Eval("proc nosuch {} {kelFail deep}");
    Stopwatch watch;
    testing::internal::CaptureStderr();
    // Only timers are served, so the loop stops with the report queued but not yet run.
    // KEL_DONT_WAIT keeps each pass short, so the time limit is checked even if no timer fires.
    while (KelIdlePending() == 0 && watch.Ms() < 2000) {
        Kel_DoOneEvent(KEL_TIMER_EVENTS | KEL_DONT_WAIT);
    }
    KelServiceIdle();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "deep\n    while executing\n\"kelFail deep\"\n"
              "    (procedure \"nosuch\" line 1)\n    invoked from within\n\"nosuch\"\n"
              "    (\"after\" script)\n");
}

TEST_F(BgError, OtherCodesFromBgerrorAreQuiet)
{
    Kel_CreateCommand(interp, "bgerror", CodeBgerror, nullptr, nullptr);
    // 3 is left out, as it would drop the second error. With each of these codes both errors must
    // arrive.
    for (const char *code : {"0", "2", "4", "7", "-1"}) {
        Kel_SetVar(interp, "code", code, KEL_GLOBAL_ONLY);
        Report("quiet");
        Report("again");
        EXPECT_EQ(ServiceCapturingStderr(), "") << "code " << code;
        EXPECT_EQ(Global("got"), "quiet again") << "code " << code;
        // CodeBgerror appends to got, so without this the next code would also see the messages of
        // this one.
        Kel_UnsetVar(interp, "got", KEL_GLOBAL_ONLY);
    }
}

}  // namespace
