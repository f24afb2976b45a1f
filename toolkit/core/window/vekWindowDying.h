// vekWindowDying.h -- whether a window is dying.  A window whose own
// destruction or an ancestor's has begun dies before that destruction
// returns; callbacks it runs meanwhile (its bindings, its children's, and
// scripts they serve) may still name it, but nothing may record it or
// wait for it.
#ifndef VEKWINDOWDYING_H
#define VEKWINDOWDYING_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the window or one of its ancestors has VEK_WIN_DEAD, else 0.
int VekWindowDying(VekWindow *window);

#ifdef __cplusplus
}
#endif

#endif
