/*
 * The scripted input source: parsing lines, feeding one step whenever the
 * application waits with an empty queue, waits, snapshots, answers to
 * message boxes, the settings that start it, and the end of a script;
 * the names of the view's setting, and the X11 view asked for without a
 * server.
 */
#include "ctltest.h"

#include "os2dos.h"
#include "os2view.h"
#include "pm/message/clock.h"
#include "view/script.h"
#include "view/settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

using view::Step;

// Only the kinds of the steps are compared here; their contents are left to StepDetails. A click
// is a press and a release, and a double click is a move and two such pairs. "drag 0 0 16 0"
// covers 16 pels in two moves of 8 between its press and its release, and "key f1 2" strokes the
// key twice, which makes four Key steps.
TEST(ScriptParse, LinesBecomeSteps)
{
    using K = Step::Kind;
    struct Case {
        const char *line;
        std::vector<K> kinds;
    } cases[] = {
        {"", {}},
        {"# a comment", {}},
        {"move 10 20", {K::Move}},
        {"press", {K::Button}},
        {"release 3", {K::Button}},
        {"click", {K::Button, K::Button}},
        {"click 5 6", {K::Move, K::Button, K::Button}},
        {"click 5 6 2", {K::Move, K::Button, K::Button}},
        {"double-click 5 6", {K::Move, K::Button, K::Button, K::Button, K::Button}},
        {"drag 0 0 16 0", {K::Move, K::Button, K::Move, K::Move, K::Button}},
        {"type ab", {K::Key, K::Key, K::Key, K::Key}},
        {"key ctrl+c", {K::Key, K::Key, K::Key, K::Key}},
        {"key f1 2", {K::Key, K::Key, K::Key, K::Key}},
        {"wait 5", {K::Wait}},
        {"snapshot out put.png", {K::Snapshot}},
        {"answer yes", {K::Answer}},
        {"clipboard two words", {K::Clipboard}},
        {"clipboard", {K::Clipboard}},
    };
    for (const Case &c : cases) {
        std::vector<Step> steps;
        std::string error;
        // The assertion ends the whole test at the first line that does not parse, so the kinds of
        // a refused line are never compared.
        ASSERT_TRUE(view::parseLine(c.line, steps, error)) << c.line << ": " << error;
        std::vector<K> kinds;
        for (const Step &s : steps)
            kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.kinds) << c.line;
    }
}

TEST(ScriptParse, StepDetails)
{
    std::vector<Step> s;
    std::string error;
    ASSERT_TRUE(view::parseLine("  drag 10 20 110 20 3", s, error));
    // 100 / 8 is cut down to 12 moves. Step 0 goes to the start, step 1 presses, steps 2 to 13
    // move and step 14 releases, so s[13] has to land exactly on the end point, x = 110, although
    // 100 is no multiple of 8.
    ASSERT_EQ(s.size(), 2u + 12u + 1u);  /* 100 pels in steps of about 8 */
    EXPECT_EQ(s[0].at.x, 10);
    EXPECT_EQ(s[1].button, 3);
    EXPECT_TRUE(s[1].down);
    EXPECT_EQ(s[13].at.x, 110);
    EXPECT_FALSE(s[14].down);

    s.clear();
    // After C++ has read the literal, the parser sees a backslash with n, a backslash with t, a
    // doubled backslash and the two UTF-8 bytes of one letter. That makes six characters and so
    // twelve steps.
    ASSERT_TRUE(view::parseLine("type x \\n\\t\\\\\xc3\xa9", s, error));
    std::vector<std::pair<USHORT, USHORT>> keys;
    // Each character gives a key down at an even index and its key up right after it, so the loop
    // goes in twos and notes the key code and character of the down stroke.
    for (size_t i = 0; i < s.size(); i += 2) {
        EXPECT_FALSE(s[i].key.up);
        EXPECT_TRUE(s[i + 1].key.up);
        keys.emplace_back(s[i].key.vk, s[i].key.ch);
    }
    std::vector<std::pair<USHORT, USHORT>> want = {
        {0, 'x'}, {VK_SPACE, ' '}, {VK_NEWLINE, '\r'}, {VK_TAB, '\t'}, {0, '\\'}, {0, 0x82} /* e acute in 850 */};
    EXPECT_EQ(keys, want);

    s.clear();
    // Names are matched whatever their case. The modifiers go down in the order written and come
    // up in reverse around the key: Ctrl, Shift and Home down, then Home, Shift and Ctrl up, which
    // puts the two modifier releases at s[4] and s[5].
    ASSERT_TRUE(view::parseLine("key Ctrl+Shift+Home", s, error));
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].key.vk, VK_CTRL);
    EXPECT_EQ(s[1].key.vk, VK_SHIFT);
    EXPECT_EQ(s[2].key.vk, VK_HOME);
    EXPECT_EQ(s[4].key.vk, VK_SHIFT);
    EXPECT_TRUE(s[4].key.up);
    EXPECT_EQ(s[5].key.vk, VK_CTRL);

    s.clear();
    // A snapshot's name loses the blanks at both ends but keeps those inside, so a path with
    // spaces needs no quotes.
    ASSERT_TRUE(view::parseLine("snapshot  my shot.png  ", s, error));
    EXPECT_EQ(s[0].text, "my shot.png");

    s.clear();
    // Unlike a snapshot's name, clipboard text keeps its blanks: only the one space after the word
    // is dropped, so the second space and the trailing one are still there. A line break written
    // as an escape becomes CR LF, and the UTF-8 letter becomes its single byte in code page 850.
    ASSERT_TRUE(view::parseLine("clipboard  a\\n\\tb\\\\ \xc3\xa9 ", s, error));
    EXPECT_EQ(s[0].text, " a\r\n\tb\\ \x82 ");
}

