/*
 * The multi-line entry field: offsets and lines, import and export with
 * CR LF, the text limit and its overflow notifications, selection and
 * scrolling, refresh, keyboard editing and the keys it leaves to its owner.
 */
#include "ctltest.h"

#include <cstring>

namespace {

// Checks the multi-line field against its offset scheme: a line end is one character inside the
// field but CR LF, two bytes, in exported text, and many expected numbers follow from that. Each
// test calls create() first, puts text in by import, window text or typing, acts on it by message,
// key or mouse, and reads back with text(), anchor(), cursor() or ask(). The overflow tests set
// answer, so the owner reacts while the field is still inside the import or key stroke. Tests that
// look at the screen drain the queue first, because painting happens when WM_PAINT is dispatched.
class Mle : public CtlTest {
protected:
    /* An MLE as the terminal makes it, with the given limit and size. */
    HWND create(LONG limit = 0x100000, ULONG style = 0x8000000F, LONG cx = 300, LONG cy = 200)
    {
        // The limit and the import format reach the field through this control data at creation.
        // The limit counts a line end as one character.
        MLECTLDATA cd{};
        cd.cbCtlData = sizeof cd;
        cd.afIEFormat = MLFIE_CFTEXT;
        cd.cchText = ULONG(limit);
        cd.afFormatFlags = MLFFMTRECT_MATCHWINDOW;
        mle = WinCreateWindow(owner, WC_MLE, "", style, 10, 10, cx, cy, owner, HWND_TOP, 1, &cd, nullptr);
        // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
        // returns one.
        EXPECT_NE(mle, 0u);
        return mle;
    }
    MRESULT send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) { return WinSendMsg(mle, msg, mp1, mp2); }
    LONG ask(ULONG msg, LONG a = 0, LONG b = 0) { return LONG(LONGFROMMR(send(msg, MPFROMLONG(a), MPFROMLONG(b)))); }

    /* Imports bytes at *ipt through an import buffer, as the terminal writes output. */
    LONG import(const std::string &bytes, IPT *ipt)
    {
        // The bytes are kept in a member because the field is given only their address and reads
        // them in the MLM_IMPORT that follows. Assigning may move the storage, so the address is
        // set anew each time.
        buf.assign(bytes.begin(), bytes.end());
        if (!send(MLM_SETIMPORTEXPORT, buf.data(), MPFROMLONG(buf.size())))
            return -1;
        // The result counts bytes taken from the buffer, while *ipt moves on by characters; the
        // two differ wherever CR LF is imported.
        return LONG(LONGFROMMR(send(MLM_IMPORT, ipt, MPFROMLONG(buf.size()))));
    }
    LONG import(const std::string &bytes)
    {
        // The current length is the offset just past the last character, so this appends.
        IPT ipt = ask(MLM_QUERYTEXTLENGTH);
        return import(bytes, &ipt);
    }
    /* The whole text in export form. */
    std::string text()
    {
        // The extra byte keeps the size above zero for an empty text, as the field refuses a
        // buffer of size 0. This buffer dies with the call, so a later import or export has to set
        // its own first.
        std::vector<char> out(size_t(ask(MLM_QUERYFORMATTEXTLENGTH, 0, -1)) + 1);
        send(MLM_SETIMPORTEXPORT, out.data(), MPFROMLONG(out.size()));
        IPT ipt = 0;
        ULONG n = ULONG(out.size());
        LONG got = LONG(LONGFROMMR(send(MLM_EXPORT, &ipt, &n)));
        return std::string(out.data(), size_t(got));
    }
    // The two ends of the selection are asked for separately, since the cursor may lie before the
    // anchor, as after Shift+Left.
    LONG cursor() { return ask(MLM_QUERYSEL, MLFQS_CURSORSEL); }
    LONG anchor() { return ask(MLM_QUERYSEL, MLFQS_ANCHORSEL); }

    HWND mle = 0;
    std::vector<char> buf;
};

