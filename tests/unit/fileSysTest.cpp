// The file-system primitives on real temporary trees: rename with
// replacement, copy, delete and remove past read-only attributes, tree
// copies and removals that never follow links to directories, and the
// POSIX errors each failure leaves.
#include "fileTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

class FileSysTest : public TempTreeTest {
protected:
    // Runs a primitive and returns its error number (0 on success).
    template <typename Call>
    int ErrorOf(Call call)
    {
        // Clearing the error number first keeps an error from an earlier call out of this answer.
        Kel_SetErrno(0);
        return call() == 0 ? 0 : Kel_GetErrno();
    }

    bool ReadOnly(const std::string &rel) const
    {
        struct stat st;
        return stat(Path(rel).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
    }
};

TEST_F(FileSysTest, RenameOntoFileReplacesItAndLeavesNoTemporaryName)
{
    Write("a", "new");
    // The target is read-only, and the rename has to replace it all the same.
    Write("b", "old", 0444);
    EXPECT_EQ(KelpRenameFile("a", "b"), 0);
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(Read("b"), "new");
    // The listing shows that neither the source nor the name used for moving the old target aside
    // is left.
    EXPECT_EQ(Names(""), std::vector<std::string>{"b"});
}

// The old target is moved aside under a name that did not exist; files
// that already carry such names are left alone.
TEST_F(FileSysTest, RenameNeverTouchesUnrelatedTemporaryNames)
{
    Write("a", "new");
    Write("b", "old");
    // The names made below follow the system's millisecond counter. Taking 3000 values from the
    // present one covers the names that belong to the next three seconds.
    ULONG count = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &count, sizeof(count));
    std::vector<std::string> others;
    for (ULONG i = 0; i < 3000; i++) {
        char name[16];
        // The low 16 bits of the counter become four hex digits: a count ending in ABCD gives
        // "kelrabcd.TMP", 12 characters that fit the buffer. 3000 values in a row cannot repeat
        // within 65536.
        snprintf(name, sizeof(name), "kelr%04x.TMP", static_cast<unsigned>((count + i) & 0xFFFF));
        // Each file holds its own name, so one that was overwritten or swapped shows up when it is
        // read back.
        Write(name, name);
        others.push_back(name);
    }
    EXPECT_EQ(KelpRenameFile("a", "b"), 0);
    EXPECT_EQ(Read("b"), "new");
    for (const std::string &name : others) {
        // The ASSERT stops at the first damaged file, so one fault does not print thousands of
        // failures.
        ASSERT_EQ(Read(name), name);
    }
    // The one extra name is "b"; "a" is gone and no moved-aside target remains.
    EXPECT_EQ(Names("").size(), others.size() + 1);
}

TEST_F(FileSysTest, RenameInSubdirectoryReplacesThere)
{
    MakeDirs("d");
    Write("d/a", "new");
    Write("d/b", "old");
    // The source is spelled with backslashes and the target with a drive and slashes, so the
    // rename must find the directory of the target in either form.
    std::string source = dir + "\\d\\a";
    std::string target = "C:" + dir + "/d/b";
    EXPECT_EQ(KelpRenameFile(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(Names("d"), std::vector<std::string>{"b"});
    EXPECT_EQ(Read("d/b"), "new");
}

TEST_F(FileSysTest, RenameDirectoryCases)
{
    MakeDirs("src/inner");
    Write("src/f", "x");
    MakeDirs("empty");
    MakeDirs("full/x");
    Write("file", "f");
    // A directory cannot move below itself, which is EINVAL. The refused renames come first,
    // because the successful one further down uses up "src".
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("src", "src/inner/moved"); }), EINVAL);
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("src", "full"); }), EEXIST);
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("src", "file"); }), ENOTDIR);
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("file", "full"); }), EISDIR);
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("C:/", "C:/kel-never-made"); }), EINVAL);
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("nosuch", "other"); }), ENOENT);
    // An empty directory may be replaced by another directory, while "full" above was refused
    // because of its contents.
    EXPECT_EQ(ErrorOf([] { return KelpRenameFile("src", "empty"); }), 0);
    EXPECT_FALSE(Exists("src"));
    EXPECT_EQ(Read("empty/f"), "x");
    EXPECT_TRUE(Exists("full/x"));
}