TEST(ScriptParse, BadLinesSayWhy)
{
    // The list covers missing and malformed numbers, a button above 3, a negative wait, a repeat
    // count of 0, unknown keys, modifiers, actions and escapes, and the euro sign, which has no
    // place in code page 850.
    const char *bad[] = {"move 1", "move a b", "click 1", "press 4", "drag 1 2 3", "key", "key hyper+x",
                         "key nosuchkey", "wait -1", "wait", "snapshot", "answer", "fly 1 2", "type \\q",
                         "key x 0", "clipboard \\r", "clipboard \xe2\x82\xac"};
    for (const char *line : bad) {
        std::vector<Step> s;
        std::string error;
        EXPECT_FALSE(view::parseLine(line, s, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
        // A refused line must leave no steps behind, or half a gesture could be fed to the
        // application.
        EXPECT_TRUE(s.empty()) << line;
    }
}

/* A window at (100, 100), 200 x 200 on the desktop, with the focus. */
class Script : public CtlTest {
protected:
    void SetUp() override
    {
        CtlTest::SetUp();
        WinSetWindowPos(owner, HWND_TOP, 100, 100, 200, 200, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
        WinSetFocus(HWND_DESKTOP, owner);
        // Moving, activating and focusing the window make messages of their own. They are drained
        // first and the log is cleared after that, so that a test counts only what its script
        // caused.
        drain();
        log.clear();
    }
    /* Runs the application's loop until the script is done and the queue is empty. */
    void run()
    {
        QMSG m;
        // Both conditions are needed. A step is fed only when WinGetMsg waits on an empty queue,
        // so pending input alone must keep the loop going, while the peek sees to the messages the
        // last step left. PM_NOREMOVE leaves the message there for WinGetMsg to fetch.
        while (HostInputPending() || WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE)) {
            if (!WinGetMsg(hab, &m, 0, 0, 0))
                break;
            WinDispatchMsg(hab, &m);
        }
    }
    std::vector<ULONG> mouseMsgs() const
    {
        // The button messages are numbered without a gap from WM_BUTTON1DOWN to WM_BUTTON3DBLCLK,
        // and WM_MOUSEMOVE lies just below them, so the range leaves the moves of a gesture out.
        std::vector<ULONG> out;
        for (const Seen &s : log)
            if (s.msg >= WM_BUTTON1DOWN && s.msg <= WM_BUTTON3DBLCLK)
                out.push_back(s.msg);
        return out;
    }
    /* The (flags, char, vk) of each WM_CHAR the window got. */
    std::vector<std::tuple<USHORT, USHORT, USHORT>> chars() const
    {
        std::vector<std::tuple<USHORT, USHORT, USHORT>> out;
        for (const Seen &s : seen(WM_CHAR))
            out.emplace_back(SHORT1FROMMP(s.mp1), SHORT1FROMMP(s.mp2), SHORT2FROMMP(s.mp2));
        return out;
    }
};

TEST_F(Script, ClicksGoWhereAPersonWouldClick)
{
    // Script positions are desktop positions, but mouse messages carry window positions. With the
    // window at (100, 100), a click at (150, 160) arrives as (50, 60). The third number of the
    // second line is the button.
    HostInputScript("click 150 160\nclick 120 110 2\n");
    run();
    EXPECT_EQ(mouseMsgs(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON2DOWN, WM_BUTTON2UP}));
    auto downs = seen(WM_BUTTON1DOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(downs[0].mp1), 50);
    EXPECT_EQ(SHORT2FROMMP(downs[0].mp1), 60);
}

TEST_F(Script, DoubleClickAndDrag)
{
    // The wait sets the drag's press well apart from the double click, so it must arrive as a
    // plain WM_BUTTON1DOWN.
    HostInputScript("double-click 150 150\nwait 600\ndrag 110 110 190 190\n");
    run();
    EXPECT_EQ(mouseMsgs(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP,
                                               WM_BUTTON1DOWN, WM_BUTTON1UP}));
    auto moves = seen(WM_MOUSEMOVE);
    // Just a lower bound is asked of the number of moves; what matters is that the last move and
    // the release are both at the end of the drag, 190 - 100 = 90.
    ASSERT_GE(moves.size(), 5u);
    EXPECT_EQ(SHORT1FROMMP(moves.back().mp1), 90);
    EXPECT_EQ(SHORT2FROMMP(moves.back().mp1), 90);
    auto ups = seen(WM_BUTTON1UP);
    EXPECT_EQ(SHORT1FROMMP(ups.back().mp1), 90);
}

