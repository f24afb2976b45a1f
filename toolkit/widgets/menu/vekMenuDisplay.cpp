// Drawing of a menu, straight into its window: each entry marked for
// redisplay gets its band (raised in the active background while it is
// the active entry), its label (text, bitmap or image) in the label
// column, its accelerator or, for a cascade, an arrow that is sunken while
// its submenu is posted, the indicator of a checkbutton (a square) or a
// radiobutton (a diamond), the line of a separator or the dashes of the
// tear-off line; a disabled entry without a disabled foreground is covered
// by a gray stipple.  Then the room below the entries and the outer relief.
//
// An image's display procedure may run scripts, which may destroy, unmap
// or reconfigure the menu, or change or delete entries: the menu and the
// entry are held while an image draws, the pass stops when the menu went,
// is no longer shown or lost the entry (a deletion lays the menu out and
// draws it again), and the rest of the entry is drawn with its colours and
// font chosen again from the options as they now are.
#include "vekMenu.h"

#include <algorithm>

namespace {

short Short(int value)
{
    return static_cast<short>(std::clamp(value, -32768, 32767));
}

// Where the label column begins.
int LabelX(const VekMenu *menuPtr)
{
    return menuPtr->borderWidth + menuPtr->activeBorderWidth + menuPtr->indicatorSpace;
}

// The colours and font an entry is drawn in: its own where it has them,
// else the menu's.
struct Look {
    Vek_3DBorder border;       // the band's
    Vek_3DBorder activeBorder; // the active band's and the arrow's
    GC gc;                     // of the label and the accelerator
    XFontStruct *font;
};

Look LookOf(const VekMenu *menuPtr, const VekMenuEntry *entry)
{
    const bool strict = Vek_StrictMotif(menuPtr->window);
    const bool active = entry->state == vekActiveUid;
    Look look{};
    look.border = entry->border != nullptr ? entry->border : menuPtr->border;
    look.activeBorder = look.border;
    if (!strict) {
        look.activeBorder =
            entry->activeBorder != nullptr ? entry->activeBorder : menuPtr->activeBorder;
    }
    if (active && !strict) {
        look.gc = entry->activeGC != nullptr ? entry->activeGC : menuPtr->activeGC;
    } else if (entry->state == vekDisabledUid && menuPtr->disabledFg != nullptr) {
        look.gc = entry->disabledGC != nullptr ? entry->disabledGC : menuPtr->disabledGC;
    } else {
        look.gc = entry->textGC != nullptr ? entry->textGC : menuPtr->textGC;
    }
    look.font = entry->fontPtr != nullptr ? entry->fontPtr : menuPtr->fontPtr;
    return look;
}

// Draws the image (the select image while selected) centred in the
// entry's band at x.  Its display procedure may run scripts: false when
// the menu went, is no longer mapped or lost the entry.
bool DrawImage(VekMenu *menuPtr, VekMenuEntry *entry, int x)
{
    Vek_Image *image = entry->image;
    if ((entry->flags & VEK_MENU_ENTRY_SELECTED) && entry->selectImage != nullptr) {
        image = entry->selectImage;
    }
    int width, height;
    Vek_SizeOfImage(image, &width, &height);
    Kel_Preserve(menuPtr);
    Kel_Preserve(entry);
    Vek_RedrawImage(image, 0, 0, width, height, Vek_WindowId(menuPtr->window), x,
                    entry->y + (entry->height - height) / 2);
    bool shown = menuPtr->window != nullptr && Vek_IsMapped(menuPtr->window) &&
                 VekMenuIndexOf(menuPtr, entry) >= 0;
    Kel_Release(entry);
    Kel_Release(menuPtr);
    return shown;
}

// The bitmap or text of an entry at x, centred in its band.
void DrawLabel(VekMenu *menuPtr, VekMenuEntry *entry, const Look &look, int x)
{
    Display *display = menuPtr->display;
    Drawable drawable = Vek_WindowId(menuPtr->window);
    if (entry->bitmap != None) {
        int width, height;
        Vek_SizeOfBitmap(display, entry->bitmap, &width, &height);
        XCopyPlane(display, entry->bitmap, drawable, look.gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), x, entry->y + (entry->height - height) / 2, 1);
    } else if (entry->label != nullptr) {
        const int baseline =
            entry->y + (entry->height + look.font->ascent - look.font->descent) / 2;
        VekDisplayChars(display, drawable, look.gc, look.font, entry->label, entry->labelLength,
                        x, baseline, x, VEK_MEASURE_NEWLINES_PLAIN);
        if (entry->underline >= 0 && entry->underline < entry->labelLength) {
            VekUnderlineChars(display, drawable, look.gc, look.font, entry->label, x, baseline,
                              x, VEK_MEASURE_NEWLINES_PLAIN, entry->underline, entry->underline);
        }
    }
}

