// Geometry of top-levels: the size and position the record asks for reach
// the frame at idle time; the user's moves and sizes come back as the
// record's new geometry and a ConfigureNotify; tracking limits follow the
// minimum and maximum sizes and the grid.
//
// Sizes asked for are in grid units when the top-level is gridded (PBaseSize
// set): pels = (units - reqGridWidth) * widthInc + requested width.  All
// such arithmetic is done in 64 bits and clamped, and an increment of 0
// divides as 1, so no setting can overflow or divide by zero.
#include "vekOS2Wm.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int64_t kMaxTrack = 0x7fffffff;

// A size in pels for the platform: 1 to VEK_WM_GEOMETRY_MAX.
int ClampSize(int64_t size)
{
    return static_cast<int>(std::clamp<int64_t>(size, 1, VEK_WM_GEOMETRY_MAX));
}

// A position in pels, far enough inside the int range that adding sizes and
// decorations to it cannot overflow.
int ClampPosition(int64_t position)
{
    constexpr int64_t limit = 1 << 24;
    return static_cast<int>(std::clamp<int64_t>(position, -limit, limit));
}

int ClampTrack(int64_t size)
{
    return static_cast<int>(std::clamp<int64_t>(size, 0, kMaxTrack));
}

// The decorations as far as they are known (nothing before the first map).
int DecoWidth(const VekWmInfo *wmPtr)
{
    return std::max(wmPtr->decoWidth, 0);
}

int DecoHeight(const VekWmInfo *wmPtr)
{
    return std::max(wmPtr->decoHeight, 0);
}

int Increment(int increment)
{
    return increment > 0 ? increment : 1;
}

// The client size the record asks for, in pels.
int64_t AskedWidth(const VekWmInfo *wmPtr)
{
    const VekWindow *window = wmPtr->window;
    if (wmPtr->width == -1) {
        return window->requestedWidth;
    }
    if (VekOS2WmIsGridded(wmPtr)) {
        return (int64_t{wmPtr->width} - wmPtr->reqGridWidth) * wmPtr->widthInc +
               window->requestedWidth;
    }
    return wmPtr->width;
}

int64_t AskedHeight(const VekWmInfo *wmPtr)
{
    const VekWindow *window = wmPtr->window;
    if (wmPtr->height == -1) {
        return window->requestedHeight;
    }
    if (VekOS2WmIsGridded(wmPtr)) {
        return (int64_t{wmPtr->height} - wmPtr->reqGridHeight) * wmPtr->heightInc +
               window->requestedHeight;
    }
    return wmPtr->height;
}

// The top-level that window belongs to, or NULL.
VekWindow *TopLevelOf(VekWindow *window)
{
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window;
}

}  // namespace

// Tells the toolkit the top-level's geometry.
void VekOS2WmQueueConfigure(VekWindow *window)
{
    XEvent event = {};
    event.type = ConfigureNotify;
    event.xconfigure.serial = window->display->request;
    event.xconfigure.send_event = False;
    event.xconfigure.display = window->display;
    event.xconfigure.event = window->windowId;
    event.xconfigure.window = window->windowId;
    event.xconfigure.x = window->windowChanges.x;
    event.xconfigure.y = window->windowChanges.y;
    event.xconfigure.width = window->windowChanges.width;
    event.xconfigure.height = window->windowChanges.height;
    event.xconfigure.border_width = window->windowChanges.border_width;
    event.xconfigure.above =
        window->windowChanges.stack_mode == Above ? window->windowChanges.sibling : None;
    event.xconfigure.override_redirect = window->attributes.override_redirect;
    Vek_QueueWindowEvent(&event, KEL_QUEUE_TAIL);
}

// True when the top-level's sizes are in grid units.
int VekOS2WmIsGridded(const VekWmInfo *wmPtr)
{
    return (wmPtr->sizeHintsFlags & PBaseSize) != 0;
}

// Whole grid units in a number of pels (an increment of 0 counts as 1).
int VekOS2WmGridUnits(int pels, int increment)
{
    return pels / Increment(increment);
}

// Ends the grid of a top-level (its grid window stays): sizes asked in grid
// units become pels, the increments 1; the frame follows at idle time.
void VekOS2WmDropGrid(VekWmInfo *wmPtr)
{
    if (wmPtr->width != -1) {
        wmPtr->width = ClampSize(AskedWidth(wmPtr));
        wmPtr->height = ClampSize(AskedHeight(wmPtr));
    }
    wmPtr->sizeHintsFlags &= ~(PBaseSize | PResizeInc);
    wmPtr->widthInc = 1;
    wmPtr->heightInc = 1;
    VekOS2WmScheduleUpdate(wmPtr);
}

