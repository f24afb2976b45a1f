// Loading shared objects by OS/2 module names and finding their procedures.
#include "tempdir.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>

namespace {

// Loads a small shared object through DosLoadModule, calls procedures in it, and asks which module
// an address belongs to. Two kinds of handle appear: those from a load, which the test must free,
// and those found by address, which are shared per module and cannot be freed. The load and call
// helpers serve most tests, while the address tests compare the answers with dladdr and realpath,
// so the host's loader is the reference. The procedures return fixed numbers, 42 and 7, which
// shows that the right one was reached.
class Modules : public TempDir {
protected:
    const std::string moduleDir = TEST_MODULE_DIR;

    // The buffer is filled with a marker first, so failed tells whether DosLoadModule wrote a name
    // into it: "untouched" after a success, the name of the module after a failure.
    APIRET load(const std::string &name, HMODULE &h, std::string &failed)
    {
        char buf[256] = "untouched";
        APIRET rc = DosLoadModule(buf, sizeof buf, name.c_str(), &h);
        failed = buf;
        return rc;
    }

    // Ordinal 0 selects the lookup by name. A failed lookup is recorded and gives -1, which equals
    // none of the expected results, instead of a call through a null pointer.
    int call(HMODULE h, const char *proc)
    {
        PFN fn = nullptr;
        EXPECT_EQ(DosQueryProcAddr(h, 0, proc, &fn), NO_ERROR);
        return fn ? fn() : -1;
    }
};

TEST_F(Modules, DllNamesMapToSharedObjects)
{
    std::string os2 = "C:" + moduleDir + "\\hdmod.dll";
    // All six spellings must reach the same libhdmod.so: the lib prefix is added where it is
    // absent, and .dll in either case or no extension at all becomes .so. A drive letter and a
    // backslash are accepted as well.
    for (const std::string &name : {moduleDir + "/hdmod.dll", moduleDir + "/hdmod.DLL", os2, moduleDir + "/hdmod",
                                     moduleDir + "/libhdmod.so", moduleDir + "/libhdmod.dll"}) {
        SCOPED_TRACE(name);
        HMODULE h = 0;
        std::string failed;
        ASSERT_EQ(load(name, h, failed), NO_ERROR);
        EXPECT_EQ(failed, "untouched");
        EXPECT_EQ(call(h, "Hdmod_Init"), 42);
        EXPECT_EQ(call(h, "_Hdmod_SafeInit"), 7);
        EXPECT_EQ(DosFreeModule(h), NO_ERROR);
    }
}

TEST_F(Modules, ProceduresByNameOnly)
{
    HMODULE h;
    std::string failed;
    ASSERT_EQ(load(moduleDir + "/hdmod.dll", h, failed), NO_ERROR);
    PFN fn = nullptr;
    // The object has this procedure only with a leading underscore, as the test above calls it.
    // The lookup takes the name literally and does not try the other form.
    EXPECT_EQ(DosQueryProcAddr(h, 0, "Hdmod_SafeInit", &fn), ERROR_PROC_NOT_FOUND);
    // A non-zero ordinal is refused even though the name beside it would be found.
    EXPECT_EQ(DosQueryProcAddr(h, 1, "Hdmod_Init", &fn), ERROR_INVALID_ORDINAL);
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(DosFreeModule(h), NO_ERROR);
    // Freeing ends the handle: a second free and a lookup through it are both recognised as
    // invalid instead of reaching the loader.
    EXPECT_EQ(DosFreeModule(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryProcAddr(h, 0, "Hdmod_Init", &fn), ERROR_INVALID_HANDLE);
}

TEST_F(Modules, EachLoadIsItsOwnHandle)
{
    HMODULE a, b;
    std::string failed;
    ASSERT_EQ(load(moduleDir + "/hdmod.dll", a, failed), NO_ERROR);
    ASSERT_EQ(load(moduleDir + "/libhdmod.so", b, failed), NO_ERROR);
    // dlopen returns the same pointer for an object that is already loaded, so the handles must be
    // more than that pointer. Otherwise freeing a would also end b.
    EXPECT_NE(a, b);
    EXPECT_EQ(DosFreeModule(a), NO_ERROR);
    EXPECT_EQ(call(b, "Hdmod_Init"), 42) << "the other load keeps the object";
    EXPECT_EQ(DosFreeModule(b), NO_ERROR);
}

TEST_F(Modules, MissingAndBrokenModules)
{
    HMODULE h = 0;
    std::string failed;
    EXPECT_EQ(load(path("nothere.dll"), h, failed), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(failed, path("nothere.dll"));
    // A bare name with no directory takes the loader's search path, and ends in the same error
    // when nothing is found.
    EXPECT_EQ(load("hostdos_no_such_module", h, failed), ERROR_FILE_NOT_FOUND);
    write("broken.dll", "not a shared object");
    // The file exists but is no shared object, which must be told apart from a file that is not
    // there.
    EXPECT_EQ(load(path("broken.dll"), h, failed), ERROR_BAD_FORMAT);
    EXPECT_EQ(failed, path("broken.dll"));
    // The drive letter is examined before the file: C: is accepted in the first test, Q: is not.
    EXPECT_EQ(load("Q:\\x.dll", h, failed), ERROR_INVALID_DRIVE);

    char small[8];
    // Eight bytes take seven characters and the terminator, and the short buffer does not change
    // the return code.
    EXPECT_EQ(DosLoadModule(small, sizeof small, path("nothere.dll").c_str(), &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(std::strlen(small), sizeof small - 1) << "the name is cut to the buffer";
}

TEST_F(Modules, ModulesFoundByAddress)
{
    HMODULE loaded;
    std::string failed;
    ASSERT_EQ(load(moduleDir + "/hdmod.dll", loaded, failed), NO_ERROR);
    PFN fn = nullptr;
    ASSERT_EQ(DosQueryProcAddr(loaded, 0, "Hdmod_Init", &fn), NO_ERROR);

    HMODULE found = 0, again = 0;
    // 99 is a value the call must overwrite, since the object number expected below is 0.
    ULONG object = 99, offset = 0;
    char name[32];
    ASSERT_EQ(DosQueryModFromEIP(&found, &object, sizeof name, name, &offset, reinterpret_cast<void *>(fn)),
              NO_ERROR);
    // The name is that of the file without directory and extension. The lib prefix stays, although
    // the module was loaded as hdmod.dll.
    EXPECT_STREQ(name, "libhdmod");
    EXPECT_EQ(object, 0u);
    EXPECT_GT(offset, 0u);
    EXPECT_NE(found, loaded) << "a found module is no load";
    ASSERT_EQ(DosQueryModFromEIP(&again, &object, sizeof name, name, &offset, reinterpret_cast<void *>(fn)),
              NO_ERROR);
    // Asking again gives the same handle, so repeated queries do not pile up handles.
    EXPECT_EQ(again, found);
    EXPECT_EQ(call(found, "Hdmod_Init"), 42);
    // The handle is valid, as the call before shows, but it holds no load that could be given
    // back. Hence the error is not ERROR_INVALID_HANDLE.
    EXPECT_EQ(DosFreeModule(found), ERROR_INVALID_ACCESS);

    char file[CCHMAXPATH];
    ASSERT_EQ(DosQueryModuleName(found, sizeof file, file), NO_ERROR);
    char *real = realpath((moduleDir + "/libhdmod.so").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_STREQ(file, real);
    // This length leaves no room for the terminator, so it is one byte short. Unlike
    // DosLoadModule, this call refuses instead of cutting the name.
    EXPECT_EQ(DosQueryModuleName(found, std::strlen(real), file), ERROR_BAD_LENGTH);
    std::free(real);
    EXPECT_EQ(DosFreeModule(loaded), NO_ERROR);
}

int inTheProgramData = 1;

[[gnu::noinline]] int InTheProgramCode()
{
    return inTheProgramData;
}

// Any address inside a module (the program, a library the program needs, the
// C library, the loader, one loaded later; code or data) gives the module's
// name, the offset from the start of its mapping and the file name exactly as
// the loader's dladdr tells them, one handle per module.
TEST_F(Modules, AnAddressGivesWhatTheLoaderKnowsOfItsModule)
{
    HMODULE loaded;
    std::string failed;
    ASSERT_EQ(load(moduleDir + "/hdmod.dll", loaded, failed), NO_ERROR);
    PFN hdmod = nullptr;
    ASSERT_EQ(DosQueryProcAddr(loaded, 0, "Hdmod_Init", &hdmod), NO_ERROR);
    // The two addresses in the host library check that one module gives one handle. The symbols
    // are looked up at run time because some may not exist in the C library in use.
    const struct {
        const char *what;
        const void *address;
    } cases[] = {
        {"program data", &inTheProgramData},
        {"program code", reinterpret_cast<const void *>(&InTheProgramCode)},
        {"host library code", reinterpret_cast<const void *>(&DosQueryModFromEIP)},
        {"host library code, another function", reinterpret_cast<const void *>(&DosLoadModule)},
        {"C library code", dlsym(RTLD_DEFAULT, "malloc")},
        {"C library data", dlsym(RTLD_DEFAULT, "environ")},
        {"the loader", dlsym(RTLD_DEFAULT, "_dl_find_object")},
        {"a module loaded later", reinterpret_cast<const void *>(hdmod)},
    };
    std::map<std::string, HMODULE> handles;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // dlsym found no such symbol here, so there is no address to ask about.
        if (c.address == nullptr) {
            continue;
        }
        Dl_info info;
        ASSERT_NE(dladdr(c.address, &info), 0);
        std::string stem = info.dli_fname;
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased.
        stem.erase(0, stem.find_last_of('/') + 1);
        // Cuts at the first dot, so "libc.so.6" becomes "libc". The minimum is needed because
        // erase throws for a position beyond the end, which npos would be.
        stem.erase(std::min(stem.find('.'), stem.size()));

        HMODULE h = 0;
        ULONG object = 99, offset = 0;
        char name[64];
        ASSERT_EQ(DosQueryModFromEIP(&h, &object, sizeof name, name, &offset, c.address), NO_ERROR);
        EXPECT_EQ(name, stem);
        EXPECT_EQ(object, 0u);
        EXPECT_EQ(offset, static_cast<ULONG>(static_cast<const char *>(c.address) -
                                             static_cast<const char *>(info.dli_fbase)));
        // emplace leaves an existing entry alone, so known holds the handle from the first address
        // in this module. For a new module the comparison is trivially true.
        auto [known, added] = handles.emplace(info.dli_fname, h);
        EXPECT_EQ(known->second, h) << "one handle a module";
        // The reverse direction: no other module seen so far may have the same handle.
        for (const auto &[file, other] : handles) {
            EXPECT_TRUE(file == info.dli_fname || other != h) << "a handle of its own: " << file;
        }
        char file[CCHMAXPATH];
        ASSERT_EQ(DosQueryModuleName(h, sizeof file, file), NO_ERROR);
        // The loader may know the program only by the name it was started with, which need not
        // lead to the file from the current directory. The link in /proc does.
        char *real = realpath(stem == "host_dos_tests" ? "/proc/self/exe" : info.dli_fname, nullptr);
        ASSERT_NE(real, nullptr);
        EXPECT_STREQ(file, real);
        std::free(real);
    }
    EXPECT_EQ(DosFreeModule(loaded), NO_ERROR);
}

TEST_F(Modules, TheProgramItselfIsAModule)
{
    // Static storage lies in the program's own mapping, in contrast to the local variable below,
    // which belongs to no module.
    static int inTheProgram;
    HMODULE h = 0;
    ULONG object, offset;
    char name[64];
    ASSERT_EQ(DosQueryModFromEIP(&h, &object, sizeof name, name, &offset, &inTheProgram), NO_ERROR);
    EXPECT_STREQ(name, "host_dos_tests");
    char file[CCHMAXPATH];
    ASSERT_EQ(DosQueryModuleName(h, sizeof file, file), NO_ERROR);
    char *real = realpath("/proc/self/exe", nullptr);
    EXPECT_STREQ(file, real);
    std::free(real);

    int onTheStack = 0;
    EXPECT_EQ(DosQueryModFromEIP(&h, &object, sizeof name, name, &offset, &onTheStack), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosQueryModuleName(0, sizeof file, file), ERROR_INVALID_HANDLE);
}

}  // namespace
