// The fatal-error routine.  A broken invariant or exhausted memory ends here;
// panic never returns to its caller.
#include "kelInt.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" {

Kel_PanicProc *panicProc = nullptr;

// Installs the host's panic procedure; NULL restores the default.
void Kel_SetPanicProc(Kel_PanicProc *proc)
{
    panicProc = proc;
}

// Formats the message and hands it to the host's panic procedure, or writes
// it to standard error.  The message is formatted first (into a bounded
// buffer, so no allocation is needed while memory may be exhausted) and then
// passed as "%s", so a procedure sees the finished text whatever the format.
// If the host's procedure returns, the process aborts all the same.
void panic(const char *format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (panicProc != nullptr) {
        (*panicProc)("%s", message);
    } else {
        fprintf(stderr, "%s\n", message);
        fflush(stderr);
    }
    abort();
}

}  // extern "C"
