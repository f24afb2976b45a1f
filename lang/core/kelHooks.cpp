// Default versions of calls that other modules own (environment array,
// platform variables, platform exit, the PM switch and anchor, the start-up
// script, the file-name rules in use, the error slot).  Each
// is a weak definition: the owning module's own definition replaces it at
// link time, and its default here is removed when that module lands.  Until
// then an interpreter simply lacks that feature.
#include "kelInt.h"

#include <cerrno>
#include <cstdlib>

extern "C" {

// No platform variables yet.
__attribute__((weak)) void KelPlatformInit(Kel_Interp *) {}

// The process ends without further platform clean-up.
__attribute__((weak)) void KelPlatformExit(int status)
{
    exit(status);
}

// The PM switch: PM mode unless a program says otherwise.
__attribute__((weak)) int usePm = 1;

__attribute__((weak)) int KelOS2SetUsePm(int flag)
{
    usePm = flag;
    return flag;
}

__attribute__((weak)) int KelOS2GetUsePm(void)
{
    return usePm;
}

// The library has not initialised PM itself: its anchor is 0.
__attribute__((weak)) uint32_t KelOS2GetHAB(void)
{
    return 0;
}

// No start-up script yet: a new slave starts with the built-in commands only.
__attribute__((weak)) int Kel_Init(Kel_Interp *)
{
    return KEL_OK;
}

// The platform start-up sets the file-name rules; until then they are OS/2's.
__attribute__((weak)) int kelPlatform = KEL_PLATFORM_OS2;

// No environment array yet: the process environment, which that array
// mirrors, is read directly.
__attribute__((weak)) const char *KelGetEnv(const char *name)
{
    return getenv(name);
}

// The error slot is the runtime's errno.
__attribute__((weak)) int Kel_GetErrno(void)
{
    return errno;
}

__attribute__((weak)) void Kel_SetErrno(int errorNumber)
{
    errno = errorNumber;
}

// Sets errorCode to {POSIX name message} for the current error number and
// returns the message.
__attribute__((weak)) const char *Kel_PosixError(Kel_Interp *interp)
{
    const char *message = Kel_ErrnoMsg(errno);
    Kel_SetErrorCode(interp, "POSIX", Kel_ErrnoId(), message, nullptr);
    return message;
}

}  // extern "C"
