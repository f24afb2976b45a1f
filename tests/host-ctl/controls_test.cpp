/*
 * The entry field and the list box the file dialog is built from: editing,
 * limits, notifications, selection, scrolling, and keys left to the owner.
 */
#include "ctltest.h"

namespace {

// Drives real PM controls by messages and checks them from two sides: the state they report when
// queried, and the WM_CONTROL and WM_CHAR messages they pass to the recording owner window.
// EntryField and ListBox each extend CtlTest::SetUp with one control as a child of that owner,
// then clear the log so that a test counts just what its own input caused. Input goes in as sent
// messages, through key(), type() or WinSendMsg, and is handled before the call returns, so no
// test here has to dispatch the queue.
class EntryField : public CtlTest {
protected:
    void SetUp() override
    {
        // The base runs first because the field needs its message queue and its owner window.
        CtlTest::SetUp();
        field = WinCreateWindow(owner, WC_ENTRYFIELD, "start", WS_VISIBLE | ES_MARGIN, 10, 10, 150, 24, owner,
                                HWND_TOP, 9, nullptr, nullptr);
        ASSERT_NE(field, 0u);
        log.clear();
    }
    std::string text()
    {
        char buf[100];
        WinQueryWindowText(field, sizeof buf, buf);
        return buf;
    }
    HWND field = 0;
};

TEST_F(EntryField, EditsWithinItsLimitAndReportsChanges)
{
    EXPECT_EQ(text(), "start");
    // Typing at the end makes "started"; Home and Delete leave "tarted", six characters, which
    // Shift+End selects as 0 to 6. The "a" typed next replaces that selection.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(5, 5), nullptr);
    type(field, "ed");
    key(field, 0, 0, VK_HOME);
    key(field, 0, 0, VK_DELETE);
    key(field, KC_SHIFT, 0, VK_END);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), MAKEULONG(0, 6));
    type(field, "ab");
    EXPECT_EQ(text(), "ab");
    key(field, KC_CHAR, 8, VK_BACKSPACE);
    EXPECT_EQ(text(), "a");
    /* Each change told the owner, with the field's id. */
    auto changes = notes(EN_CHANGE);
    // Two letters, one Delete, two more letters and a Backspace make six. Replacing the selection
    // is reported once, together with the letter that replaces it.
    EXPECT_EQ(changes.size(), 6u);
    EXPECT_EQ(SHORT1FROMMP(changes[0].mp1), 9);
    /* The limit cuts what goes past it. */
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(3), nullptr);
    // One character is there already, so "b" and "c" fill the limit of three and "d" is dropped.
    type(field, "bcd");
    EXPECT_EQ(text(), "abc");
    WinSetWindowText(field, "longer than three");
    EXPECT_EQ(text(), "lon");
}

TEST_F(EntryField, KeysItDoesNotUseGoToTheOwner)
{
    key(field, KC_CHAR, '\r', VK_NEWLINE);
    key(field, KC_CHAR, '\t', VK_TAB);
    key(field, 0, 0, VK_ESC);
    key(field, KC_CTRL, 'x', 0);
    key(field, KC_CHAR, 'z', 0);
    key(field, KC_CHAR | KC_KEYUP, 'z', 0);
    std::vector<USHORT> vks;
    // Ctrl+x has no virtual key, so its character is listed instead. The press and the release of
    // a plain "z" must both be missing, since the field consumes them.
    for (const Seen &s : seen(WM_CHAR))
        vks.push_back(SHORT2FROMMP(s.mp2) ? SHORT2FROMMP(s.mp2) : SHORT1FROMMP(s.mp2));
    EXPECT_EQ(vks, (std::vector<USHORT>{VK_NEWLINE, VK_TAB, VK_ESC, 'x'}));
}

TEST_F(EntryField, FocusIsReportedAndAClickPlacesTheCursor)
{
    WinSendMsg(field, WM_BUTTON1DOWN, MPFROM2SHORT(2, 12), nullptr);
    WinSendMsg(field, WM_BUTTON1UP, MPFROM2SHORT(2, 12), nullptr);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    EXPECT_EQ(notes(EN_SETFOCUS).size(), 1u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), 0u);
    // x 149 is the last column of the 150 wide field, well past the text, so the cursor goes to
    // the end, offset 5.
    WinSendMsg(field, WM_BUTTON1DOWN, MPFROM2SHORT(149, 12), nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), MAKEULONG(5, 5));
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_EQ(notes(EN_KILLFOCUS).size(), 1u);
}

class ListBox : public CtlTest {
protected:
    void SetUp() override
    {
        CtlTest::SetUp();
        list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 150, 100, owner, HWND_TOP, 4, nullptr,
                               nullptr);
        ASSERT_NE(list, 0u);
        log.clear();
    }
    LONG ask(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
    {
        // The cast to a signed value lets LIT_NONE, which is -1, compare equal.
        return LONG(LONGFROMMR(WinSendMsg(list, msg, mp1, mp2)));
    }
    std::string item(LONG i)
    {
        char buf[64];
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), buf);
        return buf;
    }
    HWND list = 0;
};

