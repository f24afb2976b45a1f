/*
 * pathinfo.cpp -- DosQueryPathInfo and DosSetPathInfo: status records of
 * names.
 *
 * Names are looked at without following a final symbolic link, so a tree
 * walk sees a link as a file and never walks into what it points to.
 */
#include "dos/drive.h"
#include "dos/error.h"
#include "dos/fileinfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

/* UTIME_OMIT when a date in a record is zero or equal (at the record's
   resolution) to the current one, else the time the record gives. */
struct timespec new_time(FDATE date, FTIME time, time_t current)
{
    struct timespec ts {};
    ts.tv_nsec = UTIME_OMIT;
    time_t t = dos::from_fdate(date, time);
    if (t == -1)
        return ts;
    FDATE curDate {};
    FTIME curTime {};
    dos::to_fdate(current, curDate, curTime);
    if (std::memcmp(&curDate, &date, sizeof date) == 0 && std::memcmp(&curTime, &time, sizeof time) == 0)
        return ts;
    ts.tv_sec = t;
    ts.tv_nsec = 0;
    return ts;
}

/* The Linux status of a name for the two calls, or an error. */
APIRET look_up(PCSZ name, ULONG level, PVOID buf, ULONG cb, std::string &path, struct stat &st)
{
    if (level != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (!name || !buf)
        return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    if (APIRET rc = dos::to_linux(name, path))
        return rc;
    if (lstat(path.c_str(), &st) != 0)
        return dos::from_errno_for(errno, path);
    return NO_ERROR;
}

}  // namespace

extern "C" APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf)
{
    std::string path;
    struct stat st;
    if (APIRET rc = look_up(pszPathName, ulInfoLevel, pInfoBuf, cbInfoBuf, path, st))
        return rc;
    FILESTATUS3 fs = dos::status_of(st);
    std::memcpy(pInfoBuf, &fs, sizeof fs);
    return NO_ERROR;
}

extern "C" APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                                 ULONG flOptions)
{
    std::string path;
    struct stat st;
    if (APIRET rc = look_up(pszPathName, ulInfoLevel, pInfoBuf, cbInfoBuf, path, st))
        return rc;
    FILESTATUS3 fs;
    std::memcpy(&fs, pInfoBuf, sizeof fs);
    if (!S_ISLNK(st.st_mode)) {
        mode_t mode = st.st_mode & 07777;
        if (fs.attrFile & FILE_READONLY)
            mode &= ~static_cast<mode_t>(0222);
        else if (dos::is_read_only(st))
            mode |= S_IWUSR;
        if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0)
            return dos::from_errno(errno);
    }
    struct timespec times[2] = {new_time(fs.fdateLastAccess, fs.ftimeLastAccess, st.st_atime),
                                new_time(fs.fdateLastWrite, fs.ftimeLastWrite, st.st_mtime)};
    if ((times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) &&
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return dos::from_errno(errno);
    return NO_ERROR;
}
