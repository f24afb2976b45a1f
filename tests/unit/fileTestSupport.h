// A fixture for tests of file names and the file system: a fresh
// interpreter, and a fresh temporary directory made current for the test;
// the directory, drive, environment and current-directory cache are put
// back afterwards.
#ifndef KEL_FILE_TEST_SUPPORT_H
#define KEL_FILE_TEST_SUPPORT_H

#include "testSupport.h"

#include "os2dos.h"

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Gives a test a directory of its own under the system's temporary path and makes it current, so
// scripts can use relative names while the helpers build absolute ones from dir. SetUp fills
// saved_ and dir, on which the helpers and TearDown rely, so a derived SetUp must call it first.
// Setting pushes each former value onto settings_, and TearDown replays that list before it
// removes the tree.
class TempTreeTest : public InterpTest {
protected:
    std::string dir;  // absolute, without a trailing slash

    void SetUp() override
    {
        InterpTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "kelfs.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp has replaced the X's inside pattern. Resolving links here lets dir compare equal
        // to a path the system reports for the current directory.
        dir = std::filesystem::canonical(pattern).string();
        ASSERT_EQ(KelChdir(nullptr, dir.c_str()), KEL_OK);
    }

    void TearDown() override
    {
        DosSetDefaultDisk(3);
        KelChdir(nullptr, saved_.c_str());
        // Newest first, so a variable set twice ends with its first saved value: A=1 set to 2 and
        // then 3 saves 1, 2 and is put back to 2, then 1.
        for (auto it = settings_.rbegin(); it != settings_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        std::error_code ec;
        for (auto &entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
            // chmod follows links and would change the target, which may lie outside the tree.
            if (!entry.is_symlink()) {
                chmod(entry.path().c_str(), 0700);
            }
        }
        std::filesystem::remove_all(dir, ec);
        InterpTest::TearDown();
    }

    // Sets (or with nullptr removes) an environment variable for this test.
    void Setting(const std::string &name, const char *value)
    {
        const char *old = getenv(name.c_str());
        settings_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::string Path(const std::string &rel) const { return dir + "/" + rel; }

    void Write(const std::string &rel, const std::string &text, mode_t mode = 0644) const
    {
        std::ofstream(Path(rel), std::ios::binary) << text;
        // The stream above is a temporary, already closed here; an explicit chmod gives the exact
        // mode whatever the umask.
        chmod(Path(rel).c_str(), mode);
    }

    std::string Read(const std::string &rel) const
    {
        std::ifstream in(Path(rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    bool Exists(const std::string &rel) const
    {
        // lstat does not follow links, so a dangling link counts as existing.
        struct stat st;
        return lstat(Path(rel).c_str(), &st) == 0;
    }

    void MakeDirs(const std::string &rel) const { std::filesystem::create_directories(Path(rel)); }

    // The names in a directory, sorted.
    std::vector<std::string> Names(const std::string &rel) const
    {
        std::vector<std::string> names;
        for (auto &entry : std::filesystem::directory_iterator(Path(rel))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path saved_;
    std::vector<std::pair<std::string, std::optional<std::string>>> settings_;
};

#endif
