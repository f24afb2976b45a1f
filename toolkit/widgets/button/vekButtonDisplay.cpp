// Geometry and drawing of the button family.  The content (an image, a
// bitmap or text) sits inside the focus-highlight ring and the relief
// border, placed by -anchor; checkbuttons and radiobutons with an
// indicator keep room for it on the content's left: a square for a
// checkbutton, a diamond for a radiobutton.  A button asks for two pels
// more each way, room for the one-pel shift of its content when pressed
// (sunken).  Everything is drawn into a pixmap and copied to the window in
// one piece, so a redraw never flickers (straight into the window when the
// window is too large for a pixmap).
//
// An image's display procedure may run scripts (the test shell's image
// type logs into a variable with traces), which may destroy, unmap or
// reconfigure the widget: the record is held while the image draws, the
// drawing stops when the widget went or is no longer shown, and what it
// draws afterwards is chosen again from the options as they now are.
#include "vekButton.h"
#include "vekGeomManagers.h"
#include "vekWidgetUtil.h"
#include "vekWindowBuffer.h"

#include <cstring>

namespace {

// Whether the widget is a checkbutton or a radiobutton.
bool IsSelectType(const VekButton *butPtr)
{
    return butPtr->type == VEK_BUTTON_CHECK || butPtr->type == VEK_BUTTON_RADIO;
}

// The height of a line of the widget's font.
int LineHeight(const VekButton *butPtr)
{
    return butPtr->fontPtr->ascent + butPtr->fontPtr->descent;
}

// The size of the content: the image, the bitmap, or the text block.
void ContentSize(const VekButton *butPtr, int *widthPtr, int *heightPtr)
{
    if (butPtr->image != nullptr) {
        Vek_SizeOfImage(butPtr->image, widthPtr, heightPtr);
    } else if (butPtr->bitmap != None) {
        Vek_SizeOfBitmap(butPtr->display, butPtr->bitmap, widthPtr, heightPtr);
    } else {
        *widthPtr = butPtr->textWidth;
        *heightPtr = butPtr->textHeight;
    }
}

// Where the content's top-left corner goes along one axis: before (start),
// centred or after (end) in the window's extent.
int Place(int where, int extent, int inset, int pad, int size, int offset, int space)
{
    if (where < 0) {
        return inset + pad + space + offset;
    }
    if (where == 0) {
        return (extent + space - size) / 2;
    }
    return extent - inset - pad - size - offset;
}

// The square of a checkbutton, its centre line at y and its left edge at x.
void DrawCheckIndicator(VekButton *butPtr, Drawable drawable, Vek_3DBorder border, int x, int y)
{
    VekWindow *window = butPtr->window;
    int d = butPtr->indicatorDiameter;
    int bw = butPtr->borderWidth;
    y -= d / 2;
    if (d <= 2 * bw) {
        return;
    }
    bool selected = butPtr->flags & VEK_BUTTON_SELECTED;
    Vek_Draw3DRectangle(window, drawable, border, x, y, d, d, bw,
                        selected ? VEK_RELIEF_SUNKEN : VEK_RELIEF_RAISED);
    if (selected) {
        Vek_3DBorder fill = butPtr->selectBorder != nullptr ? butPtr->selectBorder
                                                            : butPtr->normalBorder;
        XFillRectangle(butPtr->display, drawable, Vek_3DBorderGC(window, fill, VEK_3D_FLAT_GC),
                       x + bw, y + bw, static_cast<unsigned>(d - 2 * bw),
                       static_cast<unsigned>(d - 2 * bw));
    } else {
        Vek_Fill3DRectangle(window, drawable, butPtr->normalBorder, x + bw, y + bw, d - 2 * bw,
                            d - 2 * bw, 0, VEK_RELIEF_FLAT);
    }
}

// The diamond of a radiobutton, its left corner at (x, y).
void DrawRadioIndicator(VekButton *butPtr, Drawable drawable, Vek_3DBorder border, int x, int y)
{
    VekWindow *window = butPtr->window;
    int d = butPtr->indicatorDiameter / 2;
    XPoint points[4] = {
        {static_cast<short>(x), static_cast<short>(y)},
        {static_cast<short>(x + d), static_cast<short>(y + d)},
        {static_cast<short>(x + 2 * d), static_cast<short>(y)},
        {static_cast<short>(x + d), static_cast<short>(y - d)},
    };
    bool selected = butPtr->flags & VEK_BUTTON_SELECTED;
    if (selected) {
        Vek_3DBorder fill = butPtr->selectBorder != nullptr ? butPtr->selectBorder
                                                            : butPtr->normalBorder;
        XFillPolygon(butPtr->display, drawable, Vek_3DBorderGC(window, fill, VEK_3D_FLAT_GC),
                     points, 4, Convex, CoordModeOrigin);
    } else {
        Vek_Fill3DPolygon(window, drawable, butPtr->normalBorder, points, 4, butPtr->borderWidth,
                          VEK_RELIEF_FLAT);
    }
    Vek_Draw3DPolygon(window, drawable, border, points, 4, butPtr->borderWidth,
                      selected ? VEK_RELIEF_SUNKEN : VEK_RELIEF_RAISED);
}

// What the widget looks like in its state: the background border, the
// text GC and the relief, all chosen from the options.
struct Look {
    Vek_3DBorder border;
    GC gc;
    int relief;
    bool selected;
    bool indicator;
};

Look LookOf(const VekButton *butPtr)
{
    Look look{};
    look.selected = butPtr->flags & VEK_BUTTON_SELECTED;
    look.indicator = IsSelectType(butPtr) && butPtr->indicatorOn;
    look.border = butPtr->normalBorder;
    look.gc = butPtr->normalTextGC;
    if (butPtr->state == vekDisabledUid && butPtr->disabledFg != nullptr) {
        look.gc = butPtr->disabledGC;
    } else if (butPtr->state == vekActiveUid && !Vek_StrictMotif(butPtr->window)) {
        if (butPtr->activeTextGC != nullptr) {
            look.gc = butPtr->activeTextGC;
        }
        look.border = butPtr->activeBorder;
    }
    if (look.selected && butPtr->state != vekActiveUid && butPtr->selectBorder != nullptr &&
        !look.indicator) {
        look.border = butPtr->selectBorder;
    }
    look.relief = butPtr->relief;
    if (IsSelectType(butPtr) && !butPtr->indicatorOn) {
        look.relief = look.selected ? VEK_RELIEF_SUNKEN : VEK_RELIEF_RAISED;
    }
    return look;
}

// Draws the image (the select image while selected) at (x, y); false when
// its scripts took the widget away (VekDrawWidgetImage).
bool DrawImage(VekButton *butPtr, bool selected, Drawable drawable, int x, int y)
{
    Vek_Image *image = butPtr->image;
    if (selected && butPtr->selectImage != nullptr) {
        image = butPtr->selectImage;
    }
    return VekDrawWidgetImage(butPtr, &butPtr->window, image, drawable, x, y) != 0;
}

// Everything after the content: the indicator, the disabled stipple, the
// relief and the focus ring, in the look given, with the content's centre
// line at y and its left edge at x.
void DrawFrame(VekButton *butPtr, const Look &look, Drawable drawable, int W, int H, int x, int y)
{
    VekWindow *window = butPtr->window;
    Display *display = butPtr->display;
    const int S = butPtr->indicatorSpace;
    if (look.indicator && butPtr->type == VEK_BUTTON_CHECK) {
        DrawCheckIndicator(butPtr, drawable, look.border, x - S, y);
    } else if (look.indicator && butPtr->type == VEK_BUTTON_RADIO) {
        DrawRadioIndicator(butPtr, drawable, look.border, x - S, y);
    }

    const int I = butPtr->inset;
    if (butPtr->state == vekDisabledUid &&
        (butPtr->disabledFg == nullptr || butPtr->image != nullptr)) {
        bool selectFill = look.selected && !look.indicator && butPtr->selectBorder != nullptr;
        if (selectFill) {
            XSetForeground(display, butPtr->disabledGC,
                           Vek_3DBorderColor(butPtr->selectBorder)->pixel);
        }
        XFillRectangle(display, drawable, butPtr->disabledGC, I, I,
                       static_cast<unsigned>(W - 2 * I), static_cast<unsigned>(H - 2 * I));
        if (selectFill) {
            XSetForeground(display, butPtr->disabledGC,
                           Vek_3DBorderColor(butPtr->normalBorder)->pixel);
        }
    }

    const int hw = butPtr->highlightWidth;
    if (look.relief != VEK_RELIEF_FLAT) {
        Vek_Draw3DRectangle(window, drawable, look.border, hw, hw, W - 2 * hw, H - 2 * hw,
                            butPtr->borderWidth, look.relief);
    }
    VekDrawFocusRing(window, drawable, hw, butPtr->flags & VEK_BUTTON_GOT_FOCUS,
                     butPtr->highlightColorPtr, butPtr->highlightBgColorPtr);
}

}  // namespace

