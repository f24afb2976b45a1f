// Cursors: a cursor is a PM pointer, one of PM's system pointers or one of
// the toolkit library's pointer resources, chosen by its X cursor-font name.
// The library registers its pointer resources with the host when it is
// loaded (the host finds only registered shapes); the pointer shows the
// cursor of the window that pointer tracking says the pointer is in.
#include "vekOS2Int.h"

#include <cstring>

namespace {

struct PointerName {
    const char *name;
    ULONG id;
};

// Names of PM's system pointers, searched in this order.
const PointerName systemPointers[] = {
    {"arrow", SPTR_ARROW},
    {"double_arrow", SPTR_SIZEWE},
    {"fleur", SPTR_MOVE},
    {"ibeam", SPTR_TEXT},
    {"left_ptr", SPTR_ARROW},
    {"left_side", SPTR_SIZEWE},
    {"left_tee", SPTR_SIZEWE},
    {"no", SPTR_ILLEGAL},
    {"sb_h_double_arrow", SPTR_SIZEWE},
    {"sb_v_double_arrow", SPTR_SIZENS},
    {"size_nw_se", SPTR_SIZENWSE},
    {"size_ne_sw", SPTR_SIZENESW},
    {"size", SPTR_MOVE},
    {"starting", SPTR_WAIT},
    {"uparrow", SPTR_SIZENS},
    {"watch", SPTR_WAIT},
    {"wait", SPTR_WAIT},
    {"xterm", SPTR_TEXT},
};

// The library's pointer resources: "vek", then the X cursor-font names
// from resource 0x1001 on.
constexpr ULONG firstResource = 0x1000;
const char *const resourcePointers[] = {
    "vek",           "X_cursor",          "arrow",          "based_arrow_down",
    "based_arrow_up", "boat",             "bogosity",       "bottom_left_corner",
    "bottom_right_corner", "bottom_side", "bottom_tee",     "box_spiral",
    "center_ptr",    "circle",            "clock",          "coffee_mug",
    "cross",         "cross_reverse",     "crosshair",      "diamond_cross",
    "dot",           "dotbox",            "double_arrow",   "draft_large",
    "draft_small",   "draped_box",        "exchange",       "fleur",
    "gobbler",       "gumby",             "hand1",          "hand2",
    "heart",         "icon",              "iron_cross",     "left_ptr",
    "left_side",     "left_tee",          "leftbutton",     "ll_angle",
    "lr_angle",      "man",               "middlebutton",   "mouse",
    "pencil",        "pirate",            "plus",           "question_arrow",
    "right_ptr",     "right_side",        "right_tee",      "rightbutton",
    "rtl_logo",      "sailboat",          "sb_down_arrow",  "sb_h_double_arrow",
    "sb_left_arrow", "sb_right_arrow",    "sb_up_arrow",    "sb_v_double_arrow",
    "shuttle",       "sizing",            "spider",         "spraycan",
    "star",          "target",            "tcross",         "top_left_arrow",
    "top_left_corner", "top_right_corner", "top_side",      "top_tee",
    "trek",          "ul_angle",          "umbrella",       "ur_angle",
    "watch",         "xterm",
};

static_assert(sizeof(resourcePointers) / sizeof(resourcePointers[0]) == 78,
              "one pointer resource per cursor name");

}  // namespace

extern "C" {

// Registers the library's pointer resources with the host under module,
// each with its cursor name as the shape's name.
void VekOS2DefinePointers(HMODULE module)
{
    ULONG id = firstResource;
    for (const char *name : resourcePointers) {
        HostDefinePointer(module, id++, name);
    }
}

// A new cursor for one of the port's cursor names (compared exactly), or
// NULL with "bad cursor spec" in the result.
VekCursor *VekGetCursorByName(Kel_Interp *interp, VekWindow *window, Vek_Uid string)
{
    HPOINTER handle = NULLHANDLE;
    int system = 0;
    for (const PointerName &row : systemPointers) {
        if (strcmp(row.name, string) == 0) {
            handle = WinQuerySysPointer(HWND_DESKTOP, static_cast<LONG>(row.id), FALSE);
            system = 1;
            break;
        }
    }
    if (!system) {
        ULONG id = firstResource;
        for (const char *name : resourcePointers) {
            if (strcmp(name, string) == 0) {
                handle = WinLoadPointer(HWND_DESKTOP, VekOS2GetVekModule(), id);
                break;
            }
            id++;
        }
    }
    if (handle == NULLHANDLE) {
        KelAppendMessage(interp, "bad cursor spec \"", string, "\"", nullptr);
        return nullptr;
    }
    auto *cursor = static_cast<VekOS2Cursor *>(Kel_Alloc(sizeof(VekOS2Cursor)));
    memset(cursor, 0, sizeof(VekOS2Cursor));
    cursor->info.cursor = reinterpret_cast<Cursor>(cursor);
    cursor->handle = handle;
    cursor->system = system;
    return &cursor->info;
}

// Cursors from bitmap data are not available on this platform.
VekCursor *VekCreateCursorFromData(VekWindow *window, char *source, char *mask, int width,
                                   int height, int xHot, int yHot, XColor fg, XColor bg)
{
    return nullptr;
}

// Destroys the PM pointer (PM keeps its system pointers) and the record.
void VekFreeCursor(VekCursor *cursorPtr)
{
    auto *cursor = reinterpret_cast<VekOS2Cursor *>(cursorPtr);
    vekOS2PM.lastPMResult = WinDestroyPointer(cursor->handle);
    Kel_Free(cursor);
}

// Shows the pointer of a window: the cursor of the window or of its nearest
// ancestor that has one, else the arrow; nothing for no window.
void VekOS2UpdateCursor(VekWindow *window)
{
    HPOINTER pointer = NULLHANDLE;
    for (VekWindow *w = window; w != nullptr; w = w->parent) {
        if (w->attributes.cursor != None) {
            pointer = reinterpret_cast<VekOS2Cursor *>(w->attributes.cursor)->handle;
            break;
        }
        if (w->flags & VEK_WIN_TOP_LEVEL) {
            pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
            break;
        }
    }
    if (pointer != NULLHANDLE) {
        vekOS2PM.lastPMResult = WinSetPointer(HWND_DESKTOP, pointer);
    }
}

// The window's cursor changed: the pointer shows it at once when it shows
// that window's cursor, else when the pointer comes to the window.
void XDefineCursor(Display *display, Window window, Cursor cursor)
{
    display->request++;
    VekOS2Drawable *drawable = VekOS2DrawableOf(window);
    if (drawable == nullptr || drawable->window == nullptr) {
        return;
    }
    if (VekOS2CursorWindow() == drawable->window) {
        VekOS2UpdateCursor(drawable->window);
    }
}

}  // extern "C"
