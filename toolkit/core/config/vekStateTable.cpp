// State tables: {number, string} rows ended by a row whose string is NULL
// and whose number is the table's default, looked up in either direction.
#include "vekInt.h"

#include <cstring>

extern "C" {

// The string of the first row with the number, or NULL.
const char *VekFindStateString(const VekStateTable *table, int numKey)
{
    for (; table->strKey != nullptr; table++) {
        if (table->numKey == numKey) {
            return table->strKey;
        }
    }
    return nullptr;
}

// The number of the row whose string is strKey exactly.  Otherwise the
// table's default; with an interpreter the result then says "bad <option>
// value "text": must be " and the choices.  A table without rows is a
// broken invariant.
int VekFindStateNum(Kel_Interp *interp, const char *option, const VekStateTable *table,
                    const char *strKey)
{
    if (table->strKey == nullptr) {
        panic("VekFindStateNum: no choices in lookup table");
    }
    const VekStateTable *row = table;
    for (; row->strKey != nullptr; row++) {
        if (strcmp(strKey, row->strKey) == 0) {
            return row->numKey;
        }
    }
    if (interp != nullptr) {
        KelAppendMessage(interp, "bad ", option, " value \"", strKey, "\": must be ",
                         table->strKey, nullptr);
        for (const VekStateTable *other = table + 1; other->strKey != nullptr; other++) {
            KelAppendMessage(interp, ", ", other->strKey, nullptr);
        }
    }
    return row->numKey;
}

}  // extern "C"