TEST_F(FileSysTest, CopyReplacesReadOnlyTargetsAndRefusesDirectories)
{
    Write("a", "data");
    // The copy must get past the read-only attribute of an existing target.
    Write("b", "old", 0444);
    MakeDirs("d");
    EXPECT_EQ(KelpCopyFile("a", "b"), 0);
    EXPECT_EQ(Read("b"), "data");
    EXPECT_EQ(Read("a"), "data");
    // A directory is refused on either side: as the source here and as the target in the next
    // check, both with EISDIR.
    EXPECT_EQ(ErrorOf([] { return KelpCopyFile("d", "e"); }), EISDIR);
    EXPECT_EQ(ErrorOf([] { return KelpCopyFile("a", "d"); }), EISDIR);
    EXPECT_EQ(ErrorOf([] { return KelpCopyFile("nosuch", "e"); }), ENOENT);
}

TEST_F(FileSysTest, DeleteReadOnlyFilesButNotDirectories)
{
    Write("ro", "x", 0444);
    MakeDirs("d");
    // The read-only attribute does not protect a file from being deleted, but a directory is
    // refused and has to go through KelpRemoveDirectory.
    EXPECT_EQ(KelpDeleteFile("ro"), 0);
    EXPECT_FALSE(Exists("ro"));
    EXPECT_EQ(ErrorOf([] { return KelpDeleteFile("d"); }), EISDIR);
    EXPECT_EQ(ErrorOf([] { return KelpDeleteFile("nosuch"); }), ENOENT);
}

TEST_F(FileSysTest, CreateDirectoryErrors)
{
    EXPECT_EQ(KelpCreateDirectory("d"), 0);
    EXPECT_EQ(ErrorOf([] { return KelpCreateDirectory("d"); }), EEXIST);
    Write("f", "");
    // An existing plain file gives the same EEXIST as an existing directory; a missing parent
    // gives ENOENT, as parents are not created.
    EXPECT_EQ(ErrorOf([] { return KelpCreateDirectory("f"); }), EEXIST);
    EXPECT_EQ(ErrorOf([] { return KelpCreateDirectory("no/such"); }), ENOENT);
}

TEST_F(FileSysTest, RemoveDirectoryNeedsRecursionForContents)
{
    MakeDirs("d/e/f");
    // A read-only file deep in the tree makes the recursive removal deal with the attribute below
    // the top level too.
    Write("d/e/g", "x", 0444);
    Write("d/h", "y");
    Kel_DString error;
    Kel_DStringInit(&error);
    // Without recursion a directory with contents is refused, and the error string receives the
    // path that failed.
    EXPECT_EQ(ErrorOf([&] { return KelpRemoveDirectory("d", 0, &error); }), EEXIST);
    EXPECT_STREQ(error.text, "d");
    // The string is emptied between calls, so each check sees the path of its own call.
    Kel_DStringSetLength(&error, 0);
    Write("plain", "");
    EXPECT_EQ(ErrorOf([&] { return KelpRemoveDirectory("plain", 0, &error); }), ENOTDIR);
    EXPECT_STREQ(error.text, "plain");
    Kel_DStringSetLength(&error, 0);
    EXPECT_EQ(KelpRemoveDirectory("d", 1, &error), 0);
    EXPECT_FALSE(Exists("d"));
    Kel_DStringFree(&error);
}

