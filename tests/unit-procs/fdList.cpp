// A child program for the tests: prints the handles it was started with,
// "N" for each open one and "N=null" for one open on the null device.
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

int main()
{
    struct stat null;
    bool haveNull = stat("/dev/null", &null) == 0;
    const char *separator = "";
    for (int fd = 0; fd < 1024; fd++) {
        struct stat st;
        if (fcntl(fd, F_GETFD) < 0 || fstat(fd, &st) != 0) {
            continue;
        }
        bool isNull = haveNull && S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
        printf("%s%d%s", separator, fd, isNull ? "=null" : "");
        separator = " ";
    }
    printf("\n");
    return 0;
}
