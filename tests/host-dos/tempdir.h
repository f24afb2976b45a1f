/*
 * tempdir.h -- a fixture giving each test a fresh directory of its own,
 * with the process's directory, drive and host settings put back after.
 */
#ifndef HOST_DOS_TEMPDIR_H
#define HOST_DOS_TEMPDIR_H

#include "os2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Gives a test its own directory and undoes its changes to the process. SetUp creates dir and
// notes the current directory; the helpers take names relative to dir, and setting records each
// old value before changing it. TearDown puts the process back first and deletes the tree last.
class TempDir : public ::testing::Test {
protected:
    std::string dir;  // absolute, without a trailing slash

    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hostdos.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // Resolves symbolic links, so that dir matches the paths the system reports.
        dir = std::filesystem::canonical(tmpl).string();
        saved_ = std::filesystem::current_path();
    }

    void TearDown() override
    {
        DosSetDefaultDisk(3);
        std::filesystem::current_path(saved_);
        // Newest first: if X was set to A and then B, the records are X and A, and undoing them
        // backwards ends at X.
        for (auto it = settings_.rbegin(); it != settings_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        std::error_code ec;
        // Restores access a test took away, so that the tree can be deleted. Links are skipped
        // because chmod would change their targets.
        for (auto &e : std::filesystem::recursive_directory_iterator(dir, ec))
            if (!e.is_symlink())
                chmod(e.path().c_str(), 0700);
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string &rel) const { return dir + "/" + rel; }

    /* Sets (or with nullptr removes) an environment variable for this test
       only. */
    void setting(const std::string &name, const char *value)
    {
        const char *old = std::getenv(name.c_str());
        // Copied before setenv, which may invalidate the pointer. An unset variable is kept apart
        // from an empty one.
        settings_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    void setting(const std::string &name, const std::string &value) { setting(name, value.c_str()); }

    void write(const std::string &rel, const std::string &text, mode_t mode = 0644) const
    {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the mode changes.
        std::ofstream(path(rel), std::ios::binary) << text;
        chmod(path(rel).c_str(), mode);
    }

    std::string read(const std::string &rel) const
    {
        std::ifstream in(path(rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    bool exists(const std::string &rel) const
    {
        struct stat st;
        // lstat does not follow links, so a dangling one counts as existing.
        return lstat(path(rel).c_str(), &st) == 0;
    }

    void mkdirs(const std::string &rel) const { std::filesystem::create_directories(path(rel)); }

private:
    std::filesystem::path saved_;
    std::vector<std::pair<std::string, std::optional<std::string>>> settings_;
};

#endif
