// The text display's styles from C: characters whose tags give equal
// attributes share one style (and one pair of GCs), styles go with the
// last chunk that uses them, and a destroyed text leaves no GC behind.
#include "vekTest.h"

#include "vekResource.h"
#include "vekTextDisp.h"

namespace {

class TextDispTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        Eval("toplevel .w; wm geometry .w 200x120+100+100; update");
        Eval("text .w.t -font 10.Courier -width 20 -height 5; pack .w.t; update");
    }

    std::string Eval(const char *script)
    {
        EXPECT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
        return interp->result;
    }

    // The widget record behind the command.
    VekText *Widget()
    {
        Kel_CommandInfo info;
        EXPECT_TRUE(Kel_GetCommandInfo(interp, ".w.t", &info));
        return static_cast<VekText *>(info.clientData);
    }

    int Styles() { return Widget()->dInfoPtr->styleTable.entryCount; }

    int gcsBefore = 0;
};

TEST_F(TextDispTest, EqualAttributesShareOneStyle)
{
    Eval(".w.t tag configure a -foreground red; .w.t tag configure b -foreground red\n"
         ".w.t tag configure c -foreground red -underline 0\n"
         ".w.t insert end x a y b z c w; update");
    // The plain characters and the red ones: -underline 0 is a value
    // equal to the default, so c's characters share the red style too.
    EXPECT_EQ(Styles(), 2);
    Eval(".w.t tag configure c -underline 1; update");
    EXPECT_EQ(Styles(), 3);
}

TEST_F(TextDispTest, StylesGoWithTheirLastChunk)
{
    Eval(".w.t tag configure a -background green -relief raised -borderwidth 1\n"
         ".w.t insert end abc a def; update");
    EXPECT_EQ(Styles(), 2);
    Eval(".w.t delete 1.0 1.3; update");
    EXPECT_EQ(Styles(), 1);
}

TEST_F(TextDispTest, DestroyedTextLeavesNoGC)
{
    // The first text shown fills caches of the toolkit that outlive it.
    Eval("destroy .w.t; update; text .w.t -font 10.Courier; pack .w.t; update");
    gcsBefore = VekLiveGCs();
    Eval(".w.t tag configure a -background green -fgstipple gray50 -bgstipple gray25\n"
         ".w.t insert end abc a def\n"
         "for {set i 0} {$i < 50} {incr i} {.w.t insert end \"line $i\\n\" a}\n"
         "update; .w.t yview moveto 0.5; update; destroy .w.t; update\n"
         "text .w.t -font 10.Courier; pack .w.t; update");
    EXPECT_EQ(VekLiveGCs(), gcsBefore);
}

}  // namespace
