/*
 * fileinfo.h -- status records and attributes from Linux file status.
 */
#ifndef DOS_FILEINFO_H
#define DOS_FILEINFO_H

#include "os2dos.h"

#include <sys/stat.h>
#include <ctime>

namespace dos {

/* FILE_DIRECTORY for a directory, FILE_READONLY without owner write
   permission (never for a symbolic link). */
ULONG attributes_of(const struct stat &st);

/* True when a file's read-only attribute is set. */
bool is_read_only(const struct stat &st);

/* The status record of a file (creation date zero). */
FILESTATUS3 status_of(const struct stat &st);

/* A time as a local date and time, clamped to the years 1980 to 2107. */
void to_fdate(time_t t, FDATE &date, FTIME &time);

/* The time a local date and time stand for; -1 when both are zero. */
time_t from_fdate(FDATE date, FTIME time);

}  // namespace dos

#endif
