/*
 * destroy.h -- taking windows out of the tree.
 */
#ifndef PM_DESTROY_H
#define PM_DESTROY_H

#include "os2pm.h"

namespace pm {

struct Window;

/* Destroys the window and its descendants; with notify, WM_DESTROY is sent
 * to each of them first. */
void destroyTree(HWND hwnd, bool notify);

/* Told that a window and its descendants are about to go: they leave the
 * screen, and focus, capture and activation move elsewhere. */
void windowsLeaving(Window *w);

} // namespace pm

#endif
