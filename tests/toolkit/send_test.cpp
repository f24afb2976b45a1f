// The application registry and send: what send and the list of
// applications answer on this platform (no application can be reached, the
// comm window is made on first use), the options and messages of send,
// the registry's entries, the messages carried by the Comm property, a
// send to an application of this process, and a send whose target never
// answers.
#include "vekTest.h"

#include "vekSend.h"

#include <cinttypes>
#include <string>

namespace {

// The bytes of a literal, NULs included (without the literal's own end).
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // The length is passed on because a plain pointer would stop at the first NUL, and the
    // messages here begin with one.
    return std::string(text, N - 1);
}

// Registers send as a command of the test interpreter, so that scripts reach it, and turns the
// outcome of a script into one string to compare. Other tests call the registry, message and
// pending-send functions directly.
class SendTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        Kel_CreateCommand(interp, "send", Vek_SendCmd, nullptr, nullptr);
    }
    // The code and result of a script, as "code result".
    std::string Run(const std::string &script)
    {
        // Kel_Eval takes a writable string, so the script is copied first.
        std::string copy = script;
        int code = Kel_Eval(interp, copy.data());
        return std::to_string(code) + " " + interp->result;
    }
    std::string Var(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        // An unset variable is kept apart from one that holds an empty string.
        return value != nullptr ? value : "(unset)";
    }
};

TEST_F(SendTest, NoApplicationCanBeReachedAndTheCommWindowIsMadeOnFirstUse)
{
    VekDisplay *vekDisplay = mainWindow->vekDisplay;
    Kel_ResetResult(interp);
    EXPECT_EQ(VekGetInterpNames(interp, mainWindow), KEL_OK);
    EXPECT_STREQ(interp->result, "");
    ASSERT_NE(vekDisplay->commWindow, nullptr);
    EXPECT_NE(vekDisplay->commWindow->windowId, None);
    EXPECT_EQ(vekDisplay->commProperty, Vek_InternAtom(mainWindow, "Comm"));
    EXPECT_EQ(vekDisplay->registryProperty, Vek_InternAtom(mainWindow, "InterpRegistry"));
    EXPECT_EQ(vekDisplay->appNameProperty, Vek_InternAtom(mainWindow, "VEK_APPLICATION"));
    // Kept to check that a later send uses the same comm window and does not make another.
    VekWindow *comm = vekDisplay->commWindow;
    EXPECT_EQ(Run("send vektest {set x 1}"), "1 no application named \"vektest\"");
    EXPECT_EQ(vekDisplay->commWindow, comm);
    // The window exists, yet that alone does not make it a live application of the name.
    EXPECT_EQ(IsLiveApplication(vekDisplay, "vektest", comm->windowId, 1), 0);
}

TEST_F(SendTest, OptionsAndMessages)
{
    const char *usage = "1 wrong # args: should be \"send ?options? interpName arg ?arg ...?\"";
    // Too few arguments give the usage text even with an unknown option, as in "send -x"; with
    // enough of them the option itself is refused. Options may be shortened to -a and -d, a lone
    // dash is a bad option, and after "--" a name may begin with a dash.
    struct {
        const char *script;
        std::string expected;
    } cases[] = {
        {"send", usage},
        {"send app", usage},
        {"send -async", usage},
        {"send -async app", usage},
        {"send -- app", usage},
        {"send -displayof . app", usage},
        {"send -bogus app x", "1 bad option \"-bogus\": must be -async, -displayof, or --"},
        {"send - app x", "1 bad option \"-\": must be -async, -displayof, or --"},
        {"send -displayof .nowhere app x", "1 bad window path name \".nowhere\""},
        {"send -async app x", "1 no application named \"app\""},
        {"send -a -d . app x y", "1 no application named \"app\""},
        {"send -- -async x", "1 no application named \"-async\""},
        {"send -x", usage},
    };
    for (const auto &c : cases) {
        Kel_ResetResult(interp);
        EXPECT_EQ(Run(c.script), c.expected) << c.script;
    }
}

TEST_F(SendTest, RegistryEntries)
{
    // The last argument asks for the lock that a change needs; the second half of the test opens
    // the registry without it.
    NameRegistry *registry = OpenNameRegistry(interp, mainWindow->vekDisplay, 1);
    EXPECT_EQ(registry->length, 0u);
    NameRegistryAdd(registry, 0xab12, "first");
    NameRegistryAdd(registry, 0x7, "second app");
    // Each entry is the window id in hex without a prefix, a space, the name and a NUL. A new
    // entry goes to the front, so the second one comes first.
    EXPECT_EQ(std::string(registry->text, registry->length),
              Bytes("7 second app\0ab12 first\0"));
    EXPECT_EQ(NameRegistryFind(registry, "first"), Window(0xab12));
    EXPECT_EQ(NameRegistryFind(registry, "second app"), Window(0x7));
    // The whole name has to match: "second" does not find "second app".
    EXPECT_EQ(NameRegistryFind(registry, "second"), Window(0));
    NameRegistryDelete(registry, "second app");
    // The entry after the deleted one moves up, so no gap stays in the text.
    EXPECT_EQ(std::string(registry->text, registry->length), Bytes("ab12 first\0"));
    EXPECT_TRUE(registry->modified);
    NameRegistryAdd(registry, 0, "zz");
    memcpy(registry->text, "xy", 2);  // an id that is no number
    EXPECT_EQ(NameRegistryFind(registry, "zz"), Window(0));
    CloseNameRegistry(registry);

    registry = OpenNameRegistry(interp, mainWindow->vekDisplay, 0);
    NameRegistryAdd(registry, 1, "unlocked");
    // The panic happens in a child process, so here the registry is still open. Clearing the
    // modified mark is what lets the close below go through.
    EXPECT_DEATH(CloseNameRegistry(registry), "The name registry was modified without being locked!");
    registry->modified = 0;
    CloseNameRegistry(registry);
}

