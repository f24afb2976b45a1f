// The simple widgets give every resource back: colours, borders, fonts,
// GCs, bitmaps and cursors return to the counts they had once the widgets
// are destroyed, also after configurations that failed part way and after
// the widgets were drawn in every state.  (The images used are bitmaps: a
// photo's display instance keeps two colours of its own.)
#include "resourceCountsTest.h"

using WidgetResourcesTest = ResourceCountsTest;

// Every test here has the same course: one script builds widgets under .t, draws them and breaks
// some configurations inside catch, then the live counts are compared with gcs and cursors from
// the fixture, and at last .t is destroyed and ExpectCountsBack judges the result. The comparison
// in the middle matters, because without it a script that took no resources at all would pass. In
// the failing configure commands valid colours and fonts mostly stand before the bad option, so
// there is something to undo when the error comes.
TEST_F(WidgetResourcesTest, ButtonFamily)
{
    // The list is read in pairs of kind and state; the label's empty state skips the configure
    // step. The widgets are placed 30 pels apart, at y 0, 30, 60 and 90, so all four lie inside
    // the 200 pel high window and are drawn by update before the failing configurations run.
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "image create bitmap p -data \"#define i_width 16\\n#define i_height 2\\nstatic char i_bits\\[\\] = {\\n 0xff, 0x80, 0x01, 0xff};\\n\"\n"
         "set y 0\n"
         "foreach {kind state} {label {} button active checkbutton disabled radiobutton normal} {\n"
         "    set w .t.$kind\n"
         "    $kind $w -text x -bg #102030 -fg #405060 -font 12.Helv -cursor watch\n"
         "    if {$state != {}} {\n"
         "        $w configure -state $state -activebackground #708090 -disabledforeground {}\n"
         "    }\n"
         "    place $w -x 0 -y $y; update; incr y 30\n"
         "    catch {$w configure -bg #111111 -font 14.Helv -bitmap gray25 -foo 1}\n"
         "    catch {$w configure -image p -state bogus}\n"
         "    catch {$w configure -image nosuch}\n"
         "    update\n"
         "}\n"
         "checkbutton .t.s -selectcolor #abcdef -selectimage p -image p -variable v; set v 1\n"
         "place .t.s -x 100 -y 0; update; .t.s flash; update");
    EXPECT_GT(VekLiveGCs(), gcs);
    EXPECT_GT(VekLiveCursors(), cursors);
    // The image p is no child of .t, so destroying the window doesn't remove it; it is deleted by
    // name before the counts are compared.
    Eval("destroy .t; image delete p; update");
    ExpectCountsBack();
}


TEST_F(WidgetResourcesTest, Message)
{
    // The focus is forced to the message before the update, so the first drawing happens with the
    // highlight ring in its focus colour. The failing configure offers two colours and a font
    // before the unknown -foo.
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "message .t.m -text {some text to lay out} -bg #102030 -fg #405060 -font 12.Helv "
         "-cursor watch -relief raised -highlightthickness 2 -highlightcolor #aabbcc\n"
         "place .t.m -x 0 -y 0; focus -force .t.m; update\n"
         "catch {.t.m configure -bg #111111 -font 14.Helv -fg #222222 -foo 1}\n"
         "update");
    EXPECT_GT(VekLiveGCs(), gcs);
    Eval("destroy .t; update");
    ExpectCountsBack();
}

TEST_F(WidgetResourcesTest, Scrollbar)
{
    // Setting the range and activating the slider before the update makes the scrollbar draw with
    // its active colour too. The two failures differ: the first is a bad value for a known option,
    // the second an unknown option.
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "scrollbar .t.s -bg #102030 -activebackground #405060 -troughcolor #708090 "
         "-cursor watch -highlightcolor #aabbcc\n"
         "place .t.s -x 0 -y 0 -height 150; .t.s set 0.2 0.4; .t.s activate slider\n"
         "focus -force .t.s; update\n"
         "catch {.t.s configure -bg #111111 -troughcolor #222222 -orient x}\n"
         "catch {.t.s configure -activebackground #333333 -foo 1}\n"
         "update");
    EXPECT_GT(VekLiveGCs(), gcs);
    Eval("destroy .t; update");
    ExpectCountsBack();
}