// The arrow of a cascade at the right edge: sunken while its submenu is
// posted.
void DrawArrow(VekMenu *menuPtr, VekMenuEntry *entry, Vek_3DBorder activeBorder, int width)
{
    const int ax = width - menuPtr->borderWidth - menuPtr->activeBorderWidth - 10;
    const int ay = entry->y + (entry->height - 10) / 2;
    XPoint points[3] = {
        {Short(ax), Short(ay)},
        {Short(ax), Short(ay + 10)},
        {Short(ax + 8), Short(ay + 5)},
    };
    Vek_Fill3DPolygon(menuPtr->window, Vek_WindowId(menuPtr->window), activeBorder, points, 3, 2,
                      menuPtr->postedCascade == entry ? VEK_RELIEF_SUNKEN : VEK_RELIEF_RAISED);
}

// The square of a checkbutton entry, filled while it is selected.
void DrawCheck(VekMenu *menuPtr, VekMenuEntry *entry)
{
    const int d = entry->indicatorDiameter;
    const int x = menuPtr->borderWidth + menuPtr->activeBorderWidth +
                  (menuPtr->indicatorSpace - d) / 2;
    const int y = entry->y + (entry->height - d) / 2;
    Drawable drawable = Vek_WindowId(menuPtr->window);
    Vek_Fill3DRectangle(menuPtr->window, drawable, menuPtr->border, x, y, d, d, 2,
                        VEK_RELIEF_SUNKEN);
    if (d - 4 > 0 && (entry->flags & VEK_MENU_ENTRY_SELECTED)) {
        GC gc = entry->indicatorGC != nullptr ? entry->indicatorGC : menuPtr->indicatorGC;
        XFillRectangle(menuPtr->display, drawable, gc, x + 2, y + 2,
                       static_cast<unsigned>(d - 4), static_cast<unsigned>(d - 4));
    }
}

// The diamond of a radiobutton entry, filled while it is selected.
void DrawRadio(VekMenu *menuPtr, VekMenuEntry *entry)
{
    const int r = entry->indicatorDiameter / 2;
    const int x = menuPtr->borderWidth + menuPtr->activeBorderWidth +
                  (menuPtr->indicatorSpace - entry->indicatorDiameter) / 2;
    const int y = entry->y + entry->height / 2;
    XPoint points[4] = {
        {Short(x), Short(y)},
        {Short(x + r), Short(y + r)},
        {Short(x + 2 * r), Short(y)},
        {Short(x + r), Short(y - r)},
    };
    VekWindow *window = menuPtr->window;
    Drawable drawable = Vek_WindowId(window);
    if (entry->flags & VEK_MENU_ENTRY_SELECTED) {
        GC gc = entry->indicatorGC != nullptr ? entry->indicatorGC : menuPtr->indicatorGC;
        XFillPolygon(menuPtr->display, drawable, gc, points, 4, Convex, CoordModeOrigin);
    } else {
        Vek_Fill3DPolygon(window, drawable, menuPtr->border, points, 4, 2, VEK_RELIEF_FLAT);
    }
    Vek_Draw3DPolygon(window, drawable, menuPtr->border, points, 4, 2, VEK_RELIEF_SUNKEN);
}

// The line of a separator, across the whole window, or its dashes for the
// tear-off line.
void DrawLine(VekMenu *menuPtr, VekMenuEntry *entry, int width, bool dashed)
{
    const int y = entry->y + entry->height / 2;
    const int step = dashed ? 12 : width;
    for (int x = 0; x < width - 1; x += step) {
        const int end = dashed ? std::min(x + 6, width - 1) : width - 1;
        XPoint points[2] = {{Short(x), Short(y)}, {Short(end), Short(y)}};
        Vek_Draw3DPolygon(menuPtr->window, Vek_WindowId(menuPtr->window), menuPtr->border,
                          points, 2, 1, VEK_RELIEF_RAISED);
    }
}

