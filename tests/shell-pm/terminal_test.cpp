/*
 * The Terminal driven in the test's own process: its window, typed
 * commands and what they show, Ctrl+C, long lines, puts, input arriving
 * while a command runs, overflowing text and closing.
 */
#include "termtest.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST_F(TerminalTest, WindowIsAFrameOf80By25CharactersWithTheConsole)
{
    // One zeroed buffer serves the three name queries below, each overwriting the one before, so a
    // check has to follow its own query.
    char text[64] = {};
    WinQueryWindowText(frame, sizeof text, text);
    EXPECT_STREQ(text, "KelshPM 7.6");
    WinQueryClassName(client, sizeof text, text);
    EXPECT_STREQ(text, "Terminal");
    // Window word 0 of the client holds the interpreter pointer, which is how code that has just
    // the window handle gets to the interpreter.
    EXPECT_EQ(WinQueryWindowPtr(client, 0), interp);
    EXPECT_TRUE(WinIsWindowVisible(frame));

    // The expected size is worked out from the metrics of the desktop's font, not from fixed pel
    // counts, so the test holds for whatever font the host has. The presentation space must be
    // given back once the metrics are read.
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS metrics;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof metrics, &metrics));
    WinReleasePS(hps);
    SWP pos;
    ASSERT_TRUE(WinQueryWindowPos(frame, &pos));
    // 80 average character widths, plus a sizing border on each side and the vertical scroll bar.
    EXPECT_EQ(pos.cx, 80 * metrics.lAveCharWidth + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER) +
                          WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
    // 25 line heights, plus the title bar and the top and bottom borders. No horizontal scroll bar
    // is counted.
    EXPECT_EQ(pos.cy, 25 * metrics.lMaxBaselineExt + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                          2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER));

    // The MLE fills the client, has the focus, and holds the welcome line
    // and the prompt, with the input point after it.
    HWND mle = WinWindowFromID(client, KELSHPM_MLE_ID);
    ASSERT_EQ(mle, kelshTerminal.mle);
    WinQueryClassName(mle, sizeof text, text);
    // PM reports a preregistered class as a number sign and its index; 10 is the index of WC_MLE.
    EXPECT_STREQ(text, "#10");
    RECTL clientRect, mleRect;
    WinQueryWindowRect(client, &clientRect);
    WinQueryWindowRect(mle, &mleRect);
    EXPECT_EQ(mleRect.xRight, clientRect.xRight);
    EXPECT_EQ(mleRect.yTop, clientRect.yTop);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mle);
    EXPECT_EQ(MleText(), std::string(kWelcomeLine) + "\n% ");
    // The input point is an offset from the start of the whole text, so with nothing typed it
    // equals the text's length.
    EXPECT_EQ(kelshTerminal.inputPoint, LONG(MleText().size()));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLIMIT, nullptr, nullptr)), 0x100000);

    // Sizing the frame sizes the MLE with the client.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, pos.cx + 40, pos.cy + 30, SWP_SIZE);
    // Both rectangles are read again because the earlier values are from before the resize. Widths
    // and heights are compared this time, not edges.
    WinQueryWindowRect(client, &clientRect);
    WinQueryWindowRect(mle, &mleRect);
    EXPECT_EQ(mleRect.xRight - mleRect.xLeft, clientRect.xRight - clientRect.xLeft);
    EXPECT_EQ(mleRect.yTop - mleRect.yBottom, clientRect.yTop - clientRect.yBottom);
}

TEST_F(TerminalTest, TheWelcomeLineIsDrawn)
{
    std::string path = TempPath("welcome.png");
    ASSERT_TRUE(HostViewSnapshot(path.c_str()));
    Picture picture;
    ASSERT_TRUE(ReadPicture(path, &picture));
    std::vector<TextBand> bands = MleTextBands(picture);
    // This has to be an ASSERT: the lines below index both bands.
    ASSERT_EQ(bands.size(), 2u);
    // The welcome line is long; the second row holds the prompt and cursor.
    EXPECT_GT(bands[0].right - bands[0].left, 300);
    EXPECT_LT(bands[1].right - bands[1].left, 40);
}

