// Choosing a visual by the text that names it: a window's path ("."...), the
// empty text or "default", a visual id, or a class name (or "best") with an
// optional depth; and the colormap that goes with the choice.
#include "vekResource.h"

#include <cctype>
#include <cstring>

namespace {

struct VisualClass {
    const char *name;
    size_t minimum; // the shortest accepted prefix
    int visualClass; // -1: any class
};

const VisualClass kClasses[] = {
    {"best", 1, -1},
    {"directcolor", 2, DirectColor},
    {"grayscale", 1, GrayScale},
    {"greyscale", 1, GrayScale},
    {"pseudocolor", 1, PseudoColor},
    {"staticcolor", 7, StaticColor},
    {"staticgray", 7, StaticGray},
    {"staticgrey", 7, StaticGray},
    {"truecolor", 1, TrueColor},
};

// How much a visual of the class is wanted when depths do not decide;
// the screen's default visual gets one more.
int Preference(const XVisualInfo &info, const Visual *defaultVisual)
{
    int preference;
    switch (info.c_class) {
    case PseudoColor:
        preference = 7;
        break;
    case TrueColor:
    case DirectColor:
        preference = 5;
        break;
    case StaticColor:
        preference = 3;
        break;
    case StaticGray:
    case GrayScale:
        preference = 1;
        break;
    default:
        preference = 0;
    }
    return info.visual == defaultVisual ? preference + 1 : preference;
}

// The index of the best of the matching visuals for the wanted depth: the
// shallowest at least that deep, else the deepest; equal depths go by
// class preference.
int Choose(const XVisualInfo *list, int count, int wantedDepth, const Visual *defaultVisual)
{
    int best = 0;
    for (int i = 1; i < count; i++) {
        if (list[i].depth < list[best].depth) {
            if (list[i].depth >= wantedDepth) {
                best = i;
            }
        } else if (list[i].depth > list[best].depth) {
            if (list[best].depth < wantedDepth) {
                best = i;
            }
        } else if (Preference(list[i], defaultVisual) > Preference(list[best], defaultVisual)) {
            best = i;
        }
    }
    return best;
}

// The colormap for a visual chosen on the window's screen: the default
// colormap for the default visual, else a shareable one made for the same
// visual, else a new shareable one.
Colormap ColormapFor(VekWindow *window, Visual *visual)
{
    Screen *screen = Vek_Screen(window);
    if (visual == DefaultVisualOfScreen(screen)) {
        return DefaultColormapOfScreen(screen);
    }
    VekDisplay *vekDisplay = window->vekDisplay;
    for (VekSharedColormap *shared = vekDisplay->sharedColormaps; shared != nullptr;
         shared = shared->next) {
        if (shared->shareable && shared->visual == visual) {
            shared->refCount++;
            return shared->colormap;
        }
    }
    auto *shared = static_cast<VekSharedColormap *>(Kel_Alloc(sizeof(VekSharedColormap)));
    shared->colormap =
        XCreateColormap(Vek_Display(window), RootWindowOfScreen(screen), visual, AllocNone);
    shared->visual = visual;
    shared->refCount = 1;
    shared->shareable = 1;
    shared->next = vekDisplay->sharedColormaps;
    vekDisplay->sharedColormaps = shared;
    return shared->colormap;
}

}  // namespace

extern "C" {

// The visual a -visual value names for the window's screen, with its
// depth in *depthPtr and (when colormapPtr is not NULL) a colormap for it,
// counted in the display's list; NULL with a message when there is none.
Visual *Vek_GetVisual(Kel_Interp *interp, VekWindow *window, char *string, int *depthPtr,
                      Colormap *colormapPtr)
{
    Screen *screen = Vek_Screen(window);
    XVisualInfo pattern = {};
    long mask = 0;
    int wantedDepth = 10000;
    const size_t length = strlen(string);
    if (string[0] == '.') {
        VekWindow *other = Vek_NameToWindow(interp, string, window);
        if (other == nullptr) {
            return nullptr;
        }
        Visual *visual = Vek_Visual(other);
        if (Vek_Screen(other) == screen) {
            *depthPtr = Vek_Depth(other);
            if (colormapPtr != nullptr) {
                *colormapPtr = Vek_Colormap(other);
                VekCountColormapUses(window->vekDisplay, *colormapPtr);
            }
            return visual;
        }
        pattern.depth = Vek_Depth(other);
        pattern.c_class = visual->c_class;
        pattern.red_mask = visual->red_mask;
        pattern.green_mask = visual->green_mask;
        pattern.blue_mask = visual->blue_mask;
        pattern.colormap_size = visual->map_entries;
        pattern.bits_per_rgb = visual->bits_per_rgb;
        mask = VisualDepthMask | VisualClassMask | VisualRedMaskMask | VisualGreenMaskMask |
               VisualBlueMaskMask | VisualColormapSizeMask | VisualBitsPerRGBMask;
    } else if (length == 0 || (length >= 2 && strncmp(string, "default", length) == 0)) {
        *depthPtr = DefaultDepthOfScreen(screen);
        if (colormapPtr != nullptr) {
            *colormapPtr = DefaultColormapOfScreen(screen);
        }
        return DefaultVisualOfScreen(screen);
    } else if (isdigit(static_cast<unsigned char>(string[0]))) {
        int visualId;
        if (Kel_GetInt(interp, string, &visualId) != KEL_OK) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "bad X identifier for visual: ", string, "\"", nullptr);
            return nullptr;
        }
        pattern.visualid = static_cast<VisualID>(static_cast<unsigned int>(visualId));
        mask = VisualIDMask;
    } else {
        const char *p = string;
        while (*p != '\0' && !isspace(static_cast<unsigned char>(*p)) &&
               !isdigit(static_cast<unsigned char>(*p))) {
            p++;
        }
        const size_t wordLength = static_cast<size_t>(p - string);
        const VisualClass *row = nullptr;
        for (const VisualClass &candidate : kClasses) {
            if (candidate.name[0] == string[0] && wordLength >= candidate.minimum &&
                strncmp(string, candidate.name, wordLength) == 0) {
                row = &candidate;
                break;
            }
        }
        if (row == nullptr) {
            KelAppendMessage(interp, "unknown or ambiguous visual name \"", string,
                             "\": class must be ", nullptr);
            for (const VisualClass &candidate : kClasses) {
                KelAppendMessage(interp, candidate.name, ", ", nullptr);
            }
            Kel_AppendResult(interp, "or default", nullptr);
            return nullptr;
        }
        if (row->visualClass >= 0) {
            pattern.c_class = row->visualClass;
            mask = VisualClassMask;
        }
        while (isspace(static_cast<unsigned char>(*p))) {
            p++;
        }
        if (*p != '\0' && Kel_GetInt(interp, p, &wantedDepth) != KEL_OK) {
            return nullptr;
        }
    }
    pattern.screen = Vek_ScreenNumber(window);
    mask |= VisualScreenMask;
    int count = 0;
    XVisualInfo *list = XGetVisualInfo(Vek_Display(window), mask, &pattern, &count);
    if (list == nullptr || count <= 0) {
        Kel_Free(list);
        Kel_SetResult(interp, "couldn't find an appropriate visual", KEL_STATIC);
        return nullptr;
    }
    const XVisualInfo &choice =
        list[Choose(list, count, wantedDepth, DefaultVisualOfScreen(screen))];
    Visual *visual = choice.visual;
    *depthPtr = choice.depth;
    Kel_Free(list);
    if (colormapPtr != nullptr) {
        *colormapPtr = ColormapFor(window, visual);
    }
    return visual;
}

}  // extern "C"
