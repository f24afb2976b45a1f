/*
 * surface.cpp -- pixel buffers and the desktop framebuffer.
 */
#include "gpi/surface.h"

#include "gpi/settings.h"

namespace gpi {

Surface::Surface(int32_t w, int32_t h, bool monochrome)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), mono(monochrome), px(size_t(width) * size_t(height), 0)
{
}

Surface &screenSurface()
{
    /* Never destroyed: windows may still draw from exit handlers that run
       after static destructors would have torn it down. */
    static Surface *screen = [] {
        const Settings &s = settings();
        auto *sf = new Surface(s.width, s.height, false);
        std::fill(sf->px.begin(), sf->px.end(), 0x808080u);
        return sf;
    }();
    return *screen;
}

} // namespace gpi