// Each case types its lines into a fresh Terminal; what follows the welcome
// line must then be exactly the expected text.
TEST_F(TerminalTest, TypedCommands)
{
    // In these strings \n is the Enter key or a line break on screen, while \\n is a backslash and
    // an n that the script itself substitutes. An empty result adds no line of its own, so "set a
    // {}" is followed directly by the next prompt.
    struct Case {
        const char *name;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"complete", "set a 5\n", "% set a 5\n5\n% "},
        {"empty result", "set a {}\n", "% set a {}\n% "},
        {"empty line", "\n", "% \n% "},
        {"error message", "error {it broke}\n", "% error {it broke}\nit broke\n% "},
        {"unknown command", "nosuch\n", "% nosuch\ninvalid command name \"nosuch\"\n% "},
        {"incomplete over lines",
         "proc f {x} {\nreturn [expr {$x * 2}]\n}\nf 21\n",
         "% proc f {x} {\n> return [expr {$x * 2}]\n> }\n% f 21\n42\n% "},
        {"open quote", "set s \"a\nb\"\n", "% set s \"a\n> b\"\na\nb\n% "},
        {"pasted prompt", "% set b 7\n", "% % set b 7\n7\n% "},
        {"pasted prompt without blank", "%set b 8\n", "% %set b 8\n8\n% "},
        {"pasted continuation prompt", "list a {\n> b}\n", "% list a {\n> > b}\na {\nb}\n% "},
        {"result with line breaks", "list a\\nb c\n", "% list a\\nb c\n{a\nb} c\n% "},
        {"several commands", "set x 1; set y 2\nexpr $x+$y\n", "% set x 1; set y 2\n2\n% expr $x+$y\n3\n% "},
        {"history", "set h 1\nhistory event -1\n", "% set h 1\n1\n% history event -1\nset h 1\n% "},
        {"puts", "puts hello\n", "% puts hello\nhello\n% "},
        {"puts line breaks", "puts a\\nb\n", "% puts a\\nb\na\nb\n% "},
        {"puts -nonewline", "puts -nonewline hi\n", "% puts -nonewline hi\nhi% "},
        {"puts stdout", "puts stdout out\n", "% puts stdout out\nout\n% "},
        {"puts stderr", "puts stderr err\n", "% puts stderr err\nerr\n% "},
        {"old form", "puts stdout x nonew\n", "% puts stdout x nonew\nx% "},
        {"old form empty word", "puts stdout y {}\n", "% puts stdout y {}\ny% "},
        {"old form bad word", "puts stdout z newline\n",
         "% puts stdout z newline\nbad argument \"newline\": should be \"nonewline\"\n% "},
        {"no words", "puts\n",
         "% puts\nwrong # args: should be \"puts ?-nonewline? ?channelId? string\"\n% "},
        {"too many words", "puts -nonewline a b c d\n",
         "% puts -nonewline a b c d\nwrong # args: should be \"puts ?-nonewline? ?channelId? string\"\n% "},
        {"no channel", "puts nosuch text\n",
         "% puts nosuch text\ncan not find channel named \"nosuch\"\n% "},
    };
    // The framework has already called SetUp before the body, so each round first tears that
    // Terminal down and then makes a new one. The last one made is left for the framework's own
    // TearDown. Variables, history and partial commands of one case therefore can't reach the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Type(c.typed);
        EXPECT_EQ(Session(), c.shown);
        // Holds also where output ends without a line break, as in "hi% ": the input point lies
        // after the prompt, not at the start of a row.
        EXPECT_EQ(kelshTerminal.inputPoint, LONG(MleText().size()));
    }
}

TEST_F(TerminalTest, EnterEvaluatesTheLineFromTheInputPointWhereverTheCursorIs)
{
    Type("set v abc");
    // Home goes to the start of the row and two steps right pass the "% ", so the cursor stands
    // before "set" when Enter comes. A line break put in at the cursor would split the row; the
    // expected text has it after "abc".
    Feed("key home\nkey right 2\n");
    Type("\n");
    EXPECT_EQ(Session(), "% set v abc\nabc\n% ");
}

TEST_F(TerminalTest, ALineLongerThan256BytesIsReadWhole)
{
    std::string word(5000, 'w');
    // The script measures the word itself, so a cut anywhere in the line would show as a result
    // other than 5000 or as an error.
    Paste("set long " + word + "; string length $long");
    Type("\n");
    EXPECT_EQ(Session(), "% set long " + word + "; string length $long\n5000\n% ");
}

