// Geometry and drawing of a menubutton.  The content (an image, a bitmap
// or text with its pads) sits inside the focus-highlight ring and the
// relief border, placed by -anchor; with -indicatoron a bar 1.7 mm high
// and 4 mm wide, with room as wide as its height on either side, is kept
// at the right of the content.  Everything is drawn into a pixmap and
// copied to the window in one piece (straight into the window when the
// window is too large for a pixmap).
//
// An image's display procedure may run scripts, which may destroy, unmap
// or reconfigure the widget: the record is held while the image draws, the
// drawing stops when the widget went or is no longer shown, and the border
// and GC of what follows are chosen again from the options as they now are.
#include "vekMenubutton.h"
#include "vekWidgetUtil.h"
#include "vekWindowBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Sizes asked for are kept within 2^24 pels, whatever -width, -height or
// the pads say.
constexpr long long kLimit = 1 << 24;

int Clamp(long long value)
{
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// The size of the content: the image, the bitmap, or the text block.
void ContentSize(const VekMenubutton *mbPtr, int *widthPtr, int *heightPtr)
{
    if (mbPtr->image != nullptr) {
        Vek_SizeOfImage(mbPtr->image, widthPtr, heightPtr);
    } else if (mbPtr->bitmap != None) {
        Vek_SizeOfBitmap(mbPtr->display, mbPtr->bitmap, widthPtr, heightPtr);
    } else {
        *widthPtr = mbPtr->textWidth;
        *heightPtr = mbPtr->textHeight;
    }
}

// Where the content's left edge goes for the anchor.
int PlaceX(int anchor, int W, int inset, int pad, int width, int indicatorWidth)
{
    switch (VekAnchorSide(anchor, 0)) {
    case -1:
        return inset + pad;
    case 0:
        return (W - width - indicatorWidth) / 2;
    default:
        return W - inset - pad - width - indicatorWidth;
    }
}

// Where the content's top edge goes for the anchor.
int PlaceY(int anchor, int H, int inset, int pad, int height)
{
    switch (VekAnchorSide(anchor, 1)) {
    case -1:
        return inset + pad;
    case 0:
        return (H - height) / 2;
    default:
        return H - inset - pad - height;
    }
}

// The background border and the text GC of the widget's state.
void ChooseLook(const VekMenubutton *mbPtr, Vek_3DBorder *borderPtr, GC *gcPtr)
{
    *borderPtr = mbPtr->normalBorder;
    *gcPtr = mbPtr->normalTextGC;
    if (mbPtr->state == vekDisabledUid && mbPtr->disabledFg != nullptr) {
        *gcPtr = mbPtr->disabledGC;
    } else if (mbPtr->state == vekActiveUid && !Vek_StrictMotif(mbPtr->window)) {
        *gcPtr = mbPtr->activeTextGC;
        *borderPtr = mbPtr->activeBorder;
    }
}

}  // namespace

extern "C" {

void VekMenubuttonEventuallyRedraw(VekMenubutton *mbPtr)
{
    if (mbPtr->window != nullptr && Vek_IsMapped(mbPtr->window) &&
        !(mbPtr->flags & VEK_MENUBUTTON_REDRAW_PENDING)) {
        mbPtr->flags |= VEK_MENUBUTTON_REDRAW_PENDING;
        Kel_DoWhenIdle(VekMenubuttonDisplay, mbPtr);
    }
}

// The requested size: the content (text with its pads, in characters and
// lines when -width or -height is given; a bitmap or image in pels), the
// indicator's room, and the inset all round.
void VekMenubuttonComputeGeometry(VekMenubutton *mbPtr)
{
    mbPtr->inset = mbPtr->highlightWidth + mbPtr->borderWidth;
    long long width, height;
    if (mbPtr->image != nullptr || mbPtr->bitmap != None) {
        int w, h;
        ContentSize(mbPtr, &w, &h);
        width = mbPtr->width > 0 ? mbPtr->width : w;
        height = mbPtr->height > 0 ? mbPtr->height : h;
    } else {
        const char *text = mbPtr->text != nullptr ? mbPtr->text : "";
        mbPtr->numChars = static_cast<int>(strlen(text));
        VekComputeTextGeometry(mbPtr->fontPtr, text, mbPtr->numChars, mbPtr->wrapLength,
                               &mbPtr->textWidth, &mbPtr->textHeight);
        width = mbPtr->textWidth;
        height = mbPtr->textHeight;
        if (mbPtr->width > 0) {
            width = static_cast<long long>(mbPtr->width) * XTextWidth(mbPtr->fontPtr, "0", 1);
        }
        if (mbPtr->height > 0) {
            height = static_cast<long long>(mbPtr->height) *
                     (mbPtr->fontPtr->ascent + mbPtr->fontPtr->descent);
        }
        width += 2LL * mbPtr->padX;
        height += 2LL * mbPtr->padY;
    }
    if (mbPtr->indicatorOn) {
        Screen *screen = Vek_Screen(mbPtr->window);
        const int pels = WidthOfScreen(screen);
        const int mm = std::max(WidthMMOfScreen(screen), 1);
        mbPtr->indicatorHeight = 17 * pels / (10 * mm);
        mbPtr->indicatorWidth = 40 * pels / (10 * mm) + 2 * mbPtr->indicatorHeight;
        width += mbPtr->indicatorWidth;
    } else {
        mbPtr->indicatorHeight = 0;
        mbPtr->indicatorWidth = 0;
    }
    Vek_GeometryRequest(mbPtr->window, Clamp(width + 2LL * mbPtr->inset),
                        Clamp(height + 2LL * mbPtr->inset));
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (mbPtr->window != nullptr) {
        Vek_SetInternalBorder(mbPtr->window, mbPtr->inset);
    }
}

// Idle time: draws the whole widget into a pixmap and copies it over.
void VekMenubuttonDisplay(ClientData clientData)
{
    auto *mbPtr = static_cast<VekMenubutton *>(clientData);
    mbPtr->flags &= ~VEK_MENUBUTTON_REDRAW_PENDING;
    VekWindow *window = mbPtr->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        return;
    }
    Display *display = mbPtr->display;
    Vek_3DBorder border;
    GC gc;
    ChooseLook(mbPtr, &border, &gc);

    const int W = Vek_Width(window), H = Vek_Height(window);
    VekWindowBuffer buffer(window, W, H);
    Drawable drawable = buffer.drawable();
    Vek_Fill3DRectangle(window, drawable, border, 0, 0, W, H, 0, VEK_RELIEF_FLAT);

    int width, height;
    ContentSize(mbPtr, &width, &height);
    const bool text = mbPtr->image == nullptr && mbPtr->bitmap == None;
    const int x = PlaceX(mbPtr->anchor, W, mbPtr->inset, text ? mbPtr->padX : 0, width,
                         mbPtr->indicatorWidth);
    const int y = PlaceY(mbPtr->anchor, H, mbPtr->inset, text ? mbPtr->padY : 0, height);
    if (mbPtr->image != nullptr) {
        if (!VekDrawWidgetImage(mbPtr, &mbPtr->window, mbPtr->image, drawable, x, y)) {
            return;
        }
        ChooseLook(mbPtr, &border, &gc);
    } else if (mbPtr->bitmap != None) {
        XCopyPlane(display, mbPtr->bitmap, drawable, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), x, y, 1);
    } else {
        VekDisplayText(display, drawable, mbPtr->fontPtr, mbPtr->text, mbPtr->numChars, x, y,
                       mbPtr->textWidth, mbPtr->justify, mbPtr->underline, gc);
    }

    const int I = mbPtr->inset;
    if (mbPtr->state == vekDisabledUid &&
        (mbPtr->disabledFg == nullptr || mbPtr->image != nullptr)) {
        XFillRectangle(display, drawable, mbPtr->disabledGC, I, I,
                       static_cast<unsigned>(std::max(W - 2 * I, 0)),
                       static_cast<unsigned>(std::max(H - 2 * I, 0)));
    }

    if (mbPtr->indicatorOn) {
        const int IH = mbPtr->indicatorHeight;
        const int IW = mbPtr->indicatorWidth;
        Vek_Fill3DRectangle(window, drawable, border, W - I - IW + IH, y + (height - IH) / 2,
                            IW - 2 * IH, IH, std::max((IH + 1) / 3, 1), VEK_RELIEF_RAISED);
    }

    const int hw = mbPtr->highlightWidth;
    if (mbPtr->relief != VEK_RELIEF_FLAT) {
        Vek_Draw3DRectangle(window, drawable, border, hw, hw, W - 2 * hw, H - 2 * hw,
                            mbPtr->borderWidth, mbPtr->relief);
    }
    VekDrawFocusRing(window, drawable, hw, mbPtr->flags & VEK_MENUBUTTON_GOT_FOCUS,
                     mbPtr->highlightColorPtr, mbPtr->highlightBgColorPtr);
    buffer.Show(mbPtr->normalTextGC);
}

}  // extern "C"