TEST_F(Mle, LineEndsCountOneInOffsetsAndAreNotPartOfALinesLength)
{
    create();
    import("ab\r\ncd\r\n\r\nxyz");
    /* Internally "ab\ncd\n\nxyz". */
    EXPECT_EQ(ask(MLM_QUERYTEXTLENGTH), 10);
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 4);
    struct { LONG line, start; } starts[] = {{0, 0}, {1, 3}, {2, 6}, {3, 7}, {4, 7}, {99, 7}};
    for (auto c : starts)
        EXPECT_EQ(ask(MLM_CHARFROMLINE, c.line), c.start) << "line " << c.line;
    /* The length of a line from an offset: the characters left before its end. */
    struct { LONG ipt, len, line; } lens[] = {{0, 2, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 1}, {6, 0, 2},
                                              {7, 3, 3}, {8, 2, 3}, {10, 0, 3}, {50, 0, 3}};
    for (auto c : lens) {
        EXPECT_EQ(ask(MLM_QUERYLINELENGTH, c.ipt), c.len) << "ipt " << c.ipt;
        EXPECT_EQ(ask(MLM_LINEFROMCHAR, c.ipt), c.line) << "ipt " << c.ipt;
    }
    /* A text that ends with a line end has an empty last line. */
    import("\r\n");
    // The text grows from 10 to 11 characters, and the new empty line starts at 11, the end of the
    // text.
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 5);
    EXPECT_EQ(ask(MLM_CHARFROMLINE, 4), 11);
    EXPECT_EQ(ask(MLM_QUERYLINELENGTH, 11), 0);
}

TEST_F(Mle, ImportAdvancesTheInsertionPointByCharacters)
{
    create();
    IPT ipt = 0;
    /* The terminal counts the terminating NUL into the size; it is not text. */
    std::string out("Welcome\r\n% ", 12);
    // All 12 bytes are taken: 7 letters, CR LF, "% " and the NUL. The point moves by 7 + 1 + 2 =
    // 10, as CR LF counts one and the NUL nothing.
    EXPECT_EQ(import(out, &ipt), 12);
    EXPECT_EQ(ipt, 10);
    EXPECT_EQ(text(), "Welcome\r\n% ");
    /* Lone LF and lone CR are line ends too. */
    IPT mid = 7;
    // Five bytes are five characters here, since each lone CR or LF is a line end of its own, so
    // the point goes from 7 to 12.
    EXPECT_EQ(import("1\n2\r3", &mid), 5);
    EXPECT_EQ(mid, 12);
    EXPECT_EQ(text(), "Welcome1\r\n2\r\n3\r\n% ");
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 4);
}

TEST_F(Mle, ImportMovesMarksBehindTheInsertionOnly)
{
    create();
    import("abcdef");
    // The anchor at 2 sits exactly where "XY" goes in and stays; the cursor at 5 lies behind it
    // and moves to 7. The "Z" at 0 then shifts both by one.
    send(MLM_SETSEL, MPFROMLONG(2), MPFROMLONG(5));
    IPT at = 2;
    import("XY", &at);
    EXPECT_EQ(anchor(), 2);
    EXPECT_EQ(cursor(), 7);
    at = 0;
    import("Z", &at);
    EXPECT_EQ(anchor(), 3);
    EXPECT_EQ(cursor(), 8);
    EXPECT_EQ(text(), "ZabXYcdef");
}