TEST_F(TerminalTest, CtrlCDropsTheLineAndThePartialCommand)
{
    Type("proc g {} {\nreturn half");
    EXPECT_EQ(Session(), "% proc g {} {\n> return half");
    Feed("key ctrl+c\n");
    EXPECT_EQ(Session(), "% proc g {} {\n> return half\n% ");
    // Ctrl+C leaves the dropped lines on screen, but the buffer that collects a command over
    // several lines must be empty.
    EXPECT_EQ(kelshTerminal.command.length, 0);
    // The dropped lines take no part in the next command.
    Type("info commands g\nset after 1\n");
    // "info commands g" shows nothing because g was not defined. Had the two dropped lines stayed
    // in the buffer, this line would have become part of the procedure's body and the next prompt
    // would be "> ".
    EXPECT_EQ(Session(), "% proc g {} {\n> return half\n% info commands g\n% set after 1\n1\n% ");

    // Ctrl+C at a fresh prompt just gives a new one.
    Feed("key ctrl+c\n");
    EXPECT_EQ(Session(), "% proc g {} {\n> return half\n% info commands g\n% set after 1\n1\n% \n% ");
}

TEST_F(TerminalTest, PutsToChannels)
{
    std::string path = TempPath("puts.txt");
    // The path goes in through a variable, so the typed line is the same whatever the temporary
    // directory is called.
    Kel_SetVar(interp, "path", path.c_str(), KEL_GLOBAL_ONLY);
    Type("set f [open $path w]\n");
    // The library picks the channel's name, so the expected text has to be built from the value
    // the script got.
    std::string f = Kel_GetVar(interp, "f", KEL_GLOBAL_ONLY);
    Type("puts $f one; puts -nonewline $f two; puts $f three no\nclose $f\n");
    // The file gets "\r\n" for the one line break written. "two" has none because of -nonewline,
    // and "three" has none because the old form takes "no" as short for "nonewline". The close
    // typed above must come first, as it flushes the buffered text.
    EXPECT_EQ(ReadFile(path), "one\r\ntwothree");
    EXPECT_EQ(Session(), "% set f [open $path w]\n" + f +
                             "\n% puts $f one; puts -nonewline $f two; puts $f three no\n% close $f\n% ");

    Type("set g [open $path r]\n");
    std::string g = Kel_GetVar(interp, "g", KEL_GLOBAL_ONLY);
    Type("puts $g x\n");
    std::string tail = "% puts $g x\nchannel \"" + g + "\" wasn't opened for writing\n% ";
    std::string shown = Session();
    // Without this check a shorter text would make the unsigned subtraction below wrap round, and
    // substr would throw instead of the test failing plainly.
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);

    // Writing to /dev/full fails with ENOSPC. With buffering off the error comes from puts itself;
    // a buffered channel would hold the text and report it at a later flush or close.
    Type("set h [open /dev/full w]; fconfigure $h -buffering none\n");
    std::string h = Kel_GetVar(interp, "h", KEL_GLOBAL_ONLY);
    Type("puts $h x\nset errorCode\n");
    tail = "% puts $h x\nerror writing \"" + h + "\": no space left on device\n% set errorCode\n"
           "POSIX ENOSPC {no space left on device}\n% ";
    shown = Session();
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
}

TEST_F(TerminalTest, PutsToStandardChannelsLeavesTheTerminalWhenNotInteractive)
{
    std::string path = TempPath("stdout.txt");
    // Keeps the real standard output so that descriptor 1 can be put back after the commands have
    // run.
    int saved = dup(1);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 1);
    Kel_SetVar(interp, "kel_interactive", "0", KEL_GLOBAL_ONLY);
    // The flush has to happen while descriptor 1 is still the file; text left in the buffer would
    // be written after the descriptor is restored. The second puts names no channel and still
    // shows in the Terminal.
    Type("puts stdout real; flush stdout\nputs shown\n");
    dup2(saved, 1);
    close(saved);
    close(file);
    EXPECT_EQ(ReadFile(path), "real\r\n");
    EXPECT_EQ(Session(), "% puts stdout real; flush stdout\n% puts shown\nshown\n% ");
}