// A link to a directory inside a tree is removed or copied as the link;
// the directory it points to is never entered.
TEST_F(FileSysTest, TreeWalksDoNotFollowLinksToDirectories)
{
    MakeDirs("outside");
    Write("outside/keep", "precious");
    MakeDirs("tree/sub");
    Write("tree/sub/f", "f");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/link").c_str()), 0);

    Kel_DString error;
    Kel_DStringInit(&error);
    EXPECT_EQ(KelpCopyDirectory("tree", "copy", &error), 0) << error.text;
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a directory even when the
    // link was copied correctly.
    ASSERT_EQ(lstat(Path("copy/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("copy/sub/f"), "f");

    // Both trees hold a link to "outside", so a removal that entered either one would destroy the
    // file checked at the end.
    EXPECT_EQ(KelpRemoveDirectory("tree", 1, &error), 0) << error.text;
    EXPECT_EQ(KelpRemoveDirectory("copy", 1, &error), 0) << error.text;
    EXPECT_FALSE(Exists("tree"));
    EXPECT_EQ(Read("outside/keep"), "precious");
    Kel_DStringFree(&error);
}

TEST_F(FileSysTest, CopyDirectoryReportsTheFailingTarget)
{
    MakeDirs("src/a");
    MakeDirs("dst");
    Kel_DString error;
    Kel_DStringInit(&error);
    // The target must not exist, even as an empty directory, and the path reported is the target's
    // and not the source's.
    EXPECT_EQ(ErrorOf([&] { return KelpCopyDirectory("src", "dst", &error); }), EEXIST);
    EXPECT_STREQ(error.text, "dst");
    Kel_DStringFree(&error);
}

TEST(OS2ErrorTest, ReturnCodesBecomePosixErrors)
{
    // Each row pairs an OS/2 return code with the errno it must become. The last two codes lie
    // beyond the range counted below and fall back to EINVAL.
    struct Case {
        uint32_t code;
        int error;
    } cases[] = {{0, 0},           {2, ENOENT},  {3, ENOENT},     {5, EACCES},   {6, EBADF},
                 {17, EXDEV},      {32, EACCES}, {80, EEXIST},    {109, EPIPE},  {110, ENOENT},
                 {112, ENOSPC},    {145, EACCES}, {206, ENAMETOOLONG}, {1, EINVAL}, {87, EINVAL},
                 {250, EINVAL},    {251, EINVAL}, {0xFFFFFFFF, EINVAL}};
    for (const Case &c : cases) {
        // The preset shows that code 0 really stores 0 and does not just leave errno alone.
        errno = -1;
        KelOS2ConvertError(c.code);
        EXPECT_EQ(errno, c.error) << c.code;
    }
    int invalid = 0;
    // Counting the codes from 1 to 250 that give EINVAL guards the mapping as a whole: 119 of them
    // do, so 131 have an error of their own. A code that changes sides shifts the count.
    for (uint32_t code = 1; code <= 250; code++) {
        KelOS2ConvertError(code);
        invalid += errno == EINVAL;
    }
    EXPECT_EQ(invalid, 119);
}

}  // namespace

namespace {

// A rename onto another file system (here a drive mapped to /dev/shm) is
// done as a copy followed by a removal of the source.
TEST_F(FileSysTest, RenameAcrossFileSystemsCopiesAndRemoves)
{
    // mkdtemp writes the directory name it chose over the X characters, so it needs this writable
    // string and not a literal.
    std::string pattern = "/dev/shm/kelfs.XXXXXX";
    struct stat here, there;
    if (mkdtemp(pattern.data()) == nullptr) {
        GTEST_SKIP() << "no /dev/shm";
    }
    std::string other = pattern;
    // On a single file system a plain rename would succeed and the copy would not be tested, so
    // equal device numbers skip the test.
    if (stat(dir.c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        // The directory is removed before the skip, because GTEST_SKIP returns from the test at
        // once.
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    // From here on drive D: stands for the new directory, so names on D: lie on the other file
    // system.
    Setting("OS2HOST_DRIVE_D", other.c_str());
    MakeDirs("tree/sub");
    Write("tree/sub/f", "deep");
    Write("single", "one");
    // One command moves a directory tree and a plain file, so both kinds of source are carried
    // across.
    EXPECT_EQ(Eval("file rename tree single D:/"), KEL_OK) << Result();
    EXPECT_FALSE(Exists("tree"));
    EXPECT_FALSE(Exists("single"));
    // The files are read by their real paths and not through D:, which shows that the data arrived
    // on the other file system.
    std::ifstream deep(other + "/tree/sub/f"), one(other + "/single");
    std::string text;
    std::getline(deep, text);
    EXPECT_EQ(text, "deep");
    std::getline(one, text);
    EXPECT_EQ(text, "one");
    // This directory lies outside the test's own tree in dir, so the test has to remove it itself.
    std::filesystem::remove_all(other);
}

}  // namespace
