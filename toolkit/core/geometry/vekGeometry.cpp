// The contract between windows and geometry managers: a manager claims a
// window, the window announces the size it would like, and a manager that
// loses a window to another is told so.
#include "vekInt.h"

extern "C" {

// Makes manager (with its client data) the manager of window.  The previous
// manager is told that it lost the window when another manager, or the same
// one with other client data, takes it; NULL releases the window silently.
void Vek_ManageGeometry(VekWindow *window, Vek_GeometryManager *manager, ClientData clientData)
{
    Vek_GeometryManager *old = window->geometryManager;
    if (old != nullptr && manager != nullptr &&
        (old != manager || window->geometryData != clientData) && old->lostSlaveProc != nullptr) {
        (*old->lostSlaveProc)(window->geometryData, window);
    }
    window->geometryManager = manager;
    window->geometryData = clientData;
}

// Records the size window would like (at least 1 x 1) and tells its manager
// when it changed.
void Vek_GeometryRequest(VekWindow *window, int reqWidth, int reqHeight)
{
    if (reqWidth <= 0) {
        reqWidth = 1;
    }
    if (reqHeight <= 0) {
        reqHeight = 1;
    }
    if (reqWidth == window->requestedWidth && reqHeight == window->requestedHeight) {
        return;
    }
    window->requestedWidth = reqWidth;
    window->requestedHeight = reqHeight;
    Vek_GeometryManager *manager = window->geometryManager;
    if (manager != nullptr && manager->requestProc != nullptr) {
        (*manager->requestProc)(window->geometryData, window);
    }
}

// Sets the width of the window's internal border (never negative); a change
// resizes the window to its own size, so that its ConfigureNotify makes the
// managers of its slaves lay them out again.  A negative width is taken as
// 0 before it is compared: widgets set their border again when their window
// is configured, so a width that always looked changed would resize the
// window from its own ConfigureNotify without end.
void Vek_SetInternalBorder(VekWindow *window, int width)
{
    if (width < 0) {
        width = 0;
    }
    if (width == window->internalBorder) {
        return;
    }
    window->internalBorder = width;
    Vek_ResizeWindow(window, window->windowChanges.width, window->windowChanges.height);
}

}  // extern "C"