TEST_F(Mle, ExportWritesCrLfAndNeverSplitsALineEnd)
{
    create();
    import("ab\r\ncd");
    std::vector<char> out(16, '#');
    ASSERT_TRUE(send(MLM_SETIMPORTEXPORT, out.data(), MPFROMLONG(out.size())));
    // For each case: the start offset, the bytes asked for, the bytes written, the offset
    // afterwards and the count left over. From 0 with 16, six bytes are written, so 10 are left,
    // yet the offset moves only 5. An offset past the end, such as 40, is pulled back to 5.
    struct {
        IPT from;
        ULONG want;
        std::string got;
        IPT after;
        ULONG left;
    } cases[] = {
        {0, 16, "ab\r\ncd", 5, 10},
        {0, 3, "ab", 2, 1},     /* room for one byte of the line end: it waits */
        {0, 4, "ab\r\n", 3, 0},
        {2, 16, "\r\ncd", 5, 12},
        {4, 1, "d", 5, 0},
        {5, 16, "", 5, 16},
        {40, 16, "", 5, 16},
    };
    for (auto &c : cases) {
        IPT ipt = c.from;
        ULONG n = c.want;
        LONG got = LONG(LONGFROMMR(send(MLM_EXPORT, &ipt, &n)));
        EXPECT_EQ(std::string(out.data(), size_t(got)), c.got) << "from " << c.from;
        EXPECT_EQ(ipt, c.after) << "from " << c.from;
        EXPECT_EQ(n, c.left) << "from " << c.from;
    }
    EXPECT_EQ(ask(MLM_QUERYFORMATTEXTLENGTH, 0, -1), 6);
    // Two characters from offset 1 are "b" and the line end, which make three bytes in export
    // form.
    EXPECT_EQ(ask(MLM_QUERYFORMATTEXTLENGTH, 1, 2), 3);
    /* The export buffer's size bounds what is written. */
    ASSERT_TRUE(send(MLM_SETIMPORTEXPORT, out.data(), MPFROMLONG(3)));
    IPT ipt = 0;
    ULONG n = 16;
    // The buffer of 3 wins over the count of 16. After "ab" one byte is free, too little for CR
    // LF, so two bytes are written.
    EXPECT_EQ(LONG(LONGFROMMR(send(MLM_EXPORT, &ipt, &n))), 2);
    EXPECT_FALSE(send(MLM_SETIMPORTEXPORT, nullptr, MPFROMLONG(10)));
    EXPECT_FALSE(send(MLM_SETIMPORTEXPORT, out.data(), MPFROMLONG(0)));
}

TEST_F(Mle, TheTerminalsEnterArithmeticReadsTheTypedLine)
{
    create();
    IPT input = 0;
    import(std::string("Welcome\r\n% \0", 12), &input);
    // The prompt ends at offset 10, and the cursor must be put there because the import does not
    // set it for typing.
    send(MLM_SETSEL, MPFROMLONG(input), MPFROMLONG(input));
    type(mle, "puts hi");
    /* The length from the input point, then an export of that many bytes
     * moves the input point past the command. */
    LONG len = ask(MLM_QUERYLINELENGTH, input);
    // Only the text from offset 10 to the line's end counts, so the "% " in front of it is left
    // out. With no line end among the 7 characters, the same number serves as the byte count of
    // the export.
    EXPECT_EQ(len, 7);
    char line[258];
    send(MLM_SETIMPORTEXPORT, line, MPFROMLONG(256));
    IPT ipt = input;
    ULONG n = ULONG(len);
    LONG got = LONG(LONGFROMMR(send(MLM_EXPORT, &ipt, &n)));
    EXPECT_EQ(std::string(line, size_t(got)), "puts hi");
    EXPECT_EQ(ipt, input + 7);
    EXPECT_EQ(ipt, ask(MLM_QUERYTEXTLENGTH));
}

TEST_F(Mle, OverflowAsksTheOwnerForRoomAndTriesOnce)
{
    create(20);
    import("0123456789");
    // The address of this variable goes into the import, so when the answer below changes it, the
    // field has to insert at the new place.
    IPT input = 10;
    /* The terminal's answer: delete the oldest text and move the input
     * point to the end of what is left. */
    MLEOVERFLOW seenRecord{};
    answer = [&](ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT &r) {
        if (msg != WM_CONTROL || SHORT2FROMMP(mp1) != MLN_OVERFLOW)
            return false;
        EXPECT_EQ(SHORT1FROMMP(mp1), 1);
        // Copied now, since the pointer belongs to the message being handled and the values are
        // checked after the import returns.
        seenRecord = *static_cast<MLEOVERFLOW *>(mp2);
        LONG over = seenRecord.nBytesOver;
        WinSendMsg(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(std::max<LONG>(over, 4)));
        // The line count is one more than the last line's number, and MLM_CHARFROMLINE turns it
        // into the last line's start. With "56789" left that is 0, and adding the length 5 makes
        // the new input point 5.
        LONG last = LONG(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(ask(MLM_QUERYLINECOUNT)), nullptr)));
        input = last + ask(MLM_QUERYLINELENGTH, last);
        r = MRFROMLONG(TRUE);
        return true;
    };
    EXPECT_EQ(import("abcdefghijklmno", &input), 15);
    ASSERT_EQ(notes(MLN_OVERFLOW).size(), 1u);
    EXPECT_EQ(seenRecord.afErrInd, ULONG(MLFETL_TEXTBYTES));
    // Ten characters are there and fifteen come in, which is five more than the limit of 20.
    EXPECT_EQ(seenRecord.nBytesOver, 5);
    /* Five deleted from the front, fifteen added where the owner moved the point. */
    EXPECT_EQ(text(), "56789abcdefghijklmno");
    EXPECT_EQ(input, 20);
}