// Schedules VekOS2WmUpdateGeometry at idle time, unless the top-level was
// never mapped (its first map does it) or it is scheduled already.
void VekOS2WmScheduleUpdate(VekWmInfo *wmPtr)
{
    if (wmPtr->flags & (VEK_WM_NEVER_MAPPED | VEK_WM_UPDATE_PENDING)) {
        return;
    }
    wmPtr->flags |= VEK_WM_UPDATE_PENDING;
    Kel_DoWhenIdle(VekOS2WmUpdateGeometry, wmPtr->window);
}

// Runs a scheduled update now (or an update when none is scheduled).
void VekOS2WmUpdateNow(VekWmInfo *wmPtr)
{
    if (wmPtr->flags & VEK_WM_UPDATE_PENDING) {
        Kel_CancelIdleCall(VekOS2WmUpdateGeometry, wmPtr->window);
    }
    VekOS2WmUpdateGeometry(wmPtr->window);
}

// Brings the frame to the size and position the record asks for; during the
// first map only stores them in the window.
void VekOS2WmUpdateGeometry(ClientData clientData)
{
    auto *window = static_cast<VekWindow *>(clientData);
    VekWmInfo *wmPtr = window->wmInfo;
    wmPtr->flags &= ~VEK_WM_UPDATE_PENDING;

    int width = ClampSize(AskedWidth(wmPtr));
    int height = ClampSize(AskedHeight(wmPtr));
    int decoWidth = DecoWidth(wmPtr);
    int decoHeight = DecoHeight(wmPtr);
    int64_t x = wmPtr->x;
    int64_t y = wmPtr->y;
    if (wmPtr->flags & VEK_WM_NEGATIVE_X) {
        x = int64_t{vekOS2PM.cxScreen} - x - (width + decoWidth);
    }
    if (wmPtr->flags & VEK_WM_NEGATIVE_Y) {
        y = int64_t{vekOS2PM.cyScreen} - y - (height + decoHeight);
    }
    int left = ClampPosition(x);
    int top = ClampPosition(y);
    if (!(wmPtr->flags & VEK_WM_MOVE_PENDING) && width == wmPtr->configWidth &&
        height == wmPtr->configHeight) {
        return;
    }
    wmPtr->configWidth = width;
    wmPtr->configHeight = height;
    if (wmPtr->flags & VEK_WM_CREATING) {
        window->windowChanges.x = left;
        window->windowChanges.y = top;
        window->windowChanges.width = width;
        window->windowChanges.height = height;
        return;
    }
    if (wmPtr->frame == nullptr || wmPtr->frame->handle == NULLHANDLE) {
        return;
    }
    wmPtr->flags |= VEK_WM_PORT_CHANGE;
    WinSetWindowPos(wmPtr->frame->handle, HWND_TOP, left,
                    vekOS2PM.cyScreen - (top + height + decoHeight), width + decoWidth,
                    height + decoHeight, SWP_SIZE | SWP_MOVE | SWP_NOADJUST);
    wmPtr->flags &= ~VEK_WM_PORT_CHANGE;
}

// Reads a geometry string into the record and schedules the update; a bad
// string leaves the record as it was and fails.
int VekOS2WmParseGeometry(Kel_Interp *interp, const char *string, VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    VekWmGeometry geometry = {};
    geometry.width = wmPtr->width;
    geometry.height = wmPtr->height;
    geometry.x = wmPtr->x;
    geometry.y = wmPtr->y;
    geometry.fromRight = (wmPtr->flags & VEK_WM_NEGATIVE_X) != 0;
    geometry.fromBottom = (wmPtr->flags & VEK_WM_NEGATIVE_Y) != 0;
    if (!VekWmScanGeometry(string, &geometry)) {
        KelAppendMessage(interp, "bad geometry specifier \"", string, "\"", nullptr);
        return KEL_ERROR;
    }
    if (geometry.positionGiven && !(wmPtr->sizeHintsFlags & (USPosition | PPosition))) {
        wmPtr->sizeHintsFlags |= USPosition;
    }
    int flags = (geometry.fromRight ? VEK_WM_NEGATIVE_X : 0) |
                (geometry.fromBottom ? VEK_WM_NEGATIVE_Y : 0);
    wmPtr->width = geometry.width;
    wmPtr->height = geometry.height;
    if (geometry.x != wmPtr->x || geometry.y != wmPtr->y ||
        flags != (wmPtr->flags & (VEK_WM_NEGATIVE_X | VEK_WM_NEGATIVE_Y))) {
        wmPtr->x = geometry.x;
        wmPtr->y = geometry.y;
        wmPtr->flags |= VEK_WM_MOVE_PENDING;
    }
    wmPtr->flags = (wmPtr->flags & ~(VEK_WM_NEGATIVE_X | VEK_WM_NEGATIVE_Y)) | flags;
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}

