// The clipboard and the PM clipboard: text copied from the toolkit reaches
// other programs with CR LF line ends and is rendered only when asked for;
// text another program copies is read without carriage returns and ends the
// toolkit's ownership; the clipboard's data belongs to one application at a
// time; a claim of the PM clipboard by its owner leaves it alone; and the
// signals the clipboard code handles.
#include "vekTest.h"

#include "os2dos.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ClipboardTest : public VekTest {
protected:
    // Evaluates a script in the application; its result, with a failure
    // reported when the code is not the one expected.
    std::string Eval(const std::string &script, int expected = KEL_OK)
    {
        return EvalIn(interp, script, expected);
    }
    static std::string EvalIn(Kel_Interp *in, const std::string &script, int expected = KEL_OK)
    {
        std::string copy = script;
        int code = Kel_Eval(in, copy.data());
        EXPECT_EQ(code, expected) << script << ": " << in->result;
        return in->result;
    }
    // The PM clipboard's text as another program reads it (rendered by the
    // owner on request), or "(none)".
    static std::string PmText()
    {
        HAB hab = vekOS2PM.anchorBlock;
        WinOpenClipbrd(hab);
        auto text = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
        std::string copy = text != nullptr ? text : "(none)";
        WinCloseClipbrd(hab);
        return copy;
    }
    // Puts text on the PM clipboard as this process's PM code would.
    static void PutPmText(const char *text)
    {
        HAB hab = vekOS2PM.anchorBlock;
        PVOID memory = nullptr;
        ASSERT_EQ(DosAllocSharedMem(&memory, nullptr, ULONG(strlen(text) + 1),
                                    OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE),
                  NO_ERROR);
        strcpy(static_cast<char *>(memory), text);
        WinOpenClipbrd(hab);
        WinEmptyClipbrd(hab);
        WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(memory), CF_TEXT, CFI_POINTER);
        WinCloseClipbrd(hab);
    }
    // Appends the texts to the clipboard in turn, as a copying program of
    // the toolkit does, then retrieves the clipboard here: the retrieval's
    // code (-1 with a failure reported when an append fails), and the length
    // of each piece handed on in *pieces.
    int AppendThenRetrieve(std::vector<std::string> texts, std::vector<size_t> *pieces)
    {
        for (std::string &text : texts) {
            if (Vek_ClipboardAppend(interp, mainWindow, XA_STRING, XA_STRING, text.data()) !=
                KEL_OK) {
                ADD_FAILURE() << "clipboard append: " << interp->result;
                return -1;
            }
        }
        return Vek_GetSelection(interp, mainWindow, Vek_InternAtom(mainWindow, "CLIPBOARD"),
                                XA_STRING, CountPiece, pieces);
    }
    // A retrieval procedure that notes the length of each piece.
    static int CountPiece(ClientData clientData, Kel_Interp *, char *portion)
    {
        static_cast<std::vector<size_t> *>(clientData)->push_back(strlen(portion));
        return KEL_OK;
    }
};

TEST_F(ClipboardTest, CopiedTextReachesOtherProgramsWithCrLf)
{
    Eval("clipboard clear; clipboard append x\\ny");
    EXPECT_EQ(PmText(), "x\r\ny");
    // An append announces the text again, so readers get the new text.
    Eval("clipboard append \"z\\n\"");
    EXPECT_EQ(PmText(), "x\r\nyz\r\n");
    EXPECT_EQ(WinQueryClipbrdOwner(vekOS2PM.anchorBlock),
              Handle(mainWindow->vekDisplay->clipWindow));
    // Only STRING is rendered; without it the text is empty.
    Eval("clipboard clear; clipboard append -type FOO foo");
    EXPECT_EQ(PmText(), "");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type FOO"), "foo");
}

TEST_F(ClipboardTest, TextOfOtherProgramsIsReadWithoutCarriageReturns)
{
    Eval("selection clear -selection CLIPBOARD");
    struct {
        const char *onClipboard;
        const char *read;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb", "ab"},
        {"", ""},
    };
    for (const auto &c : cases) {
        PutPmText(c.onClipboard);
        EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), c.read);
    }
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type TARGETS", KEL_ERROR),
              "CLIPBOARD selection doesn't exist or form \"TARGETS\" not defined");
    EXPECT_EQ(Eval("selection get", KEL_ERROR),
              "PRIMARY selection doesn't exist or form \"STRING\" not defined");
    HAB hab = vekOS2PM.anchorBlock;
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinCloseClipbrd(hab);
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD", KEL_ERROR),
              "CLIPBOARD selection doesn't exist or form \"STRING\" not defined");
}

TEST_F(ClipboardTest, AnotherProgramTakesTheClipboardAndAnAppendTakesItBack)
{
    Eval("clipboard clear; clipboard append mine");
    Feed("clipboard theirs\\nline\n");
    EXPECT_EQ(log.Of(SelectionClear).size(), 1u);
    EXPECT_FALSE(mainWindow->vekDisplay->clipboardActive);
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "theirs\nline");
    EXPECT_EQ(Eval("selection own -selection CLIPBOARD"), "");
    Eval("clipboard append { more}");
    EXPECT_TRUE(mainWindow->vekDisplay->clipboardActive);
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "mine more");
    EXPECT_EQ(PmText(), "mine more");
}

TEST_F(ClipboardTest, AWindowOwningClipboardHearsWhenAnotherProgramTakesIt)
{
    Create(".a");
    Eval("set lost {}; selection own -selection CLIPBOARD -command {lappend lost a} .a");
    EXPECT_EQ(Eval("selection own -selection CLIPBOARD"), ".a");
    Feed("clipboard other\n");
    EXPECT_EQ(Eval("set lost"), "a");
    EXPECT_EQ(Eval("selection own -selection CLIPBOARD"), "");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "other");
}