TEST_F(Mle, OverflowThatTheOwnerDoesNotMendInsertsWhatFits)
{
    create(8);
    int calls = 0;
    answer = [&](ULONG msg, MPARAM mp1, MPARAM, MRESULT &r) {
        if (msg != WM_CONTROL)
            return false;
        // Counts WM_CONTROL messages of any code, so the 1 expected below also shows that the
        // field does not ask again when it still lacks room.
        calls++;
        r = MRFROMLONG(TRUE);   /* claims to have made room, but did not */
        return true;
    };
    IPT ipt = 0;
    EXPECT_EQ(import("ab\r\ncdefghij", &ipt), 9);   /* the nine bytes of "ab\ncdefg" */
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ipt, 8);
    EXPECT_EQ(text(), "ab\r\ncdefg");
    /* Without an answer nothing more goes in. */
    answer = nullptr;
    EXPECT_EQ(import("x"), 0);
    EXPECT_EQ(ask(MLM_QUERYTEXTLENGTH), 8);
    // The log was not cleared, so this is the first import's notification plus the one for "x",
    // which was sent although no answer was set.
    EXPECT_EQ(notes(MLN_OVERFLOW).size(), 2u);
}

TEST_F(Mle, TypingPastTheLimitSendsTextOverflow)
{
    create(4);
    // Filling the field exactly to its limit of 4 must not notify; the fifth character is the
    // first that does.
    type(mle, "abcd");
    EXPECT_TRUE(notes(MLN_TEXTOVERFLOW).empty());
    /* Not answered: the key is refused. */
    type(mle, "e");
    ASSERT_EQ(notes(MLN_TEXTOVERFLOW).size(), 1u);
    EXPECT_EQ(LONGFROMMP(notes(MLN_TEXTOVERFLOW)[0].mp2), 1u);
    EXPECT_EQ(text(), "abcd");
    /* Answered by deleting the oldest text: the key goes in. */
    answer = [&](ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT &r) {
        if (msg != WM_CONTROL || SHORT2FROMMP(mp1) != MLN_TEXTOVERFLOW)
            return false;
        // mp2 holds the excess of 1, so two characters go, one more than needed: "abcd" becomes
        // "cd", and the "f" that waited makes "cdf".
        WinSendMsg(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(LONGFROMMP(mp2) + 1));
        r = MRFROMLONG(TRUE);
        return true;
    };
    type(mle, "f");
    EXPECT_EQ(text(), "cdf");
    EXPECT_EQ(cursor(), 3);
}

TEST_F(Mle, TextLimitCanGrowButNotBelowTheText)
{
    create(100);
    EXPECT_EQ(ask(MLM_QUERYTEXTLIMIT), 100);
    import("0123456789");
    // With ten characters in the field, 9 is refused and the old limit of 100 stays, while exactly
    // 10 is accepted and leaves no room for the "x" below.
    EXPECT_FALSE(ask(MLM_SETTEXTLIMIT, 9));
    EXPECT_EQ(ask(MLM_QUERYTEXTLIMIT), 100);
    EXPECT_TRUE(ask(MLM_SETTEXTLIMIT, 10));
    EXPECT_EQ(import("x"), 0);
    EXPECT_TRUE(ask(MLM_SETTEXTLIMIT, 0x100000 + 10));
    EXPECT_EQ(ask(MLM_QUERYTEXTLIMIT), 0x100000 + 10);
}

