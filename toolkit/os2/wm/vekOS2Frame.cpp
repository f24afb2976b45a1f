// The PM frame windows of top-levels: their creation (a WC_FRAME window
// subclassed with VekOS2FrameProc, its drawable in window word 0 and in the
// handle table) and the frame procedure, which reports the user's moves,
// sizes, minimising and restoring to the window manager, answers the
// tracking limits, and passes focus and keys to the top-level.
#include "vekOS2Wm.h"

#include <cstring>

namespace {

PFNWP oldFrameProc = nullptr;     // the procedure of class WC_FRAME
bool queryTrackInfoActive = false; // a frame is answering WM_QUERYTRACKINFO

// Selects the palette of colormap (none in RGB mode) into hps and realises
// it for hwnd; returns how many entries changed.
LONG RealizeColormap(HWND hwnd, HPS hps, Colormap colormap)
{
    auto *cmap = reinterpret_cast<VekOS2Colormap *>(colormap);
    if (cmap == nullptr || cmap->palette == NULLHANDLE) {
        return 0;
    }
    HPAL old = GpiSelectPalette(hps, cmap->palette);
    ULONG changed = 0;
    LONG result = WinRealizePalette(hwnd, hps, &changed);
    GpiSelectPalette(hps, old);
    return result;
}

// WM_QUERYTRACKINFO: every field of the tracking record from the frame's
// place and the screen (the record arrives unfilled), then the top-level's
// limits.
void QueryTrackInfo(HWND hwnd, USHORT trackFlags, PTRACKINFO trackInfo)
{
    queryTrackInfoActive = true;
    SWP pos = {};
    WinQueryWindowPos(hwnd, &pos);
    *trackInfo = TRACKINFO{};
    trackInfo->cxBorder = 4;
    trackInfo->cyBorder = 4;
    trackInfo->cxGrid = 1;
    trackInfo->cyGrid = 1;
    trackInfo->cxKeyboard = 8;
    trackInfo->cyKeyboard = 8;
    trackInfo->rclTrack = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    trackInfo->rclBoundary = {0, 0, vekOS2PM.cxScreen, vekOS2PM.cyScreen};
    trackInfo->ptlMinTrackSize = {0, 0};
    trackInfo->ptlMaxTrackSize = {vekOS2PM.cxScreen, vekOS2PM.cyScreen};
    trackInfo->fs = trackFlags;
    VekOS2WmSetLimits(hwnd, trackInfo);
    queryTrackInfoActive = false;
}

}  // namespace

// Makes the frame of a top-level at X position (x, y) of the screen, frame
// size width x height, with the record's title, style and creation flags,
// and stores its drawable in the record.
void VekOS2WmCreateFrame(VekWmInfo *wmPtr, int x, int y, int width, int height)
{
    auto *drawable = static_cast<VekOS2Drawable *>(Kel_Alloc(sizeof(VekOS2Drawable)));
    *drawable = VekOS2Drawable{};
    drawable->kind = VEK_OS2_FRAME;
    drawable->window = wmPtr->window;
    wmPtr->frame = drawable;

    FRAMECDATA control = {};
    control.cb = sizeof(FRAMECDATA);
    control.flCreateFlags = wmPtr->frameFlags;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, wmPtr->title, wmPtr->frameStyle, x,
                                 vekOS2PM.cyScreen - height - y, width, height, NULLHANDLE,
                                 HWND_TOP, 1, &control, nullptr);
    if (frame == NULLHANDLE) {
        return;
    }
    WinSendMsg(frame, WM_UPDATEFRAME, nullptr, nullptr);
    WinSetWindowPtr(frame, QWL_USER, drawable);
    oldFrameProc = WinSubclassWindow(frame, VekOS2FrameProc);
    drawable->handle = frame;
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(
        &VekOS2HandleTable, reinterpret_cast<const char *>(uintptr_t(frame)), &isNew);
    if (!isNew) {
        panic("Duplicate window handle: %p", reinterpret_cast<void *>(uintptr_t(frame)));
    }
    Kel_SetHashValue(entry, drawable);
}

extern "C" {

// The procedure of every top-level's frame (subclassed from WC_FRAME).
MRESULT VekOS2FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (queryTrackInfoActive) {
        KelOS2FlushEvents();
    }
    auto *drawable = static_cast<VekOS2Drawable *>(WinQueryWindowPtr(hwnd, QWL_USER));
    VekWindow *window = drawable != nullptr ? drawable->window : nullptr;
    switch (msg) {
    case WM_DESTROY:
        VekOS2WindowDestroyed(hwnd);
        return nullptr;
    case WM_SETFOCUS:
        if (SHORT1FROMMP(mp2) == 1 && window != nullptr) {
            HPS hps = WinGetPS(hwnd);
            RealizeColormap(hwnd, hps, window->attributes.colormap);
            WinReleasePS(hps);
        }
        VekOS2TranslateEvent(hwnd, msg, mp1, mp2);
        break;
    case WM_QUERYTRACKINFO:
        QueryTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<PTRACKINFO>(PVOIDFROMMP(mp2)));
        return reinterpret_cast<MRESULT>(TRUE);
    case WM_WINDOWPOSCHANGED:
        VekOS2WmConfigure(window, static_cast<PSWP>(PVOIDFROMMP(mp1)));
        break;
    case WM_REALIZEPALETTE:
        VekOS2WmInstallColormaps(hwnd);
        break;
    case WM_DESTROYCLIPBOARD:
        VekOS2TranslateEvent(hwnd, msg, mp1, mp2);
        break;
    case WM_CHAR:
        VekOS2TranslateEvent(hwnd, msg, mp1, mp2);
        return nullptr;
    default:
        break;
    }
    return oldFrameProc != nullptr ? oldFrameProc(hwnd, msg, mp1, mp2)
                                   : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// WM_REALIZEPALETTE of a frame: realises the palettes of the top-level's
// colormap windows, the first on the frame, the others on their own
// windows; windows whose colors changed are redrawn.
void VekOS2WmInstallColormaps(HWND frame)
{
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(frame);
    VekWindow *top = drawable != nullptr ? drawable->window : nullptr;
    if (top == nullptr || top->wmInfo == nullptr) {
        return;
    }
    VekWmInfo *wmPtr = top->wmInfo;
    VekWindow *first = wmPtr->colormapWindowCount > 0 ? wmPtr->colormapWindows[0] : top;
    HPS hps = WinGetPS(frame);
    if (RealizeColormap(frame, hps, first->attributes.colormap) > 0) {
        VekOS2WmInvalidateColormapWindows(first->attributes.colormap);
    }
    for (int i = 1; i < wmPtr->colormapWindowCount; i++) {
        VekWindow *window = wmPtr->colormapWindows[i];
        VekOS2Drawable *own = VekOS2DrawableOf(window->windowId);
        if (own == nullptr || own->handle == NULLHANDLE) {
            continue;
        }
        HPS windowPS = WinGetPS(own->handle);
        RealizeColormap(own->handle, windowPS, window->attributes.colormap);
        WinReleasePS(windowPS);
    }
    WinReleasePS(hps);
}

}  // extern "C"
