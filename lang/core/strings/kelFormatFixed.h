// The format command's exact writer of "%.Nf" for doubles of moderate size.
#ifndef KEL_FORMAT_FIXED_H
#define KEL_FORMAT_FIXED_H

#include <cstddef>

/* Writes value as printf's "%.Nf" does with N = precision (a "-" for a
 * negative sign bit, no NUL) into buffer, which has room for room bytes,
 * and returns the length; 0, with nothing written, when value is not
 * finite, precision is above 17, value times ten to the precision is 2^64
 * or more, or the text needs more room.  The digits are the exact value
 * rounded to nearest, ties to even, as printf and std::to_chars round. */
size_t KelFormatFixed(double value, int precision, char *buffer, size_t room);

#endif
