// Symbolic names and messages of error numbers and signals, for errorCode
// lists of system errors and of child processes.  Numbers are matched by
// the C library's own constants; where two constants share a number the
// first row wins.
#include "kelInt.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Turns error and signal numbers into fixed text. Two constant tables hold a number, a symbolic
// name and a message per row, and one shared search returns the matching row or a null pointer.
// The four C-callable functions each run that search on one table, pick one column and supply
// their own fallback when no row matches. The code keeps no state of its own; its one hidden input
// is errno, which the error-name function reads itself, while the other three take the number as
// an argument.
struct Name {
    // Comes from the system headers, so the value behind a given name can differ between
    // platforms.
    int number;
    // Handed to callers as it stands. It is a string literal, so it lasts as long as the program
    // and must not be freed or modified.
    const char *id;
    const char *message;
};

// Row order matters where constants coincide. On Linux EOPNOTSUPP and ENOTSUP are both 95, so 95
// gives "EOPNOTSUPP" and its socket message, and the ENOTSUP row at the end is reached only on
// platforms where the numbers differ.
const Name kErrors[] = {
    {EPERM, "EPERM", "not owner"},
    {ENOENT, "ENOENT", "no such file or directory"},
    {ESRCH, "ESRCH", "no such process"},
    {EINTR, "EINTR", "interrupted system call"},
    {EIO, "EIO", "input/output error"},
    {ENXIO, "ENXIO", "no such device or address"},
    {E2BIG, "E2BIG", "argument list too long"},
    {ENOEXEC, "ENOEXEC", "exec format error"},
    {EBADF, "EBADF", "bad file number"},
    {ECHILD, "ECHILD", "no children"},
    {EAGAIN, "EAGAIN", "resource temporarily unavailable"},
    {ENOMEM, "ENOMEM", "not enough memory"},
    {EACCES, "EACCES", "permission denied"},
    {EFAULT, "EFAULT", "bad address in system call argument"},
    {ENOLCK, "ENOLCK", "no locks available"},
    {EBUSY, "EBUSY", "file busy"},
    {EEXIST, "EEXIST", "file already exists"},
    {EXDEV, "EXDEV", "cross-domain link"},
    {ENODEV, "ENODEV", "no such device"},
    {ENOTDIR, "ENOTDIR", "not a directory"},
    {EISDIR, "EISDIR", "illegal operation on a directory"},
    {EINVAL, "EINVAL", "invalid argument"},
    {ENFILE, "ENFILE", "file table overflow"},
    {EMFILE, "EMFILE", "too many open files"},
    {ENOTTY, "ENOTTY", "inappropriate device for ioctl"},
    {EDEADLK, "EDEADLK", "resource deadlock avoided"},
    {EFBIG, "EFBIG", "file too large"},
    {ENOSPC, "ENOSPC", "no space left on device"},
    {ESPIPE, "ESPIPE", "invalid seek"},
    {EROFS, "EROFS", "read-only file system"},
    {EMLINK, "EMLINK", "too many links"},
    {EPIPE, "EPIPE", "broken pipe"},
    {EDOM, "EDOM", "math argument out of range"},
    {ERANGE, "ERANGE", "math result unrepresentable"},
    {ENOTEMPTY, "ENOTEMPTY", "directory not empty"},
    {EINPROGRESS, "EINPROGRESS", "operation now in progress"},
    {ENOSYS, "ENOSYS", "function not implemented"},
    {ENAMETOOLONG, "ENAMETOOLONG", "file name too long"},
    {EDESTADDRREQ, "EDESTADDRREQ", "destination address required"},
    {EMSGSIZE, "EMSGSIZE", "message too long"},
    {EPROTOTYPE, "EPROTOTYPE", "protocol wrong type for socket"},
    {ENOPROTOOPT, "ENOPROTOOPT", "bad proocol option"},
    {EPROTONOSUPPORT, "EPROTONOSUPPORT", "protocol not suppored"},
    {ESOCKTNOSUPPORT, "ESOCKTNOSUPPORT", "socket type not supported"},
    {EOPNOTSUPP, "EOPNOTSUPP", "operation not supported on socket"},
    {EPFNOSUPPORT, "EPFNOSUPPORT", "protocol family not supported"},
    {EAFNOSUPPORT, "EAFNOSUPPORT", "address family not supported by protocol family"},
    {EADDRINUSE, "EADDRINUSE", "address already in use"},
    {EADDRNOTAVAIL, "EADDRNOTAVAIL", "can't assign requested address"},
    {ENETDOWN, "ENETDOWN", "network is down"},
    {ENETUNREACH, "ENETUNREACH", "network is unreachable"},
    {ENETRESET, "ENETRESET", "network dropped connection on reset"},
    {ECONNABORTED, "ECONNABORTED", "software caused connection abort"},
    {ECONNRESET, "ECONNRESET", "connection reset by peer"},
    {ENOBUFS, "ENOBUFS", "no buffer space available"},
    {EISCONN, "EISCONN", "socket is already connected"},
    {ENOTCONN, "ENOTCONN", "socket is not connected"},
    {ESHUTDOWN, "ESHUTDOWN", "can't send afer socket shutdown"},
    {ETOOMANYREFS, "ETOOMANYREFS", "too many references: can't splice"},
    {ETIMEDOUT, "ETIMEDOUT", "connection timed out"},
    {ECONNREFUSED, "ECONNREFUSED", "connection refused"},
    {ELOOP, "ELOOP", "too many levels of symbolic links"},
    {ENOTSOCK, "ENOTSOCK", "socket operation on non-socket"},
    {EHOSTDOWN, "EHOSTDOWN", "host is down"},
    {EHOSTUNREACH, "EHOSTUNREACH", "host is unreachable"},
    {EALREADY, "EALREADY", "operation already in progress"},
    {ENOTSUP, "ENOTSUP", "operation not supported"},
};

