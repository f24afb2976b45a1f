/*
 * Message boxes answered by input, and the host's push buttons.
 */
#include "pmtest.h"

#include "pm/input/input.h"
#include "pm/control/msgbox.h"

#include <cstring>

namespace {

/* Feeds a click on the centre of a window. */
void clickOn(HWND hwnd)
{
    SWP s;
    WinQueryWindowPos(hwnd, &s);
    // The centre in the window's own coordinates, mapped afterwards because feedPointer takes
    // desktop ones: an 80 by 30 button at 10, 10 in an owner at the origin gives 40, 15 and then
    // 50, 25.
    POINTL p{s.cx / 2, s.cy / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    // The button calls carry no position, so the pointer must be there first.
    pm::feedPointer(p);
    pm::feedButton(1, true);
    pm::feedButton(1, false);
}

// Feeds the key going down and then up, so one press makes two key events.
void pressKey(USHORT vk)
{
    pm::KeyStroke k;
    k.vk = vk;
    pm::feedKey(k);
    k.up = true;
    pm::feedKey(k);
}

// The buttons are children of the client window, not of the box, hence two lookups. The result is
// 0 when the box has no button with that id.
HWND buttonOf(HWND box, ULONG id)
{
    return WinWindowFromID(WinWindowFromID(box, FID_CLIENT), id);
}

/* What the observer saw and how it answers. */
struct Script {
    // Returning 0 leaves the box waiting for input; a button id answers it at once. It must be set
    // before a box is shown, since calling an empty std::function throws.
    std::function<ULONG(HWND box, PCSZ title, PCSZ text, ULONG style)> onShow;
    // Static, so that it can be passed as a plain function pointer; ctx brings back the Script
    // given at registration.
    static ULONG observe(void *ctx, HWND box, PCSZ title, PCSZ text, ULONG style)
    {
        return static_cast<Script *>(ctx)->onShow(box, title, text, style);
    }
};

} // namespace

class PmMessageBox : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        previous = pm::setMessageBoxObserver(Script::observe, &script, &previousContext);
    }
    /* Puts back the observer the test replaced (the script source's). */
    void TearDown() override
    {
        pm::setMessageBoxObserver(previous, previousContext);
        PmTest::TearDown();
    }
    // Its address is registered as the observer's context, so it must stay in place until
    // TearDown.
    Script script;
    pm::MessageBoxObserver previous = nullptr;
    void *previousContext = nullptr;
};

TEST_F(PmMessageBox, AnsweredByAClickOnAButton)
{
    std::string seenTitle, seenText;
    int buttons = 0;
    script.onShow = [&](HWND box, PCSZ title, PCSZ text, ULONG) {
        seenTitle = title;
        seenText = text;
        for (ULONG id : {MBID_YES, MBID_NO, MBID_OK, MBID_CANCEL})
            buttons += buttonOf(box, id) != 0;
        clickOn(buttonOf(box, MBID_NO));
        return ULONG(0);
    };
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Do you really want to exit?", "KelshPM 7.6", 0, 0x14), ULONG(MBID_NO));
    EXPECT_EQ(seenTitle, "KelshPM 7.6");
    EXPECT_EQ(seenText, "Do you really want to exit?");
    EXPECT_EQ(buttons, 2);
}

TEST_F(PmMessageBox, KeyboardAnswers)
{
    // Escape gives Cancel, or OK where that is the sole button. Enter and Space press the default
    // button, which is the first one, as Retry in the last case, unless MB_DEFBUTTON2 or
    // MB_DEFBUTTON3 picks another.
    struct Case {
        ULONG style;
        USHORT vk;
        ULONG want;
    } cases[] = {
        {MB_YESNOCANCEL, VK_ESC, MBID_CANCEL},
        {MB_OK | MB_ERROR, VK_ESC, MBID_OK},
        {MB_YESNO | MB_DEFBUTTON2, VK_ENTER, MBID_NO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_SPACE, MBID_IGNORE},
        {MB_RETRYCANCEL, VK_ENTER, MBID_RETRY},
    };
    for (const Case &c : cases) {
        script.onShow = [&](HWND, PCSZ, PCSZ, ULONG) {
            pressKey(c.vk);
            return ULONG(0);
        };
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "text", "title", 0, c.style), c.want) << std::hex << c.style;
    }
    /* Tab moves to the next button. */
    script.onShow = [&](HWND, PCSZ, PCSZ, ULONG) {
        pressKey(VK_TAB);
        pressKey(VK_ENTER);
        return ULONG(0);
    };
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "t", "t", 0, MB_YESNOCANCEL), ULONG(MBID_NO));
}

