/*
 * fileinfo.cpp -- status records and attributes from Linux file status.
 */
#include "dos/fileinfo.h"

#include <algorithm>
#include <cstdint>

namespace dos {
namespace {

/* A size as a ULONG, the largest value standing for anything larger. */
ULONG clamp32(long long v)
{
    // Clamping comes before the cast: 5 GiB gives 4294967295, while a bare cast to 32 bits would
    // wrap to 1 GiB.
    return v < 0 ? 0 : static_cast<ULONG>(std::min<long long>(v, UINT32_MAX));
}

}  // namespace

bool is_read_only(const struct stat &st)
{
    // Only the owner's write bit counts, whoever runs the process. DosDelete passes lstat results,
    // so a link to a read-only file can still be deleted.
    return !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

ULONG attributes_of(const struct stat &st)
{
    ULONG attr = FILE_NORMAL;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_DIRECTORY;
    if (is_read_only(st))
        attr |= FILE_READONLY;
    return attr;
}

void to_fdate(time_t t, FDATE &date, FTIME &time)
{
    struct tm tm {};
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    // The year is stored as an offset from 1980, 0 to 127. A time in 1975 becomes 1980-01-01
    // 00:00:00, one in 2110 becomes 2107-12-31 23:59:59.
    if (year < 1980 || year > 2107) {
        bool early = year < 1980;
        tm.tm_year = (early ? 1980 : 2107) - 1900;
        tm.tm_mon = early ? 0 : 11;
        tm.tm_mday = early ? 1 : 31;
        tm.tm_hour = early ? 0 : 23;
        tm.tm_min = early ? 0 : 59;
        tm.tm_sec = early ? 0 : 59;
    }
    date.day = static_cast<USHORT>(tm.tm_mday);
    date.month = static_cast<USHORT>(tm.tm_mon + 1);
    date.year = static_cast<USHORT>(tm.tm_year + 1900 - 1980);
    time.hours = static_cast<USHORT>(tm.tm_hour);
    time.minutes = static_cast<USHORT>(tm.tm_min);
    // Odd seconds are lost: 59 is stored as 29 and from_fdate gives back 58.
    time.twosecs = static_cast<USHORT>(tm.tm_sec / 2);
}

time_t from_fdate(FDATE date, FTIME time)
{
    if (date.day == 0 && date.month == 0 && date.year == 0 && time.hours == 0 &&
        time.minutes == 0 && time.twosecs == 0)
        return -1;
    struct tm tm {};
    tm.tm_year = date.year + 1980 - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = time.hours;
    tm.tm_min = time.minutes;
    tm.tm_sec = time.twosecs * 2;
    // A negative value makes mktime work out daylight saving for that date; zero would shift
    // summer times by the offset.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

FILESTATUS3 status_of(const struct stat &st)
{
    FILESTATUS3 fs {};
    to_fdate(st.st_atime, fs.fdateLastAccess, fs.ftimeLastAccess);
    to_fdate(st.st_mtime, fs.fdateLastWrite, fs.ftimeLastWrite);
    fs.cbFile = clamp32(st.st_size);
    // st_blocks counts 512-byte units whatever the file system's block size, so a sparse file can
    // show less here than in cbFile.
    fs.cbFileAlloc = clamp32(static_cast<long long>(st.st_blocks) * 512);
    fs.attrFile = attributes_of(st);
    return fs;
}

}  // namespace dos
