// DosOpen's actions and modes, reading, writing, positioning and closing.
#include "tempdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks file handles end to end against a real directory: each test obtains a handle from
// DosOpen, works on it and compares the return codes, and often the resulting file as the host's
// own calls see it. The open helper turns a relative name into one below the test directory and
// passes the handle and action back through references, so a test can reuse one variable for
// several opens. Handles have no owner here, so whatever a test opens it must close itself.
// Several tests cast a handle to int and hand it to fcntl, relying on handle numbers being file
// descriptor numbers.
class Handles : public TempDir {
protected:
    /* Opens a name of the test directory; the handle is closed by the test. */
    APIRET open(const std::string &rel, ULONG flags, ULONG mode, HFILE &hf, ULONG &action,
                ULONG attr = FILE_NORMAL, ULONG size = 0)
    {
        return DosOpen(path(rel).c_str(), &hf, &action, size, attr, flags, mode, nullptr);
    }
};

// One row of the open table: the state before, the flags, and what must hold afterwards. The
// action is compared only when the open succeeds, so the 0 in the failing rows is a filler and no
// expectation.
struct ActionCase {
    bool exists;
    ULONG flags;
    APIRET rc;
    ULONG action;
    const char *contentAfter;  // nullptr: the file does not exist afterwards
};

TEST_F(Handles, OpenActionsFollowTheFlagsForExistingAndNewFiles)
{
    // The low hex digit of the flags decides about an existing file (0 fail, 1 open, 2 replace)
    // and the high digit about a new one (0 fail, 1 create). So 0x12 truncates "old" to nothing
    // when the file is there and creates an empty file when it is not, while 0x10 refuses an
    // existing file and leaves "old" in it.
    const ActionCase cases[] = {
        {true, 0x01, NO_ERROR, FILE_EXISTED, "old"},
        {true, 0x02, NO_ERROR, FILE_TRUNCATED, ""},
        {true, 0x10, ERROR_OPEN_FAILED, 0, "old"},
        {true, 0x11, NO_ERROR, FILE_EXISTED, "old"},
        {true, 0x12, NO_ERROR, FILE_TRUNCATED, ""},
        {false, 0x01, ERROR_OPEN_FAILED, 0, nullptr},
        {false, 0x02, ERROR_OPEN_FAILED, 0, nullptr},
        {false, 0x10, NO_ERROR, FILE_CREATED, ""},
        {false, 0x11, NO_ERROR, FILE_CREATED, ""},
        {false, 0x12, NO_ERROR, FILE_CREATED, ""},
    };
    int n = 0;
    for (const ActionCase &c : cases) {
        // Every row gets a file name of its own, so a file left by one row cannot change the
        // starting state of the next.
        std::string name = std::to_string(n++);
        if (c.exists)
            write(name, "old");
        HFILE hf = 0;
        ULONG action = 0;
        APIRET rc = open(name, c.flags, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, hf, action);
        // The trace prints the flags in decimal, so a failure in a 0x12 row reads as flags 18.
        SCOPED_TRACE("exists " + std::to_string(c.exists) + " flags " + std::to_string(c.flags));
        EXPECT_EQ(rc, c.rc);
        // A failed open yields no handle to close, so the action and the close are looked at only
        // after success.
        if (rc == NO_ERROR) {
            EXPECT_EQ(action, c.action);
            EXPECT_EQ(DosClose(hf), NO_ERROR);
        }
        // Checked for failed opens too: a refused open must neither create a file nor touch the
        // content of one that exists.
        EXPECT_EQ(exists(name), c.contentAfter != nullptr);
        if (c.contentAfter) {
            EXPECT_EQ(read(name), c.contentAfter);
        }
    }
}