// The smallest size in the record's units: the frame's proposed minimum
// less the decorations, in grid units when gridded, and not below minsize.
void VekOS2WmGetMinSize(VekWmInfo *wmPtr, int *widthPtr, int *heightPtr)
{
    int64_t width = std::max(0, wmPtr->pmMinTrackWidth - DecoWidth(wmPtr));
    int64_t height = std::max(0, wmPtr->pmMinTrackHeight - DecoHeight(wmPtr));
    if (VekOS2WmIsGridded(wmPtr)) {
        const VekWindow *window = wmPtr->window;
        int64_t widthInc = Increment(wmPtr->widthInc);
        int64_t heightInc = Increment(wmPtr->heightInc);
        int64_t baseWidth =
            std::max<int64_t>(0, window->requestedWidth - int64_t{wmPtr->reqGridWidth} * widthInc);
        int64_t baseHeight = std::max<int64_t>(
            0, window->requestedHeight - int64_t{wmPtr->reqGridHeight} * heightInc);
        width = (width - baseWidth + widthInc - 1) / widthInc;
        height = (height - baseHeight + heightInc - 1) / heightInc;
    }
    *widthPtr = static_cast<int>(std::clamp<int64_t>(width, wmPtr->minWidth, kMaxTrack));
    *heightPtr = static_cast<int>(std::clamp<int64_t>(height, wmPtr->minHeight, kMaxTrack));
}

// The largest size in the record's units: maxsize when set, else the
// frame's proposed maximum less the decorations (in grid units when
// gridded).
void VekOS2WmGetMaxSize(VekWmInfo *wmPtr, int *widthPtr, int *heightPtr)
{
    const VekWindow *window = wmPtr->window;
    int64_t width = wmPtr->maxWidth;
    if (width <= 0) {
        width = int64_t{wmPtr->pmMaxTrackWidth} - DecoWidth(wmPtr);
        if (VekOS2WmIsGridded(wmPtr)) {
            width = (width - window->requestedWidth) / Increment(wmPtr->widthInc) +
                    wmPtr->reqGridWidth;
        }
    }
    int64_t height = wmPtr->maxHeight;
    if (height <= 0) {
        height = int64_t{wmPtr->pmMaxTrackHeight} - DecoHeight(wmPtr);
        if (VekOS2WmIsGridded(wmPtr)) {
            height = (height - window->requestedHeight) / Increment(wmPtr->heightInc) +
                     wmPtr->reqGridHeight;
        }
    }
    *widthPtr = static_cast<int>(std::clamp<int64_t>(width, -kMaxTrack, kMaxTrack));
    *heightPtr = static_cast<int>(std::clamp<int64_t>(height, -kMaxTrack, kMaxTrack));
}