// SIGEMT is not defined on every platform, so its row is compiled conditionally; any other signal
// that some target lacks would need the same guard.
const Name kSignals[] = {
    {SIGHUP, "SIGHUP", "hangup"},
    {SIGINT, "SIGINT", "interrupt"},
    {SIGQUIT, "SIGQUIT", "quit signal"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGTRAP, "SIGTRAP", "trace trap"},
    {SIGABRT, "SIGABRT", "SIGABRT"},
#ifdef SIGEMT
    {SIGEMT, "SIGEMT", "EMT instruction"},
#endif
    {SIGFPE, "SIGFPE", "floating-point exception"},
    {SIGKILL, "SIGKILL", "kill signal"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGSEGV, "SIGSEGV", "segmentation violation"},
    {SIGSYS, "SIGSYS", "bad argument to system call"},
    {SIGPIPE, "SIGPIPE", "write on pipe with no readers"},
    {SIGALRM, "SIGALRM", "alarm clock"},
    {SIGTERM, "SIGTERM", "software termination signal"},
    {SIGUSR1, "SIGUSR1", "user-defined signal 1"},
    {SIGUSR2, "SIGUSR2", "user-defined signal 2"},
    {SIGCHLD, "SIGCHLD", "child status changed"},
};

// N is deduced from the array argument, so the tables need no end marker or separate count, and a
// row can be added without touching this code. A plain pointer would not compile here.
template <size_t N>
const Name *Lookup(const Name (&table)[N], int number)
{
    // A linear scan accepts repeated numbers, whereas a switch over these constants would fail to
    // compile wherever two are equal.
    for (const Name &row : table) {
        if (row.number == number) {
            return &row;
        }
    }
    // Every caller must test for this before reading a column.
    return nullptr;
}

}  // namespace

extern "C" {

// The symbolic name of the current errno, or "unknown error".
const char *Kel_ErrnoId(void)
{
    // errno must still hold the failure of interest, so call this before any other library call
    // that might overwrite it.
    const Name *row = Lookup(kErrors, errno);
    return row != nullptr ? row->id : "unknown error";
}

// A message for an error number: the table's, else the C library's.
const char *Kel_ErrnoMsg(int errorNumber)
{
    const Name *row = Lookup(kErrors, errorNumber);
    // A number without a row, such as ETXTBSY, still gets a useful message here although
    // Kel_ErrnoId reports "unknown error" for it. The text from strerror belongs to the C library
    // and a later strerror call may overwrite it, so copy it if it must last.
    return row != nullptr ? row->message : strerror(errorNumber);
}

// The symbolic name of a signal, or "unknown signal".
const char *Kel_SignalId(int signal)
{
    // Expects a bare signal number, not a raw wait status. On Linux a segmentation fault with a
    // core dump has status 139 (11 + 128), which matches no row, while 11 gives "SIGSEGV".
    const Name *row = Lookup(kSignals, signal);
    return row != nullptr ? row->id : "unknown signal";
}

// A message for a signal, or "unknown signal".
const char *Kel_SignalMsg(int signal)
{
    const Name *row = Lookup(kSignals, signal);
    // Unlike Kel_ErrnoMsg, this does not ask the C library, so a valid signal without a row, such
    // as SIGWINCH, also ends up as "unknown signal".
    return row != nullptr ? row->message : "unknown signal";
}

}  // extern "C"
