// Full colormaps: once an allocation in a colormap fails, the display keeps
// a VekStressedCmap for it with the colours the colormap may still give,
// and colours are taken from the nearest of those until an allocation in
// the colormap succeeds again or a colour in it is freed.
//
// Invariant: a colormap has at most one record on its display's list;
// candidates that could not be allocated are dropped from the record.
#include "vekResource.h"

namespace {

// The record of a colormap on the display's list, or NULL.
VekStressedCmap *FindStressed(VekDisplay *vekDisplay, Colormap colormap)
{
    for (VekStressedCmap *stressed = vekDisplay->stressedColormaps; stressed != nullptr;
         stressed = stressed->next) {
        if (stressed->colormap == colormap) {
            return stressed;
        }
    }
    return nullptr;
}

// A new record for the window's colormap, with one candidate per entry of
// the window's visual (pixel i; colours as the colormap reports them),
// pushed at the head of the display's list.
VekStressedCmap *NewStressed(VekWindow *window, Colormap colormap)
{
    Display *display = Vek_Display(window);
    XVisualInfo pattern = {};
    pattern.visualid = Vek_Visual(window)->visualid;
    int count = 0;
    XVisualInfo *info = XGetVisualInfo(display, VisualIDMask, &pattern, &count);
    if (info == nullptr) {
        panic("FindClosestColor couldn't lookup visual");
        return nullptr;
    }
    int numColors = info->colormap_size > 0 ? info->colormap_size : 0;
    Kel_Free(info);
    auto *stressed = static_cast<VekStressedCmap *>(Kel_Alloc(sizeof(VekStressedCmap)));
    stressed->colormap = colormap;
    stressed->numColors = numColors;
    stressed->colorPtr =
        static_cast<XColor *>(Kel_Alloc(sizeof(XColor) * static_cast<size_t>(numColors)));
    for (int i = 0; i < numColors; i++) {
        stressed->colorPtr[i] = XColor{};
        stressed->colorPtr[i].pixel = static_cast<unsigned long>(i);
        stressed->colorPtr[i].flags = DoRed | DoGreen | DoBlue;
    }
    XQueryColors(display, colormap, stressed->colorPtr, numColors);
    stressed->next = window->vekDisplay->stressedColormaps;
    window->vekDisplay->stressedColormaps = stressed;
    return stressed;
}

// The index of the candidate nearest to the desired colour by weighted
// distance; the first of equally near candidates wins.
int Nearest(const VekStressedCmap *stressed, const XColor *desiredPtr)
{
    double best = 1e30;
    int chosen = 0;
    for (int i = 0; i < stressed->numColors; i++) {
        const XColor &c = stressed->colorPtr[i];
        double dr = 0.30 * (double(desiredPtr->red) - double(c.red));
        double dg = 0.61 * (double(desiredPtr->green) - double(c.green));
        double db = 0.11 * (double(desiredPtr->blue) - double(c.blue));
        double distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    return chosen;
}

}  // namespace

extern "C" {

// Allocates the colour nearest to *desiredPtr that the window's full
// colormap can still give, into *actualPtr.  Candidates that cannot be
// allocated are dropped; none left is a broken invariant.
void VekFindClosestColor(VekWindow *window, const XColor *desiredPtr, XColor *actualPtr)
{
    Display *display = Vek_Display(window);
    Colormap colormap = Vek_Colormap(window);
    VekStressedCmap *stressed = FindStressed(window->vekDisplay, colormap);
    if (stressed == nullptr) {
        stressed = NewStressed(window, colormap);
    }
    while (true) {
        if (stressed->numColors == 0) {
            panic("FindClosestColor ran out of colors");
            return;
        }
        int chosen = Nearest(stressed, desiredPtr);
        XColor candidate = stressed->colorPtr[chosen];
        if (XAllocColor(display, colormap, &candidate)) {
            *actualPtr = stressed->colorPtr[chosen];
            actualPtr->pixel = candidate.pixel;
            return;
        }
        stressed->numColors--;
        stressed->colorPtr[chosen] = stressed->colorPtr[stressed->numColors];
    }
}

// Forgets that the colormap is full.
void VekDeleteStressedCmap(Display *display, Colormap colormap)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    if (vekDisplay == nullptr) {
        return;
    }
    for (VekStressedCmap **link = &vekDisplay->stressedColormaps; *link != nullptr;
         link = &(*link)->next) {
        VekStressedCmap *stressed = *link;
        if (stressed->colormap == colormap) {
            *link = stressed->next;
            Kel_Free(stressed->colorPtr);
            Kel_Free(stressed);
            return;
        }
    }
}

// 1 when the colormap is on the list of full colormaps of the window's
// display, else 0.
int VekCmapStressed(VekWindow *window, Colormap colormap)
{
    return FindStressed(window->vekDisplay, colormap) != nullptr;
}

}  // extern "C"
