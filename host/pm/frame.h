/*
 * frame.h -- frame windows (WC_FRAME): the record of their decorations.
 */
#ifndef PM_FRAME_H
#define PM_FRAME_H

#include "os2pm.h"

namespace pm {

struct FrameData {
    ULONG flags = 0;        /* FCF_* given at creation */
};

} // namespace pm

#endif
