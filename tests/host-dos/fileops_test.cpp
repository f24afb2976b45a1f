// Renaming, copying, deleting, and making and removing directories.
#include "tempdir.h"

namespace {

// Runs the OS/2 calls that move, copy, delete and make directories on real files, then looks at
// the result with plain Linux calls. The short wrappers turn names relative to the test's
// directory into full paths and hand back the call's own return code. Most failures are followed
// by a check that the files involved are unchanged, since a refused operation must not do part of
// its work.
class FileOps : public TempDir {
protected:
    APIRET move(const std::string &a, const std::string &b) { return DosMove(path(a).c_str(), path(b).c_str()); }
    // By default an existing target may be replaced; tests pass 0 to see it refused.
    APIRET copy(const std::string &a, const std::string &b, ULONG opt = DCPY_EXISTING)
    {
        return DosCopy(path(a).c_str(), path(b).c_str(), opt);
    }
    APIRET del(const std::string &a) { return DosDelete(path(a).c_str()); }
    APIRET rmdir(const std::string &a) { return DosDeleteDir(path(a).c_str()); }
    APIRET mkdir(const std::string &a) { return DosCreateDir(path(a).c_str(), nullptr); }

    // Follows links, and gives a zeroed structure when stat fails, so the test goes on after the
    // recorded failure.
    struct stat stat_of(const std::string &rel)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path(rel).c_str(), &st), 0);
        return st;
    }
};

TEST_F(FileOps, MoveRenamesFilesAndDirectories)
{
    write("a", "A");
    mkdirs("d/inner");
    ASSERT_EQ(move("a", "b"), NO_ERROR);
    EXPECT_FALSE(exists("a"));
    EXPECT_EQ(read("b"), "A");
    ASSERT_EQ(move("d", "e"), NO_ERROR);
    EXPECT_TRUE(exists("e/inner"));
    // The name mixes both separators on purpose: dir keeps its slashes and a backslash joins the
    // last part.
    std::string os2 = "C:" + dir + "\\b";
    ASSERT_EQ(DosMove(os2.c_str(), path("c").c_str()), NO_ERROR);
    EXPECT_EQ(read("c"), "A");
}

