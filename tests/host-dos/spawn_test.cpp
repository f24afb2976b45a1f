// The asynchronous start of programs: exit status, failed starts, the
// signal state and the handles a child gets, and scripts.
#include "tempdir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>

namespace {

// Checks spawnv by starting real programs and looking at what becomes of them. run collects an
// exit code, while output_of puts a pipe in place of standard output for the time of the start and
// reads what the child writes. Both wait for the child they started, so the tests leave no
// finished processes behind. Other tests set up signals, handles or script files in the parent
// first and then ask the child what it sees.
class Spawn : public TempDir {
protected:
    /* Starts argv asynchronously and waits for it; returns the exit code,
       or -1 when it did not start or did not exit normally. */
    int run(std::vector<std::string> words, int mode = P_NOWAIT)
    {
        // The pointers lead into words, which therefore must not change until spawnv has returned.
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int pid = spawnv(mode, argv[0], argv.data());
        if (pid < 0)
            return -1;
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        // A child ended by a signal has no exit code and gives -1, the same as a failed start.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /* Runs argv with its standard output on a pipe, as the pipeline code
       does, and returns what it wrote. */
    std::string output_of(std::vector<std::string> words)
    {
        // DUP_ANY_HANDLE asks for a free handle number, while a 1 in `one` makes the duplicate
        // replace standard output.
        HFILE r, w, saved = DUP_ANY_HANDLE, one = 1;
        EXPECT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
        EXPECT_EQ(DosDupHandle(1, &saved), NO_ERROR);
        EXPECT_EQ(DosDupHandle(w, &one), NO_ERROR);
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int pid = spawnv(0x1104, argv[0], argv.data());
        one = 1;
        // This also drops the pipe's write end from handle 1. Together with closing w it leaves
        // the parent no write end; otherwise the read loop would never see the end of the data.
        EXPECT_EQ(DosDupHandle(saved, &one), NO_ERROR);
        DosClose(saved);
        DosClose(w);
        std::string out;
        char buf[4096];
        ULONG n;
        // Reads before waiting: a child that writes more than the pipe holds would block, and a
        // parent already in waitpid would wait forever.
        while (DosRead(r, buf, sizeof buf, &n) == NO_ERROR && n > 0)
            out.append(buf, n);
        DosClose(r);
        EXPECT_GT(pid, 0);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        return out;
    }

    /* The hexadecimal mask of a line of /proc/<pid>/status output. */
    static unsigned long long mask_of(const std::string &status, const std::string &field)
    {
        size_t at = status.find(field + ":");
        EXPECT_NE(at, std::string::npos) << field;
        // Skips the field name and its colon; stoull passes over the blanks and stops at the line
        // end. A missing field gives all bits set, so tests for clear bits fail as well.
        return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + field.size() + 1), nullptr, 16);
    }
};

