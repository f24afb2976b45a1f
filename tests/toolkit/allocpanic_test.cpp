// A C++ allocation of either library that fails panics, as the libraries'
// own allocations do, instead of ending the process with an uncaught
// std::bad_alloc: each shell, its address space limited, runs a script
// whose std container cannot be made, and ends with its panic message
// and status 1.  The sanitizers' allocators report such a failure
// themselves (and cannot run in a limited address space): those builds
// skip the test.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

#ifdef KEL_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// What a program printed and how it ended.
struct Outcome {
    int status = -1;
    std::string output;
};

// Runs program (in the build tree's bin/) on a script file holding script,
// with at most limitMB of address space; standard output and error
// together.
Outcome RunLimited(const char *program, const std::string &script, long limitMB)
{
    char name[] = "/tmp/vekAllocPanicXXXXXX";
    int fd = mkstemp(name);
    EXPECT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    std::string path = std::string(VEK_BUILD_LIBRARY) + "/../../bin/" + program;
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        rlimit limit = {static_cast<rlim_t>(limitMB) << 20, static_cast<rlim_t>(limitMB) << 20};
        setrlimit(RLIMIT_AS, &limit);
        execl(path.c_str(), program, name, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
        outcome.output.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    waitpid(pid, &outcome.status, 0);
    unlink(name);
    return outcome;
}

TEST(AllocPanic, FailedCxxAllocationPanics)
{
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizer's allocator reports failed allocations itself";
    }
    struct Case {
        const char *name;
        const char *program;
        const char *script;
        const char *message;
    } cases[] = {
        // The toolkit: a photo copied onto itself with -shrink keeps a
        // copy of its 192 MB of pixels.
        {"toolkit", "vektest",
         "image create photo p -width 8192 -height 8192\n"
         "p copy p -shrink\n"
         "exit 0\n",
         "unable to alloc 201326592 bytes"},
        // The language: a clock format of 8 million conversions asks for
        // room for all of them.
        {"language", "kelsh76",
         "set s %c\n"
         "for {set i 0} {$i < 23} {incr i} {append s $s}\n"
         "clock format 0 -format $s\n"
         "exit 0\n",
         "unable to alloc 352321538 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = RunLimited(c.program, c.script, 320);
        EXPECT_TRUE(WIFEXITED(outcome.status)) << "status " << outcome.status;
        EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

}  // namespace