TEST_F(ListBox, ItemsInOrderAndSelection)
{
    for (const char *s : {"pear", "apple", "quince", "fig"})
        ask(LM_INSERTITEM, MPFROMLONG(LIT_SORTASCENDING), MPFROMP(s));
    // The four sorted items hold 0 to 3, so the end is 4. Inserting at 0 then moves them all down
    // by one, which puts "pear" at 3.
    EXPECT_EQ(ask(LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("zz-last")), 4);
    EXPECT_EQ(ask(LM_INSERTITEM, MPFROMLONG(0), MPFROMP("aa-first")), 0);
    std::vector<std::string> all;
    for (LONG i = 0; i < ask(LM_QUERYITEMCOUNT); i++)
        all.push_back(item(i));
    EXPECT_EQ(all, (std::vector<std::string>{"aa-first", "apple", "fig", "pear", "quince", "zz-last"}));
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), LIT_NONE);
    EXPECT_TRUE(ask(LM_SELECTITEM, MPFROMLONG(3), MPFROMLONG(TRUE)));
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 3);
    EXPECT_EQ(notes(LN_SELECT).size(), 1u);
    /* Deleting before the selection keeps the same item selected. */
    EXPECT_EQ(ask(LM_DELETEITEM, MPFROMLONG(0)), 5);
    // The selected index drops from 3 to 2 along with its item. Item 1 is now "fig", hence the
    // length 3 checked next.
    EXPECT_EQ(item(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST))), "pear");
    EXPECT_EQ(ask(LM_QUERYITEMTEXTLENGTH, MPFROMLONG(1)), 3);
    EXPECT_FALSE(ask(LM_SELECTITEM, MPFROMLONG(9), MPFROMLONG(TRUE)));
    ask(LM_DELETEALL);
    EXPECT_EQ(ask(LM_QUERYITEMCOUNT), 0);
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), LIT_NONE);
}

TEST_F(ListBox, KeysMoveTheSelectionAndScrollIt)
{
    for (int i = 0; i < 30; i++)
        ask(LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(("item " + std::to_string(i)).c_str()));
    // With nothing selected, the first Down takes item 0 and the second item 1.
    key(list, 0, 0, VK_DOWN);
    key(list, 0, 0, VK_DOWN);
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 1);
    key(list, 0, 0, VK_END);
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 29);
    LONG top = ask(LM_QUERYTOPINDEX);
    EXPECT_GT(top, 20);
    EXPECT_LE(top, 29);
    key(list, 0, 0, VK_PAGEUP);
    EXPECT_LT(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 29);
    key(list, 0, 0, VK_HOME);
    EXPECT_EQ(ask(LM_QUERYTOPINDEX), 0);
    key(list, KC_CHAR, '\r', VK_NEWLINE);
    EXPECT_EQ(notes(LN_ENTER).size(), 1u);
    key(list, 0, 0, VK_F2);
    // The log still covers the whole test, so a count of one also proves that the arrows, paging
    // keys and Enter were not passed on.
    ASSERT_EQ(seen(WM_CHAR).size(), 1u);
    EXPECT_EQ(SHORT2FROMMP(seen(WM_CHAR)[0].mp2), VK_F2);
}

TEST_F(ListBox, ClicksSelectDoubleClicksEnterTheBarScrolls)
{
    for (int i = 0; i < 30; i++)
        ask(LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(("item " + std::to_string(i)).c_str()));
    HPS hps = WinGetPS(list);
    FONTMETRICS fm;
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    LONG lh = fm.lMaxBaselineExt;
    // PM's y grows upwards, so the middle of the second row is 2 pels, one row and half a row
    // below the top: for a row height of 16, 100 - 2 - 16 - 8 = 74.
    MPARAM second = MPFROM2SHORT(20, 100 - 2 - lh - lh / 2);
    WinSendMsg(list, WM_BUTTON1DOWN, second, nullptr);
    EXPECT_EQ(ask(LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)), 1);
    WinSendMsg(list, WM_BUTTON1DBLCLK, second, nullptr);
    EXPECT_EQ(notes(LN_ENTER).size(), 1u);
    LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    // The middle of the arrow square at the foot of the scroll bar. Each press moves the list by
    // one row, so two presses give top index 2.
    MPARAM down = MPFROM2SHORT(150 - 1 - cxv / 2, 1 + cxv / 2);
    WinSendMsg(list, WM_BUTTON1DOWN, down, nullptr);
    WinSendMsg(list, WM_BUTTON1DOWN, down, nullptr);
    EXPECT_EQ(ask(LM_QUERYTOPINDEX), 2);
}

} // namespace
