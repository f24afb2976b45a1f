// Colormaps shared by windows: the list of each display holds the
// colormaps made for a visual choice (shareable) or for "new" (not), with a
// reference count; the last reference frees the colormap.  Colormaps not
// in the list (the default one, those of other windows) are never freed
// here.
#include "vekResource.h"

#include <cstring>

namespace {

// The display's record; panics with message for a display never opened.
VekDisplay *DisplayOf(Display *display, const char *message)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    if (vekDisplay == nullptr) {
        panic("%s", message);
    }
    return vekDisplay;
}

// The first list entry holding the colormap, or NULL.
VekSharedColormap *FirstHolding(VekDisplay *vekDisplay, Colormap colormap)
{
    for (VekSharedColormap *shared = vekDisplay->sharedColormaps; shared != nullptr;
         shared = shared->next) {
        if (shared->colormap == colormap) {
            return shared;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

// The colormap a -colormap value names for the window: "new" makes one of
// the window's visual (not shareable); a window's path gives that
// window's colormap, when it is on the same screen with the same visual.
// None with a message on failure.
Colormap Vek_GetColormap(Kel_Interp *interp, VekWindow *window, char *string)
{
    Screen *screen = Vek_Screen(window);
    if (strcmp(string, "new") == 0) {
        auto *shared = static_cast<VekSharedColormap *>(Kel_Alloc(sizeof(VekSharedColormap)));
        shared->colormap = XCreateColormap(Vek_Display(window), RootWindowOfScreen(screen),
                                           Vek_Visual(window), AllocNone);
        shared->visual = Vek_Visual(window);
        shared->refCount = 1;
        shared->shareable = 0;
        shared->next = window->vekDisplay->sharedColormaps;
        window->vekDisplay->sharedColormaps = shared;
        return shared->colormap;
    }
    VekWindow *other = Vek_NameToWindow(interp, string, window);
    if (other == nullptr) {
        return None;
    }
    if (Vek_Screen(other) != screen) {
        KelAppendMessage(interp, "can't use colormap for ", string, ": not on same screen",
                         nullptr);
        return None;
    }
    if (Vek_Visual(other) != Vek_Visual(window)) {
        KelAppendMessage(interp, "can't use colormap for ", string, ": incompatible visuals",
                         nullptr);
        return None;
    }
    Colormap colormap = Vek_Colormap(other);
    VekCountColormapUses(window->vekDisplay, colormap);
    return colormap;
}

// Adds a reference to every list entry that holds the colormap: a window
// now shares it.
void VekCountColormapUses(VekDisplay *vekDisplay, Colormap colormap)
{
    for (VekSharedColormap *shared = vekDisplay->sharedColormaps; shared != nullptr;
         shared = shared->next) {
        if (shared->colormap == colormap) {
            shared->refCount++;
        }
    }
}

// Drops one reference to a listed colormap; the last one frees it.
void Vek_FreeColormap(Display *display, Colormap colormap)
{
    VekDisplay *vekDisplay = DisplayOf(display, "unknown display passed to Vek_FreeColormap");
    for (VekSharedColormap **link = &vekDisplay->sharedColormaps; *link != nullptr;
         link = &(*link)->next) {
        VekSharedColormap *shared = *link;
        if (shared->colormap != colormap) {
            continue;
        }
        if (--shared->refCount == 0) {
            XFreeColormap(display, colormap);
            *link = shared->next;
            Kel_Free(shared);
        }
        return;
    }
}

// Adds one reference to a listed colormap.
void Vek_PreserveColormap(Display *display, Colormap colormap)
{
    VekDisplay *vekDisplay = DisplayOf(display, "unknown display passed to Vek_PreserveColormap");
    VekSharedColormap *shared = FirstHolding(vekDisplay, colormap);
    if (shared != nullptr) {
        shared->refCount++;
    }
}

}  // extern "C"