// A command that processes events lets new input in; the command typed
// meanwhile runs on its own, and the one running goes on unharmed.
TEST_F(TerminalTest, InputWhileACommandRunsLeavesThatCommandIntact)
{
    Type("vwait done; set tail reached\nset done 1\n");
    // The second line has no prompt before it because the first command is still running. Its
    // result and a prompt come first; then vwait returns and "reached" is added after that prompt,
    // followed by a prompt of its own.
    EXPECT_EQ(Session(), "% vwait done; set tail reached\nset done 1\n1\n% reached\n% ");
    EXPECT_EQ(kelshTerminal.command.length, 0);

    // A command typed over several lines meanwhile is collected as usual.
    Type("vwait again; set tail {}\nset again {x\n2}\n");
    // The inner command prints its value and a prompt. The outer one then ends with an empty
    // result and adds just its prompt, hence "% % ".
    EXPECT_EQ(Session(), "% vwait done; set tail reached\nset done 1\n1\n% reached\n"
                         "% vwait again; set tail {}\nset again {x\n> 2}\nx\n2\n% % ");
}

// Enters the line in argv[1] as if typed while this command runs; the
// command's result is "outer".
int EnterMeanwhile(ClientData, Kel_Interp *interp, int, char *argv[])
{
    HWND mle = kelshTerminal.mle;
    // WinSendMsg returns when the message has been handled, so the line is in the text before
    // Enter is sent, and Enter is dealt with before this command returns.
    WinSendMsg(mle, MLM_INSERT, MPFROMP(argv[1]), nullptr);
    WinSendMsg(mle, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('\r', 0));
    // Set after the sends, because a line evaluated by them in this same interpreter would leave
    // its own result here.
    Kel_SetResult(interp, "outer", KEL_STATIC);
    return KEL_OK;
}

// A command entered meanwhile that is still incomplete when the running
// command ends goes on after the continuation prompt.
TEST_F(TerminalTest, ACommandLeftIncompleteMeanwhileContinuesAfterTheResult)
{
    Kel_CreateCommand(interp, "meanwhile", EnterMeanwhile, nullptr, nullptr);
    // Backslash substitution turns \{ into {, so the line entered meanwhile is "set s {a", whose
    // brace is still open.
    Type("meanwhile \"set s \\{a\"\n");
    // The first "> " belongs to the inner line. The outer result is written after it, and the
    // prompt that follows is again "> " because the inner command is still being collected.
    EXPECT_EQ(Session(), "% meanwhile \"set s \\{a\"\nset s {a\n> outer\n> ");
    Type("b}\n");
    EXPECT_EQ(Session(), "% meanwhile \"set s \\{a\"\nset s {a\n> outer\n> b}\na\nb\n% ");
    EXPECT_EQ(kelshTerminal.command.length, 0);
}

// The oldest text goes when output passes the limit; the input point moves
// back with the text, so output still lands in front of the typed line and
// Enter still takes that line.
TEST_F(TerminalTest, OutputOverflowKeepsTheInputPointOnTheTypedLine)
{
    HWND mle = kelshTerminal.mle;
    // Each row is 98 characters and a line break, so 60 rows give 5940; the welcome line, the
    // command and the prompt bring the text past 6000.
    Type("for {set i 0} {$i < 60} {incr i} {puts [format %-98s $i]}\n");
    LONG length = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    ASSERT_GT(length, 6000);
    // Leaves room for 500 characters, fewer than the 1999 that the late output needs, so old text
    // has to go.
    ASSERT_TRUE(WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(length + 500), nullptr));

    // Output arrives (as from an event) while a line is half typed.
    Type("set k");
    // Evaluated directly, not typed, so the output comes while "set k" is waiting without an
    // Enter.
    Kel_Eval(interp, "puts [format %-1998s late]");
    // The cursor is put at the end of the text so that " 3" continues "set k".
    Feed("key ctrl+end\n");
    Type(" 3\n");
    std::string text = MleText();
    EXPECT_LE(LONG(text.size()), length + 500);
    EXPECT_EQ(text.find(kWelcomeLine), std::string::npos);
    std::string late = "late" + std::string(1994, ' ') + "\n";
    // There is no "% " before "set k 3": the output went in between the prompt and the typed
    // words, so the prompt now stands before "late".
    std::string tail = late + "set k 3\n3\n% ";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(kelshTerminal.inputPoint, LONG(text.size()));
}

