// Drive letters, mapped drives, the current drive and directories, and the
// file system a drive reports.
#include "tempdir.h"

#include "os2emx.h"

#include <cstddef>
#include <cerrno>
#include <cstring>

namespace {

// Checks how OS/2 names with drive letters turn into Linux files, and how the current drive and
// each drive's directory follow the process's working directory. SetUp writes two files called
// f.txt with different lengths, so the size a name reports tells which of them it reached: 9 for
// the one at the top, 8 for the one in sub. Drive numbers count from 1 for A, so C is 3 and D is
// 4. Drives other than C exist only after a test maps them to a directory.
class Drives : public TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        mkdirs("sub/deeper");
        write("f.txt", "root file");
        write("sub/f.txt", "sub file");
    }

    /* The file size the name reports, or -1 on failure. */
    long size_of(const std::string &name)
    {
        FILESTATUS3 fs;
        return DosQueryPathInfo(name.c_str(), FIL_STANDARD, &fs, sizeof fs) == NO_ERROR ? long(fs.cbFile) : -1;
    }

    // The directory comes back without the drive letter or a leading separator, so a drive's root
    // reads as an empty string. Drive 0 stands for the current drive.
    std::string current_dir(ULONG drive)
    {
        char buf[CCHMAXPATH];
        ULONG cb = sizeof buf;
        EXPECT_EQ(DosQueryCurrentDir(drive, buf, &cb), NO_ERROR);
        return buf;
    }

    std::string cwd() { return std::filesystem::current_path().string(); }

    static std::string backslashed(std::string s)
    {
        for (char &c : s)
            if (c == '/')
                c = '\\';
        return s;
    }
};

