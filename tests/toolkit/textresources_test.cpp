// A text gives every resource back: colours, borders, fonts, GCs, bitmaps
// and cursors of the widget, its tags and the "sel" tag (whose three
// values the widget shares) return to the counts they had once it is
// destroyed, also after configurations of the widget and of "sel" that
// failed part way, and after tags were deleted.
#include "resourceCountsTest.h"

namespace {

using TextResourcesTest = ResourceCountsTest;

TEST_F(TextResourcesTest, WidgetTagsAndSelection)
{
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "text .t.x -bg #102030 -fg #405060 -font 12.Helv -cursor watch -width 20 -height 5 "
         "-insertbackground #123456 -selectbackground #654321 -selectforeground #abcdef\n"
         "place .t.x -x 0 -y 0\n"
         ".t.x insert end \"some text\\nto draw\\n\" {a b} \"more\" c\n"
         ".t.x tag configure a -background #112233 -foreground #445566 -font 14.Helv "
         "-bgstipple gray25 -fgstipple gray50 -relief raised -borderwidth 2\n"
         ".t.x tag configure b -background #778899 -font 10.Courier\n"
         ".t.x tag configure c -foreground #998877 -underline 1\n"
         ".t.x tag add sel 1.2 2.3; focus -force .t.x; update\n"
         "catch {.t.x configure -bg #111111 -font 14.Helv -selectbackground #222222 "
         "-selectforeground nocolour}\n"
         "catch {.t.x tag configure sel -background #333333 -foreground #444444 -font 10.Helv "
         "-bgstipple nobitmap}\n"
         "catch {.t.x tag configure a -foreground #555555 -fgstipple nobitmap}\n"
         ".t.x tag delete b; update\n"
         ".t.x tag configure sel -background #666666 -borderwidth 3 -foreground #777777; update");
    EXPECT_GT(VekLiveGCs(), gcs);
    EXPECT_GT(VekLiveBitmaps(), bitmaps);
    Eval("destroy .t; update");
    ExpectCountsBack();
}

TEST_F(TextResourcesTest, CreationThatFails)
{
    Eval("testwin .t -toplevel -geometry 300x200+100+100\n"
         "catch {text .t.x -bg #102030 -selectbackground #654321 -tabs {1c bogus}}\n"
         "catch {text .t.y -fg #405060 -state bogus}\n"
         "catch {text .t.z -selectforeground #abcdef -font nosuchfont -bogus 1}\n"
         "destroy .t; update");
    ExpectCountsBack();
}

}  // namespace
