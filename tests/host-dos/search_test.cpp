// Searching along lists of directories, and telling programs from other
// files.
#include "tempdir.h"

#include <algorithm>

namespace {

// Tries DosSearchPath and DosQueryAppType on a small tree that is built anew for each test. SetUp
// puts `tool` in two alone and `both` in one, two and cwd, so the path that comes back tells which
// directory won. The tests go through the search and app_type helpers and compare return codes,
// paths and type flags. Some of them change the current directory or the environment and leave it
// to TempDir to put these back.
class Search : public TempDir {
protected:
    void SetUp() override
    {
        // Has to come first: it sets dir, which mkdirs and write join their names to.
        TempDir::SetUp();
        mkdirs("one");
        mkdirs("two");
        mkdirs("cwd");
        write("two/tool", "#!/bin/sh\n", 0755);
        write("one/both", "1");
        write("two/both", "2");
        write("cwd/both", "c");
    }

    // The buffer has exactly cb bytes, the size the call is told. A failed search empties found,
    // so a path left from an earlier search can't pass for a result.
    APIRET search(ULONG flags, const char *list, const char *name, std::string &found, ULONG cb = CCHMAXPATH)
    {
        std::string buf(cb, '\0');
        APIRET rc = DosSearchPath(flags, list, name, buf.data(), cb);
        found = rc ? "" : buf.c_str();
        return rc;
    }

