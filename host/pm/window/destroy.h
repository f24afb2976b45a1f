/*
 * destroy.h -- taking windows out of the tree.
 */
#ifndef PM_DESTROY_H
#define PM_DESTROY_H

#include "os2pm.h"

namespace pm {

/* Destroys the window and its descendants; with notify, WM_DESTROY is sent
 * to each of them first. */
void destroyTree(HWND hwnd, bool notify);

} // namespace pm

#endif
