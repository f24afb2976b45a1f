// The largest length of a string, and the checks made against it.
//
// Every string the language makes is at most kelMaxLength bytes long (its
// NUL not counted).  The bound is KEL_MAX_LENGTH, INT_MAX - 1, because the
// public interface holds lengths in ints: a length, and a size with the NUL,
// then always fit.  Lengths that grow from script data are added in size_t
// and compared with the bound before anything is allocated or copied.
//
// Tests lower the bound, so that they reach it without gigabytes of text:
// through the environment variable KEL_TEST_MAX_LENGTH, read once when the
// library is loaded, or through KelSetMaxLength.  Both are for tests only;
// neither can raise the bound above KEL_MAX_LENGTH.
#include "kelInt.h"

#include <cstdlib>

namespace {

// The bound in force at load: KEL_MAX_LENGTH, or a smaller positive
// KEL_TEST_MAX_LENGTH.
size_t InitialMaxLength()
{
    const char *text = getenv("KEL_TEST_MAX_LENGTH");
    if (text != nullptr) {
        char *end;
        unsigned long long value = strtoull(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value < KEL_MAX_LENGTH) {
            return static_cast<size_t>(value);
        }
    }
    return KEL_MAX_LENGTH;
}

}  // namespace

extern "C" {

size_t kelMaxLength = InitialMaxLength();

// For tests only: sets the bound (0, or anything above KEL_MAX_LENGTH,
// restores KEL_MAX_LENGTH).
void KelSetMaxLength(size_t length)
{
    kelMaxLength = length == 0 || length > KEL_MAX_LENGTH ? KEL_MAX_LENGTH : length;
}

// Leaves the message for a string that would pass the bound.
int KelLengthError(Kel_Interp *interp)
{
    Kel_SetResult(interp, "string too long", KEL_STATIC);
    return KEL_ERROR;
}

// length, when it is within the bound; else the out-of-memory panic, for
// calls that cannot report an error.
size_t KelCheckLength(size_t length)
{
    if (length > kelMaxLength) {
        panic("unable to alloc %zu bytes", length + 1);
    }
    return length;
}

}  // extern "C"
