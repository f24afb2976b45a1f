// Anonymous pipes, broken pipes and duplicated handles.
#include "tempdir.h"

#include <csignal>
#include <fcntl.h>

namespace {

// Tests pipes and duplicated handles on the process's real descriptors, and close_on_exec shows
// whether a program started later would inherit one. DosDupHandle reads its second argument as
// well as writing it: DUP_ANY_HANDLE asks for a free number, any other value names the number to
// replace. The order of closing matters throughout, because a pipe reports end of file only once
// its last write end is closed, and a broken pipe only once its last read end is.
bool close_on_exec(HFILE hf) { return fcntl(static_cast<int>(hf), F_GETFD) & FD_CLOEXEC; }

/* Device and inode of a handle, to tell whether a number still names the
   same open file. */
std::pair<dev_t, ino_t> identity(int fd)
{
    struct stat st;
    EXPECT_EQ(fstat(fd, &st), 0);
    return {st.st_dev, st.st_ino};
}

TEST(Pipes, BothEndsAreCloseOnExecAndCarryData)
{
    HFILE r, w;
    ULONG n, type, attr;
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    EXPECT_TRUE(close_on_exec(r));
    EXPECT_TRUE(close_on_exec(w));
    EXPECT_EQ(DosQueryHType(r, &type, &attr), NO_ERROR);
    EXPECT_EQ(type, ULONG(HANDTYPE_PIPE));

    ASSERT_EQ(DosWrite(w, "abc", 3, &n), NO_ERROR);
    EXPECT_EQ(n, 3u);
    // Without this close the second read below would wait for more data instead of reporting the
    // end.
    ASSERT_EQ(DosClose(w), NO_ERROR);
    char buf[8];
    ASSERT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(std::string(buf, n), "abc");
    ASSERT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 0u) << "a pipe without writers reads as end of file";
    DosClose(r);
}

TEST(Pipes, WritingWithoutReaderIsBrokenPipeNotASignal)
{
    struct sigaction dfl {}, old {};
    dfl.sa_handler = SIG_DFL;
    // With SIGPIPE ignored, the write would fail quietly in any case and prove nothing. The old
    // action is kept for the end of the test.
    sigaction(SIGPIPE, &dfl, &old);  // a SIGPIPE would end the test process

    HFILE r, w;
    ULONG n = 99;
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    DosClose(r);
    EXPECT_EQ(DosWrite(w, "abc", 3, &n), ERROR_BROKEN_PIPE);
    EXPECT_EQ(n, 0u);
    sigset_t pending;
    sigpending(&pending);
    // Blocking the signal around the write is not enough: one left pending would strike as soon as
    // it is unblocked.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    sigset_t mask;
    // With a null set the call changes nothing and only reads the current mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGPIPE)) << "the signal mask is restored";
    DosClose(w);
    sigaction(SIGPIPE, &old, nullptr);
}

TEST(Pipes, DuplicateOnNewNumberIsCloseOnExecAndSharesThePosition)
{
    HFILE r, w, copy = DUP_ANY_HANDLE;
    ULONG n;
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    ASSERT_EQ(DosDupHandle(w, &copy), NO_ERROR);
    EXPECT_NE(copy, w);
    EXPECT_TRUE(close_on_exec(copy));
    // The copy must keep the write end open by itself, which the write after this close shows.
    DosClose(w);
    ASSERT_EQ(DosWrite(copy, "x", 1, &n), NO_ERROR);
    DosClose(copy);
    char c;
    ASSERT_EQ(DosRead(r, &c, 1, &n), NO_ERROR);
    EXPECT_EQ(c, 'x');
    DosClose(r);
}

TEST(Pipes, DuplicateOntoAChosenNumberReplacesItAndIsInherited)
{
    HFILE r, w, target, saved = DUP_ANY_HANDLE;
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    // The second pipe supplies a number that is certainly in use. Its write end goes into saved
    // and is closed at once.
    ASSERT_EQ(DosCreatePipe(&target, &saved, 1024), NO_ERROR);
    DosClose(saved);
    HFILE chosen = target;
    ASSERT_EQ(DosDupHandle(w, &chosen), NO_ERROR);
    EXPECT_EQ(chosen, target);
    // A number chosen by the caller is meant to be passed on to a child, so it is inheritable,
    // unlike a copy on a free number.
    EXPECT_FALSE(close_on_exec(target));
    // The number belonged to the second pipe before, so equal identities show that it now names
    // the first.
    EXPECT_EQ(identity(static_cast<int>(target)), identity(static_cast<int>(w)));
    // Source and target are the same number here, and w must keep the close-on-exec flag it got
    // from DosCreatePipe.
    HFILE same = w;
    EXPECT_EQ(DosDupHandle(w, &same), NO_ERROR);
    EXPECT_TRUE(close_on_exec(w)) << "duplicating onto itself changes nothing";
    DosClose(target);
    DosClose(w);
    DosClose(r);
}

TEST(Pipes, StandardHandleSavedAndRestoredAsThePipelineDoes)
{
    if (fcntl(0, F_GETFD) < 0) {
        // open returns the lowest free number, which is 0 when standard input is closed.
        ASSERT_EQ(open("/dev/null", O_RDONLY), 0) << "standard input was closed";
    }
    auto before = identity(0);
    // saved asks for a free number, while zero names descriptor 0 as the one to replace.
    HFILE saved = DUP_ANY_HANDLE, r, w, zero = 0;
    ASSERT_EQ(DosDupHandle(0, &saved), NO_ERROR);
    EXPECT_TRUE(close_on_exec(saved));
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    ASSERT_EQ(DosDupHandle(r, &zero), NO_ERROR);
    EXPECT_EQ(identity(0), identity(static_cast<int>(r)));
    zero = 0;
    // Putting the saved handle back also closes the pipe end that stood at 0, so later tests find
    // the former standard input.
    ASSERT_EQ(DosDupHandle(saved, &zero), NO_ERROR);
    ASSERT_EQ(DosClose(saved), NO_ERROR);
    EXPECT_EQ(identity(0), before);
    DosClose(r);
    DosClose(w);
}

TEST(Pipes, BadHandlesAreRefused)
{
    HFILE copy = DUP_ANY_HANDLE;
    EXPECT_EQ(DosDupHandle(0x7FFFFFF0, &copy), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosDupHandle(0xFFFFFFF0, &copy), ERROR_INVALID_HANDLE);
    // The same number is refused as a target too; it is not taken as a request for a free one.
    HFILE huge = 0xFFFFFFF0;
    EXPECT_EQ(DosDupHandle(1, &huge), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosDupHandle(1, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
