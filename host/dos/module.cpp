/*
 * module.cpp -- DosLoadModule, DosQueryProcAddr, DosFreeModule on the
 * dynamic loader.
 *
 * Module handles are numbers handed out here, one per successful load and
 * never reused; each stands for one reference the loader counts.
 */
#include "dos/drive.h"
#include "dos/error.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

/* Loaded objects by module handle. */
std::map<HMODULE, void *> &modules()
{
    static std::map<HMODULE, void *> table;
    return table;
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
            modules()[h] = handle;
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
    void *sym = dlsym(it->second, pszName);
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
    dlclose(it->second);
    modules().erase(it);
    return NO_ERROR;
}