TEST_F(Mle, DeleteClampsAndMarksFollow)
{
    create();
    import("hello\r\nworld");
    send(MLM_SETSEL, MPFROMLONG(8), MPFROMLONG(11));
    // Offsets 3 to 6 go, line end included, which joins the two lines. Both marks lie behind the
    // cut and move back by four: 8 to 4 and 11 to 7.
    EXPECT_EQ(ask(MLM_DELETE, 3, 4), 4);  /* "lo\nw" */
    EXPECT_EQ(text(), "helorld");
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 1);
    EXPECT_EQ(anchor(), 4);
    EXPECT_EQ(cursor(), 7);
    // A count that runs past the end is cut to the two characters left, and a start past the end
    // deletes nothing. The cursor at 7 falls back to the new end, 5.
    EXPECT_EQ(ask(MLM_DELETE, 5, 100), 2);
    EXPECT_EQ(ask(MLM_DELETE, 50, 1), 0);
    EXPECT_EQ(text(), "helor");
    EXPECT_EQ(cursor(), 5);
    // Offsets outside the text are brought to its ends, here 0 and 5.
    send(MLM_SETSEL, MPFROMLONG(-5), MPFROMLONG(99));
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(cursor(), 5);
}

TEST_F(Mle, FirstCharIsTheStartOfTheTopRowAndFollowsTheCursor)
{
    create(0x100000, 0x8000000F, 200, 80);
    std::string lines;
    for (int i = 0; i < 40; i++)
        lines += "line " + std::to_string(i) + "\r\n";
    IPT ipt = 0;
    import(lines, &ipt);
    // Importing at a point of its own does not scroll: the cursor is still at 0, and so is the top
    // row.
    EXPECT_EQ(ask(MLM_QUERYFIRSTCHAR), 0);
    /* Setting the selection brings the cursor into view. */
    send(MLM_SETSEL, MPFROMLONG(ipt), MPFROMLONG(ipt));
    LONG first = ask(MLM_QUERYFIRSTCHAR);
    EXPECT_GT(first, 0);
    LONG line = ask(MLM_LINEFROMCHAR, first);
    EXPECT_EQ(ask(MLM_CHARFROMLINE, line), first);
    /* A few rows show: the cursor's is the last of them. */
    EXPECT_GT(line, 30);
    EXPECT_LT(line, 40);
    /* Asking for an offset inside a row gives that row's start. */
    LONG l5 = ask(MLM_CHARFROMLINE, 5);
    send(MLM_SETFIRSTCHAR, MPFROMLONG(l5 + 3));
    EXPECT_EQ(ask(MLM_QUERYFIRSTCHAR), l5);
    /* Deleting text in front of it keeps the same row on top. */
    ask(MLM_DELETE, 0, ask(MLM_CHARFROMLINE, 1));
    EXPECT_EQ(ask(MLM_QUERYFIRSTCHAR), ask(MLM_CHARFROMLINE, 4));
}

TEST_F(Mle, WordWrapBreaksRowsButNotLines)
{
    create(0x100000, 0x8000000F, 120, 200);
    std::string word = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    import(word);
    // The text is far wider than 120 pels and wraps into several rows, yet lines are counted by
    // line ends alone, so it remains one line of full length.
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 1);
    EXPECT_EQ(ask(MLM_QUERYLINELENGTH, 0), LONG(word.size()));
    /* Scrolling to the cursor at the end stays on row boundaries after blanks. */
    WinSetWindowPos(mle, 0, 0, 0, 120, 40, SWP_SIZE);
    // At a height of 40 not all rows fit, so showing the cursor at the end has to scroll.
    send(MLM_SETSEL, MPFROMLONG(LONG(word.size())), MPFROMLONG(LONG(word.size())));
    LONG first = ask(MLM_QUERYFIRSTCHAR);
    ASSERT_GT(first, 0);
    EXPECT_EQ(word[size_t(first) - 1], ' ');
}

TEST_F(Mle, WindowTextIsTheExportForm)
{
    create();
    ASSERT_TRUE(WinSetWindowText(mle, "one\ntwo\r\nthree"));
    EXPECT_EQ(ask(MLM_QUERYLINECOUNT), 3);
    char out[64];
    EXPECT_EQ(WinQueryWindowText(mle, sizeof out, out), 15);
    EXPECT_STREQ(out, "one\r\ntwo\r\nthree");
    EXPECT_EQ(WinQueryWindowTextLength(mle), 15);
    // A buffer of 5 holds four characters and the closing NUL. Unlike MLM_EXPORT, the window text
    // may be cut between CR and LF.
    EXPECT_EQ(WinQueryWindowText(mle, 5, out), 4);
    EXPECT_STREQ(out, "one\r");
}