TEST_F(PmMessageBox, TheOwnerWaitsWhileTheApplicationRuns)
{
    HWND owner = child(HWND_DESKTOP, 0, 0, 200, 200);
    HWND inner = child(owner, 0, 0, 50, 50);
    WinSetFocus(HWND_DESKTOP, inner);
    HWND other = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    BOOL ownerEnabled = TRUE;
    HWND okButton = 0;
    int ticks = 0;
    /* The timer keeps ticking while the box waits; its third tick clicks OK. */
    WinStartTimer(hab, other, 5, 10);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
        // ++ticks is reached just for this window's timer and equals 3 once, so okButton must be
        // set by then.
        if (msg == WM_TIMER && hwnd == other && ++ticks == 3 && okButton)
            clickOn(okButton);
        return false;
    };
    script.onShow = [&](HWND box, PCSZ, PCSZ, ULONG) {
        ownerEnabled = WinIsWindowEnabled(owner);
        clickOn(owner); /* dropped: the owner is disabled */
        okButton = buttonOf(box, MBID_OK);
        return ULONG(0);
    };
    // The owner passed is inner, yet the window that gets disabled is its top-level ancestor.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, inner, "Wait", "Title", 0, MB_OK), ULONG(MBID_OK));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), inner);
    EXPECT_TRUE(rec.of(WM_BUTTON1DOWN).empty());
    WinStopTimer(hab, other, 5);
}

TEST_F(PmMessageBox, TheObserverMayAnswerAtOnce)
{
    HWND shown = 0;
    script.onShow = [&](HWND box, PCSZ, PCSZ, ULONG) {
        shown = box;
        return ULONG(MBID_RETRY);
    };
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "x", nullptr, 0, MB_RETRYCANCEL), ULONG(MBID_RETRY));
    EXPECT_FALSE(WinIsWindow(hab, shown));
}

TEST_F(PmMessageBox, NobodyToAnswerEndsItWithAnErrorAndTheText)
{
    pm::setMessageBoxObserver(nullptr, nullptr);
    testing::internal::CaptureStderr();
    ULONG r = WinMessageBox(HWND_DESKTOP, 0, "boom", "Fatal Error in Kelsh", 0, MB_OK | MB_ERROR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, ULONG(MBID_ERROR));
    EXPECT_NE(err.find("Fatal Error in Kelsh: boom"), std::string::npos);
    QMSG m;
    // Without an observer the box also leaves a WM_QUIT behind; PM_REMOVE takes it back out of the
    // queue.
    EXPECT_TRUE(WinPeekMsg(hab, &m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(PmMessageBox, BoxLayout)
{
    // The checks run in the observer because the box is gone once WinMessageBox returns.
    script.onShow = [&](HWND box, PCSZ, PCSZ, ULONG) {
        char title[64];
        WinQueryWindowText(WinWindowFromID(box, FID_TITLEBAR), sizeof title, title);
        EXPECT_STREQ(title, "Error");
        SWP f;
        WinQueryWindowPos(box, &f);
        EXPECT_NEAR(f.x + f.cx / 2, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2, 1);
        EXPECT_TRUE(WinIsWindowShowing(box));
        HWND yes = buttonOf(box, MBID_YES);
        EXPECT_TRUE(WinQueryWindowULong(yes, QWL_STYLE) & BS_DEFAULT);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), yes);
        return ULONG(MBID_YES);
    };
    WinMessageBox(HWND_DESKTOP, 0, "line one\nline two", nullptr, 0, MB_YESNO | MB_QUERY);
}

class PmButton : public PmTest {};

TEST_F(PmButton, ClicksPostCommandToTheOwner)
{
    HWND owner = child(HWND_DESKTOP, 0, 0, 300, 300);
    HWND b = WinCreateWindow(owner, WC_BUTTON, "Press", WS_VISIBLE, 10, 10, 80, 30, owner, HWND_TOP, 42, 0, 0);
    // Handles what creation left in the queue, so that clearing the record afterwards leaves the
    // click alone to be counted.
    drain();
    rec.clear();
    clickOn(b);
    drain();
    auto cmds = rec.of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].hwnd, owner);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), 42);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_PUSHBUTTON);
    EXPECT_EQ(SHORT2FROMMP(cmds[0].mp2), TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    /* Pressed, then released outside: no click. */
    rec.clear();
    // 50, 25 is the button's centre; 200, 200 lies outside its 10 to 89 by 10 to 39 but still
    // within the owner.
    pm::feedPointer({50, 25});
    pm::feedButton(1, true);
    pm::feedPointer({200, 200});
    pm::feedButton(1, false);
    drain();
    EXPECT_TRUE(rec.of(WM_COMMAND).empty());
    /* Space, and BM_CLICK. */
    pressKey(VK_SPACE);
    // Space counts once for its down and up together, and BM_CLICK once more, which makes 2. The
    // key reaches the button because the click gave it the focus.
    WinSendMsg(b, BM_CLICK, 0, 0);
    drain();
    EXPECT_EQ(rec.of(WM_COMMAND).size(), 2u);
    /* Other keys go to the owner. */
    rec.clear();
    pressKey(VK_F7);
    drain();
    EXPECT_EQ(rec.of(WM_CHAR).size(), 2u);
}
