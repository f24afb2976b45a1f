// The library's error slot and the POSIX form of errorCode.  System calls
// leave their error number in the runtime's errno; the commands that
// report a failure turn it into a message and errorCode {POSIX name
// message} with Kel_PosixError.
#include "kelInt.h"

#include <cerrno>

extern "C" {

int Kel_GetErrno(void)
{
    return errno;
}

void Kel_SetErrno(int errorNumber)
{
    errno = errorNumber;
}

// Sets errorCode for the current error number and returns its message,
// which callers append to their own text after "\": ".
const char *Kel_PosixError(Kel_Interp *interp)
{
    const char *message = Kel_ErrnoMsg(errno);
    Kel_SetErrorCode(interp, "POSIX", Kel_ErrnoId(), message, nullptr);
    return message;
}

}  // extern "C"
