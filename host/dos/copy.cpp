/*
 * copy.cpp -- DosCopy: copying one file with its permissions and dates.
 *
 * A symbolic link is copied as a link, so copying a tree copies a linked
 * directory as the link and never what it points to.
 */
#include "dos/drive.h"
#include "dos/error.h"
#include "dos/fileinfo.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* Copies the rest of one descriptor into another; returns 0 or an errno
   value. The kernel copies when it can, else the data passes through a
   buffer. */
int copy_data(int from, int to)
{
    bool kernel = true;
    char buf[65536];
    for (;;) {
        ssize_t n;
        if (kernel) {
            n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernel = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return 0;
            continue;
        }
        n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += w;
        }
    }
}

/* Makes the target a symbolic link with the text of the source link,
   replacing what is there when `replace` is set. */
APIRET copy_link(const std::string &source, const std::string &target, bool replace)
{
    char text[PATH_MAX];
    ssize_t n = readlink(source.c_str(), text, sizeof text);
    if (n < 0)
        return dos::from_errno_for(errno, source);
    if (static_cast<size_t>(n) == sizeof text)
        return ERROR_FILENAME_EXCED_RANGE;
    text[n] = '\0';
    if (replace && unlink(target.c_str()) != 0 && errno != ENOENT)
        return dos::from_errno_for(errno, target);
    return symlink(text, target.c_str()) == 0 ? NO_ERROR : dos::from_errno_for(errno, target);
}

}  // namespace

extern "C" APIRET DosCopy(PCSZ pszSource, PCSZ pszTarget, ULONG ulOptions)
{
    if (!pszSource || !pszTarget)
        return ERROR_INVALID_PARAMETER;
    std::string source, target;
    if (APIRET rc = dos::to_linux(pszSource, source))
        return rc;
    if (APIRET rc = dos::to_linux(pszTarget, target))
        return rc;
    struct stat from, to;
    if (lstat(source.c_str(), &from) != 0)
        return dos::from_errno_for(errno, source);
    if (S_ISDIR(from.st_mode))
        return ERROR_ACCESS_DENIED;
    bool link = S_ISLNK(from.st_mode);
    bool exists = (link ? lstat(target.c_str(), &to) : stat(target.c_str(), &to)) == 0;
    if (exists) {
        if (!(ulOptions & DCPY_EXISTING))
            return ERROR_FILE_EXISTS;
        if (S_ISDIR(to.st_mode) || (S_ISREG(to.st_mode) && dos::is_read_only(to)))
            return ERROR_ACCESS_DENIED;
        if (from.st_dev == to.st_dev && from.st_ino == to.st_ino)
            return ERROR_SHARING_VIOLATION;
    }
    if (link)
        return copy_link(source, target, exists);
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return dos::from_errno_for(errno, source);
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    if (out < 0) {
        int err = errno;
        close(in);
        return dos::from_errno_for(err, target);
    }
    int err = copy_data(in, out);
    if (!err) {
        struct timespec times[2] = {from.st_atim, from.st_mtim};
        if (S_ISREG(from.st_mode) && fchmod(out, from.st_mode & 07777) != 0)
            err = errno;
        else if (futimens(out, times) != 0)
            err = errno;
    }
    close(in);
    if (close(out) != 0 && !err && errno != EINTR)
        err = errno;
    if (err && !exists)
        unlink(target.c_str());
    return dos::from_errno(err);
}