    APIRET app_type(const std::string &name, ULONG &flags) { return DosQueryAppType(name.c_str(), &flags); }
};

TEST_F(Search, SearchesTheListInOrder)
{
    std::string found;
    std::string list = path("one") + ";" + path("two");
    ASSERT_EQ(search(SEARCH_PATH, list.c_str(), "tool", found), NO_ERROR);
    EXPECT_EQ(found, path("two/tool"));
    ASSERT_EQ(search(SEARCH_PATH, list.c_str(), "both", found), NO_ERROR);
    EXPECT_EQ(found, path("one/both"));
    EXPECT_EQ(search(SEARCH_PATH, list.c_str(), "none", found), ERROR_FILE_NOT_FOUND);
}

TEST_F(Search, CurrentDirectoryFirstWhenAsked)
{
    std::filesystem::current_path(path("cwd"));
    std::string found, list = path("one");
    // one/both would match too, so getting cwd/both shows that the current directory is tried
    // before the list.
    ASSERT_EQ(search(SEARCH_CUR_DIRECTORY, list.c_str(), "both", found), NO_ERROR);
    EXPECT_EQ(found, path("cwd/both"));
    ASSERT_EQ(search(SEARCH_PATH, list.c_str(), "both", found), NO_ERROR);
    EXPECT_EQ(found, path("one/both"));
}

TEST_F(Search, ListSeparatorsAndDriveLetters)
{
    std::string found;
    // The first directory does not exist; the search has to pass over it and go on after the
    // colon.
    std::string colons = path("none") + ":" + path("two");
    ASSERT_EQ(search(SEARCH_PATH, colons.c_str(), "tool", found), NO_ERROR);
    EXPECT_EQ(found, path("two/tool"));
    // Only some of these colons separate. The entries are <dir>/none, C:<dir>/two and /nowhere,
    // and the drive letter stays in the path found.
    std::string drives = path("none") + ":C:" + path("two") + ":/nowhere";
    ASSERT_EQ(search(SEARCH_PATH, drives.c_str(), "tool", found), NO_ERROR);
    EXPECT_EQ(found, "C:" + path("two/tool"));
    std::string backslashes = "C:" + path("one") + "\\;" + path("two");
    std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
    ASSERT_EQ(search(SEARCH_PATH, backslashes.c_str(), "both", found), NO_ERROR);
    EXPECT_EQ(found, backslashes.substr(0, backslashes.find(';')) + "both");
    FILESTATUS3 fs;
    // The name found must also work as input to another call; one/both holds the single character
    // "1", hence a size of 1.
    ASSERT_EQ(DosQueryPathInfo(found.c_str(), FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
    EXPECT_EQ(fs.cbFile, 1u);
}

TEST_F(Search, EnvironmentVariablesHoldTheList)
{
    setting("HOSTDOS_TEST_PATH", path("one") + ":" + path("two"));
    setting("HOSTDOS_UNSET", nullptr);
    std::string found;
    // With SEARCH_ENVIRONMENT the second argument names the variable that holds the list and is
    // not a list itself.
    ASSERT_EQ(search(SEARCH_ENVIRONMENT | SEARCH_CUR_DIRECTORY | SEARCH_IGNORENETERRS, "HOSTDOS_TEST_PATH", "tool",
                     found),
              NO_ERROR);
    EXPECT_EQ(found, path("two/tool"));
    EXPECT_EQ(search(SEARCH_ENVIRONMENT, "HOSTDOS_UNSET", "tool", found), ERROR_ENVVAR_NOT_FOUND);
}

TEST_F(Search, NamesWithADirectoryAreTestedAsGiven)
{
    std::string found;
    std::string given = path("two/tool");
    // The listed directory has no tool, so success can only come from the given path, which is
    // returned unchanged.
    ASSERT_EQ(search(SEARCH_PATH, path("one").c_str(), given.c_str(), found), NO_ERROR);
    EXPECT_EQ(found, given);
    std::filesystem::current_path(dir);
    ASSERT_EQ(search(SEARCH_PATH, path("one").c_str(), "two/tool", found), NO_ERROR);
    EXPECT_EQ(found, "two/tool");
    // two, the listed directory, does hold a tool, but the directory part of the name is not
    // dropped to find it.
    EXPECT_EQ(search(SEARCH_PATH, path("two").c_str(), "one/tool", found), ERROR_FILE_NOT_FOUND);
}

TEST_F(Search, ResultLongerThanTheBuffer)
{
    std::string found;
    std::string list = path("two");
    // The size leaves out the terminating null: a path of 20 characters needs 21 bytes, so 20
    // overflow and 21 are enough.
    EXPECT_EQ(search(SEARCH_PATH, list.c_str(), "tool", found, static_cast<ULONG>(path("two/tool").size())),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(search(SEARCH_PATH, list.c_str(), "tool", found, static_cast<ULONG>(path("two/tool").size() + 1)),
              NO_ERROR);
}

TEST_F(Search, ProgramsAreExecutableFilesOrScripts)
{
    // The literal is split because E and F are hexadecimal digits and would otherwise be read as
    // part of the \x escape.
    write("exe", "\x7f" "ELF", 0755);
    // Without the execute bit, "#!" alone makes this a program; "hash" below shows that a "#"
    // without the "!" does not.
    write("script", "#!/bin/sh\necho hi\n", 0644);
    write("text", "just text\n", 0644);
    write("hash", "# comment\n", 0644);
    const struct {
        const char *name;
        ULONG flags;
    } cases[] = {{"exe", FAPPTYP_WINDOWCOMPAT}, {"script", FAPPTYP_WINDOWCOMPAT}, {"text", 0}, {"hash", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a 0 in the result must have been written by the
        // call.
        ULONG flags = 99;
        ASSERT_EQ(app_type(path(c.name), flags), NO_ERROR);
        EXPECT_EQ(flags, c.flags);
    }
    ULONG flags;
    // A directory, a missing file in an existing directory and a missing directory each have an
    // error of their own.
    EXPECT_EQ(app_type(path("one"), flags), ERROR_ACCESS_DENIED);
    EXPECT_EQ(app_type(path("missing"), flags), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(app_type(path("nodir/missing"), flags), ERROR_PATH_NOT_FOUND);
}

TEST_F(Search, AppTypeLooksForBareNamesInTheCurrentDirectoryThenAlongPath)
{
    // Replaces the whole PATH; tool is only in its second directory, so the first has to be passed
    // over.
    setting("PATH", path("one") + ":" + path("two"));
    ULONG flags = 0;
    ASSERT_EQ(app_type("tool", flags), NO_ERROR);
    EXPECT_EQ(flags, ULONG(FAPPTYP_WINDOWCOMPAT));
    std::filesystem::current_path(path("cwd"));
    ASSERT_EQ(app_type("both", flags), NO_ERROR) << "found in the current directory";
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(app_type("missing", flags), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(app_type("./tool", flags), ERROR_FILE_NOT_FOUND) << "a name with a directory is not searched";
}

}  // namespace
