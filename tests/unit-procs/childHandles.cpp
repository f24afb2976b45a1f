/*
 * Probes descriptors 0 to 1023 with fcntl and appends to the standard part each one above 2 that
 * would survive an exec, in ascending order since the set is sorted.
 */
#include "childHandles.h"

#include <fcntl.h>
#include <sys/stat.h>

std::set<int> OpenHandles()
{
    std::set<int> open;
    for (int fd = 0; fd < 1024; fd++) {
        if (fcntl(fd, F_GETFD) >= 0) {
            open.insert(fd);
        }
    }
    return open;
}

bool IsNullDevice(int fd)
{
    struct stat st, null;
    return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev == null.st_rdev;
}

std::string ExpectedChildHandles(const std::string &standard)
{
    std::string expected = standard;
    for (int fd : OpenHandles()) {
        // Close-on-exec handles vanish at exec, so a child cannot list them.
        if (fd > 2 && !(fcntl(fd, F_GETFD) & FD_CLOEXEC)) {
            expected += ' ';
            expected += std::to_string(fd);
            if (IsNullDevice(fd)) {
                expected += "=null";
            }
        }
    }
    return expected;
}
