/*
 * xlib.cpp -- loading libX11 into a link-map namespace of its own.
 *
 * The namespace has its own copy of the C library, whose environment
 * starts as the program's array. The program goes on changing its own
 * environment with setenv, which may free that array, while libX11 reads
 * the environment long after it is loaded (cursor themes, keyboard
 * settings); so the namespace gets a copy of the environment taken at
 * load time, which lives as long as the process.
 */
#include "view/xlib.h"

#include <dlfcn.h>

#include <cstring>
#include <unistd.h>

namespace view {

namespace {

constexpr const char *library = "libX11.so.6";

struct Loaded {
    Xlib table;
    std::string error;              /* empty once every call is found */
    char **environment = nullptr;   /* the namespace's environment */
};

/* Gives the namespace's C library its own copy of the environment. */
void copyEnvironment(void *handle, Loaded &l)
{
    auto *env = static_cast<char ***>(dlsym(handle, "environ"));
    if (!env || env == &environ)
        return;
    size_t n = 0;
    while (environ[n])
        n++;
    l.environment = new char *[n + 1];
    for (size_t i = 0; i < n; i++)
        l.environment[i] = strdup(environ[i]);
    l.environment[n] = nullptr;
    *env = l.environment;
}

/* Sets slot to the library's function name; false, saying why, when it
 * has none. */
template <class F> bool find(void *handle, const char *name, F &slot, std::string &error)
{
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot)
        error = std::string(library) + " has no " + name;
    return slot != nullptr;
}

Loaded *load()
{
    auto *l = new Loaded;
    void *handle = dlmopen(LM_ID_NEWLM, library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *e = dlerror();
        l->error = e ? e : std::string("cannot load ") + library;
        return l;
    }
    copyEnvironment(handle, *l);
    bool found = true;
#define VIEW_XLIB_FIND(name) found = found && find(handle, #name, l->table.name, l->error);
    VIEW_XLIB_CALLS(VIEW_XLIB_FIND)
#undef VIEW_XLIB_FIND
    return l;
}

} // namespace

const Xlib *xlib(std::string *why)
{
    /* Loaded once, never unloaded: views of later sessions use it again. */
    static const Loaded *loaded = load();
    if (!loaded->error.empty()) {
        if (why)
            *why = loaded->error;
        return nullptr;
    }
    return &loaded->table;
}

} // namespace view
