// The language library's operator new: a failed C++ allocation panics as
// Kel_Alloc does (kelNewPanics.h).
#include "kelNewPanics.h"
