// vekHeadless.cpp -- runs the test program again with the host settings of
// a headless desktop when the environment asked for anything else.
#include "vekHeadless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool IsEmpty(const char *name)
{
    const char *value = getenv(name);
    return value == nullptr || value[0] == '\0';
}

}  // namespace

void VekRequireHeadless(char **argv)
{
    const char *view = getenv("OS2HOST_VIEW");
    if (view != nullptr && strcmp(view, "none") == 0 && IsEmpty("OS2HOST_INPUT") &&
        IsEmpty("OS2HOST_SNAPSHOT")) {
        return;
    }
    setenv("OS2HOST_VIEW", "none", 1);
    unsetenv("OS2HOST_INPUT");
    unsetenv("OS2HOST_SNAPSHOT");
    execv("/proc/self/exe", argv);
    perror("cannot run the test program again");
    _exit(2);
}
