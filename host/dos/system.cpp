/*
 * system.cpp -- DosQuerySysInfo, DosSleep, DosBeep.
 */
#include "dos/error.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sched.h>
#include <unistd.h>

namespace {

/* Milliseconds since boot, wrapping at 32 bits like the system's counter. */
ULONG ms_count()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is made in 64 bits and cut down last, so 5 s and 250000000 ns give 5250, and a long
    // uptime wraps instead of overflowing.
    return static_cast<ULONG>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

/* The value of one DosQuerySysInfo item. */
ULONG item(ULONG index)
{
    switch (index) {
    case QSV_MAX_PATH_LENGTH: return CCHMAXPATH;
    case QSV_BOOT_DRIVE: return 3;
    case QSV_PAGE_SIZE: return static_cast<ULONG>(sysconf(_SC_PAGESIZE));
    case QSV_VERSION_MAJOR: return 20;
    case QSV_VERSION_MINOR: return 45;
    case QSV_VERSION_REVISION: return 0;
    case QSV_MS_COUNT: return ms_count();
    case QSV_TIME_LOW: return static_cast<ULONG>(time(nullptr));
    case QSV_FOREGROUND_PROCESS: return static_cast<ULONG>(getpid());
    // An index without a case reads as 0 rather than failing, so a range that spans such items
    // still fills every slot.
    default: return 0;
    }
}

}  // namespace

extern "C" APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf)
{
    if (iStart < 1 || iLast > QSV_MAX || iStart > iLast || !pBuf)
        return ERROR_INVALID_PARAMETER;
    // Both ends count, so items 5 to 7 need three ULONGs. The order check above must come first,
    // or the unsigned subtraction could wrap.
    if (cbBuf < (iLast - iStart + 1) * sizeof(ULONG))
        return ERROR_BUFFER_OVERFLOW;
    auto *out = static_cast<ULONG *>(pBuf);
    for (ULONG i = iStart; i <= iLast; ++i)
        *out++ = item(i);
    return NO_ERROR;
}

extern "C" APIRET DosSleep(ULONG msec)
{
    if (msec == 0) {
        sched_yield();
        return NO_ERROR;
    }
    // nanosleep wants fewer than 1000000000 ns, hence the split: 1500 ms becomes 1 s and 500000000
    // ns.
    struct timespec left {static_cast<time_t>(msec / 1000), static_cast<long>(msec % 1000) * 1000000L};
    // An interrupted nanosleep stores the time remaining in left, so the retry sleeps only the
    // rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return NO_ERROR;
}

extern "C" APIRET DosBeep(ULONG frequency, ULONG duration)
{
    return NO_ERROR;
}
