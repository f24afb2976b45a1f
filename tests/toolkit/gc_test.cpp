// Graphics contexts: defaults, masked copies and the clip record.
#include "vekTest.h"

using GCTest = VekTest;

// Shows that a value mask decides which fields of an XGCValues are read, both when a GC is created
// and when it is changed.
TEST_F(GCTest, DefaultsAndMaskedValues)
{
    Display *display = mainWindow->display;
    // The zero mask selects no field, so the null values pointer is never needed and the checks
    // below see pure defaults.
    GC gc = XCreateGC(display, None, 0, nullptr);
    EXPECT_EQ(gc->function, GXcopy);
    EXPECT_EQ(gc->plane_mask, ~0UL);
    EXPECT_EQ(gc->foreground, 0UL);
    EXPECT_EQ(gc->background, 0xFFFFFFUL);
    EXPECT_EQ(gc->line_width, 0);
    EXPECT_EQ(gc->line_style, LineSolid);
    EXPECT_EQ(gc->cap_style, CapNotLast);
    EXPECT_EQ(gc->join_style, JoinMiter);
    EXPECT_EQ(gc->fill_style, FillSolid);
    EXPECT_EQ(gc->fill_rule, EvenOddRule);
    EXPECT_EQ(gc->arc_mode, ArcPieSlice);
    EXPECT_EQ(gc->stipple, None);
    EXPECT_EQ(gc->font, None);
    EXPECT_EQ(gc->graphics_exposures, True);
    EXPECT_EQ(gc->clip_mask, nullptr);
    EXPECT_EQ(gc->dashes, 4);

    // Only the fields the mask names are taken; the others keep their value.
    XGCValues values = {};
    values.foreground = 0x123456;
    values.background = 0x654321;
    values.line_width = 3;
    values.arc_mode = ArcChord;
    values.dashes = 9;
    // The mask leaves out GCBackground and GCArcMode although both fields are filled in, so
    // 0xFFFFFF and ArcPieSlice must survive the call.
    XChangeGC(display, gc, GCForeground | GCLineWidth | GCDashList, &values);
    EXPECT_EQ(gc->foreground, 0x123456UL);
    EXPECT_EQ(gc->background, 0xFFFFFFUL);
    EXPECT_EQ(gc->line_width, 3);
    EXPECT_EQ(gc->arc_mode, ArcPieSlice);
    EXPECT_EQ(gc->dashes, 9);
    XFreeGC(display, gc);

    values.clip_mask = 0x1234;
    // The struct still holds what was set for the first GC; naming background and arc mode this
    // time lets 0x654321 and ArcChord through.
    gc = XCreateGC(display, None, GCBackground | GCClipMask | GCArcMode, &values);
    EXPECT_EQ(gc->background, 0x654321UL);
    EXPECT_EQ(gc->arc_mode, ArcChord);
    ASSERT_NE(gc->clip_mask, nullptr);
    EXPECT_EQ(gc->clip_mask->type, VEK_CLIP_PIXMAP);
    EXPECT_EQ(gc->clip_mask->value.pixmap, Pixmap(0x1234));
    XFreeGC(display, gc);
    // Freeing a null GC must be harmless.
    XFreeGC(display, nullptr);
}

// Values that also appear in the defaults test differ from those defaults, so a setter that stored
// nothing would fail here.
TEST_F(GCTest, SettersStoreTheirFields)
{
    Display *display = mainWindow->display;
    GC gc = XCreateGC(display, None, 0, nullptr);
    XSetForeground(display, gc, 7);
    XSetBackground(display, gc, 8);
    XSetFunction(display, gc, GXxor);
    XSetFillRule(display, gc, WindingRule);
    XSetFillStyle(display, gc, FillOpaqueStippled);
    XSetFont(display, gc, 5);
    XSetArcMode(display, gc, ArcChord);
    XSetStipple(display, gc, 0x99);
    // Unequal coordinates of opposite sign would expose swapped axes or a lost sign.
    XSetTSOrigin(display, gc, 3, -4);
    XSetClipOrigin(display, gc, -5, 6);
    XSetLineAttributes(display, gc, 4, LineOnOffDash, CapRound, JoinBevel);
    EXPECT_EQ(gc->foreground, 7UL);
    EXPECT_EQ(gc->background, 8UL);
    EXPECT_EQ(gc->function, GXxor);
    EXPECT_EQ(gc->fill_rule, WindingRule);
    EXPECT_EQ(gc->fill_style, FillOpaqueStippled);
    EXPECT_EQ(gc->font, Font(5));
    EXPECT_EQ(gc->arc_mode, ArcChord);
    EXPECT_EQ(gc->stipple, Pixmap(0x99));
    EXPECT_EQ(gc->ts_x_origin, 3);
    EXPECT_EQ(gc->ts_y_origin, -4);
    EXPECT_EQ(gc->clip_x_origin, -5);
    EXPECT_EQ(gc->clip_y_origin, 6);
    EXPECT_EQ(gc->line_width, 4);
    EXPECT_EQ(gc->line_style, LineOnOffDash);
    EXPECT_EQ(gc->cap_style, CapRound);
    EXPECT_EQ(gc->join_style, JoinBevel);
    XFreeGC(display, gc);
}

// The clip record exists only while a clip is set: the first real clip creates it, a later one
// rewrites it in place, and clearing it returns the pointer to null.
TEST_F(GCTest, ClipRecordIsReusedAndDropped)
{
    Display *display = mainWindow->display;
    GC gc = XCreateGC(display, None, 0, nullptr);
    XSetClipMask(display, gc, None);
    EXPECT_EQ(gc->clip_mask, nullptr);

    Region region = VekCreateRegion();
    VekSetRegion(display, gc, region);
    // Kept to compare addresses after the next change; it must not be followed once the clip is
    // cleared.
    VekClipMask *clip = gc->clip_mask;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->type, VEK_CLIP_REGION);
    EXPECT_EQ(clip->value.region, region);

    // The record switches from region to pixmap, and its type tells which member of value is
    // valid.
    XSetClipMask(display, gc, 0x42);
    EXPECT_EQ(gc->clip_mask, clip);
    EXPECT_EQ(clip->type, VEK_CLIP_PIXMAP);
    EXPECT_EQ(clip->value.pixmap, Pixmap(0x42));

    // Changing the clip through XChangeGC goes the same way.
    XGCValues values = {};
    values.clip_mask = None;
    XChangeGC(display, gc, GCClipMask, &values);
    EXPECT_EQ(gc->clip_mask, nullptr);

    VekSetRegion(display, gc, region);
    // A null region clears the clip, as None does for XSetClipMask.
    VekSetRegion(display, gc, nullptr);
    EXPECT_EQ(gc->clip_mask, nullptr);
    // The region stays the caller's.
    XRectangle box = {1, 1, 1, 1};
    // The box starts at width 1, so a width of 0 proves that the call wrote the empty region's
    // bounds.
    VekClipBox(region, &box);
    EXPECT_EQ(box.width, 0);
    // The GC held only the pointer and has already dropped it, so the test destroys the region
    // itself.
    VekDestroyRegion(region);
    XFreeGC(display, gc);
}