extern "C" {

void VekButtonEventuallyRedraw(VekButton *butPtr)
{
    if (butPtr->window != nullptr && Vek_IsMapped(butPtr->window) &&
        !(butPtr->flags & VEK_BUTTON_REDRAW_PENDING)) {
        butPtr->flags |= VEK_BUTTON_REDRAW_PENDING;
        Kel_DoWhenIdle(VekButtonDisplay, butPtr);
    }
}

// The requested size: the content (with its pads for text, or the given
// -width and -height), the indicator's room, the inset all round, and for
// a button two pels for the press shift.
void VekButtonComputeGeometry(VekButton *butPtr)
{
    if (butPtr->highlightWidth < 0) {
        butPtr->highlightWidth = 0;
    }
    butPtr->inset = butPtr->highlightWidth + butPtr->borderWidth;
    butPtr->indicatorSpace = 0;
    // Sizes are summed in 64 bits: a wide font times a large -width, or a
    // text as wide as an int, cannot overflow the request.
    int64_t width, height;
    bool indicator = IsSelectType(butPtr) && butPtr->indicatorOn;
    if (butPtr->image != nullptr || butPtr->bitmap != None) {
        int contentWidth, contentHeight;
        ContentSize(butPtr, &contentWidth, &contentHeight);
        width = contentWidth;
        height = contentHeight;
        if (butPtr->width > 0) {
            width = butPtr->width;
        }
        if (butPtr->height > 0) {
            height = butPtr->height;
        }
        if (indicator) {
            butPtr->indicatorSpace = VekGeomClamp(height);
            butPtr->indicatorDiameter =
                (butPtr->type == VEK_BUTTON_CHECK ? 65 : 75) * butPtr->indicatorSpace / 100;
        }
    } else {
        butPtr->numChars = static_cast<int>(strlen(butPtr->text != nullptr ? butPtr->text : ""));
        VekComputeTextGeometry(butPtr->fontPtr, butPtr->text != nullptr ? butPtr->text : "",
                               butPtr->numChars, butPtr->wrapLength, &butPtr->textWidth,
                               &butPtr->textHeight);
        width = butPtr->textWidth;
        height = butPtr->textHeight;
        int zero = XTextWidth(butPtr->fontPtr, "0", 1);
        if (butPtr->width > 0) {
            width = int64_t{butPtr->width} * zero;
        }
        if (butPtr->height > 0) {
            height = int64_t{butPtr->height} * LineHeight(butPtr);
        }
        if (indicator) {
            butPtr->indicatorDiameter = LineHeight(butPtr);
            if (butPtr->type == VEK_BUTTON_CHECK) {
                butPtr->indicatorDiameter = 80 * butPtr->indicatorDiameter / 100;
            }
            butPtr->indicatorSpace = butPtr->indicatorDiameter + zero;
        }
        width += 2 * butPtr->padX;
        height += 2 * butPtr->padY;
    }
    if (butPtr->type == VEK_BUTTON_BUTTON && !Vek_StrictMotif(butPtr->window)) {
        width += 2;
        height += 2;
    }
    Vek_GeometryRequest(butPtr->window,
                        VekGeomRequestSize(width + butPtr->indicatorSpace + 2 * butPtr->inset),
                        VekGeomRequestSize(height + 2 * butPtr->inset));
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (butPtr->window != nullptr) {
        Vek_SetInternalBorder(butPtr->window, butPtr->inset);
    }
}

// Idle time: draws the whole widget into a pixmap and copies it over.
void VekButtonDisplay(ClientData clientData)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    butPtr->flags &= ~VEK_BUTTON_REDRAW_PENDING;
    VekWindow *window = butPtr->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        return;
    }
    Display *display = butPtr->display;
    Look look = LookOf(butPtr);
    int offset = (butPtr->type == VEK_BUTTON_BUTTON && !Vek_StrictMotif(window)) ? 1 : 0;

    const int W = Vek_Width(window), H = Vek_Height(window);
    VekWindowBuffer buffer(window, W, H);
    Drawable drawable = buffer.drawable();
    Vek_Fill3DRectangle(window, drawable, look.border, 0, 0, W, H, 0, VEK_RELIEF_FLAT);

    int width, height;
    ContentSize(butPtr, &width, &height);
    bool text = butPtr->image == nullptr && butPtr->bitmap == None;
    int padX = text ? butPtr->padX : 0;
    int padY = text ? butPtr->padY : 0;
    int S = butPtr->indicatorSpace;
    int x = Place(VekAnchorSide(butPtr->anchor, 0), W, butPtr->inset, padX, width, offset, S);
    int y = Place(VekAnchorSide(butPtr->anchor, 1), H, butPtr->inset, padY, height, offset, 0);
    if (look.relief == VEK_RELIEF_RAISED) {
        x -= offset;
        y -= offset;
    } else if (look.relief == VEK_RELIEF_SUNKEN) {
        x += offset;
        y += offset;
    }

    if (butPtr->image != nullptr) {
        if (!DrawImage(butPtr, look.selected, drawable, x, y)) {
            return;
        }
        look = LookOf(butPtr);
    } else if (butPtr->bitmap != None) {
        XSetClipOrigin(display, look.gc, x, y);
        XCopyPlane(display, butPtr->bitmap, drawable, look.gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), x, y, 1);
        XSetClipOrigin(display, look.gc, 0, 0);
    } else {
        VekDisplayText(display, drawable, butPtr->fontPtr, butPtr->text, butPtr->numChars, x, y,
                       butPtr->textWidth, butPtr->justify, butPtr->underline, look.gc);
    }
    DrawFrame(butPtr, look, drawable, W, H, x, y + height / 2);
    buffer.Show(butPtr->copyGC);
}

}  // extern "C"
