/*
 * regexpError.cpp -- the engine's process-wide error slot.
 *
 * Compiling and matching leave the reason of a failure here as a static
 * message; callers clear the slot before each operation so that a message
 * always belongs to the last one.
 */
#include "regexpInt.h"

namespace {
const char *regError = nullptr;
}

/* Stores message (static text, or NULL to clear the slot). */
void KelRegError(const char *message) {
    regError = message;
}

/* The message of the last failure, or NULL. */
const char *KelGetRegError(void) {
    return regError;
}