TEST_F(FileOps, MoveNeverReplacesItsTarget)
{
    write("a", "A");
    write("b", "B");
    mkdirs("d1");
    mkdirs("d2");
    EXPECT_EQ(move("a", "b"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("b"), "B");
    // Linux's plain rename would replace an empty directory here, so the refusal has to come from
    // the OS/2 rule.
    EXPECT_EQ(move("d1", "d2"), ERROR_ACCESS_DENIED) << "not even an empty directory";
    EXPECT_TRUE(exists("d1"));
    EXPECT_EQ(move("a", "d1"), ERROR_ACCESS_DENIED);
}

TEST_F(FileOps, MoveFailures)
{
    write("a", "A");
    mkdirs("d/inner");
    EXPECT_EQ(move("missing", "x"), ERROR_FILE_NOT_FOUND);
    // A missing last part gives "file not found"; a missing directory on the way, in the source or
    // the target, gives "path not found".
    EXPECT_EQ(move("nodir/missing", "x"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(move("a", "nodir/x"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(move("d", "d/inner/d"), ERROR_INVALID_PARAMETER) << "a directory into itself";
    EXPECT_TRUE(exists("d/inner"));
}

TEST_F(FileOps, MoveAcrossFileSystemsIsNotSameDevice)
{
    struct stat here, shm;
    // Different st_dev values prove that the two places are on separate file systems; without that
    // the move would just succeed.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    write("a", "A");
    // The process number keeps test programs running at the same time from sharing a target.
    std::string target = "/dev/shm/hostdos-move-" + std::to_string(getpid());
    EXPECT_EQ(DosMove(path("a").c_str(), target.c_str()), ERROR_NOT_SAME_DEVICE);
    EXPECT_TRUE(exists("a"));
    // Cleans up in case the move did create the target; otherwise this fails harmlessly.
    unlink(target.c_str());
}

TEST_F(FileOps, DeleteRefusesReadOnlyFilesUntilTheAttributeIsCleared)
{
    write("ro", "keep", 0444);
    EXPECT_EQ(del("ro"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read("ro"), "keep");
    FILESTATUS3 fs;
    ASSERT_EQ(DosQueryPathInfo(path("ro").c_str(), FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
    // The queried structure is written back with just this bit changed, as the call sets the dates
    // along with the attributes.
    fs.attrFile &= ~ULONG(FILE_READONLY);
    ASSERT_EQ(DosSetPathInfo(path("ro").c_str(), FIL_STANDARD, &fs, sizeof fs, 0), NO_ERROR);
    EXPECT_EQ(del("ro"), NO_ERROR);
    EXPECT_FALSE(exists("ro"));
}

TEST_F(FileOps, DeleteRemovesLinksNotWhatTheyPointTo)
{
    write("ro", "keep", 0444);
    mkdirs("d");
    // The link text is relative to the link's own directory, so "ro" means the file beside it. The
    // target is read-only, but that must not protect the link.
    ASSERT_EQ(symlink("ro", path("l1").c_str()), 0);
    ASSERT_EQ(symlink("d", path("l2").c_str()), 0);
    EXPECT_EQ(del("l1"), NO_ERROR);
    EXPECT_EQ(del("l2"), NO_ERROR);
    EXPECT_FALSE(exists("l1"));
    EXPECT_FALSE(exists("l2"));
    EXPECT_TRUE(exists("ro"));
    EXPECT_TRUE(exists("d"));
}

TEST_F(FileOps, DeleteFailures)
{
    mkdirs("d");
    EXPECT_EQ(del("d"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(del("missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(del("nodir/missing"), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOps, CopyKeepsContentsPermissionsAndDates)
{
    std::string big(200000, 'z');
    write("src", big, 0750);
    // The first entry is the access time, the second the modification time; only the latter's
    // whole seconds are checked below.
    struct timespec times[2] = {{1600000000, 0}, {1600000100, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("src").c_str(), times, 0), 0);
    ASSERT_EQ(copy("src", "dst", 0), NO_ERROR);
    EXPECT_EQ(read("dst"), big);
    struct stat st = stat_of("dst");
    // 0750 is unlike the usual mode of a new file, so a match shows that the permissions were
    // copied.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000100);
    EXPECT_EQ(read("src"), big);
}

TEST_F(FileOps, CopyOntoExistingFiles)
{
    write("src", "new");
    write("old", "old contents");
    EXPECT_EQ(copy("src", "old", 0), ERROR_FILE_EXISTS);
    EXPECT_EQ(read("old"), "old contents");
    ASSERT_EQ(copy("src", "old"), NO_ERROR);
    // The new contents are shorter than the old, so a target that was not cut to length would show
    // a leftover tail.
    EXPECT_EQ(read("old"), "new");

    write("ro", "protected", 0444);
    // Leave to replace a file does not extend to a read-only one.
    EXPECT_EQ(copy("src", "ro"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read("ro"), "protected");
    EXPECT_EQ(copy("src", "src"), ERROR_SHARING_VIOLATION);
    ASSERT_EQ(symlink("src", path("alias").c_str()), 0);
    // The names differ but lead to one file, which must be noticed before the target is emptied,
    // or the source would be lost.
    EXPECT_EQ(copy("src", "alias"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(read("src"), "new") << "copying onto itself loses nothing";
}

TEST_F(FileOps, CopyOfALinkIsALink)
{
    mkdirs("d");
    write("d/inside", "x");
    write("old", "old");
    ASSERT_EQ(symlink("d", path("dirlink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    ASSERT_EQ(copy("dirlink", "copy", 0), NO_ERROR) << "a linked directory is not refused";
    // The link's text is copied as it stands, so a relative link stays relative and a dangling one
    // can be copied too.
    EXPECT_EQ(std::filesystem::read_symlink(path("copy")), "d");
    ASSERT_EQ(copy("dangling", "copy2", 0), NO_ERROR);
    EXPECT_EQ(std::filesystem::read_symlink(path("copy2")), "nowhere");
    EXPECT_EQ(copy("dangling", "old", 0), ERROR_FILE_EXISTS);
    ASSERT_EQ(copy("dangling", "old"), NO_ERROR);
    EXPECT_TRUE(std::filesystem::is_symlink(path("old")));
    // The target is a real directory, which a copied link must not replace.
    EXPECT_EQ(copy("dirlink", "d"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read("d/inside"), "x");
}

TEST_F(FileOps, CopyRefusesDirectoriesAndMissingSources)
{
    write("f", "x");
    mkdirs("d");
    EXPECT_EQ(copy("d", "e"), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(exists("e"));
    EXPECT_EQ(copy("f", "d"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(copy("missing", "x"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(copy("f", "nodir/x"), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOps, CreateAndDeleteDirectories)
{
    ASSERT_EQ(mkdir("d"), NO_ERROR);
    EXPECT_TRUE(std::filesystem::is_directory(path("d")));
    EXPECT_EQ(mkdir("d"), ERROR_FILE_EXISTS);
    EXPECT_EQ(mkdir("nodir/d"), ERROR_PATH_NOT_FOUND);
    write("d/f", "x");
    EXPECT_EQ(rmdir("d"), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(rmdir("d/f"), ERROR_ACCESS_DENIED) << "not a directory";
    ASSERT_EQ(symlink("d", path("link").c_str()), 0);
    // A link to a directory does not count as a directory, so it is refused and what it points to
    // stays.
    EXPECT_EQ(rmdir("link"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(exists("d/f"));
    EXPECT_EQ(del("d/f"), NO_ERROR);
    EXPECT_EQ(rmdir("d"), NO_ERROR);
    EXPECT_FALSE(exists("d"));
    EXPECT_EQ(rmdir("d"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(rmdir("nodir/d"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
