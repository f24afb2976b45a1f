// The layout of a menu: one column of entries from the top, each as high
// as its content plus room for the active relief (separators 8 pels, the
// tear-off line 12), in three columns across: the indicators of
// checkbutton and radiobutton entries, the labels (text, bitmap or image)
// and the accelerators or cascade arrows, two blanks apart from the labels.
// The requested size follows.
//
// Border widths are whatever scripts set: sums are made in 64 bits and
// every place and size is kept within +-2^24 pels, so that no sum the
// drawing makes from them can overflow.
#include "vekMenu.h"

#include <algorithm>

namespace {

constexpr long long kLimit = 1 << 24;

int Clamp(long long value)
{
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// The size of an entry's image or bitmap; false when it shows text.
bool PictureSize(const VekMenu *menuPtr, const VekMenuEntry *entry, int *widthPtr,
                 int *heightPtr)
{
    if (entry->image != nullptr) {
        Vek_SizeOfImage(entry->image, widthPtr, heightPtr);
        return true;
    }
    if (entry->bitmap != None) {
        Vek_SizeOfBitmap(menuPtr->display, entry->bitmap, widthPtr, heightPtr);
        return true;
    }
    return false;
}

// The width of text drawn in the font, newlines being plain characters.
int TextWidth(XFontStruct *font, const char *text, int length)
{
    int width = 0;
    if (text != nullptr) {
        VekMeasureChars(font, text, length, 0, 100000, 0, VEK_MEASURE_NEWLINES_PLAIN, &width);
    }
    return width;
}

}  // namespace

extern "C" {

void VekMenuEventuallyResize(VekMenu *menuPtr)
{
    if (menuPtr->window != nullptr && !(menuPtr->flags & VEK_MENU_RESIZE_PENDING)) {
        menuPtr->flags |= VEK_MENU_RESIZE_PENDING;
        Kel_DoWhenIdle(VekMenuComputeGeometry, menuPtr);
    }
}

void VekMenuLayOutNow(VekMenu *menuPtr)
{
    if (menuPtr->flags & VEK_MENU_RESIZE_PENDING) {
        Kel_CancelIdleCall(VekMenuComputeGeometry, menuPtr);
        VekMenuComputeGeometry(menuPtr);
    }
}

// Lays the entries out and asks for the size; when the size stays as it
// is no ConfigureNotify comes, so every entry is redrawn here.
void VekMenuComputeGeometry(ClientData clientData)
{
    auto *menuPtr = static_cast<VekMenu *>(clientData);
    menuPtr->flags &= ~VEK_MENU_RESIZE_PENDING;
    VekWindow *window = menuPtr->window;
    if (window == nullptr) {
        return;
    }
    const long long activeBw = menuPtr->activeBorderWidth;
    const long long bw = menuPtr->borderWidth;
    long long y = bw;
    int maxLabel = 0, maxAccel = 0, maxIndicator = 0;
    bool accelText = false;  // some entry shows an accelerator's text
    for (int i = 0; i < menuPtr->numEntries; i++) {
        VekMenuEntry *entry = menuPtr->entries[i];
        XFontStruct *font = entry->fontPtr != nullptr ? entry->fontPtr : menuPtr->fontPtr;
        const bool check = entry->type == VEK_MENU_CHECKBUTTON && entry->indicatorOn;
        const bool radio = entry->type == VEK_MENU_RADIOBUTTON && entry->indicatorOn;
        int labelWidth, contentHeight, indicatorWidth = 0;
        if (PictureSize(menuPtr, entry, &labelWidth, &contentHeight)) {
            if (check || radio) {
                indicatorWidth = 14 * contentHeight / 10;
                entry->indicatorDiameter = (check ? 65 : 75) * contentHeight / 100;
            }
        } else {
            contentHeight = font->ascent + font->descent;
            labelWidth = TextWidth(font, entry->label, entry->labelLength);
            if (check || radio) {
                indicatorWidth = contentHeight;
                entry->indicatorDiameter = check ? 80 * contentHeight / 100 : contentHeight;
            }
        }
        entry->height = Clamp(contentHeight + 2 + 2 * activeBw);
        int accelWidth = entry->type == VEK_MENU_CASCADE
                             ? 16
                             : TextWidth(font, entry->accel, entry->accelLength);
        accelText = accelText || (entry->type != VEK_MENU_CASCADE && accelWidth > 0);
        if (entry->type == VEK_MENU_SEPARATOR) {
            entry->height = 8;
        } else if (entry->type == VEK_MENU_TEAROFF) {
            entry->height = 12;
        }
        entry->y = Clamp(y);
        y = std::clamp(y + entry->height, -kLimit, kLimit);
        maxLabel = std::max(maxLabel, labelWidth);
        maxAccel = std::max(maxAccel, accelWidth);
        maxIndicator = std::max(maxIndicator, indicatorWidth);
    }

    menuPtr->indicatorSpace = maxIndicator + 2 + (maxIndicator != 0 ? 2 : 0);
    // Two blanks of the menu's font keep the accelerators clear of the
    // longest label; a cascade's arrow has room of its own.
    const int gap = accelText && maxLabel > 0 ? TextWidth(menuPtr->fontPtr, "  ", 2) : 0;
    menuPtr->labelWidth = maxLabel + 2 + gap;
    const long long columns =
        static_cast<long long>(menuPtr->indicatorSpace) + menuPtr->labelWidth + maxAccel;
    const int width =
        std::max(Clamp(columns + 2 * bw + 2 * activeBw + (maxAccel != 0 ? 2 : 0)), 1);
    const int height = std::max(Clamp(y + bw), 1);

    if (width == Vek_ReqWidth(window) && height == Vek_ReqHeight(window)) {
        VekMenuEventuallyRedraw(menuPtr, nullptr);
    } else {
        Vek_GeometryRequest(window, width, height);
    }
}

}  // extern "C"