/* Key strokes on a field holding "hello world" with the cursor at the end. */
TEST_F(Mle, KeyboardEditing)
{
    struct Key {
        USHORT fl, ch, vk;
    };
    const Key left{0, 0, VK_LEFT}, right{0, 0, VK_RIGHT}, home{0, 0, VK_HOME}, end{0, 0, VK_END},
        bs{KC_CHAR, 8, VK_BACKSPACE}, del{0, 0, VK_DELETE}, enter{KC_CHAR, 13, VK_NEWLINE},
        sleft{KC_SHIFT, 0, VK_LEFT}, cleft{KC_CTRL, 0, VK_LEFT}, cright{KC_CTRL, 0, VK_RIGHT},
        ins{0, 0, VK_INSERT}, x{KC_CHAR, 'x', 0}, up{0, 0, VK_UP}, down{0, 0, VK_DOWN},
        chome{KC_CTRL, 0, VK_HOME}, tab{KC_CHAR, 9, VK_TAB};
    // anchor and cursor are offsets after the last key. In "up and down keep the column", Enter
    // leaves the cursor at the start of the second line; Up goes to 0 and "x" to 1. Down keeps
    // column 1, which is offset 13 since that line now starts at 12, and the last "x" ends at 14.
    struct Case {
        const char *name;
        std::vector<Key> keys;
        const char *text;
        LONG anchor, cursor;
    } cases[] = {
        {"backspace", {bs, bs}, "hello wor", 9, 9},
        {"left and type", {left, left, x}, "hello worxld", 10, 10},
        {"home and delete", {home, del, del}, "llo world", 0, 0},
        {"shift selects, typing replaces", {sleft, sleft, sleft, x}, "hello wox", 9, 9},
        {"word moves", {cleft, cleft, x, cright, x}, "xhello xworld", 8, 8},
        {"enter", {left, left, enter}, "hello wor\r\nld", 10, 10},
        {"overwrite", {home, ins, x, x}, "xxllo world", 2, 2},
        {"up and down keep the column", {left, enter, up, x, down, x}, "xhello worl\r\ndx", 14, 14},
        {"ctrl+home", {chome, x}, "xhello world", 1, 1},
        {"end after home", {home, end, x}, "hello worldx", 12, 12},
        {"tab", {home, tab}, "\thello world", 1, 1},
        {"left collapses a selection", {sleft, sleft, left, x}, "hello worxld", 10, 10},
        {"backspace deletes a selection", {sleft, sleft, bs}, "hello wor", 9, 9},
        {"right at the end stays", {right, right, x}, "hello worldx", 12, 12},
    };
    create();
    for (const Case &c : cases) {
        WinSetWindowText(mle, "hello world");
        send(MLM_SETSEL, MPFROMLONG(11), MPFROMLONG(11));
        // Insert mode belongs to the field and would carry over into the next case, as all cases
        // share one window. The toggles are tracked so that an odd number can be undone after the
        // keys.
        bool overwriteOn = false;
        for (const Key &k : c.keys) {
            if (k.vk == VK_INSERT)
                overwriteOn = !overwriteOn;
            key(mle, k.fl, k.ch, k.vk);
        }
        if (overwriteOn)
            key(mle, 0, 0, VK_INSERT);
        EXPECT_EQ(text(), c.text) << c.name;
        EXPECT_EQ(anchor(), c.anchor) << c.name;
        EXPECT_EQ(cursor(), c.cursor) << c.name;
    }
}

TEST_F(Mle, RepeatCountTypesTheCharacterThatOften)
{
    create();
    // A single WM_CHAR with a repeat count of 3 has to act like three key strokes.
    key(mle, KC_CHAR, 'z', 0, 3);
    EXPECT_EQ(text(), "zzz");
}

