/*
 * module.cpp -- DosLoadModule, DosQueryProcAddr, DosFreeModule on the
 * dynamic loader.
 *
 * Module handles are numbers handed out here, one per successful load and
 * never reused; each stands for one reference the loader counts.  A module
 * found by address (DosQueryModFromEIP) gets one handle of its own that
 * holds no reference.
 *
 * The table is never destroyed: libraries unloaded while the process exits
 * still free their modules through it.
 */
#include "dos/drive.h"
#include "dos/error.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

/* A module known by handle: the loader's object and whether the handle is a
   load (true) or was found by address (false). */
struct Module {
    void *object;
    bool loaded;
};

/* Known modules by handle. */
std::map<HMODULE, Module> &modules()
{
    static auto *table = new std::map<HMODULE, Module>;
    return *table;
}

HMODULE nextModule = 1;

/* Whether s ends in suffix, compared without case. */
bool ends_with_nocase(const std::string &s, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

/* The file names a module name may stand for, in the order they are tried. */
std::vector<std::string> candidates(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = path.substr(dir.size());
    std::vector<std::string> names {path};
    if (ends_with_nocase(base, ".dll")) {
        std::string stem = base.substr(0, base.size() - 4);
        names.push_back(dir + stem + ".so");
        if (stem.compare(0, 3, "lib") != 0)
            names.push_back(dir + "lib" + stem + ".so");
    } else if (!base.empty() && base.find('.') == std::string::npos) {
        names = {dir + "lib" + base + ".so", dir + base + ".so", dir + base + ".dll", path};
    }
    return names;
}

/* Puts a module name into the caller's buffer, cut to fit. */
void report_name(PSZ buf, ULONG cb, const char *name)
{
    if (!buf || cb == 0)
        return;
    size_t n = std::min<size_t>(std::strlen(name), cb - 1);
    std::memcpy(buf, name, n);
    buf[n] = '\0';
}

/* The loader's object holding address, the start of its mapping and its
   file name, as dladdr reports them (for the program itself, the name it
   was started by).  For a library, the loader's own index finds them
   without the symbol search dladdr makes, a walk over every symbol of the
   object: each library asks this from its constructor at every start. */
bool find_module(const void *address, struct link_map *&map, const void *&base, const char *&file)
{
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 35)
    struct dl_find_object found;
    if (_dl_find_object(const_cast<void *>(address), &found) != 0 || found.dlfo_link_map == nullptr)
        return false;
    if (found.dlfo_link_map->l_name[0] != '\0') {
        map = found.dlfo_link_map;
        base = found.dlfo_map_start;
        file = map->l_name;
        return true;
    }
#endif
    Dl_info info;
    if (dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr)
        return false;
    base = info.dli_fbase;
    file = info.dli_fname;
    return true;
}

}  // namespace

extern "C" APIRET DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName, PHMODULE phmod)
{
    if (!pszModName || !phmod)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (APIRET rc = dos::to_linux(pszModName, path)) {
        report_name(pszFailName, cbFailName, pszModName);
        return rc;
    }
    APIRET rc = ERROR_FILE_NOT_FOUND;
    for (const std::string &name : candidates(path)) {
        struct stat st;
        bool searched = name.find('/') == std::string::npos;
        if (!searched && stat(name.c_str(), &st) != 0)
            continue;
        if (void *handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            HMODULE h = nextModule++;
            modules()[h] = {handle, true};
            *phmod = h;
            return NO_ERROR;
        }
        if (!searched)
            rc = ERROR_BAD_FORMAT;
    }
    report_name(pszFailName, cbFailName, pszModName);
    return rc;
}

extern "C" APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN *ppfn)
{
    auto it = modules().find(hmod);
    if (it == modules().end())
        return ERROR_INVALID_HANDLE;
    if (ordinal != 0)
        return ERROR_INVALID_ORDINAL;
    if (!pszName || !ppfn)
        return ERROR_INVALID_PARAMETER;
    void *sym = dlsym(it->second.object, pszName);
    if (!sym)
        return ERROR_PROC_NOT_FOUND;
    *ppfn = reinterpret_cast<PFN>(sym);
    return NO_ERROR;
}

extern "C" APIRET DosFreeModule(HMODULE hmod)
{
    auto it = modules().find(hmod);
    if (it == modules().end())
        return ERROR_INVALID_HANDLE;
    if (!it->second.loaded)
        return ERROR_INVALID_ACCESS;
    dlclose(it->second.object);
    modules().erase(it);
    return NO_ERROR;
}

extern "C" APIRET DosQueryModFromEIP(PHMODULE phMod, PULONG pObjNum, ULONG cbName, PSZ pchName, PULONG pOffset,
                                     const void *address)
{
    if (!phMod || !pObjNum || !pOffset)
        return ERROR_INVALID_PARAMETER;
    struct link_map *map = nullptr;
    const void *base = nullptr;
    const char *file = nullptr;
    if (!find_module(address, map, base, file))
        return ERROR_INVALID_ADDRESS;
    /* The loader's object for that module (the program itself has no name
       in the loader's list), without keeping a reference: it lives as long
       as the module stays loaded. */
    bool program = map->l_name[0] == '\0';
    void *object = program ? dlopen(nullptr, RTLD_LAZY) : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (object == nullptr)
        return ERROR_INVALID_ADDRESS;
    dlclose(object);
    HMODULE h = 0;
    for (const auto &[handle, module] : modules()) {
        if (!module.loaded && module.object == object)
            h = handle;
    }
    if (h == 0) {
        h = nextModule++;
        modules()[h] = {object, false};
    }
    std::string name = file;
    name.erase(0, name.find_last_of('/') + 1);
    name.erase(std::min(name.find('.'), name.size()));
    report_name(pchName, cbName, name.c_str());
    *phMod = h;
    *pObjNum = 0;
    *pOffset = static_cast<ULONG>(static_cast<const char *>(address) - static_cast<const char *>(base));
    return NO_ERROR;
}

extern "C" APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PSZ pchName)
{
    auto it = modules().find(hmod);
    if (it == modules().end())
        return ERROR_INVALID_HANDLE;
    if (!pchName)
        return ERROR_INVALID_PARAMETER;
    struct link_map *map = nullptr;
    if (dlinfo(it->second.object, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return ERROR_INVALID_HANDLE;
    /* The program itself has no name in the loader's list. */
    const char *file = map->l_name[0] != '\0' ? map->l_name : "/proc/self/exe";
    char resolved[PATH_MAX];
    if (realpath(file, resolved) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    size_t length = std::strlen(resolved);
    if (length + 1 > cbName)
        return ERROR_BAD_LENGTH;
    std::memcpy(pchName, resolved, length + 1);
    return NO_ERROR;
}
