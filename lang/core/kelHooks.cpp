// Default versions of calls that other modules own.  Each is a weak
// definition: the owning module's own definition replaces it at link time,
// and its default here is removed when that module lands.  Until then an
// interpreter simply lacks that feature.  Every such module has landed, so
// no default is left.
#include "kelInt.h"
