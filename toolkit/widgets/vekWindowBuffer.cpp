// A widget's double buffer, or its window when no pixmap can be made
// (vekWindowBuffer.h).
#include "vekWindowBuffer.h"

VekWindowBuffer::VekWindowBuffer(VekWindow *window, int width, int height)
    : display_(Vek_Display(window)), window_(Vek_WindowId(window)),
      pixmap_(Vek_GetPixmap(display_, window_, width, height, Vek_Depth(window))), width_(width),
      height_(height)
{
}

VekWindowBuffer::~VekWindowBuffer()
{
    if (pixmap_ != None) {
        Vek_FreePixmap(display_, pixmap_);
    }
}

void VekWindowBuffer::Show(GC gc, int x, int y, int width, int height) const
{
    if (pixmap_ != None) {
        XCopyArea(display_, pixmap_, window_, gc, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), x, y);
    }
}