TEST_F(Mle, KeysItDoesNotUseGoToTheOwnerOnce)
{
    create();
    type(mle, "ab");
    struct {
        USHORT fl, ch, vk;
        bool toOwner;
    } cases[] = {
        {KC_CTRL, 'c', 0, true},            /* Ctrl+C: no KC_CHAR, the letter in mp2 */
        {KC_ALT, 'x', 0, true},
        {0, 0, VK_F1, true},
        {0, 0, VK_ESC, true},
        {KC_SHIFT, 0, VK_BACKTAB, true},
        {KC_KEYUP | KC_PREVDOWN | KC_CTRL, 'c', 0, false},   /* releases are consumed */
        {KC_KEYUP | KC_PREVDOWN | KC_CHAR, 'q', 0, false},
        {KC_CHAR, 'q', 0, false},
        {0, 0, VK_LEFT, false},
    };
    for (auto &c : cases) {
        // Cleared for every key, so that the count below shows whether this one key reached the
        // owner, and that it did so just once.
        log.clear();
        key(mle, c.fl, c.ch, c.vk);
        auto chars = seen(WM_CHAR);
        ASSERT_EQ(chars.size(), c.toOwner ? 1u : 0u) << "key " << c.ch << "/" << c.vk;
        if (c.toOwner) {
            USHORT fl = SHORT1FROMMP(chars[0].mp1);
            // key() adds KC_VIRTUALKEY whenever a virtual key is given, so that bit is left out of
            // the comparison.
            EXPECT_EQ(fl & ~KC_VIRTUALKEY, c.fl);
            EXPECT_EQ(SHORT1FROMMP(chars[0].mp2), c.ch);
            EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), c.vk);
        }
    }
    // Of all the keys in the table only the plain "q" press adds text; its release adds none.
    EXPECT_EQ(text(), "abq");
}

TEST_F(Mle, RefreshOffDrawsNothingUntilItIsOnAgain)
{
    create();
    // The first paint has to be done, or the update region left from creation would hide whether
    // the later changes add to it.
    drain();
    RECTL r;
    EXPECT_FALSE(WinQueryUpdateRect(mle, &r));
    send(MLM_DISABLEREFRESH);
    import("hidden");
    // Changes of text and of selection both normally call for a repaint, so both are tried while
    // refresh is off.
    send(MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(3));
    EXPECT_FALSE(WinQueryUpdateRect(mle, &r));
    send(MLM_ENABLEREFRESH);
    EXPECT_TRUE(WinQueryUpdateRect(mle, &r));
}

TEST_F(Mle, PaintsTextSelectionBorderAndScrollBars)
{
    create(0x100000, 0x8000000F, 300, 200);
    import("Selected text\r\nsecond line");
    send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(8));
    drain();
    /* The MLE lies at (60, 60) on the desktop, 300 x 200. */
    LONG top = 60 + 200;
    // The rows are searched as bands, not single pels, because where exactly glyphs fall depends
    // on the font. The bands start at x 62 to keep clear of the border at 60.
    RECTL firstRow{62, top - 24, 60 + 200, top - 2};
    uint32_t hilite = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
    uint32_t ink = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
    uint32_t frame = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0));
    EXPECT_TRUE(screenHas(firstRow, hilite));
    RECTL secondRow{62, top - 48, 60 + 200, top - 20};
    EXPECT_TRUE(screenHas(secondRow, ink));
    EXPECT_EQ(screenPel(60, 60 + 100), frame);
    /* The vertical bar at the right, the horizontal one at the bottom. */
    LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    uint32_t bar = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0));
    EXPECT_TRUE(screenHas({60 + 300 - cxv, 60 + 40, 60 + 299, 60 + 199}, bar));
    uint32_t window = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0));
    // A pel right of the short lines and below them shows the plain background, so the selection
    // colour has not spread over the field.
    EXPECT_EQ(screenPel(60 + 250, 60 + 100), window);
}

TEST_F(Mle, MouseClickPlacesTheCursorAndADragSelects)
{
    create();
    import("first line\r\nsecond line\r\nthird");
    drain();
    LONG lh = 0;
    {
        HPS hps = WinGetPS(mle);
        FONTMETRICS fm;
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        lh = fm.lMaxBaselineExt;
        WinReleasePS(hps);
    }
    /* Window coordinates of the MLE: row 1 is the second from the top. */
    auto at = [&](LONG x, LONG row) { return MPFROM2SHORT(x, 200 - 1 - 2 - lh * row - lh / 2); };
    WinSendMsg(mle, WM_BUTTON1DOWN, at(3, 1), MPFROM2SHORT(0, 0));
    // "first line" has 10 characters and its line end is offset 10, so the second row starts at
    // 11.
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(anchor(), 11);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mle);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), mle);
    // x 500 is outside the 300 wide window; the capture taken by the press is what lets a real
    // drag go on there. The cursor goes to the end of "third", 23 + 5 = 28.
    WinSendMsg(mle, WM_MOUSEMOVE, at(500, 2), MPFROM2SHORT(0, 0));
    WinSendMsg(mle, WM_BUTTON1UP, at(500, 2), MPFROM2SHORT(0, 0));
    EXPECT_EQ(anchor(), 11);
    EXPECT_EQ(cursor(), 28);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    /* A double click selects the word. */
    WinSendMsg(mle, WM_BUTTON1DBLCLK, at(3, 0), MPFROM2SHORT(0, 0));
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(cursor(), 5);
}