TEST_F(Handles, OpenInMissingDirectoryIsPathNotFound)
{
    HFILE hf;
    ULONG action;
    // The create flag makes files but no directories, so the result is the same with 0x12 as with
    // plain opening. It also differs from a file that is absent from an existing directory, which
    // gives ERROR_OPEN_FAILED in the table above.
    EXPECT_EQ(open("nodir/f", 0x12, OPEN_ACCESS_WRITEONLY, hf, action), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(open("nodir/f", 0x01, OPEN_ACCESS_READONLY, hf, action), ERROR_PATH_NOT_FOUND);
}

TEST_F(Handles, ReadWriteAndSeekThroughOneHandle)
{
    HFILE hf;
    ULONG action, n, pos;
    ASSERT_EQ(open("rw", 0x12, OPEN_ACCESS_READWRITE, hf, action), NO_ERROR);
    ASSERT_EQ(DosWrite(hf, "hello world", 11, &n), NO_ERROR);
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(DosResetBuffer(hf), NO_ERROR);

    char buf[32] = {};
    // Writing left the pointer at 11, so it has to go back before there is anything to read.
    // Offset 6 is the "w" of "hello world".
    ASSERT_EQ(DosSetFilePtr(hf, 6, FILE_BEGIN, &pos), NO_ERROR);
    EXPECT_EQ(pos, 6u);
    // The buffer is larger than the rest of the file, so the read is short: 5 bytes, with the
    // count in n. The text is built from n because nothing promises a terminator.
    ASSERT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(std::string(buf, n), "world");
    ASSERT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 0u) << "end of file reads nothing";

    // Offsets are signed and relative to the chosen origin: 11 - 5 gives 6 from the end, then 6 -
    // 2 gives 4 from the current place.
    EXPECT_EQ(DosSetFilePtr(hf, -5, FILE_END, &pos), NO_ERROR);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(DosSetFilePtr(hf, -2, FILE_CURRENT, &pos), NO_ERROR);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(DosSetFilePtr(hf, -1, FILE_BEGIN, &pos), ERROR_NEGATIVE_SEEK);
    // 11 - 20 would land at -9. A target before the start is an error and is not clamped to 0.
    EXPECT_EQ(DosSetFilePtr(hf, -20, FILE_END, &pos), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(DosSetFilePtr(hf, 0, 7, &pos), ERROR_INVALID_FUNCTION);
    // Moving by 0 from the current place only reports the pointer, which is how the effect of the
    // three refused moves is checked.
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_CURRENT, &pos), NO_ERROR);
    EXPECT_EQ(pos, 4u) << "failed moves leave the pointer";
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(read("rw"), "hello world");
}

