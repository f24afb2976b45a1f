/*
 * kelLength.h -- the largest length of a string, and the calls that keep
 * results, dynamic strings and messages within it.
 *
 * No string the language makes is longer than kelMaxLength bytes (its NUL
 * not counted): KEL_MAX_LENGTH, so that every length, and every size with
 * the NUL, fits the ints of the public interface.  Code that lengthens text
 * from script data adds lengths in size_t and checks the sum before it
 * allocates or copies: a command fails with KelLengthError ("string too
 * long"); a call that cannot report an error panics through KelCheckLength,
 * as when memory runs out.  Messages quote script data cut to
 * KEL_QUOTE_LIMIT characters, so they never pass the bound.
 *
 * The language library uses these calls everywhere (kelInt.h includes this
 * header); the toolkit library, which builds results and messages from
 * script data too, includes it alone.
 */
#ifndef KEL_LENGTH_H
#define KEL_LENGTH_H

#include "kel.h"

#include <limits.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KEL_MAX_LENGTH ((size_t)INT_MAX - 1)
extern size_t kelMaxLength; /* KEL_MAX_LENGTH unless a test lowered it */
/* For tests only: lowers the bound (0 restores KEL_MAX_LENGTH).  The
 * environment variable KEL_TEST_MAX_LENGTH does the same at load. */
void KelSetMaxLength(size_t length);
/* 1 when a text of length bytes is within the bound. */
static inline int KelLengthFits(size_t length)
{
    return length <= kelMaxLength;
}
/* Leaves "string too long" in the result; returns KEL_ERROR. */
int KelLengthError(Kel_Interp *interp);
/* length, or the out-of-memory panic when it is above the bound. */
size_t KelCheckLength(size_t length);

/* Room in a dynamic string for length characters and the NUL, grown
 * geometrically (for filling a string piece by piece); panics above the
 * bound.  The text is unchanged. */
void KelDStringReserve(Kel_DString *ds, size_t length);
/* Gives back the room of ds's heap block beyond twice its length (for a
 * string whose room was made from an upper bound). */
void KelDStringTrim(Kel_DString *ds);
/* KEL_OK when more bytes fit in ds within the bound, else KelLengthError. */
int KelDStringRoom(Kel_Interp *interp, const Kel_DString *ds, size_t more);
/* KEL_OK when more bytes can be appended to the result within the bound,
 * else KelLengthError (which replaces the result). */
int KelResultRoom(Kel_Interp *interp, size_t more);
/* The bytes string needs as a list element appended after used bytes of
 * text, a separating blank included, and its quoting flags: the estimate of
 * Kel_ScanElement while used plus that fits the bound, else the exact
 * quoted length (which may still not fit). */
size_t KelElementSpace(const char *string, size_t used, int *flagsOut);
/* Kel_DStringAppendElement and Kel_AppendElement for commands: KelLengthError
 * (nothing appended) when the text would pass the bound. */
int KelDStringAppendElement(Kel_Interp *interp, Kel_DString *ds, const char *string);
int KelAppendElement(Kel_Interp *interp, const char *string);
/* Kel_Merge and Kel_Concat for commands: NULL with "string too long" in
 * interp when the result would pass the bound (interp NULL: the
 * out-of-memory panic, as the public calls do). */
char *KelMerge(Kel_Interp *interp, int argc, const char *const argv[]);
char *KelConcat(Kel_Interp *interp, int argc, const char *const argv[]);

/* The most characters a message quotes of a value, a name or another
 * message: a longer text is quoted as its first KEL_QUOTE_LIMIT characters
 * followed by "...", so that no message passes the largest length. */
#define KEL_QUOTE_LIMIT 10000
/* Kel_AppendResult for messages: every argument longer than
 * KEL_QUOTE_LIMIT characters is quoted as above (the fixed parts of a
 * message are all shorter). */
void KelAppendMessage(Kel_Interp *interp, ...);
/* Appends text to ds as a message quotes it. */
void KelDStringAppendQuoted(Kel_DString *ds, const char *text);

#ifdef __cplusplus
}
#endif

#endif
