/*
 * error.h -- OS/2 error numbers from Linux errors.
 */
#ifndef DOS_ERROR_H
#define DOS_ERROR_H

#include "os2dos.h"

#include <string>

namespace dos {

/* The OS/2 error number for a Linux errno value; unknown values give
   ERROR_GEN_FAILURE. */
APIRET from_errno(int err);

/* The error for a Linux name that does not exist: ERROR_FILE_NOT_FOUND
   when its directory exists, else ERROR_PATH_NOT_FOUND. */
APIRET missing_name(const std::string &path);

/* from_errno, with ENOENT refined by missing_name. */
APIRET from_errno_for(int err, const std::string &path);

}  // namespace dos

#endif