TEST_F(Handles, NotInheritedMeansCloseOnExec)
{
    HFILE a, b;
    ULONG action;
    // This open creates the file, so it must come first: the second uses 0x01, which fails when
    // there is no file.
    ASSERT_EQ(open("i", 0x12, OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_NOINHERIT, a, action), NO_ERROR);
    ASSERT_EQ(open("i", 0x01, OPEN_ACCESS_READONLY, b, action), NO_ERROR);
    // Inheritance is the default and OPEN_FLAGS_NOINHERIT turns it off, seen here as the
    // descriptor's close-on-exec flag.
    EXPECT_TRUE(fcntl(static_cast<int>(a), F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(fcntl(static_cast<int>(b), F_GETFD) & FD_CLOEXEC);
    DosClose(a);
    DosClose(b);
}

TEST_F(Handles, NonBlockingOpensAFifoWithoutAWriter)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    // SIGALRM ends the process by default, which turns a hang into a visible failure.
    alarm(10);  // a blocking open would otherwise wait for ever
    HFILE hf;
    ULONG action;
    ASSERT_EQ(open("fifo", 0x01, OPEN_ACCESS_READONLY | OPEN_FLAGS_NONBLOCK, hf, action),
              NO_ERROR);
    // Cancels the timer once the open has returned, otherwise it would strike during a later test.
    alarm(0);
    EXPECT_TRUE(fcntl(static_cast<int>(hf), F_GETFL) & O_NONBLOCK);
    char byte;
    // Starts at 1 so that the 0 expected below proves the call stored a count.
    ULONG got = 1;
    EXPECT_EQ(DosRead(hf, &byte, 1, &got), NO_ERROR);  // no writer: the end at once
    EXPECT_EQ(got, 0u);
    DosClose(hf);
}

TEST_F(Handles, ReadOnlyFilesAreCreatedAndProtected)
{
    HFILE hf;
    ULONG action;
    // The attribute governs later opens and not this one: the handle has write access and the size
    // of 100 is set although the new file is read-only.
    ASSERT_EQ(open("ro", 0x10, OPEN_ACCESS_WRITEONLY, hf, action, FILE_READONLY, 100), NO_ERROR);
    EXPECT_EQ(action, ULONG(FILE_CREATED));
    DosClose(hf);
    struct stat st;
    ASSERT_EQ(stat(path("ro").c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others, and none of them may be left.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_size, 100) << "the initial size is applied";

    EXPECT_EQ(open("ro", 0x01, OPEN_ACCESS_WRITEONLY, hf, action), ERROR_ACCESS_DENIED);
    // Read access alone would be granted, but 0x12 has to truncate the existing file, and that
    // counts as changing it.
    EXPECT_EQ(open("ro", 0x12, OPEN_ACCESS_READONLY, hf, action), ERROR_ACCESS_DENIED);
    ASSERT_EQ(open("ro", 0x01, OPEN_ACCESS_READONLY, hf, action), NO_ERROR);
    DosClose(hf);
}

TEST_F(Handles, ReplacingAppliesTheNewAttribute)
{
    write("r", "old");
    HFILE hf;
    ULONG action;
    // The file was writable before, so the missing write bits below can only come from the
    // attribute given with the replacing open.
    ASSERT_EQ(open("r", 0x12, OPEN_ACCESS_WRITEONLY, hf, action, FILE_READONLY), NO_ERROR);
    EXPECT_EQ(action, ULONG(FILE_TRUNCATED));
    DosClose(hf);
    struct stat st;
    ASSERT_EQ(stat(path("r").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(Handles, DirectoriesAndBadAccessAreRefused)
{
    mkdirs("d");
    HFILE hf;
    ULONG action;
    // A plain POSIX open of a directory for reading succeeds, so this refusal needs a check of its
    // own in DosOpen.
    EXPECT_EQ(open("d", 0x01, OPEN_ACCESS_READONLY, hf, action), ERROR_ACCESS_DENIED);
    EXPECT_EQ(open("d", 0x01, OPEN_ACCESS_WRITEONLY, hf, action), ERROR_ACCESS_DENIED);
    // The access value is judged although 0x12 could create "x". In the next line the low digit 3
    // is none of the three choices for an existing file.
    EXPECT_EQ(open("x", 0x12, 3, hf, action), ERROR_INVALID_ACCESS);
    EXPECT_EQ(open("x", 0x03, OPEN_ACCESS_READONLY, hf, action), ERROR_INVALID_PARAMETER);
}

TEST_F(Handles, DeviceNamesOpenTheNullDevice)
{
    for (const char *name : {"NUL", "nul", "NUL:", "\\DEV\\NUL", "/dev/nul"}) {
        SCOPED_TRACE(name);
        HFILE hf;
        ULONG action, type, attr, n;
        // Calls DosOpen directly because the open helper would put the test directory in front of
        // the name. Letter case, a trailing colon and either kind of slash make no difference.
        ASSERT_EQ(DosOpen(name, &hf, &action, 0, FILE_NORMAL, 0x10 | 0x01, OPEN_ACCESS_READWRITE, nullptr),
                  NO_ERROR);
        EXPECT_EQ(DosQueryHType(hf, &type, &attr), NO_ERROR);
        EXPECT_EQ(type, ULONG(HANDTYPE_DEVICE));
        EXPECT_EQ(DosWrite(hf, "x", 1, &n), NO_ERROR);
        // attr merely lends a byte of storage here. The null device gives end of file at once, so
        // the count is 0 even after the write.
        EXPECT_EQ(DosRead(hf, &attr, 1, &n), NO_ERROR);
        EXPECT_EQ(n, 0u);
        DosClose(hf);
    }
}

TEST_F(Handles, HandleKinds)
{
    HFILE hf;
    ULONG action, type, attr;
    ASSERT_EQ(open("k", 0x12, OPEN_ACCESS_WRITEONLY, hf, action), NO_ERROR);
    EXPECT_EQ(DosQueryHType(hf, &type, &attr), NO_ERROR);
    EXPECT_EQ(type, ULONG(HANDTYPE_FILE));
    DosClose(hf);
}

TEST_F(Handles, ClosedHandlesAreInvalid)
{
    HFILE hf;
    ULONG action, n, type, attr, pos;
    ASSERT_EQ(open("c", 0x12, OPEN_ACCESS_READWRITE, hf, action), NO_ERROR);
    // No handle is opened after this close, because a new one could take over the freed number and
    // make the calls below succeed.
    ASSERT_EQ(DosClose(hf), NO_ERROR);
    char c;
    EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(hf, &c, 1, &n), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWrite(hf, "x", 1, &n), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_BEGIN, &pos), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetBuffer(hf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryHType(hf, &type, &attr), ERROR_INVALID_HANDLE);
    // One number is positive but far above any open descriptor, the other turns negative as a
    // 32-bit int (-16). Both must end as an invalid handle.
    EXPECT_EQ(DosClose(0x7FFFFFFF), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(0xFFFFFFF0), ERROR_INVALID_HANDLE);
}

}  // namespace
