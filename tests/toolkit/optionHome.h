// optionHome.h -- a home directory of the test's own, so that the option
// database's first use reads the ".Xdefaults" the test wrote (or none)
// rather than the user's.
#ifndef OPTIONHOME_H
#define OPTIONHOME_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class TestHome {
public:
    // Makes the directory and, unless xdefaults is NULL, its ".Xdefaults"
    // with that text; HOME names it until the object goes.
    explicit TestHome(const char *xdefaults = nullptr)
    {
        const char *tmp = getenv("TMPDIR");
        char pattern[4096];
        snprintf(pattern, sizeof pattern, "%s/vekHomeXXXXXX", tmp != nullptr ? tmp : "/tmp");
        if (mkdtemp(pattern) != nullptr) {
            dir_ = pattern;
        }
        const char *old = getenv("HOME");
        hadHome_ = old != nullptr;
        oldHome_ = hadHome_ ? old : "";
        setenv("HOME", dir_.c_str(), 1);
        if (xdefaults != nullptr) {
            FILE *file = fopen(File().c_str(), "w");
            if (file != nullptr) {
                fputs(xdefaults, file);
                fclose(file);
            }
        }
    }
    ~TestHome()
    {
        unlink(File().c_str());
        rmdir(dir_.c_str());
        if (hadHome_) {
            setenv("HOME", oldHome_.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    const std::string &Dir() const { return dir_; }
    std::string File() const { return dir_ + "/.Xdefaults"; }

private:
    std::string dir_;
    std::string oldHome_;
    bool hadHome_;
};

#endif
