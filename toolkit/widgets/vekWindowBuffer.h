/*
 * vekWindowBuffer.h -- the drawable a widget draws its whole window in at
 * one redraw.
 *
 * Normally that is a pixmap of the window's size, copied to the window in
 * one piece at the end, so the redraw never flickers.  When no pixmap can
 * be made (the display refuses pixmaps that large), the widget draws
 * straight into its window instead: the same picture, without the double
 * buffer.  Either way the pixmap is freed when the buffer goes, also when
 * the drawing stops half-way.
 */
#ifndef VEKWINDOWBUFFER_H
#define VEKWINDOWBUFFER_H

#include "vekInt.h"

class VekWindowBuffer {
public:
    /* A buffer of width x height pels for the window. */
    VekWindowBuffer(VekWindow *window, int width, int height);
    ~VekWindowBuffer();
    VekWindowBuffer(const VekWindowBuffer &) = delete;
    VekWindowBuffer &operator=(const VekWindowBuffer &) = delete;

    /* Where to draw: the pixmap, or the window itself. */
    Drawable drawable() const { return pixmap_ != None ? pixmap_ : window_; }

    /* Copies what was drawn to the window through gc: the whole buffer, or
     * the area given; drawing that went to the window directly is already
     * there.  Call it only while the window lives. */
    void Show(GC gc) const { Show(gc, 0, 0, width_, height_); }
    void Show(GC gc, int x, int y, int width, int height) const;

private:
    Display *display_;
    Window window_;
    Pixmap pixmap_;
    int width_;
    int height_;
};

#endif /* VEKWINDOWBUFFER_H */