extern "C" {

// WM_WINDOWPOSCHANGED of a frame: the top-level follows its frame.  A
// minimised frame makes the top-level iconic; a restored one deiconifies
// it.  A change the user made becomes the record's size (in grid units
// when gridded) and position; then the client is placed inside the frame
// and the toolkit gets a ConfigureNotify.
void VekOS2WmConfigure(VekWindow *window, PSWP pos)
{
    if (window == nullptr || window->wmInfo == nullptr) {
        return;
    }
    VekWmInfo *wmPtr = window->wmInfo;
    LONG top = vekOS2PM.cyScreen - pos->y - pos->cy;
    bool minimized = wmPtr->frame != nullptr && wmPtr->frame->handle != NULLHANDLE &&
                     (WinQueryWindowULong(wmPtr->frame->handle, QWL_STYLE) & WS_MINIMIZED);
    if ((pos->fl & SWP_MINIMIZE) || minimized) {
        // While minimised the frame's size is its icon's, nothing of the
        // client's: the top-level stays iconic.
        if (wmPtr->hints.initial_state == NormalState) {
            VekOS2WmIconify(window);
        }
        return;
    }
    if (wmPtr->hints.initial_state == IconicState ||
        (wmPtr->hints.initial_state == WithdrawnState && (pos->fl & SWP_RESTORE))) {
        VekOS2WmDeiconify(window);
        if (window->wmInfo == nullptr) {
            return;
        }
    }
    int decoWidth = DecoWidth(wmPtr);
    int decoHeight = DecoHeight(wmPtr);
    int width = std::max<int>(0, pos->cx - decoWidth);
    int height = std::max<int>(0, pos->cy - decoHeight);

    if (!(wmPtr->flags & VEK_WM_PORT_CHANGE)) {
        if (width != window->windowChanges.width || height != window->windowChanges.height) {
            if (!(wmPtr->width == -1 && width == window->requestedWidth)) {
                wmPtr->width = VekOS2WmIsGridded(wmPtr)
                                   ? std::max(0, VekOS2WmGridUnits(width - window->requestedWidth,
                                                                   wmPtr->widthInc) +
                                                     wmPtr->reqGridWidth)
                                   : width;
            }
            if (!(wmPtr->height == -1 && height == window->requestedHeight)) {
                wmPtr->height =
                    VekOS2WmIsGridded(wmPtr)
                        ? std::max(0, VekOS2WmGridUnits(height - window->requestedHeight,
                                                        wmPtr->heightInc) +
                                          wmPtr->reqGridHeight)
                        : height;
            }
            wmPtr->configWidth = width;
            wmPtr->configHeight = height;
        }
        wmPtr->x = pos->x;
        wmPtr->y = top;
        wmPtr->flags &= ~(VEK_WM_NEGATIVE_X | VEK_WM_NEGATIVE_Y);
    } else {
        wmPtr->x = (wmPtr->flags & VEK_WM_NEGATIVE_X)
                       ? vekOS2PM.cxScreen - pos->x - (width + decoWidth)
                       : pos->x;
        wmPtr->y = (wmPtr->flags & VEK_WM_NEGATIVE_Y)
                       ? vekOS2PM.cyScreen - top - (height + decoHeight)
                       : top;
    }

    bool heightChanged = height != window->windowChanges.height;
    window->windowChanges.x = pos->x;
    window->windowChanges.y = top;
    window->windowChanges.width = width;
    window->windowChanges.height = height;
    VekOS2Drawable *client = VekOS2DrawableOf(window->windowId);
    if (client != nullptr && client->handle != NULLHANDLE) {
        WinSetWindowPos(client->handle, HWND_TOP, wmPtr->xInParent, wmPtr->yInParent, width,
                        height, SWP_MOVE | SWP_SIZE);
        if (heightChanged) {
            VekOS2PlaceChildren(window, height);
        }
    }
    VekOS2WmQueueConfigure(window);
}

// WM_QUERYTRACKINFO of a frame, after the defaults: the sizes the user may
// give the frame, from the top-level's minimum and maximum sizes, its grid
// and its resizability.
void VekOS2WmSetLimits(HWND frame, PTRACKINFO trackInfo)
{
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(frame);
    VekWindow *window = drawable != nullptr ? drawable->window : nullptr;
    if (window == nullptr || window->wmInfo == nullptr) {
        return;
    }
    VekWmInfo *wmPtr = window->wmInfo;
    wmPtr->pmMinTrackWidth = ClampTrack(trackInfo->ptlMinTrackSize.x);
    wmPtr->pmMinTrackHeight = ClampTrack(trackInfo->ptlMinTrackSize.y);
    wmPtr->pmMaxTrackWidth = ClampTrack(trackInfo->ptlMaxTrackSize.x);
    wmPtr->pmMaxTrackHeight = ClampTrack(trackInfo->ptlMaxTrackSize.y);

    int maxWidth, maxHeight, minWidth, minHeight;
    VekOS2WmGetMaxSize(wmPtr, &maxWidth, &maxHeight);
    VekOS2WmGetMinSize(wmPtr, &minWidth, &minHeight);
    int64_t decoWidth = DecoWidth(wmPtr);
    int64_t decoHeight = DecoHeight(wmPtr);
    int64_t minTrackWidth, maxTrackWidth, minTrackHeight, maxTrackHeight;
    if (VekOS2WmIsGridded(wmPtr)) {
        int64_t widthInc = wmPtr->widthInc;
        int64_t heightInc = wmPtr->heightInc;
        int64_t baseWidth =
            std::max<int64_t>(0, window->requestedWidth - wmPtr->reqGridWidth * widthInc) +
            decoWidth;
        int64_t baseHeight =
            std::max<int64_t>(0, window->requestedHeight - wmPtr->reqGridHeight * heightInc) +
            decoHeight;
        minTrackWidth = baseWidth + minWidth * widthInc;
        maxTrackWidth = baseWidth + maxWidth * widthInc;
        minTrackHeight = baseHeight + minHeight * heightInc;
        maxTrackHeight = baseHeight + maxHeight * heightInc;
    } else {
        minTrackWidth = minWidth + decoWidth;
        maxTrackWidth = maxWidth + decoWidth;
        minTrackHeight = minHeight + decoHeight;
        maxTrackHeight = maxHeight + decoHeight;
    }
    if (!(wmPtr->flags & VEK_WM_PORT_CHANGE)) {
        if (wmPtr->flags & VEK_WM_WIDTH_FIXED) {
            minTrackWidth = maxTrackWidth = window->windowChanges.width + decoWidth;
        }
        if (wmPtr->flags & VEK_WM_HEIGHT_FIXED) {
            minTrackHeight = maxTrackHeight = window->windowChanges.height + decoHeight;
        }
    }
    trackInfo->ptlMinTrackSize.x = ClampTrack(minTrackWidth);
    trackInfo->ptlMinTrackSize.y = ClampTrack(minTrackHeight);
    trackInfo->ptlMaxTrackSize.x = ClampTrack(maxTrackWidth);
    trackInfo->ptlMaxTrackSize.y = ClampTrack(maxTrackHeight);
}

// Grids the top-level of window: its sizes are counted in units of
// widthInc x heightInc pels, the requested size being reqWidth x reqHeight
// units.  Another window's grid is left alone.
void Vek_SetGrid(VekWindow *window, int reqWidth, int reqHeight, int widthInc, int heightInc)
{
    VekWindow *top = TopLevelOf(window);
    if (top == nullptr || top->wmInfo == nullptr) {
        return;
    }
    VekWmInfo *wmPtr = top->wmInfo;
    if (wmPtr->gridWindow != nullptr && wmPtr->gridWindow != window) {
        return;
    }
    if (wmPtr->reqGridWidth == reqWidth && wmPtr->reqGridHeight == reqHeight &&
        wmPtr->widthInc == widthInc && wmPtr->heightInc == heightInc &&
        (wmPtr->sizeHintsFlags & (PBaseSize | PResizeInc)) == (PBaseSize | PResizeInc)) {
        return;
    }
    if (!VekOS2WmIsGridded(wmPtr) && !(wmPtr->flags & VEK_WM_NEVER_MAPPED)) {
        wmPtr->width = -1;
        wmPtr->height = -1;
    }
    wmPtr->gridWindow = window;
    wmPtr->reqGridWidth = reqWidth;
    wmPtr->reqGridHeight = reqHeight;
    wmPtr->widthInc = widthInc;
    wmPtr->heightInc = heightInc;
    wmPtr->sizeHintsFlags |= PBaseSize | PResizeInc;
    VekOS2WmScheduleUpdate(wmPtr);
}

// Ends the grid that window set on its top-level; sizes asked in grid units
// become pels.
void Vek_UnsetGrid(VekWindow *window)
{
    VekWindow *top = TopLevelOf(window);
    if (top == nullptr || top->wmInfo == nullptr || top->wmInfo->gridWindow != window) {
        return;
    }
    top->wmInfo->gridWindow = nullptr;
    VekOS2WmDropGrid(top->wmInfo);
}

// Moves a top-level's frame so that its top-left corner is at (x, y) of the
// screen, at once when it is mapped.
void Vek_MoveToplevelWindow(VekWindow *window, int x, int y)
{
    if (!(window->flags & VEK_WIN_TOP_LEVEL)) {
        panic("Vek_MoveToplevelWindow called with non-toplevel window");
    }
    VekWmInfo *wmPtr = window->wmInfo;
    wmPtr->x = ClampPosition(x);
    wmPtr->y = ClampPosition(y);
    wmPtr->flags |= VEK_WM_MOVE_PENDING;
    wmPtr->flags &= ~(VEK_WM_NEGATIVE_X | VEK_WM_NEGATIVE_Y);
    if (!(wmPtr->sizeHintsFlags & (USPosition | PPosition))) {
        wmPtr->sizeHintsFlags |= USPosition;
    }
    if (!(wmPtr->flags & VEK_WM_NEVER_MAPPED)) {
        VekOS2WmUpdateNow(wmPtr);
    }
}

}  // extern "C"
