// The scan command's own reader of a format translated for the C library's
// sscanf (see kelScan.cpp): it reads exactly what sscanf reads, much faster.
#ifndef KEL_SCAN_READER_H
#define KEL_SCAN_READER_H

/* What KelScanRead returns for a format it does not read itself. */
#define KEL_SCAN_DECLINED (-2)

/* Reads input as sscanf(input, format, addresses[0], ...) does and returns
 * what it would return (the fields assigned, or -1 when the input ends
 * before the first), writing the same bytes: an unsigned int for d, o, u
 * and x (the low 32 bits of what strtol or strtoul gives), one byte for c,
 * a NUL-terminated string for s and [, a double for lf.  Conversions with
 * sizes, positions, i, n, p, hexadecimal or non-finite floats, float
 * widths, non-ASCII format bytes, a decimal point other than ".", and more
 * assigned fields than addressCount are declined (KEL_SCAN_DECLINED),
 * possibly after some fields were written: the caller then runs sscanf on
 * fresh storage. */
int KelScanRead(const char *input, const char *format, void *const *addresses,
                int addressCount);

#endif
