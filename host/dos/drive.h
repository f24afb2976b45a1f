/*
 * drive.h -- drive letters and the translation of OS/2 names to Linux ones.
 *
 * Drive C: (number 3) is the Linux root. Another letter X is a drive only
 * while the environment variable OS2HOST_DRIVE_X names an absolute
 * directory; it is read at every use, so a change takes effect at once.
 *
 * The current drive is kept here; the current directory of the current
 * drive is always the process's Linux one, and every other drive keeps its
 * directory as a path below its root. When the Linux directory leaves the
 * current drive's root by other means, drive C: becomes current again.
 */
#ifndef DOS_DRIVE_H
#define DOS_DRIVE_H

#include "os2dos.h"

#include <string>

namespace dos {

constexpr ULONG DRIVE_C = 3;

/* The Linux directory of drive number 1..26, or "" when it is not mapped. */
std::string drive_root(ULONG drive);

/* The current drive number (1 = A:). */
ULONG current_drive();

/* The drive a name is on: its letter, else the current drive. */
ULONG drive_of(const char *name);

/* The Linux path of the current directory of a mapped drive. */
std::string drive_dir(ULONG drive);

/* The current directory of a mapped drive as a path below its root
   ("" for the root); ERROR_PATH_NOT_FOUND when the process's directory
   cannot be told. */
APIRET drive_rel_dir(ULONG drive, std::string &rel);

/* The path of a Linux name below a drive's root ("" for the root itself);
   false when the name lies outside the root. */
bool below_root(ULONG drive, const std::string &linuxPath, std::string &rel);

/* Remembers the directory (below the root) of a drive that is not current. */
void remember_dir(ULONG drive, const std::string &rel);

/* Makes a mapped drive current: the current drive's directory is
   remembered and the process moves to the new drive's remembered
   directory, or its root when that is gone. */
APIRET make_current(ULONG drive);

/* The Linux name of an OS/2 name: backslashes become slashes, a drive
   letter selects that drive's root (or its current directory when no
   separator follows), a leading separator the current drive's root, and
   the device names NUL and CON become /dev/null and /dev/tty.
   ERROR_INVALID_DRIVE when the letter is not mapped. */
APIRET to_linux(const char *name, std::string &out);

/* A name for the current directory that to_linux maps back to it: the
   Linux path while C: is current, else "X:/dir". */
std::string current_dir_name();

}  // namespace dos

#endif
