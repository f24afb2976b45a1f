// file delete -force on trees of read-only folders, as an ordinary user
// meets them: a folder's write permission decides whether a name may leave
// it.  Root may remove any name whatever its folder's permissions, so when
// the tests run as root each check runs in a child process that has become
// the user nobody first.  Each check is a script run in a fresh temporary
// directory of that user; the trees are made read-only with chmod.
#include "testSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kTimeLimitMs = 30000;

// Evaluates script in a fresh interpreter in a new temporary directory
// (removed afterwards, whatever its permissions); its completion code and
// result as "code result".
std::string RunInTempDir(const std::string &script)
{
    std::string dir = (std::filesystem::temp_directory_path() / "kelro.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        return "no temporary directory";
    }
    std::string saved = std::filesystem::current_path().string();
    KelChdir(nullptr, dir.c_str());
    Kel_Interp *interp = Kel_CreateInterp();
    int code = Kel_Eval(interp, script.c_str());
    std::string result = std::to_string(code) + " " + interp->result;
    Kel_DeleteInterp(interp);
    KelChdir(nullptr, saved.c_str());
    std::error_code ec;
    for (auto &entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        chmod(entry.path().c_str(), 0700);
    }
    chmod(dir.c_str(), 0700);
    std::filesystem::remove_all(dir, ec);
    return result;
}

// Reads the child's report from fd until it ends, at most kTimeLimitMs;
// false after the time limit.
bool ReadReport(int fd, std::string *report)
{
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kTimeLimitMs) <= 0) {
            return false;
        }
        char piece[4096];
        ssize_t count = read(fd, piece, sizeof(piece));
        if (count <= 0) {
            return true;
        }
        report->append(piece, static_cast<size_t>(count));
    }
}

// RunInTempDir as an ordinary user: here when this process is one, else in
// a child that has become nobody.  Sets *skipped (and returns "") when no
// ordinary user can be had.
std::string AsOrdinaryUser(const std::string &script, bool *skipped)
{
    *skipped = false;
    if (geteuid() != 0) {
        return RunInTempDir(script);
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return "no pipe";
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string report = "!";
        if (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
            geteuid() == kNobody) {
            report = RunInTempDir(script);
        }
        ssize_t written = write(fds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    bool ended = pid > 0 && ReadReport(fds[0], &report);
    close(fds[0]);
    if (pid > 0) {
        if (!ended) {
            kill(pid, SIGKILL);
            report = "timed out";
        }
        waitpid(pid, nullptr, 0);
    }
    if (report == "!") {
        *skipped = true;
        return "";
    }
    return report;
}

// The check of each test: builds the tree, then runs the commands.
#define EXPECT_AS_ORDINARY_USER(script, expected)                                               \
    do {                                                                                        \
        bool skipped;                                                                           \
        std::string got = AsOrdinaryUser(script, &skipped);                                     \
        if (skipped) {                                                                          \
            GTEST_SKIP() << "running as root, and the user nobody (65534) cannot be taken on"; \
        }                                                                                       \
        EXPECT_EQ(got, expected);                                                               \
    } while (0)

// What a delete gave and whether the name is still there.
const char kDeleteProc[] = R"(
    proc delete args {
        set name [lindex $args end]
        list [catch {eval file delete $args} m] $m [file exists $name]
    }
)";

TEST(ReadOnlyTreeTest, ForceRemovesAReadOnlyFolderHoldingAReadOnlyFolder)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir rodir/sub
        exec chmod 555 rodir/sub rodir
        delete -force rodir
    )", "0 0 {} 0");
}

TEST(ReadOnlyTreeTest, ForceRemovesAReadOnlyFolderHoldingAReadOnlyFile)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir rodir
        close [open rodir/f w]
        exec chmod 444 rodir/f
        exec chmod 555 rodir
        delete -force rodir
    )", "0 0 {} 0");
}

TEST(ReadOnlyTreeTest, ForceRemovesADeepReadOnlyTree)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir top/a/b/c top/d
        foreach f {top/f top/a/f top/a/b/f top/a/b/c/f top/d/f} {
            close [open $f w]
            exec chmod 444 $f
        }
        exec chmod 555 top/a/b/c top/a/b top/a top/d top
        delete -force top
    )", "0 0 {} 0");
}

TEST(ReadOnlyTreeTest, WithoutForceTheErrorsStayAndNoPermissionChanges)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir rodir/sub
        close [open rodir/f w]
        exec chmod 444 rodir/f
        exec chmod 555 rodir/sub rodir
        list [delete rodir] [delete rodir/sub] [delete rodir/f] [exec stat -c %a rodir rodir/sub rodir/f]
    )", "0 {1 {error deleting \"rodir\": directory not empty} 1} "
        "{1 {error deleting \"rodir/sub\": permission denied} 1} "
        "{1 {error deleting \"rodir/f\": permission denied} 1} {555\n555\n444}");
}

TEST(ReadOnlyTreeTest, ForceChangesNoFolderOutsideTheTree)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir rodir/sub
        close [open rodir/f w]
        exec chmod 555 rodir/sub rodir
        list [delete -force rodir/sub] [delete -force rodir/f] [exec stat -c %a rodir rodir/sub]
    )", "0 {1 {error deleting \"rodir/sub\": permission denied} 1} "
        "{1 {error deleting \"rodir/f\": permission denied} 1} {555\n555}");
}

TEST(ReadOnlyTreeTest, RenameAndCopyKeepTheirErrorsAndACopyDeletes)
{
    EXPECT_AS_ORDINARY_USER(std::string(kDeleteProc) + R"(
        file mkdir rodir/sub
        close [open rodir/f w]
        close [open x w]
        exec chmod 444 rodir/f
        exec chmod 555 rodir/sub rodir
        list [catch {file rename rodir/sub y} m] $m [catch {file rename x rodir/x} m] $m \
            [catch {file copy x rodir/x} m] $m [file copy rodir c] [delete -force c]
    )", "0 1 {error renaming \"rodir/sub\" to \"y\": permission denied} "
        "1 {error renaming \"x\" to \"rodir/x\": permission denied} "
        "1 {error copying \"x\" to \"rodir/x\": permission denied} {} {0 {} 0}");
}

}  // namespace
