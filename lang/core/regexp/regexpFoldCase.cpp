/*
 * regexpFoldCase.cpp -- the lower-cased texts that -nocase matches on.
 */
#include <cctype>

#include "regexpInt.h"

/* Fills ds (initialised here; the caller frees it) with text in lower case
 * and returns its text. Lengths are kept, so an offset into the copy is the
 * same offset into text. */
const char *KelRegFoldCase(Kel_DString *ds, const char *text) {
    Kel_DStringInit(ds);
    Kel_DStringAppend(ds, text, -1);
    for (char *p = ds->text; *p != '\0'; p++) {
        *p = char(std::tolower(static_cast<unsigned char>(*p)));
    }
    return ds->text;
}