TEST_F(SendTest, CommandMessagesAndTheAnswerOfThisPlatform)
{
    // The reply address is the window id in hex and then the serial. With serial 0 there is no -r
    // part, so the receiver has nowhere to send an answer.
    EXPECT_EQ(VekSendCommandMessage("app", 0x1f, 7, "set x 1"),
              Bytes("\0c\0-n app\0-r 1f 7\0-s set x 1\0"));
    EXPECT_EQ(VekSendCommandMessage("app", 0x1f, 0, "set x 1"),
              Bytes("\0c\0-n app\0-s set x 1\0"));
    // The display lets any host connect, so no command runs.
    std::string insecure = "X server insecure (must use xauth-style authorization); command ignored";
    // The refusal travels back as an ordinary result message: the serial in -s, the text in -r and
    // the error code in -c. Without a serial there is no message at all, and the unset x shows
    // that neither call ran the script.
    EXPECT_EQ(VekSendRunCommand(mainWindow->vekDisplay, "vektest", "set x 1", "7"),
              Bytes("\0r\0-s 7\0-r ") + insecure + Bytes("\0-c 1\0"));
    EXPECT_EQ(VekSendRunCommand(mainWindow->vekDisplay, "vektest", "set x 1", nullptr), "");
    EXPECT_EQ(Var("x"), "(unset)");
}

TEST_F(SendTest, ResultMessagesEndTheSendsWaitingForThem)
{
    // Both records live on the stack and are linked by hand as other, then waiting, then the
    // former head; they must be unlinked before the test returns.
    PendingSend waiting = {42, mainWindow->vekDisplay, "app", 0, interp, KEL_OK,
                           nullptr, nullptr, nullptr, 0, vekPendingSends};
    PendingSend other = {43, mainWindow->vekDisplay, "app", 0, interp, KEL_OK,
                         nullptr, nullptr, nullptr, 0, &waiting};
    vekPendingSends = &other;
    // Serial 41 belongs to nobody. The next message answers 42 despite an unknown option, an empty
    // string, a malformed -s and a doubled space. The second answer to 42 must not replace the
    // first, and a message of the unknown kind q is skipped, so 43 stays unanswered.
    const std::string messages =
        Bytes("\0r\0-s 41\0-r not ours\0") +
        Bytes("\0r\0-x skipped\0\0-sbad\0-s  42\0-r the result\0-i info\0-e CODE\0-c 1\0") +
        Bytes("\0r\0-s 42\0-r too late\0") + Bytes("\0q\0-s 43\0");
    VekSendReceive(mainWindow->vekDisplay, messages.data(), messages.size());
    vekPendingSends = waiting.next;
    EXPECT_TRUE(waiting.gotResponse);
    EXPECT_EQ(waiting.code, KEL_ERROR);
    EXPECT_STREQ(waiting.result, "the result");
    EXPECT_STREQ(waiting.errorInfo, "info");
    EXPECT_STREQ(waiting.errorCode, "CODE");
    EXPECT_FALSE(other.gotResponse);
    // The received strings were allocated for the waiting send, and its owner frees them.
    Kel_Free(waiting.result);
    Kel_Free(waiting.errorInfo);
    Kel_Free(waiting.errorCode);
}

TEST_F(SendTest, ASendToAnApplicationOfThisProcessRunsItThere)
{
    Kel_Interp *other = Kel_CreateInterp();
    char name[] = "other";
    // Linking the record into vekSendApps is enough for send to find the name, without the
    // registry of the display.
    SendApp app = {name, other, mainWindow->vekDisplay, vekSendApps};
    vekSendApps = &app;
    // The remaining words are joined into one script, which runs in the other interpreter; its
    // result comes back to the sender.
    EXPECT_EQ(Run("send other set y 5"), "0 5");
    EXPECT_STREQ(Kel_GetVar(other, "y", KEL_GLOBAL_ONLY), "5");
    EXPECT_EQ(Run("send other {error boom {} {MY CODE}}"), "1 boom");
    // An error takes its errorCode and errorInfo along into the sender's variables, and the other
    // interpreter is left with an empty result.
    EXPECT_EQ(Var("errorCode"), "MY CODE");
    EXPECT_NE(Var("errorInfo").find("boom"), std::string::npos);
    EXPECT_STREQ(other->result, "");
    // Unlink the record before its interpreter is deleted and the stack variable ends.
    vekSendApps = app.next;
    Kel_DeleteInterp(other);
}

TEST_F(SendTest, ASendWhoseTargetNeverAnswersEndsAsDied)
{
    VekDisplay *vekDisplay = mainWindow->vekDisplay;
    Kel_ResetResult(interp);
    // Called for its side effect: it makes the comm window that serves as the target below.
    VekGetInterpNames(interp, mainWindow);
    Window target = vekDisplay->commWindow->windowId;
    // The last argument makes the send asynchronous: it succeeds as soon as the message is out.
    // With 0 it waits, finds that "gone" is not alive at that window and gives up.
    EXPECT_EQ(VekSendRemote(interp, vekDisplay, "gone", target, "set x 1", 1), KEL_OK);
    EXPECT_STREQ(interp->result, "");
    EXPECT_EQ(VekSendRemote(interp, vekDisplay, "gone", target, "set x 1", 0), KEL_ERROR);
    EXPECT_STREQ(interp->result, "target application died");
    // The failed send has taken its record off the list, so later result messages cannot reach it.
    EXPECT_EQ(vekPendingSends, nullptr);
}

}  // namespace