TEST_F(Drives, DriveCIsTheLinuxRoot)
{
    // dir starts with a slash; dropping it lets the names below add their own separator after the
    // colon, so /tmp/x becomes C:\tmp\x.
    std::string rel = dir.substr(1);
    for (const std::string &name : {"C:\\" + backslashed(rel) + "\\f.txt", "c:/" + rel + "/f.txt",
                                     "C:" + dir + "/f.txt", dir + "\\f.txt", dir + "/f.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(size_of(name), 9);
    }
    ULONG disk, map;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
    EXPECT_EQ(disk, 3u);
    // Bit 0 of the map is drive A, which puts C at bit 2.
    EXPECT_TRUE(map & (1u << 2));
}

TEST_F(Drives, DriveRelativeNamesUseTheDrivesDirectory)
{
    std::filesystem::current_path(path("sub"));
    EXPECT_EQ(size_of("C:f.txt"), 8);
    EXPECT_EQ(size_of("f.txt"), 8);
    EXPECT_EQ(current_dir(0), backslashed(path("sub").substr(1)));
    EXPECT_EQ(current_dir(3), current_dir(0));
}

TEST_F(Drives, MappedDriveNamesFilesBelowItsDirectory)
{
    // The trailing slash is deliberate: a mapping has to work with it as well as without it.
    setting("OS2HOST_DRIVE_D", dir + "/");
    EXPECT_EQ(size_of("D:\\sub\\f.txt"), 8);
    EXPECT_EQ(size_of("d:/f.txt"), 9);
    HFILE hf;
    ULONG action, n;
    ASSERT_EQ(DosOpen("D:\\new.txt", &hf, &action, 0, FILE_NORMAL, 0x12, OPEN_ACCESS_WRITEONLY, nullptr), NO_ERROR);
    DosWrite(hf, "via D", 5, &n);
    DosClose(hf);
    EXPECT_EQ(read("new.txt"), "via D");

    ULONG disk, map;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
    EXPECT_EQ(disk, 3u);
    // Only the lowest four letters, A to D, are compared; C and the mapped D must be there, A and
    // B must not.
    EXPECT_EQ(map & 0xF, (1u << 2) | (1u << 3));
}

TEST_F(Drives, UnmappedLettersAreMissingDrives)
{
    setting("OS2HOST_DRIVE_F", "relative/dir");  // only absolute directories count
    FILESTATUS3 fs;
    HFILE hf;
    ULONG action;
    char buf[64];
    ULONG cb = sizeof buf;
    for (const char *name : {"E:\\x", "e:/x", "F:\\x", "E:x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DosQueryPathInfo(name, FIL_STANDARD, &fs, sizeof fs), ERROR_INVALID_DRIVE);
        EXPECT_EQ(DosOpen(name, &hf, &action, 0, 0, 0x12, OPEN_ACCESS_WRITEONLY, nullptr), ERROR_INVALID_DRIVE);
        EXPECT_EQ(DosSetCurrentDir(name), ERROR_INVALID_DRIVE);
    }
    // 5 is the unmapped E, while 0 and 27 lie just outside the letters A to Z.
    EXPECT_EQ(DosSetDefaultDisk(5), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(27), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryCurrentDir(5, buf, &cb), ERROR_INVALID_DRIVE);
    ULONG disk, map;
    DosQueryCurrentDisk(&disk, &map);
    EXPECT_EQ(disk, 3u);
}

TEST_F(Drives, EachDriveKeepsItsOwnCurrentDirectory)
{
    setting("OS2HOST_DRIVE_D", dir);
    // C is left in sub before the switch to D, so that its remembered directory can be told from
    // D's later on.
    std::filesystem::current_path(path("sub"));

    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ULONG disk, map;
    DosQueryCurrentDisk(&disk, &map);
    EXPECT_EQ(disk, 4u);
    EXPECT_EQ(current_dir(0), "");
    // Choosing a drive also moves the Linux working directory, here to the directory D is mapped
    // to, since D has no directory of its own yet.
    EXPECT_EQ(cwd(), dir);
    EXPECT_EQ(size_of("\\f.txt"), 9) << "a leading separator is the current drive's root";
    EXPECT_EQ(size_of("/sub/f.txt"), 8);

    ASSERT_EQ(DosSetCurrentDir("sub\\deeper"), NO_ERROR);
    EXPECT_EQ(current_dir(0), "sub\\deeper");
    EXPECT_EQ(cwd(), path("sub/deeper"));
    EXPECT_EQ(current_dir(3), backslashed(path("sub").substr(1))) << "C: remembers its directory";

    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    EXPECT_EQ(cwd(), path("sub"));
    EXPECT_EQ(current_dir(4), "sub\\deeper");
    // D is still in sub\deeper although C is current, so the name climbs to sub and finds the
    // 8-byte file.
    EXPECT_EQ(size_of("D:..\\f.txt"), 8) << "D:name is relative to D:'s directory";

    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    EXPECT_EQ(cwd(), path("sub/deeper"));
}

TEST_F(Drives, SettingTheDirectoryOfAnotherDrive)
{
    setting("OS2HOST_DRIVE_D", dir);
    std::string before = cwd();
    ASSERT_EQ(DosSetCurrentDir("D:\\sub"), NO_ERROR);
    EXPECT_EQ(cwd(), before) << "the current drive keeps its directory";
    EXPECT_EQ(current_dir(4), "sub");
    EXPECT_EQ(size_of("D:f.txt"), 8);
    EXPECT_EQ(DosSetCurrentDir("D:\\missing"), ERROR_PATH_NOT_FOUND);
    // A file in place of the directory fails like a missing one, and neither failure may disturb
    // the directory D already has.
    EXPECT_EQ(DosSetCurrentDir("D:\\f.txt"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(current_dir(4), "sub");
    // From sub the first .. reaches D's root and the other two stay there, instead of climbing
    // into the Linux directories above the mapping.
    ASSERT_EQ(DosSetCurrentDir("D:..\\..\\.."), NO_ERROR);
    EXPECT_EQ(current_dir(4), "") << "never above the drive's root";
}

TEST_F(Drives, DotDotStopsAtTheRootOfTheCurrentDrive)
{
    setting("OS2HOST_DRIVE_D", dir);
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    // D is already at its root, so this succeeds without moving; had it climbed to the Linux
    // parent, the process would have left D and C would be current.
    ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
    EXPECT_EQ(cwd(), dir);
    EXPECT_EQ(current_dir(0), "");
    ULONG disk, map;
    DosQueryCurrentDisk(&disk, &map);
    EXPECT_EQ(disk, 4u);
}

TEST_F(Drives, LeavingTheDrivesDirectoryMakesCCurrent)
{
    // D covers only sub, so moving to its parent below puts the process outside D, and the current
    // drive has to be worked out anew as C.
    setting("OS2HOST_DRIVE_D", path("sub"));
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    std::filesystem::current_path(dir);  // a change of directory made by other means
    ULONG disk, map;
    DosQueryCurrentDisk(&disk, &map);
    EXPECT_EQ(disk, 3u);
    EXPECT_EQ(current_dir(0), backslashed(dir.substr(1)));
}

TEST_F(Drives, SetCurrentDirFailures)
{
    EXPECT_EQ(DosSetCurrentDir(path("missing").c_str()), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir(path("f.txt").c_str()), ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(DosSetCurrentDir(("C:" + dir + "\\sub").c_str()), NO_ERROR);
    EXPECT_EQ(cwd(), path("sub"));
}

TEST_F(Drives, CurrentDirBufferTooSmallReportsTheSizeNeeded)
{
    std::filesystem::current_path(path("sub"));
    std::string expected = backslashed(path("sub").substr(1));
    char buf[4];
    ULONG cb = sizeof buf;
    EXPECT_EQ(DosQueryCurrentDir(0, buf, &cb), ERROR_BUFFER_OVERFLOW);
    // On overflow cb receives the full size, which counts the terminating NUL; the second call
    // passes exactly that size and must fit.
    EXPECT_EQ(cb, expected.size() + 1);
    std::string big(cb, 'x');
    EXPECT_EQ(DosQueryCurrentDir(0, big.data(), &cb), NO_ERROR);
    EXPECT_EQ(std::string(big.c_str()), expected);
}

TEST_F(Drives, FileSystemIsCaseSensitiveExt2)
{
    setting("OS2HOST_DRIVE_D", dir);
    // The names run on past the end of FSQBUFFER2's declared fields, so the union gives the
    // structure 64 bytes to grow into.
    union {
        FSQBUFFER2 q;
        char bytes[64];
    } buf;
    for (ULONG level : {ULONG(FSAIL_DRVNUMBER), ULONG(FSAIL_QUERYNAME)}) {
        for (ULONG drive : {3u, 4u}) {
            std::string name = std::string(1, char('A' + drive - 1)) + ":";
            ULONG cb = sizeof buf;
            // By number the name is null and the drive counts; by name the string picks the drive.
            // Both must give the same answer.
            ASSERT_EQ(DosQueryFSAttach(level == FSAIL_QUERYNAME ? name.c_str() : nullptr, drive, level, &buf.q, &cb),
                      NO_ERROR);
            const char *text = reinterpret_cast<const char *>(buf.q.szName);
            EXPECT_EQ(std::string(text), name);
            EXPECT_EQ(buf.q.cbName, 2u);
            // szName holds the drive name, a NUL and then the file system's name, so for "C:" with
            // cbName 2 the second string starts at 3.
            EXPECT_EQ(std::string(text + buf.q.cbName + 1), "EXT2FS");
            EXPECT_EQ(buf.q.cbFSDName, 6u);
        }
    }
    ULONG cb = 8;
    EXPECT_EQ(DosQueryFSAttach(nullptr, 3, FSAIL_DRVNUMBER, &buf.q, &cb), ERROR_BUFFER_OVERFLOW);
    // The size needed is the fixed part, 3 bytes for "C:" and 7 for "EXT2FS", each with its NUL.
    EXPECT_EQ(cb, offsetof(FSQBUFFER2, szName) + 3 + 7);
    cb = sizeof buf;
    EXPECT_EQ(DosQueryFSAttach(nullptr, 5, FSAIL_DRVNUMBER, &buf.q, &cb), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSAttach("E:", 0, FSAIL_QUERYNAME, &buf.q, &cb), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSAttach(nullptr, 3, 2, &buf.q, &cb), ERROR_INVALID_LEVEL);
}

TEST_F(Drives, FileSystemNameFromSetting)
{
    setting("OS2HOST_DRIVE_D", dir);
    setting("OS2HOST_FS_D", "FAT");
    setting("OS2HOST_FS_C", std::string(16, 'X'));  // too long: ignored
    union {
        FSQBUFFER2 q;
        char bytes[64];
    } buf;
    ULONG cb = sizeof buf;
    ASSERT_EQ(DosQueryFSAttach(nullptr, 4, FSAIL_DRVNUMBER, &buf.q, &cb), NO_ERROR);
    const char *text = reinterpret_cast<const char *>(buf.q.szName);
    EXPECT_EQ(std::string(text + buf.q.cbName + 1), "FAT");
    EXPECT_EQ(buf.q.cbFSDName, 3u);
    EXPECT_EQ(cb, offsetof(FSQBUFFER2, szName) + 3 + 4);
    // cb now holds the size of the previous answer and must be set to the whole buffer again.
    cb = sizeof buf;
    ASSERT_EQ(DosQueryFSAttach(nullptr, 3, FSAIL_DRVNUMBER, &buf.q, &cb), NO_ERROR);
    // C falls back to the default name, because its 16-character setting is not taken.
    EXPECT_EQ(std::string(text + buf.q.cbName + 1), "EXT2FS");
}

/* _fnlinux gives the names the DOS calls would use, sized like snprintf. */
TEST_F(Drives, LinuxNamesOfOs2Names)
{
    setting("OS2HOST_DRIVE_D", dir);
    char buf[256];
    // The cases cover the root drive, a relative name that stays relative, a mapped drive and the
    // NUL device.
    struct Case {
        const char *name;
        std::string expected;
    } cases[] = {
        {"C:\\etc\\passwd", "/etc/passwd"},
        {"c:/etc", "/etc"},
        {"rel\\x", "rel/x"},
        {"D:\\sub\\f.txt", dir + "/sub/f.txt"},
        {"NUL", "/dev/null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(_fnlinux(c.name, buf, sizeof buf), c.expected.size()) << c.name;
        EXPECT_EQ(std::string(buf), c.expected) << c.name;
    }
    // Five bytes hold "/etc" and the NUL, yet the result is 11, the length of the whole
    // "/etc/passwd", so a caller can see the cut.
    EXPECT_EQ(_fnlinux("c:/etc/passwd", buf, 5), 11u);
    EXPECT_STREQ(buf, "/etc");
    // Cleared first, so that the ENOENT below must come from this failing call.
    errno = 0;
    EXPECT_EQ(_fnlinux("Q:\\x", buf, sizeof buf), static_cast<size_t>(-1));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
