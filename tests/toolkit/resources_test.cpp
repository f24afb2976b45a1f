// Resources held by a widget go back to the caches when the widget's
// window is destroyed: every cache counts no live record afterwards.
#include "vekTest.h"

#include "vekResource.h"

namespace {

// What a small widget holds, got when it is made and freed when its window
// is destroyed (as every widget does from its DestroyNotify handler).
struct FakeWidget {
    VekWindow *window;
    XColor *foreground;
    Vek_3DBorder border;
    XFontStruct *font;
    Pixmap bitmap;
    Cursor cursor;
    // Got from the GC cache, so widgets that ask for the same values hold the same GC and each
    // must free it once.
    GC textGC;
};

// Gives back one reference for each resource that Make got. The client data is the FakeWidget
// itself, so that record has to outlive its window.
void WidgetEvent(ClientData clientData, XEvent *event)
{
    // StructureNotifyMask also selects events such as mapping and resizing; freeing on one of
    // those would drop the references while the widget still lives.
    if (event->type != DestroyNotify) {
        return;
    }
    auto *widget = static_cast<FakeWidget *>(clientData);
    Display *display = Vek_Display(widget->window);
    Vek_FreeCursor(display, widget->cursor);
    Vek_FreeGC(display, widget->textGC);
    Vek_FreeBitmap(display, widget->bitmap);
    Vek_FreeFontStruct(widget->font);
    Vek_Free3DBorder(widget->border);
    Vek_FreeColor(widget->foreground);
}

}  // namespace

// Make takes one reference to each kind of resource for a new window and draws with them; the
// tests compare the live counts of the caches before and after the windows die.
class ResourcesTest : public VekTest {
protected:
    // A widget on a new window of the path, drawn once.
    FakeWidget Make(const char *path)
    {
        FakeWidget widget = {};
        widget.window = Create(path);
        VekWindow *w = widget.window;
        widget.foreground = Vek_GetColor(interp, w, Vek_GetUid("navy"));
        widget.border = Vek_Get3DBorder(interp, w, Vek_GetUid("#d9d9d9"));
        widget.font = Vek_GetFontStruct(interp, w, Vek_GetUid("10.Helv"));
        widget.bitmap = Vek_GetBitmap(interp, w, Vek_GetUid("questhead"));
        widget.cursor = Vek_GetCursor(interp, w, Vek_GetUid("hand2"));
        Vek_DefineCursor(w, widget.cursor);
        // Only the fields named in the mask of Vek_GetGC count. Both widgets pass the same colour
        // and font, and so get the same GC.
        XGCValues values = {};
        values.foreground = widget.foreground->pixel;
        values.font = widget.font->fid;
        widget.textGC = Vek_GetGC(w, GCForeground | GCFont, &values);
        Vek_MoveResizeWindow(w, 0, 0, 80, 30);
        Vek_MapWindow(w);
        // The X window must exist before its id can be drawn on.
        Vek_MakeWindowExist(w);
        // Drawing puts the border, the font and the GC to use, so whatever the caches make for
        // that has to be given back as well.
        Vek_Fill3DRectangle(w, Vek_WindowId(w), widget.border, 0, 0, 80, 30, 2,
                            VEK_RELIEF_RAISED);
        VekDisplayText(w->display, Vek_WindowId(w), widget.font, "a label", 7, 2, 2, 76,
                       VEK_JUSTIFY_CENTER, 0, widget.textGC);
        return widget;
    }
};

TEST_F(ResourcesTest, EveryReferenceGoesBackWhenWidgetsAreDestroyed)
{
    // The counts are compared with these and not with zero, since the fixture's own windows may
    // hold resources.
    const int colors = VekLiveColors(), borders = VekLiveBorders(), fonts = VekLiveFonts(),
              bitmaps = VekLiveBitmaps(), gcs = VekLiveGCs(), cursors = VekLiveCursors();
    FakeWidget one = Make(".one");
    FakeWidget two = Make(".two");
    ASSERT_NE(one.foreground, nullptr);
    ASSERT_NE(one.border, nullptr);
    ASSERT_NE(one.font, nullptr);
    ASSERT_NE(one.bitmap, None);
    ASSERT_NE(one.cursor, None);
    // Equal names give the same record, with one reference counted for each widget.
    EXPECT_EQ(two.border, one.border);
    EXPECT_EQ(two.font, one.font);
    EXPECT_EQ(two.textGC, one.textGC);
    EXPECT_EQ(two.cursor, one.cursor);
    EXPECT_EQ(one.border->refCount, 2);
    EXPECT_GT(VekLiveColors(), colors);
    EXPECT_GT(VekLiveGCs(), gcs);
    // The handlers are given the addresses of these locals, not of the copy inside Make, which is
    // gone by now.
    Vek_CreateEventHandler(one.window, StructureNotifyMask, WidgetEvent, &one);
    Vek_CreateEventHandler(two.window, StructureNotifyMask, WidgetEvent, &two);

    Vek_DestroyWindow(one.window);
    // The first destruction takes the border's count from 2 to 1, and the shared font stays live
    // for the second widget. Only the second destruction may free the records.
    Serve();
    EXPECT_EQ(two.border->refCount, 1);
    EXPECT_EQ(VekLiveFonts(), fonts + 1);
    Vek_DestroyWindow(two.window);
    Serve();
    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveFonts(), fonts);
    EXPECT_EQ(VekLiveBitmaps(), bitmaps);
    EXPECT_EQ(VekLiveGCs(), gcs);
    EXPECT_EQ(VekLiveCursors(), cursors);
}

// Frames and toplevels hold borders (with their colours and GCs) while they
// live; destroyed, they give every reference back.
TEST_F(ResourcesTest, FramesGiveTheirBordersBack)
{
    const int colors = VekLiveColors(), borders = VekLiveBorders(), gcs = VekLiveGCs();
    // Two frames share the colour red with different reliefs, and the toplevel has a colour of its
    // own. The closing update lets them be drawn, so resources got while drawing are held too.
    char script[] = "frame .a -background red -relief raised -borderwidth 3\n"
                    "frame .b -background red -relief groove -borderwidth 4\n"
                    "toplevel .t -background #123456 -relief sunken -borderwidth 2\n"
                    "update";
    ASSERT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
    EXPECT_GT(VekLiveBorders(), borders);
    EXPECT_GT(VekLiveColors(), colors);
    // The update after destroy runs the work still pending, so that the counts below are final.
    char destroy[] = "destroy .a .b .t; update";
    ASSERT_EQ(Kel_Eval(interp, destroy), KEL_OK) << interp->result;
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveGCs(), gcs);
}
