// Drawing of the listbox at idle time: the scroll commands that are due
// run first (while the record is held, since they may destroy the widget),
// then the visible elements are drawn into a pixmap, selected runs as
// raised blocks and the active element underlined while the window has the
// focus, with the relief and focus ring, and copied to the window in one
// piece (drawn straight into the window when it is too large for a
// pixmap).
#include "vekListbox.h"
#include "vekWindowBuffer.h"

namespace {

// The selected element i's background: a flat fill in the select colour
// with raised bevels where the block of selected neighbours ends.
void DrawSelectedBackground(VekListbox *listPtr, Drawable drawable, int i, int y, int leftExtra,
                            int rightExtra)
{
    VekWindow *window = listPtr->window;
    const int W = Vek_Width(window);
    const int inset = listPtr->inset, sbw = listPtr->selBorderWidth;
    const int h = listPtr->lineHeight;
    Vek_3DBorder border = listPtr->selBorder;
    Vek_Fill3DRectangle(window, drawable, border, inset, y, W - 2 * inset, h, 0, VEK_RELIEF_FLAT);
    if (leftExtra == 0) {
        Vek_3DVerticalBevel(window, drawable, border, inset, y, sbw, h, 1, VEK_RELIEF_RAISED);
    }
    if (rightExtra == 0) {
        Vek_3DVerticalBevel(window, drawable, border, inset + W - 2 * inset - sbw, y, sbw, h, 0,
                            VEK_RELIEF_RAISED);
    }
    const int x = inset - leftExtra;
    const int width = W - 2 * inset + leftExtra + rightExtra;
    if (i == 0 || !listPtr->elements.At(i - 1)->selected) {
        Vek_3DHorizontalBevel(window, drawable, border, x, y, width, sbw, 1, 1, 1,
                              VEK_RELIEF_RAISED);
    }
    const int size = listPtr->elements.Count();
    if (i + 1 >= size || !listPtr->elements.At(i + 1)->selected) {
        Vek_3DHorizontalBevel(window, drawable, border, x, y + h - sbw, width, sbw, 0, 0, 0,
                              VEK_RELIEF_RAISED);
    }
}

// Everything but the scroll commands; the window is mapped.
void Draw(VekListbox *listPtr)
{
    VekWindow *window = listPtr->window;
    Display *display = listPtr->display;
    const int W = Vek_Width(window), H = Vek_Height(window);
    const XFontStruct *font = listPtr->fontPtr;
    const int inset = listPtr->inset, sbw = listPtr->selBorderWidth;
    VekWindowBuffer buffer(window, W, H);
    const Drawable drawable = buffer.drawable();
    Vek_Fill3DRectangle(window, drawable, listPtr->normalBorder, 0, 0, W, H, 0, VEK_RELIEF_FLAT);

    const int size = listPtr->elements.Count();
    int last = listPtr->topIndex + listPtr->fullLines + listPtr->partialLine - 1;
    if (last >= size) {
        last = size - 1;
    }
    const int viewWidth = W - 2 * (inset + sbw);
    const int leftExtra = listPtr->xOffset > 0 ? sbw + 1 : 0;
    const int rightExtra = listPtr->maxWidth - listPtr->xOffset > viewWidth ? sbw + 1 : 0;
    for (int i = listPtr->topIndex; i <= last; i++) {
        const ListboxElement *elPtr = listPtr->elements.At(i);
        const int y = (i - listPtr->topIndex) * listPtr->lineHeight + inset;
        GC gc = listPtr->textGC;
        if (elPtr->selected) {
            gc = listPtr->selTextGC;
            DrawSelectedBackground(listPtr, drawable, i, y, leftExtra, rightExtra);
        }
        const int baseline = y + font->ascent + sbw;
        XDrawString(display, drawable, gc, inset + sbw - elPtr->lBearing - listPtr->xOffset,
                    baseline, elPtr->text, elPtr->textLength);
        if (i == listPtr->active && (listPtr->flags & VEK_LISTBOX_GOT_FOCUS)) {
            XFillRectangle(display, drawable, gc, inset + sbw - listPtr->xOffset,
                           baseline + font->descent - 1,
                           static_cast<unsigned>(elPtr->pixelWidth), 1);
        }
    }

    const int hw = listPtr->highlightWidth;
    Vek_Draw3DRectangle(window, drawable, listPtr->normalBorder, hw, hw, W - 2 * hw, H - 2 * hw,
                        listPtr->borderWidth, listPtr->relief);
    if (hw > 0) {
        XColor *color = (listPtr->flags & VEK_LISTBOX_GOT_FOCUS) ? listPtr->highlightColorPtr
                                                                  : listPtr->highlightBgColorPtr;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, drawable), hw, drawable);
    }
    buffer.Show(listPtr->textGC);
}

}  // namespace

extern "C" {

void VekListboxEventuallyRedraw(VekListbox *listPtr)
{
    if (listPtr->window != nullptr && Vek_IsMapped(listPtr->window) &&
        !(listPtr->flags & VEK_LISTBOX_REDRAW_PENDING)) {
        listPtr->flags |= VEK_LISTBOX_REDRAW_PENDING;
        Kel_DoWhenIdle(VekListboxDisplay, listPtr);
    }
}

void VekListboxDisplay(ClientData clientData)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    listPtr->flags &= ~VEK_LISTBOX_REDRAW_PENDING;
    Kel_Preserve(listPtr);
    const int due = listPtr->flags;
    listPtr->flags &= ~(VEK_LISTBOX_UPDATE_V_SCROLLBAR | VEK_LISTBOX_UPDATE_H_SCROLLBAR);
    if (due & VEK_LISTBOX_UPDATE_V_SCROLLBAR) {
        VekListboxUpdateVScrollbar(listPtr);
    }
    if (due & VEK_LISTBOX_UPDATE_H_SCROLLBAR) {
        VekListboxUpdateHScrollbar(listPtr);
    }
    if (listPtr->window != nullptr && Vek_IsMapped(listPtr->window)) {
        Draw(listPtr);
    }
    Kel_Release(listPtr);
}

}  // extern "C"
