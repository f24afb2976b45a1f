// The toolkit library's operator new: a failed C++ allocation panics as
// Kel_Alloc does (kelNewPanics.h, shared with the language library, which
// carries a runtime of its own).
#include "kelNewPanics.h"