TEST_F(WidgetResourcesTest, Scale)
{
    // Two scales fail separately: .t.s on a bad orientation after new colours and a font, and
    // .t.h, which starts out active and tied to a variable, on a bad state after a new foreground.
    Eval("testwin .t -toplevel -geometry 300x250+100+100\n"
         "scale .t.s -bg #102030 -activebackground #405060 -troughcolor #708090 -fg #a0b0c0 "
         "-font 12.Helv -cursor watch -label Level -tickinterval 20 -relief ridge\n"
         "scale .t.h -orient horizontal -state active -variable v\n"
         "place .t.s -x 0 -y 0; place .t.h -x 100 -y 0; focus -force .t.s; update\n"
         "catch {.t.s configure -bg #111111 -font 14.Helv -troughcolor #222222 -orient x}\n"
         "catch {.t.h configure -fg #333333 -state bogus}\n"
         "update");
    EXPECT_GT(VekLiveGCs(), gcs);
    Eval("destroy .t; update");
    ExpectCountsBack();
}

TEST_F(WidgetResourcesTest, MenuAndMenubutton)
{
    // With the tearoff entry as 0, Open is entry 1 and the cascade More is entry 5, which is why
    // these numbers are activated and posted. Deleting entries 1 and 2 and then turning the
    // tearoff off gives up entries while the menu still lives; the rest go with .t, since the
    // menus are its descendants.
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "image create bitmap p -data \"#define i_width 16\\n#define i_height 2\\nstatic char i_bits\\[\\] = {\\n 0xff, 0x80, 0x01, 0xff};\\n\"\n"
         "menubutton .t.mb -text File -menu .t.mb.m -indicatoron 1 -bg #102030 -fg #405060 "
         "-font 12.Helv -cursor watch -highlightthickness 2\n"
         "menubutton .t.d -text Off -state disabled -disabledforeground {} -image p\n"
         "place .t.mb -x 0 -y 0; place .t.d -x 100 -y 0; focus -force .t.mb; update\n"
         "catch {.t.mb configure -bg #111111 -font 14.Helv -state bogus}\n"
         "menu .t.mb.m -bg #102030 -fg #405060 -font 12.Helv -selectcolor #abcdef -cursor watch\n"
         ".t.mb.m add command -label Open -font 14.Helv -background #223344 -activeforeground #556677\n"
         ".t.mb.m add checkbutton -label Bold -selectcolor #998877 -variable b -selectimage p\n"
         ".t.mb.m add radiobutton -label Small -bitmap gray25 -state disabled\n"
         ".t.mb.m add separator -background #334455\n"
         ".t.mb.m add cascade -label More -menu .t.mb.m.c -foreground #101010\n"
         "menu .t.mb.m.c -disabledforeground {}; .t.mb.m.c add command -label x -state disabled\n"
         "set b 1; .t.mb.m post 100 100; .t.mb.m activate 1; .t.mb.m postcascade 5; update\n"
         "catch {.t.mb.m entryconfigure 1 -font 12.Helv -selectcolor #000000 -foo 1}\n"
         "catch {.t.mb.m configure -bg #111111 -font 14.Helv -disabledforeground {} -relief bogus}\n"
         "update; .t.mb.m delete 1 2; .t.mb.m configure -tearoff 0; update");
    EXPECT_GT(VekLiveGCs(), gcs);
    EXPECT_GT(VekLiveCursors(), cursors);
    // As with the buttons, the image lies outside the .t tree and needs its own delete before the
    // counts can match.
    Eval("destroy .t; image delete p; update");
    ExpectCountsBack();
}
