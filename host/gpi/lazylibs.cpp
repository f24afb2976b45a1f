/*
 * lazylibs.cpp -- loading FreeType and libpng on first use (see lazylibs.h).
 * The libraries' file names are those of the libraries the host was built
 * against (HOST_FREETYPE_SONAME, HOST_PNG_SONAME, from the build).
 */
#include "gpi/lazylibs.h"

#include <dlfcn.h>

namespace gpi {
namespace {

/* Opens soname and fills table from it; false when anything is missing. */
template <typename Table, typename Fill>
bool load(const char *soname, Table &table, Fill fill)
{
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    if (!fill(handle, table)) {
        dlclose(handle);
        return false;
    }
    return true; /* stays loaded for the life of the process */
}

} // namespace

const FreeTypeCalls *freeType()
{
    static FreeTypeCalls table;
    static const bool loaded = load(HOST_FREETYPE_SONAME, table, [](void *h, FreeTypeCalls &t) {
        bool all = true;
#define GPI_FILL(name) all = all && (t.name = reinterpret_cast<decltype(t.name)>(dlsym(h, #name)));
        GPI_FREETYPE_CALLS(GPI_FILL)
#undef GPI_FILL
        return all;
    });
    return loaded ? &table : nullptr;
}

const PngCalls *png()
{
    static PngCalls table;
    static const bool loaded = load(HOST_PNG_SONAME, table, [](void *h, PngCalls &t) {
        bool all = true;
#define GPI_FILL(name) all = all && (t.name = reinterpret_cast<decltype(t.name)>(dlsym(h, #name)));
        GPI_PNG_CALLS(GPI_FILL)
#undef GPI_FILL
        return all;
    });
    return loaded ? &table : nullptr;
}

} // namespace gpi
