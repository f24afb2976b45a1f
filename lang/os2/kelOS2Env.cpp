// The platform end of environment changes: the process environment, whose
// one owner is the runtime's setenv/unsetenv.
#include "kelInt.h"

#include <cerrno>
#include <cstdlib>

extern "C" {

// Sets name to value in the process environment, or removes it when value
// is NULL.  0, or -1 with errno (EINVAL for a name that is NULL, empty or
// contains "=", ENOMEM when the environment cannot grow).
int KelSetSystemEnv(const char *name, const char *value)
{
    if (!KelValidEnvName(name)) {
        errno = EINVAL;
        return -1;
    }
    return value != nullptr ? setenv(name, value, 1) : unsetenv(name);
}

}  // extern "C"
