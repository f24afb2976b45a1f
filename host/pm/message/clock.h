/*
 * clock.h -- the millisecond clock of the window manager.
 */
#ifndef PM_CLOCK_H
#define PM_CLOCK_H

#include <cstdint>

namespace pm {

/* Milliseconds of the monotonic clock; message times are its low 32 bits. */
int64_t nowMs();

} // namespace pm

#endif