TEST_F(Spawn, ReturnsAtOnceWithAWaitableChild)
{
    EXPECT_EQ(run({"/bin/sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(run({"/bin/sh", "-c", "exit 0"}, 0x1104), 0) << "the mode word the pipeline code passes";
    struct sigaction now {};
    // Only reads the setting. With SIGCHLD ignored, the system would discard exit statuses and
    // waitpid would find no child.
    sigaction(SIGCHLD, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN) << "SIGCHLD is never set to ignored";
}

TEST_F(Spawn, ArgumentsReachTheChild)
{
    // The word "sh" becomes $0, and printf repeats its format for each remaining argument, so the
    // empty one shows up as "||".
    EXPECT_EQ(output_of({"/bin/sh", "-c", "printf '%s|' \"$@\"", "sh", "a b", "", "c"}), "a b||c|");
}

TEST_F(Spawn, OS2NamesForTheProgram)
{
    std::string os2 = "C:\\bin\\sh";
    EXPECT_EQ(output_of({os2, "-c", "echo $0"}), "/bin/sh\n") << "the child sees its Linux name";
}

TEST_F(Spawn, FailedStartTouchesNoHandle)
{
    // Device and inode together identify the file behind a handle, so equal pairs before and after
    // mean the standard handles were not redirected.
    struct stat before[3], after[3];
    for (int fd = 0; fd < 3; ++fd)
        if (fstat(fd, &before[fd]) != 0)
            GTEST_SKIP() << "a standard handle is closed";
    errno = 0;
    EXPECT_EQ(run({path("missing")}), -1);
    std::vector<char *> argv {nullptr};
    std::string prog = path("missing");
    argv.insert(argv.begin(), prog.data());
    EXPECT_EQ(spawnv(P_NOWAIT, prog.c_str(), argv.data()), -1);
    EXPECT_EQ(errno, ENOENT);
    write("data", "no program", 0644);
    prog = path("data");
    // The assignment to prog may have moved its characters, so the pointer is taken again.
    argv[0] = prog.data();
    EXPECT_EQ(spawnv(P_NOWAIT, prog.c_str(), argv.data()), -1);
    EXPECT_EQ(errno, EACCES);
    // The file is still one that cannot be started, yet the error is now EINVAL: the mode is what
    // gets refused.
    EXPECT_EQ(spawnv(0, prog.c_str(), argv.data()), -1) << "only asynchronous starts";
    EXPECT_EQ(errno, EINVAL);
    for (int fd = 0; fd < 3; ++fd) {
        ASSERT_EQ(fstat(fd, &after[fd]), 0);
        EXPECT_EQ(after[fd].st_ino, before[fd].st_ino);
        EXPECT_EQ(after[fd].st_dev, before[fd].st_dev);
    }
}

TEST_F(Spawn, ChildStartsWithDefaultSignalsAndNothingBlocked)
{
    struct sigaction ign {}, oldPipe {};
    // Ignored signals and the blocked mask normally survive exec, so the parent sets one of each
    // to see that the child gets neither.
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &oldPipe);
    sigset_t usr1, oldMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &oldMask);

    std::string status = output_of({"/bin/cat", "/proc/self/status"});

    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    // Signal n is bit n - 1: SIGPIPE, 13 on Linux, is 0x1000. Only this bit is tested, since the
    // test set no other signal to ignored.
    EXPECT_EQ(mask_of(status, "SigIgn") & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(mask_of(status, "SigBlk"), 0u);
}

TEST_F(Spawn, ChildGetsOnlyInheritableHandles)
{
    HFILE inherited, private_, r, w;
    ULONG action;
    ASSERT_EQ(DosOpen(path("a").c_str(), &inherited, &action, 0, 0, 0x12, OPEN_ACCESS_WRITEONLY, nullptr), NO_ERROR);
    ASSERT_EQ(DosOpen(path("b").c_str(), &private_, &action, 0, 0, 0x12,
                      OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_NOINHERIT, nullptr),
              NO_ERROR);
    ASSERT_EQ(DosCreatePipe(&r, &w, 1024), NO_ERROR);
    std::string script;
    // For each handle the child's shell prints the number if it is open there. Only the file
    // opened without OPEN_FLAGS_NOINHERIT may appear; both pipe ends must be absent too.
    for (HFILE h : {inherited, private_, r, w})
        script += "test -e /proc/self/fd/" + std::to_string(h) + " && echo " + std::to_string(h) + ";";
    EXPECT_EQ(output_of({"/bin/sh", "-c", script}), std::to_string(inherited) + "\n");
    for (HFILE h : {inherited, private_, r, w})
        DosClose(h);
}

TEST_F(Spawn, ScriptsRunThroughTheirInterpreter)
{
    // Has an interpreter line but no execute bit; "plain" is the reverse. Both must run, with the
    // first argument after the name arriving as $1.
    write("noexec", "#!/bin/sh -e\necho \"script $1\"\nexit 5\n", 0644);
    write("plain", "echo plain $1\nexit 6\n", 0755);
    EXPECT_EQ(run({path("noexec"), "x"}), 5);
    EXPECT_EQ(output_of({path("noexec"), "arg"}), "script arg\n");
    EXPECT_EQ(run({path("plain")}), 6);
    EXPECT_EQ(output_of({path("plain"), "arg"}), "plain arg\n");
}

}  // namespace