TEST_F(Script, DoubleClickStaysOneWhenTheApplicationIsSlow)
{
    /* Each button message takes 300 ms: the second press comes long after
     * the double-click time, yet the script's gesture is one double click. */
    answer = [](ULONG msg, MPARAM, MPARAM, MRESULT &) {
        // The first press and its release sleep 300 ms each, so about 600 ms pass before the
        // application asks for the second press.
        if (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON1DBLCLK)
            DosSleep(300);
        return false;
    };
    HostInputScript("double-click 150 150\n");
    run();
    EXPECT_EQ(mouseMsgs(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
}

TEST_F(Script, KeysWithModifiersAndTypedText)
{
    HostInputScript("key ctrl+c\ntype Hi\\n\nkey shift+tab\nkey f1 2\n");
    run();
    auto c = chars();
    using T = std::tuple<USHORT, USHORT, USHORT>;
    // Each release carries both flags, as the key was down before it came up.
    const USHORT VK = KC_VIRTUALKEY, UP = KC_KEYUP | KC_PREVDOWN;
    // With Ctrl held, the c has its character but no KC_CHAR, and Shift turns Tab into VK_BACKTAB.
    // A modifier's own press already shows its state flag, while its release no longer does. F1
    // has a key code and no character, and Enter has both.
    std::vector<T> want = {
        {VK | KC_CTRL, 0, VK_CTRL}, {KC_CTRL, 'c', 0}, {KC_CTRL | UP, 'c', 0}, {VK | UP, 0, VK_CTRL},
        {KC_CHAR, 'H', 0}, {KC_CHAR | UP, 'H', 0}, {KC_CHAR, 'i', 0}, {KC_CHAR | UP, 'i', 0},
        {KC_CHAR | VK, '\r', VK_NEWLINE}, {KC_CHAR | VK | UP, '\r', VK_NEWLINE},
        {VK | KC_SHIFT, 0, VK_SHIFT}, {KC_SHIFT | VK | KC_CHAR, '\t', VK_BACKTAB}, {KC_SHIFT | VK | KC_CHAR | UP, '\t', VK_BACKTAB},
        {VK | UP, 0, VK_SHIFT},
        {VK, 0, VK_F1}, {VK | UP, 0, VK_F1}, {VK, 0, VK_F1}, {VK | UP, 0, VK_F1},
    };
    // The sizes must agree before the loop, since it indexes want by the strokes received.
    ASSERT_EQ(c.size(), want.size());
    for (size_t i = 0; i < c.size(); i++) {
        /* Flags that tell lone keys apart are the window manager's business. */
        T got = c[i];
        std::get<0>(got) &= USHORT(~KC_LONEKEY);
        EXPECT_EQ(got, want[i]) << "stroke " << i;
    }
}

TEST_F(Script, FedOnlyWhenTheQueueIsEmpty)
{
    // The script is set before the two messages are posted, so the order expected below can come
    // only from input being held back until the queue is empty.
    HostInputScript("type a\n");
    WinPostMsg(owner, WM_USER, nullptr, nullptr);
    WinPostMsg(owner, WM_USER + 1, nullptr, nullptr);
    run();
    std::vector<ULONG> order;
    for (const Seen &s : log)
        if (s.msg == WM_USER || s.msg == WM_USER + 1 || s.msg == WM_CHAR)
            order.push_back(s.msg);
    EXPECT_EQ(order, (std::vector<ULONG>{WM_USER, WM_USER + 1, WM_CHAR, WM_CHAR}));
}

TEST_F(Script, WaitsHoldInputBackWhileTheApplicationRuns)
{
    ULONG timer = WinStartTimer(hab, owner, 7, 20);
    ASSERT_NE(timer, 0u);
    // The clock is read before the script starts, so the time measured takes in the whole wait.
    int64_t start = pm::nowMs();
    /* Long enough for three ticks even on a busy machine. */
    HostInputScript("wait 400\nclick 150 150\n");
    run();
    WinStopTimer(hab, owner, 7);
    auto downs = seen(WM_BUTTON1DOWN);
    ASSERT_EQ(downs.size(), 1u);
    /* The click came after the wait, and timers kept firing meanwhile. */
    EXPECT_GE(pm::nowMs() - start, 400);
    EXPECT_GE(seen(WM_TIMER).size(), 3u);
    // Ticks are counted only up to the click. The total above could also be reached by ticks that
    // came after it, which would not show that timers run during the wait.
    size_t ticksBefore = 0;
    for (const Seen &s : log) {
        if (s.msg == WM_BUTTON1DOWN)
            break;
        ticksBefore += s.msg == WM_TIMER;
    }
    EXPECT_GE(ticksBefore, 3u);
}

TEST_F(Script, TheProgramEndsWhenTheScriptIsDoneAndNothingElseCanWakeIt)
{
    HostInputScript("type z\n");
    QMSG m;
    int chars = 0;
    // This loop is written out instead of calling run(), which would stop by itself once the
    // script is done. Here WinGetMsg itself has to return FALSE, and m then holds the WM_QUIT that
    // ended the loop. The two WM_CHARs are the press and release of z.
    while (WinGetMsg(hab, &m, 0, 0, 0)) {
        chars += m.msg == WM_CHAR;
        WinDispatchMsg(hab, &m);
    }
    EXPECT_EQ(m.msg, ULONG(WM_QUIT));
    EXPECT_EQ(chars, 2);
}

TEST_F(Script, SnapshotWritesThePngOfTheDesktopAsShown)
{
    std::string path = privateTempPath("script_snapshot.png");
    // A picture left by an earlier run would let the test pass without a new one being written.
    remove(path.c_str());
    HostInputScript(("snapshot " + path + "\n").c_str());
    run();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in);
    char sig[8];
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // The 8 bytes of signature, 4 of chunk length and 4 of chunk type put the image width at
    // offset 16. It is stored high byte first: the bytes 0, 0, 2, 128 would be 2 * 256 + 128 =
    // 640.
    in.seekg(16);
    unsigned char wh[8];
    in.read(reinterpret_cast<char *>(wh), 8);
    EXPECT_EQ((wh[0] << 24) | (wh[1] << 16) | (wh[2] << 8) | wh[3], WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    remove(path.c_str());
}

TEST_F(Script, AnswerGivenBeforeTheBoxShows)
{
    HostInputScript("answer No\n");
    // No box is open yet when the answer is fed, so it has to be kept for the next box.
    run();
    testing::internal::CaptureStderr();
    ULONG r = WinMessageBox(HWND_DESKTOP, owner, "Do you really want to exit?", "KelshPM 7.6", 0, 0x14);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, ULONG(MBID_NO));
    EXPECT_NE(err.find("KelshPM 7.6"), std::string::npos);
    EXPECT_NE(err.find("Do you really want to exit?"), std::string::npos);
}

TEST_F(Script, AnswerWhileTheBoxShows)
{
    // There is no run() here: the script is fed by the message box's own waiting, and the wait at
    // its start puts the answer after the box has opened.
    HostInputScript("wait 20\nanswer retry\n");
    testing::internal::CaptureStderr();
    ULONG r = WinMessageBox(HWND_DESKTOP, NULLHANDLE, "message", "Fatal Error in Kelsh", 0, MB_RETRYCANCEL | MB_ERROR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, ULONG(MBID_RETRY));
    EXPECT_NE(err.find("Fatal Error in Kelsh"), std::string::npos);
}

TEST_F(Script, OnlyTheBoxsOwnButtonsAnswerIt)
{
    /* "yes" is no button of an OK box, before it shows or while it does. */
    HostInputScript("answer yes\nwait 20\nanswer no\nanswer ok\n");
    testing::internal::CaptureStderr();
    ULONG r = WinMessageBox(HWND_DESKTOP, owner, "Saved.", "title", 0, MB_OK | MB_INFORMATION);
    std::string err = testing::internal::GetCapturedStderr();
    // The two answers that do not fit are reported and passed over, and the box stays up until
    // "ok" comes.
    EXPECT_EQ(r, ULONG(MBID_OK));
    EXPECT_NE(err.find("the message box has no button \"yes\""), std::string::npos) << err;
    EXPECT_NE(err.find("the message box has no button \"no\""), std::string::npos) << err;
}

TEST_F(Script, BoxesAnsweredByKeysAsAPersonWould)
{
    // Enter takes the default button, which MB_DEFBUTTON2 moves from Yes to No. Two tabs go from
    // Yes over No to Cancel, where space presses it, and Esc stands for Cancel.
    struct {
        ULONG style;
        const char *keys;
        ULONG answer;
    } cases[] = {
        {MB_YESNO | MB_QUERY, "key enter\n", MBID_YES},
        {MB_YESNO | MB_QUERY | MB_DEFBUTTON2, "key enter\n", MBID_NO},
        {MB_YESNOCANCEL, "key tab\nkey tab\nkey space\n", MBID_CANCEL},
        {MB_OKCANCEL, "key esc\n", MBID_CANCEL},
    };
    for (auto &c : cases) {
        HostInputScript(c.keys);
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "text", "title", 0, c.style), c.answer) << c.keys;
    }
}