// Draws one entry, whose band spans the window inside its border; false
// when an image's scripts ended the pass (DrawImage).
bool DrawEntry(VekMenu *menuPtr, VekMenuEntry *entry, int width)
{
    VekWindow *window = menuPtr->window;
    Drawable drawable = Vek_WindowId(window);
    const int bw = menuPtr->borderWidth;
    Look look = LookOf(menuPtr, entry);
    if (entry->state == vekActiveUid) {
        Vek_Fill3DRectangle(window, drawable, look.activeBorder, bw, entry->y, width - 2 * bw,
                            entry->height, menuPtr->activeBorderWidth, VEK_RELIEF_RAISED);
    } else {
        Vek_Fill3DRectangle(window, drawable, look.border, bw, entry->y, width - 2 * bw,
                            entry->height, 0, VEK_RELIEF_FLAT);
    }

    const int x = LabelX(menuPtr);
    if (entry->image != nullptr) {
        if (!DrawImage(menuPtr, entry, x)) {
            return false;
        }
        look = LookOf(menuPtr, entry);
    } else {
        DrawLabel(menuPtr, entry, look, x);
    }

    if (entry->type == VEK_MENU_CASCADE) {
        DrawArrow(menuPtr, entry, look.activeBorder, width);
    } else if (entry->accel != nullptr) {
        const int baseline =
            entry->y + (entry->height + look.font->ascent - look.font->descent) / 2;
        const int accelX = x + menuPtr->labelWidth;
        VekDisplayChars(menuPtr->display, drawable, look.gc, look.font, entry->accel,
                        entry->accelLength, accelX, baseline, accelX, VEK_MEASURE_NEWLINES_PLAIN);
    }
    if (entry->indicatorOn && entry->type == VEK_MENU_CHECKBUTTON) {
        DrawCheck(menuPtr, entry);
    } else if (entry->indicatorOn && entry->type == VEK_MENU_RADIOBUTTON) {
        DrawRadio(menuPtr, entry);
    } else if (entry->type == VEK_MENU_SEPARATOR) {
        DrawLine(menuPtr, entry, width, false);
    } else if (entry->type == VEK_MENU_TEAROFF) {
        DrawLine(menuPtr, entry, width, true);
    }
    if (entry->state == vekDisabledUid && menuPtr->disabledFg == nullptr) {
        XFillRectangle(menuPtr->display, drawable, menuPtr->disabledGC, bw, entry->y,
                       static_cast<unsigned>(std::max(width - 2 * bw, 0)),
                       static_cast<unsigned>(entry->height));
    }
    return true;
}

}  // namespace

extern "C" {

void VekMenuEventuallyRedraw(VekMenu *menuPtr, VekMenuEntry *entry)
{
    if (menuPtr->window == nullptr) {
        return;
    }
    if (entry != nullptr) {
        entry->flags |= VEK_MENU_ENTRY_NEEDS_REDISPLAY;
    } else {
        for (int i = 0; i < menuPtr->numEntries; i++) {
            menuPtr->entries[i]->flags |= VEK_MENU_ENTRY_NEEDS_REDISPLAY;
        }
    }
    if (Vek_IsMapped(menuPtr->window) && !(menuPtr->flags & VEK_MENU_REDRAW_PENDING)) {
        menuPtr->flags |= VEK_MENU_REDRAW_PENDING;
        Kel_DoWhenIdle(VekMenuDisplay, menuPtr);
    }
}

void VekMenuDisplay(ClientData clientData)
{
    auto *menuPtr = static_cast<VekMenu *>(clientData);
    menuPtr->flags &= ~VEK_MENU_REDRAW_PENDING;
    VekWindow *window = menuPtr->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        return;
    }
    const int width = Vek_Width(window);
    const int height = Vek_Height(window);
    const int bw = menuPtr->borderWidth;
    for (int i = 0; i < menuPtr->numEntries; i++) {
        VekMenuEntry *entry = menuPtr->entries[i];
        if (entry->flags & VEK_MENU_ENTRY_NEEDS_REDISPLAY) {
            entry->flags &= ~VEK_MENU_ENTRY_NEEDS_REDISPLAY;
            if (!DrawEntry(menuPtr, entry, width)) {
                return;
            }
        }
    }

    int bottom = bw;
    if (menuPtr->numEntries > 0) {
        const VekMenuEntry *last = menuPtr->entries[menuPtr->numEntries - 1];
        bottom = last->y + last->height;
    }
    if (height - bw - bottom > 0) {
        Vek_Fill3DRectangle(window, Vek_WindowId(window), menuPtr->border, bw, bottom,
                            width - 2 * bw, height - bw - bottom, 0, VEK_RELIEF_FLAT);
    }
    Vek_Draw3DRectangle(window, Vek_WindowId(window), menuPtr->border, 0, 0, width, height,
                        bw, menuPtr->relief);
}

}  // extern "C"