TEST_F(ClipboardTest, ClaimingAgainForTheOwnerLeavesThePmClipboardAlone)
{
    VekWindow *a = Create(".a");
    VekWindow *b = Create(".b");
    Atom clipboard = Vek_InternAtom(a, "CLIPBOARD");
    HAB hab = vekOS2PM.anchorBlock;
    const ULONG otherFormat = 99;
    Vek_OwnSelection(a, clipboard, nullptr, nullptr);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), Handle(a));
    WinOpenClipbrd(hab);
    WinSetClipbrdData(hab, 1, otherFormat, CFI_HANDLE);
    WinCloseClipbrd(hab);
    ULONG info;
    Vek_OwnSelection(a, clipboard, nullptr, nullptr);
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, otherFormat, &info));
    Vek_OwnSelection(b, clipboard, nullptr, nullptr);
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, otherFormat, &info));
    EXPECT_EQ(WinQueryClipbrdOwner(hab), Handle(b));
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
    // Other selections never reach PM.
    Vek_OwnSelection(a, XA_PRIMARY, nullptr, nullptr);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), Handle(b));
    Vek_ClearSelection(b, clipboard);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), NULLHANDLE);
}

TEST_F(ClipboardTest, TheDataBelongsToOneApplicationAtATime)
{
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "other");
    ASSERT_NE(otherMain, nullptr);
    EvalIn(other, "clipboard append theirs");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "theirs");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type VEK_APPLICATION"), "other");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type VEK_WINDOW"), ".");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type TARGETS"),
              "MULTIPLE TARGETS TIMESTAMP VEK_APPLICATION VEK_WINDOW STRING");
    // An append of another application starts afresh.
    Eval("clipboard append mine");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "mine");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type VEK_APPLICATION"), "vektest");
    // Once the application is gone its name is no more, and any append clears.
    EvalIn(other, "clipboard clear; clipboard append gone");
    Vek_DestroyWindow(otherMain);
    Kel_DeleteInterp(other);
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD -type VEK_APPLICATION", KEL_ERROR),
              "CLIPBOARD selection doesn't exist or form \"VEK_APPLICATION\" not defined");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "gone");
    Eval("clipboard append new");
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD"), "new");
}

TEST_F(ClipboardTest, ALongTextIsRetrievedLocallyInPieces)
{
    Eval("clipboard clear");
    std::string a(3000, 'a');
    std::string b(2000, 'b');
    std::vector<size_t> pieces;
    ASSERT_EQ(AppendThenRetrieve({a, b}, &pieces), KEL_OK);
    EXPECT_EQ(pieces, (std::vector<size_t>{4000, 1000}));
    EXPECT_EQ(PmText(), a + b);
}

// A selection that would pass the largest length of a string (lowered for
// the test) fails with "string too long", however it is retrieved: the PM
// clipboard's text, and a local owner's full pieces, which go on only until
// the next would pass it (to a retrieval procedure that keeps nothing, too).
TEST_F(ClipboardTest, SelectionsPastTheLargestLengthFail)
{
    struct Bound {
        Bound() { KelSetMaxLength(6000); }
        ~Bound() { KelSetMaxLength(0); }
    } bound;
    Eval("selection clear -selection CLIPBOARD");
    PutPmText(std::string(6001, 'p').c_str());
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD", KEL_ERROR), "string too long");
    PutPmText(std::string(6000, 'p').c_str());
    EXPECT_EQ(Eval("string length [selection get -selection CLIPBOARD]"), "6000");

    Eval("clipboard clear");
    std::string half(4000, 'h');
    std::vector<size_t> pieces;
    ASSERT_EQ(AppendThenRetrieve({half, half}, &pieces), KEL_ERROR);
    EXPECT_EQ(std::string(interp->result), "string too long");
    EXPECT_EQ(pieces, std::vector<size_t>{4000});
    EXPECT_EQ(Eval("selection get -selection CLIPBOARD", KEL_ERROR), "string too long");
}

// The SIGTERM handler of the test's program: exits 3 when the clipboard has
// no owner any more, else 4.
void CheckReleased(int)
{
    _exit(WinQueryClipbrdOwner(vekOS2PM.anchorBlock) == NULLHANDLE ? 3 : 4);
}

// Claims the PM clipboard afresh for the clipboard's text, then raises the signal.
void ClaimAndRaise(Kel_Interp *interp, int signalNumber)
{
    std::string script = "selection clear -selection CLIPBOARD; clipboard append x";
    Kel_Eval(interp, script.data());
    raise(signalNumber);
}

TEST_F(ClipboardTest, TermGivesTheClipboardUpThenTakesItsCourse)
{
    EXPECT_EXIT(
        {
            signal(SIGTERM, SIG_DFL);
            ClaimAndRaise(interp, SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(
        {
            signal(SIGTERM, CheckReleased);
            ClaimAndRaise(interp, SIGTERM);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(ClipboardTest, CrashesStayCrashes)
{
    struct sigaction before[2], after[2];
    const int crashes[2] = {SIGSEGV, SIGFPE};
    for (int i = 0; i < 2; i++) {
        sigaction(crashes[i], nullptr, &before[i]);
    }
    Eval("clipboard clear; clipboard append x");
    for (int i = 0; i < 2; i++) {
        sigaction(crashes[i], nullptr, &after[i]);
        EXPECT_EQ(reinterpret_cast<void *>(after[i].sa_handler),
                  reinterpret_cast<void *>(before[i].sa_handler))
            << crashes[i];
    }
    for (int crash : crashes) {
        EXPECT_EXIT(
            {
                signal(crash, SIG_DFL);
                ClaimAndRaise(interp, crash);
            },
            testing::KilledBySignal(crash), "");
    }
}

}  // namespace