TEST_F(TerminalTest, TypingOverflowKeepsTheInputPointOnTheTypedLine)
{
    HWND mle = kelshTerminal.mle;
    Type("for {set i 0} {$i < 40} {incr i} {puts [format %-98s $i]}\n");
    LONG length = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    // Room for 3 characters, while "set w 5" has 7, so the limit is reached in the middle of the
    // typing.
    ASSERT_TRUE(WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(length + 3), nullptr));
    Type("set w 5\n");
    std::string text = MleText();
    std::string tail = "% set w 5\n5\n% ";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The tail has 14 characters, so the bound is length - 1007. With nothing dropped the text
    // would end at length + 12, so at least 1019 characters must have gone.
    EXPECT_LE(text.size(), size_t(length) + 3 - 1024 + tail.size());
    EXPECT_EQ(kelshTerminal.inputPoint, LONG(text.size()));
}

TEST_F(TerminalTest, OutputLargerThanTheLimitRaisesIt)
{
    HWND mle = kelshTerminal.mle;
    ASSERT_TRUE(WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(2000), nullptr));
    // The output is 2501 characters with its line break, which would not fit under a limit of 2000
    // even if all older text were dropped.
    Type("puts [format %-2500s big]\n");
    std::string text = MleText();
    EXPECT_GE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLIMIT, nullptr, nullptr)), 2500);
    std::string tail = "big" + std::string(2497, ' ') + "\n% ";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(kelshTerminal.inputPoint, LONG(text.size()));
}

TEST_F(TerminalTest, AMemoryErrorOfTheMleIsShownInABox)
{
    // The answer must be queued first, because the box is put up and answered inside the
    // WinSendMsg below.
    ASSERT_TRUE(HostInputScript("answer ok\n"));
    ::testing::internal::CaptureStderr();
    // Sends the client the notification an MLE would send its owner: control id in the low half,
    // notification code in the high half.
    MRESULT result =
        WinSendMsg(client, WM_CONTROL, MPFROM2SHORT(KELSHPM_MLE_ID, MLN_MEMERROR), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "message box \"KelshPM 7.6\": MLE says \"MLN_MEMERROR\" -> ok\n");
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Session(), "% ");
}

TEST_F(TerminalTest, CloseAnsweredNoKeepsTheShell)
{
    Type("set kept 1\n");
    std::string before = MleText();
    Feed("key alt+f4\nanswer no\n");
    // The frame must outlive the refused close. Reading the variable back below shows that the
    // interpreter does too.
    EXPECT_TRUE(WinIsWindow(KelOS2GetHAB(), frame));
    EXPECT_EQ(MleText(), before);
    Type("set kept\n");
    EXPECT_EQ(Session(), "% set kept 1\n1\n% set kept\n1\n% ");
}

TEST_F(TerminalTest, CloseAnsweredYesEvaluatesExit)
{
    std::string mark = TempPath("exit.mark");
    Kel_SetVar(interp, "mark", mark.c_str(), KEL_GLOBAL_ONLY);
    // The replacement exit leaves a mark and ends with status 3, so the test can tell that closing
    // evaluates the script's exit command and doesn't just end the process.
    Kel_Eval(interp, "rename exit realExit; proc exit args {"
                     "global mark; set f [open $mark w]; puts $f exiting; close $f; realExit 3}");
    // Status 3 comes from realExit; 99 would mean that Feed came back with the process still
    // alive.
    EXPECT_EXIT(
        {
            DisarmExitGuard();
            Feed("key alt+f4\nanswer yes\n");
            _exit(99);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile(mark), "exiting\r\n");
}

TEST_F(TerminalTest, CloseAnsweredYesEndsTheProcessEvenWhenExitReturns)
{
    // This exit does nothing and returns, so status 0 below must come from the shell ending the
    // process itself.
    Kel_Eval(interp, "rename exit {}; proc exit args {}");
    EXPECT_EXIT(
        {
            DisarmExitGuard();
            Feed("key alt+f4\nanswer yes\n");
            _exit(99);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TerminalTest, CommandExitEndsTheProcess)
{
    // Typed at the prompt, exit ends the process without the question that closing the window
    // asks, and its argument becomes the status.
    EXPECT_EXIT(
        {
            DisarmExitGuard();
            Type("exit 4\n");
            _exit(99);
        },
        ::testing::ExitedWithCode(4), "");
}

}  // namespace