TEST_F(Mle, ScrollBarArrowsAndTroughScrollByRowsAndPages)
{
    create(0x100000, 0x8000000F, 200, 120);
    std::string lines;
    for (int i = 0; i < 50; i++)
        lines += "row " + std::to_string(i) + "\r\n";
    import(lines);
    LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    LONG cyh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
    // The vertical bar ends above the horizontal one, so its lower arrow is raised by cyh.
    MPARAM downArrow = MPFROM2SHORT(200 - 1 - cxv / 2, 1 + cyh + cxv / 2);
    WinSendMsg(mle, WM_BUTTON1DOWN, downArrow, nullptr);
    WinSendMsg(mle, WM_BUTTON1UP, downArrow, nullptr);
    EXPECT_EQ(ask(MLM_LINEFROMCHAR, ask(MLM_QUERYFIRSTCHAR)), 1);
    // Just above the lower arrow, where a press scrolls by a page.
    MPARAM trough = MPFROM2SHORT(200 - 1 - cxv / 2, 1 + cyh + cxv + 2);
    WinSendMsg(mle, WM_BUTTON1DOWN, trough, nullptr);
    // The top line was 1 before the press, so the difference is the page size. The upper arrow
    // then goes back one line, from page + 1 to page.
    LONG page = ask(MLM_LINEFROMCHAR, ask(MLM_QUERYFIRSTCHAR)) - 1;
    EXPECT_GT(page, 1);
    EXPECT_LT(page, 8);
    MPARAM upArrow = MPFROM2SHORT(200 - 1 - cxv / 2, 120 - 2 - cxv / 2);
    WinSendMsg(mle, WM_BUTTON1DOWN, upArrow, nullptr);
    EXPECT_EQ(ask(MLM_LINEFROMCHAR, ask(MLM_QUERYFIRSTCHAR)), page);
    /* The cursor did not move. */
    EXPECT_EQ(cursor(), 0);
}

TEST_F(Mle, ClipboardKeysCutCopyAndPaste)
{
    create();
    import("copy me");
    send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
    // Ctrl+Insert copies, Shift+Insert pastes and Shift+Delete cuts. The cut of " me" replaces
    // "copy" on the clipboard, which is why the MLM_PASTE below inserts " me".
    key(mle, KC_CTRL, 0, VK_INSERT);
    send(MLM_SETSEL, MPFROMLONG(7), MPFROMLONG(7));
    key(mle, KC_SHIFT, 0, VK_INSERT);
    EXPECT_EQ(text(), "copy mecopy");
    send(MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(7));
    key(mle, KC_SHIFT, 0, VK_DELETE);
    EXPECT_EQ(text(), "copycopy");
    send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
    EXPECT_TRUE(send(MLM_PASTE));
    EXPECT_EQ(text(), " mecopycopy");
    EXPECT_TRUE(WinOpenClipbrd(hab));
    // The data is read while the clipboard is open, before WinCloseClipbrd gives it up.
    EXPECT_STREQ(reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT)), " me");
    WinCloseClipbrd(hab);
}

TEST_F(Mle, NotificationThatDestroysTheFieldIsSurvived)
{
    create(4);
    answer = [&](ULONG msg, MPARAM, MPARAM, MRESULT &r) {
        if (msg != WM_CONTROL)
            return false;
        // The window goes while the field is still waiting for the reply to its own notification,
        // so its code must not use its data once the call returns.
        WinDestroyWindow(mle);
        r = MRFROMLONG(TRUE);
        return true;
    };
    // The limit of 4 ensures a notification by the fifth character at the latest. Characters after
    // it are sent to a window that no longer exists, which must do no harm.
    type(mle, "abcde");
    EXPECT_FALSE(WinIsWindow(hab, mle));
}

} // namespace