TEST_F(Script, AClipboardLineIsAnotherProgramCopyingText)
{
    /* The owner window holds the clipboard with text to be rendered. */
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    WinSetClipbrdOwner(hab, owner);
    HostInputScript("clipboard first line\\nsecond\n");
    run();
    EXPECT_EQ(seen(WM_DESTROYCLIPBOARD).size(), 1u);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), NULLHANDLE);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    // The text belongs to the clipboard, so it is compared before WinCloseClipbrd.
    auto text = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "first line\r\nsecond");
    WinCloseClipbrd(hab);

    /* A second line replaces the text; nobody owns the clipboard to hear of it. */
    HostInputScript("clipboard\n");
    run();
    ASSERT_TRUE(WinOpenClipbrd(hab));
    text = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
    // A bare "clipboard" line puts an empty text there, which is not the same as having no text at
    // all.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    WinCloseClipbrd(hab);
    EXPECT_EQ(seen(WM_DESTROYCLIPBOARD).size(), 1u);
}

TEST(ScriptSettings, TheInputFileOfTheSettingIsFedFromTheStart)
{
    std::string path = privateTempPath("input_setting.txt");
    {
        std::ofstream out(path);
        out << "# typed by the setting\ntype q\nbogus line\n";
    }
    // The setting has to stand before the queue is made and is taken away right after, so that no
    // later session in this process picks up the script.
    setenv("OS2HOST_INPUT", path.c_str(), 1);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 64);
    unsetenv("OS2HOST_INPUT");
    WinRegisterClass(hab, "Target", WinDefWindowProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Target", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, w);
    testing::internal::CaptureStderr();
    QMSG m;
    std::string typed;
    while (WinGetMsg(hab, &m, 0, 0, 0)) {
        // Key-up strokes are left out, or each typed character would be counted twice.
        if (m.msg == WM_CHAR && !(SHORT1FROMMP(m.mp1) & KC_KEYUP))
            typed += char(SHORT1FROMMP(m.mp2));
        WinDispatchMsg(hab, &m);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(typed, "q");
    /* The line it does not understand is reported with its place. */
    EXPECT_NE(err.find(path + ":3: unknown action \"bogus\""), std::string::npos) << err;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    remove(path.c_str());
}

TEST(ScriptSettings, TheSnapshotOfTheSettingIsWrittenAtExit)
{
    std::string path = privateTempPath("exit_snapshot.png");
    remove(path.c_str());
    // The body runs in a child process, so its setting, its session and its exit do not touch this
    // one. The parent then looks for the file the child left.
    EXPECT_EXIT(
        {
            setenv("OS2HOST_SNAPSHOT", path.c_str(), 1);
            HAB hab = WinInitialize(0);
            WinCreateMsgQueue(hab, 64);
            exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(access(path.c_str(), R_OK), 0);
    remove(path.c_str());
}

TEST(ScriptSettings, TheLastQueueEndsTheSessionAndItsScriptedInput)
{
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_NE(hmq, 0u);
    HostInputScript("answer yes\ntype left over\n");
    EXPECT_TRUE(HostInputPending());
    WinDestroyMsgQueue(hmq);
    EXPECT_FALSE(HostInputPending());

    /* The next session starts with the settings of its moment, and the
     * answer meant for the last one does not answer its box. */
    std::string path = privateTempPath("next_session.txt");
    {
        std::ofstream out(path);
        out << "type q\n";
    }
    setenv("OS2HOST_INPUT", path.c_str(), 1);
    // The same anchor block serves again: a new queue is enough to begin a session, without
    // another WinInitialize.
    hmq = WinCreateMsgQueue(hab, 64);
    unsetenv("OS2HOST_INPUT");
    ASSERT_NE(hmq, 0u);
    WinRegisterClass(hab, "Target", WinDefWindowProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Target", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, w);
    QMSG m;
    std::string typed;
    while (WinGetMsg(hab, &m, 0, 0, 0)) {
        if (m.msg == WM_CHAR && !(SHORT1FROMMP(m.mp1) & KC_KEYUP))
            typed += char(SHORT1FROMMP(m.mp2));
        WinDispatchMsg(hab, &m);
    }
    EXPECT_EQ(typed, "q");
    testing::internal::CaptureStderr();
    // Had the old answer survived, the box would return MBID_YES. With no answer and no input
    // left, it returns MBID_ERROR instead of waiting for ever.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, w, "text", "title", 0, MB_YESNO), ULONG(MBID_ERROR));
    testing::internal::GetCapturedStderr();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    remove(path.c_str());
}

TEST(ViewSettings, NamesOfTheView)
{
    using Mode = view::Settings::Mode;
    // Case does not matter in the names, and an unknown word counts the same as an empty or
    // missing value.
    const struct {
        const char *value;
        Mode mode;
    } cases[] = {
        {"none", Mode::None}, {"Headless", Mode::None}, {"off", Mode::None}, {"0", Mode::None},
        {"x11", Mode::X11},   {"X11", Mode::X11},       {"on", Mode::X11},  {"1", Mode::X11},
        {nullptr, Mode::Auto}, {"", Mode::Auto},        {"bogus", Mode::Auto},
    };
    // The message needs a word for the null value, which cannot be streamed as a string.
    for (auto &c : cases)
        EXPECT_EQ(view::parseSettings(c.value, nullptr, nullptr).mode, c.mode) << (c.value ? c.value : "unset");
}

TEST(ViewSettings, AnX11ViewWithoutAServerSaysSoAndStaysHeadless)
{
    std::string display = ":4711";
    // The test means something only if nothing serves this display. A local server for ":4711"
    // would have its socket at X4711, hence the colon is cut off.
    ASSERT_NE(access(("/tmp/.X11-unix/X" + display.substr(1)).c_str(), F_OK), 0) << "a server runs on " << display;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("OS2HOST_VIEW", "x11", 1);
    testing::internal::CaptureStderr();
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 64);
    std::string err = testing::internal::GetCapturedStderr();
    // The failed view costs only the display: the session comes up headless, and the reason goes
    // to stderr.
    EXPECT_EQ(HostViewKind(), ULONG(HOSTVIEW_NONE));
    EXPECT_NE(err.find("OS2HOST_VIEW: no X server answers on \":4711\""), std::string::npos) << err;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace
