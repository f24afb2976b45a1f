// The scale's layout and drawing.  A vertical scale has, from the left:
// the tick values, the value (beside the slider), the trough and the
// label; a horizontal one has, from the top: the label, the value (above
// the slider), the trough and the tick values.  A redraw of the slider
// part only redraws and copies the strip of the value and the trough;
// everything else is drawn only when it changed.  -command runs at the
// start of a redraw, once for a batch of changes.  The parts are drawn
// into a pixmap and copied to the window (straight into the window when it
// is too large for a pixmap).
#include "vekScale.h"
#include "vekWidgetUtil.h"
#include "vekWindowBuffer.h"

#include <cmath>
#include <string>

namespace {

// The height of a line of the widget's font.
int LineHeight(const VekScale *scalePtr)
{
    return scalePtr->fontPtr->ascent + scalePtr->fontPtr->descent;
}

// The ink extents of a text in the scale's font.
XCharStruct Extents(const VekScale *scalePtr, const std::string &text)
{
    int direction, ascent, descent;
    XCharStruct overall{};
    XTextExtents(scalePtr->fontPtr, text.c_str(), static_cast<int>(text.size()), &direction,
                 &ascent, &descent, &overall);
    return overall;
}

// A rectangle for XCopyArea; sizes below 0 become 0.
XRectangle Rect(int x, int y, int width, int height)
{
    return {static_cast<short>(x), static_cast<short>(y),
            static_cast<unsigned short>(width > 0 ? width : 0),
            static_cast<unsigned short>(height > 0 ? height : 0)};
}

// Draws a text in the text GC with its baseline at y.
void DrawText(VekScale *scalePtr, Drawable drawable, int x, int y, const std::string &text)
{
    XDrawString(scalePtr->display, drawable, scalePtr->textGC, x, y, text.c_str(),
                static_cast<int>(text.size()));
}

// Calls draw(t) for each tick value from -from towards -to, every tick
// interval (rounded to the resolution).  The walk always ends: it stops
// when a step makes no progress, and ticks closer together than the pels
// of the scale are thinned to every k-th one, so no more ticks are drawn
// than there are pels to draw them at.
template <typename Draw>
void ForEachTick(VekScale *scalePtr, Draw draw)
{
    const double tick = scalePtr->tickInterval;
    const double from = scalePtr->fromValue, to = scalePtr->toValue;
    if (tick == 0.0 || !std::isfinite(tick)) {
        return;
    }
    const bool up = to >= from;
    const int pels = scalePtr->vertical ? Vek_Height(scalePtr->window)
                                        : Vek_Width(scalePtr->window);
    const double maxTicks = pels > 1 ? pels : 1;
    double step = tick;
    double span = (to - from) / tick;
    if (span > maxTicks) {
        step = tick * std::ceil(span / maxTicks);
    }
    double t = from;
    for (double count = 0; count <= maxTicks; count++) {
        if (up ? t > to : t < to) {
            break;
        }
        draw(t);
        double next = VekScaleRoundToResolution(scalePtr, t + step);
        if (!(up ? next > t : next < t)) {
            break;
        }
        t = next;
    }
}

// A value printed right-aligned at rightX beside its place along a
// vertical scale, kept inside the window.
void DisplayVerticalValue(VekScale *scalePtr, Drawable drawable, double value, int rightX)
{
    std::string text = VekScaleFormatValue(scalePtr, value);
    XCharStruct extents = Extents(scalePtr, text);
    int y = VekScaleValueToPixel(scalePtr, value) + scalePtr->fontPtr->ascent / 2;
    if (y - extents.ascent < scalePtr->inset + 2) {
        y = scalePtr->inset + 2 + extents.ascent;
    }
    int bottom = Vek_Height(scalePtr->window) - scalePtr->inset - 2;
    if (y + extents.descent > bottom) {
        y = bottom - extents.descent;
    }
    DrawText(scalePtr, drawable, rightX - extents.rbearing, y, text);
}

// A value printed centred on its place along a horizontal scale, with its
// top at top, kept inside the window.
void DisplayHorizontalValue(VekScale *scalePtr, Drawable drawable, double value, int top)
{
    std::string text = VekScaleFormatValue(scalePtr, value);
    XCharStruct extents = Extents(scalePtr, text);
    int x = VekScaleValueToPixel(scalePtr, value) - (extents.rbearing - extents.lbearing) / 2;
    if (x + extents.lbearing < scalePtr->inset + 2) {
        x = scalePtr->inset + 2 - extents.lbearing;
    }
    int right = Vek_Width(scalePtr->window) - scalePtr->inset;
    if (x + extents.rbearing > right) {
        x = right - extents.rbearing - 2;
    }
    DrawText(scalePtr, drawable, x, top + scalePtr->fontPtr->ascent, text);
}

// The slider at its value: a relief frame in the slider's relief around
// two halves, so that a line crosses its middle.
void DrawSlider(VekScale *scalePtr, Drawable drawable)
{
    VekWindow *window = scalePtr->window;
    Vek_3DBorder border = scalePtr->state == vekActiveUid ? scalePtr->activeBorder
                                                          : scalePtr->bgBorder;
    const int relief = scalePtr->sliderRelief;
    const int bw = scalePtr->borderWidth;
    const int width = scalePtr->width;
    int sw = bw / 2;
    if (sw < 1) {
        sw = 1;
    }
    const int half = scalePtr->sliderLength / 2;
    const int centre = VekScaleValueToPixel(scalePtr, scalePtr->value);
    if (scalePtr->vertical) {
        int x = scalePtr->vertTroughX + bw, y = centre - half;
        Vek_Draw3DRectangle(window, drawable, border, x, y, width, 2 * half, sw, relief);
        int iw = width - 2 * sw, ih = half - sw;
        Vek_Fill3DRectangle(window, drawable, border, x + sw, y + sw, iw, ih, sw, relief);
        Vek_Fill3DRectangle(window, drawable, border, x + sw, y + sw + ih, iw, ih, sw, relief);
    } else {
        int x = centre - half, y = scalePtr->horizTroughY + bw;
        Vek_Draw3DRectangle(window, drawable, border, x, y, 2 * half, width, sw, relief);
        int iw = half - sw, ih = width - 2 * sw;
        Vek_Fill3DRectangle(window, drawable, border, x + sw, y + sw, iw, ih, sw, relief);
        Vek_Fill3DRectangle(window, drawable, border, x + sw + iw, y + sw, iw, ih, sw, relief);
    }
}

// A vertical scale into the drawable; area is what is to be copied.
void DisplayVertical(VekScale *scalePtr, Drawable drawable, XRectangle *area)
{
    VekWindow *window = scalePtr->window;
    const int H = Vek_Height(window);
    const int bw = scalePtr->borderWidth, inset = scalePtr->inset;
    const bool all = scalePtr->flags & VEK_SCALE_REDRAW_OTHER;
    if (!all) {
        int x = scalePtr->vertTickRightX;
        int width = scalePtr->vertTroughX + scalePtr->width + 2 * bw - x;
        *area = Rect(x, inset, width, H - 2 * inset);
        Vek_Fill3DRectangle(window, drawable, scalePtr->bgBorder, x, inset, width, H - 2 * inset, 0,
                            VEK_RELIEF_FLAT);
    } else {
        ForEachTick(scalePtr, [&](double t) {
            DisplayVerticalValue(scalePtr, drawable, t, scalePtr->vertTickRightX);
        });
    }
    if (scalePtr->showValue) {
        DisplayVerticalValue(scalePtr, drawable, scalePtr->value, scalePtr->vertValueRightX);
    }
    Vek_Draw3DRectangle(window, drawable, scalePtr->bgBorder, scalePtr->vertTroughX, inset,
                        scalePtr->width + 2 * bw, H - 2 * inset, bw, VEK_RELIEF_SUNKEN);
    XFillRectangle(scalePtr->display, drawable, scalePtr->troughGC, scalePtr->vertTroughX + bw,
                   inset + bw, static_cast<unsigned>(scalePtr->width),
                   static_cast<unsigned>(H - 2 * inset - 2 * bw));
    DrawSlider(scalePtr, drawable);
    if (all && scalePtr->labelLength != 0) {
        XDrawString(scalePtr->display, drawable, scalePtr->textGC, scalePtr->vertLabelX,
                    inset + 3 * scalePtr->fontPtr->ascent / 2, scalePtr->label,
                    scalePtr->labelLength);
    }
}

// A horizontal scale into the drawable; area is what is to be copied.
void DisplayHorizontal(VekScale *scalePtr, Drawable drawable, XRectangle *area)
{
    VekWindow *window = scalePtr->window;
    const int W = Vek_Width(window);
    const int bw = scalePtr->borderWidth, inset = scalePtr->inset;
    const bool all = scalePtr->flags & VEK_SCALE_REDRAW_OTHER;
    if (!all) {
        int y = scalePtr->horizValueY;
        int height = scalePtr->horizTroughY + scalePtr->width + 2 * bw - y;
        *area = Rect(inset, y, W - 2 * inset, height);
        Vek_Fill3DRectangle(window, drawable, scalePtr->bgBorder, inset, y, W - 2 * inset, height,
                            0, VEK_RELIEF_FLAT);
    } else {
        ForEachTick(scalePtr, [&](double t) {
            DisplayHorizontalValue(scalePtr, drawable, t, scalePtr->horizTickY);
        });
    }
    if (scalePtr->showValue) {
        DisplayHorizontalValue(scalePtr, drawable, scalePtr->value, scalePtr->horizValueY);
    }
    Vek_Draw3DRectangle(window, drawable, scalePtr->bgBorder, inset, scalePtr->horizTroughY,
                        W - 2 * inset, scalePtr->width + 2 * bw, bw, VEK_RELIEF_SUNKEN);
    XFillRectangle(scalePtr->display, drawable, scalePtr->troughGC, inset + bw,
                   scalePtr->horizTroughY + bw, static_cast<unsigned>(W - 2 * inset - 2 * bw),
                   static_cast<unsigned>(scalePtr->width));
    DrawSlider(scalePtr, drawable);
    if (all && scalePtr->labelLength != 0) {
        XDrawString(scalePtr->display, drawable, scalePtr->textGC,
                    inset + scalePtr->fontPtr->ascent / 2,
                    scalePtr->horizLabelY + scalePtr->fontPtr->ascent, scalePtr->label,
                    scalePtr->labelLength);
    }
}

// Runs -command with the value, as a background error when it fails.
void InvokeCommand(VekScale *scalePtr)
{
    Kel_Interp *interp = scalePtr->interp;
    Kel_Preserve(interp);
    std::string command(scalePtr->command);
    std::string value = VekScaleFormatValue(scalePtr, scalePtr->value);
    if (Kel_VarEval(interp, command.c_str(), " ", value.c_str(), nullptr) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (command executed by scale)");
        Kel_BackgroundError(interp);
    }
    Kel_Release(interp);
}

}  // namespace

extern "C" {

void VekScaleComputeGeometry(VekScale *scalePtr)
{
    const int lineHeight = LineHeight(scalePtr);
    const int inset = scalePtr->inset;
    const int bw = scalePtr->borderWidth;
    if (!scalePtr->vertical) {
        int y = inset, gap = 0;
        if (scalePtr->labelLength != 0) {
            scalePtr->horizLabelY = y + 2;
            y = scalePtr->horizLabelY + lineHeight;
            gap = 2;
        }
        if (scalePtr->showValue) {
            scalePtr->horizValueY = y + 2;
            y = scalePtr->horizValueY + lineHeight;
            gap = 2;
        } else {
            scalePtr->horizValueY = y;
        }
        scalePtr->horizTroughY = y + gap;
        y = scalePtr->horizTroughY + 2 * bw + scalePtr->width;
        if (scalePtr->tickInterval != 0.0) {
            scalePtr->horizTickY = y + 2;
            y = y + lineHeight + 4;
        }
        Vek_GeometryRequest(scalePtr->window, 2 * inset + scalePtr->length, y + inset);
    } else {
        XCharStruct fromExtents =
            Extents(scalePtr, VekScaleFormatValue(scalePtr, scalePtr->fromValue));
        XCharStruct toExtents = Extents(scalePtr, VekScaleFormatValue(scalePtr, scalePtr->toValue));
        int w = fromExtents.rbearing - fromExtents.lbearing;
        int toWidth = toExtents.rbearing - toExtents.lbearing;
        if (toWidth > w) {
            w = toWidth;
        }
        const int ascent = scalePtr->fontPtr->ascent;
        const bool ticks = scalePtr->tickInterval != 0.0;
        int x = inset;
        if (ticks && scalePtr->showValue) {
            scalePtr->vertTickRightX = x + w + 2;
            scalePtr->vertValueRightX = scalePtr->vertTickRightX + w + ascent / 2;
            x = scalePtr->vertValueRightX + 2;
        } else if (ticks) {
            scalePtr->vertTickRightX = x + w + 2;
            scalePtr->vertValueRightX = scalePtr->vertTickRightX;
            x = scalePtr->vertTickRightX + 2;
        } else if (scalePtr->showValue) {
            scalePtr->vertTickRightX = x;
            scalePtr->vertValueRightX = x + w + 2;
            x = scalePtr->vertValueRightX + 2;
        } else {
            scalePtr->vertTickRightX = x;
            scalePtr->vertValueRightX = x;
        }
        scalePtr->vertTroughX = x;
        x += 2 * bw + scalePtr->width;
        if (scalePtr->labelLength == 0) {
            scalePtr->vertLabelX = 0;
        } else {
            XCharStruct label =
                Extents(scalePtr, std::string(scalePtr->label, scalePtr->labelLength));
            x += ascent / 2;
            scalePtr->vertLabelX = x - label.lbearing;
            x = scalePtr->vertLabelX + label.rbearing + ascent / 2;
        }
        Vek_GeometryRequest(scalePtr->window, x + inset, 2 * inset + scalePtr->length);
    }
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (scalePtr->window != nullptr) {
        Vek_SetInternalBorder(scalePtr->window, inset);
    }
}

void VekScaleEventuallyRedraw(VekScale *scalePtr, int what)
{
    if (what == 0 || scalePtr->window == nullptr || !Vek_IsMapped(scalePtr->window)) {
        return;
    }
    if (!(scalePtr->flags & VEK_SCALE_REDRAW_ALL)) {
        Kel_DoWhenIdle(VekScaleDisplay, scalePtr);
    }
    scalePtr->flags |= what;
}

// Idle time: -command first when the value changed; then the parts asked
// for are drawn into the window's buffer and copied to the window.
void VekScaleDisplay(ClientData clientData)
{
    auto *scalePtr = static_cast<VekScale *>(clientData);
    if (scalePtr->window == nullptr || !Vek_IsMapped(scalePtr->window)) {
        scalePtr->flags &= ~VEK_SCALE_REDRAW_ALL;
        return;
    }
    Kel_Preserve(scalePtr);
    if ((scalePtr->flags & VEK_SCALE_INVOKE_COMMAND) && scalePtr->command != nullptr) {
        InvokeCommand(scalePtr);
    }
    scalePtr->flags &= ~VEK_SCALE_INVOKE_COMMAND;
    VekWindow *window = scalePtr->window;
    if (window == nullptr) {
        Kel_Release(scalePtr);
        return;
    }
    const int W = Vek_Width(window), H = Vek_Height(window);
    VekWindowBuffer buffer(window, W, H);
    const Drawable drawable = buffer.drawable();
    XRectangle area = Rect(0, 0, W, H);
    if (scalePtr->flags & VEK_SCALE_REDRAW_OTHER) {
        Vek_Fill3DRectangle(window, drawable, scalePtr->bgBorder, 0, 0, W, H, 0, VEK_RELIEF_FLAT);
    }
    if (scalePtr->vertical) {
        DisplayVertical(scalePtr, drawable, &area);
    } else {
        DisplayHorizontal(scalePtr, drawable, &area);
    }
    if (scalePtr->flags & VEK_SCALE_REDRAW_OTHER) {
        const int hw = scalePtr->highlightWidth;
        if (scalePtr->relief != VEK_RELIEF_FLAT) {
            Vek_Draw3DRectangle(window, drawable, scalePtr->bgBorder, hw, hw, W - 2 * hw,
                                H - 2 * hw, scalePtr->borderWidth, scalePtr->relief);
        }
        VekDrawFocusRing(window, drawable, hw, scalePtr->flags & VEK_SCALE_GOT_FOCUS,
                         scalePtr->highlightColorPtr, scalePtr->highlightBgColorPtr);
    }
    buffer.Show(scalePtr->copyGC, area.x, area.y, area.width, area.height);
    scalePtr->flags &= ~VEK_SCALE_REDRAW_ALL;
    Kel_Release(scalePtr);
}

}  // extern "C"
