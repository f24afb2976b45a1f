// The canvas text item's insertion cursor as a person sees it in each
// phase of its blinking, set directly in the canvas's shared text state.
#include "drawTest.h"

#include "vekCanvas.h"

#include <string>

class CanvasTextCursor : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // A white canvas .draw.c at (0, 0), 200 x 100, with an empty text item
    // at (20, 10) that has the focus; cursor 3 pixels wide.  The cursor
    // does not blink by itself (an off time of 0): the tests set its phase.
    Vek_CanvasTextInfo *FocusedText(const std::string &options)
    {
        Eval("canvas .draw.c -bg #ffffff -highlightthickness 0 -width 200 -height 100 "
             "-insertwidth 3 -insertofftime 0 " + options);
        VekWindow *window = Vek_NameToWindow(interp, ".draw.c", mainWindow);
        Vek_MoveResizeWindow(window, 0, 0, 200, 100);
        Vek_MapWindow(window);
        Eval(".draw.c create text 20 10 -anchor nw");
        Eval(".draw.c focus 1");
        Eval("focus -force .draw.c");
        Serve();
        Kel_CommandInfo info;
        EXPECT_TRUE(Kel_GetCommandInfo(interp, ".draw.c", &info));
        canvas = static_cast<VekCanvas *>(info.clientData);
        Vek_CanvasTextInfo *text = Vek_CanvasGetTextInfo(canvas);
        Phase(text, 1);
        return text;
    }

    // Redraws the focus item with the canvas focused, in the cursor phase
    // given (whatever focus events came before).
    void Phase(Vek_CanvasTextInfo *text, int on)
    {
        text->gotFocus = 1;
        text->cursorOn = on;
        VekCanvasRedrawItem(canvas, text->focusItem);
        Serve();
    }

    // How many pels of the 19-pixel line at x 18 to 22 have the colour.
    int CursorPels(uint32_t rgb)
    {
        Picture shot = Shot();
        int n = 0;
        for (int y = 10; y < 29; y++) {
            for (int x = 18; x < 22; x++) {
                n += At(shot, x, y) == rgb;
            }
        }
        return n;
    }

    VekCanvas *canvas = nullptr;
};

TEST_F(CanvasTextCursor, DrawnInBothPhasesOnlyWhenColoursMatch)
{
    // Insertion and selection colours equal: a cursor blinked off is drawn
    // black, so that it shows over a selection of its colour.
    Vek_CanvasTextInfo *text =
        FocusedText("-insertbackground #0000ff -selectbackground #0000ff");
    EXPECT_EQ(CursorPels(0x0000FF), 57); // on: 3 x 19 pels at x 19 to 21
    Phase(text, 0);
    EXPECT_EQ(CursorPels(0x000000), 57);
    EXPECT_EQ(CursorPels(0x0000FF), 0);
}

TEST_F(CanvasTextCursor, BlackCursorBlinksOffInWhite)
{
    Vek_CanvasTextInfo *text =
        FocusedText("-insertbackground #000000 -selectbackground #000000");
    EXPECT_EQ(CursorPels(0x000000), 57);
    Phase(text, 0);
    // White on the white canvas: no black left.
    EXPECT_EQ(CursorPels(0x000000), 0);
    EXPECT_EQ(CursorPels(0xFFFFFF), 76);
}

TEST_F(CanvasTextCursor, OtherColoursLeaveNothingWhenOff)
{
    Vek_CanvasTextInfo *text =
        FocusedText("-insertbackground #0000ff -selectbackground #00ff00");
    EXPECT_EQ(CursorPels(0x0000FF), 57);
    Phase(text, 0);
    EXPECT_EQ(CursorPels(0xFFFFFF), 76);
}
