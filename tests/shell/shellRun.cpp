// Starting kelsh76 with pipes or under a pseudo-terminal, for the shell tests.
#include "shellRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// In the child: the environment and directory of the run, then the program.
[[noreturn]] void StartProgram(const ShellRun &run)
{
    // The split is at the first "=", so a value may itself contain "=". A setting without one,
    // such as "VEK_LIBRARY", removes the variable instead.
    for (const std::string &setting : run.env) {
        size_t equal = setting.find('=');
        if (equal == std::string::npos) {
            unsetenv(setting.c_str());
        } else {
            setenv(setting.substr(0, equal).c_str(), setting.c_str() + equal + 1, 1);
        }
    }
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) {
        // _exit, unlike exit, neither runs the exit handlers nor flushes the stdio buffers that
        // fork copied from the test process.
        _exit(126);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(run.program.c_str()));
    for (const std::string &arg : run.args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(run.program.c_str(), argv.data());
    _exit(127);
}

int StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    // A program ended by a signal gets 128 plus its number, as in a POSIX shell: SIGKILL (9) gives
    // 137.
    return 128 + WTERMSIG(waitStatus);
}

}  // namespace

ShellResult ShellRun::Run() const
{
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inputFd >= 0 ? inputFd : in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must drop its copy of in[1] above all: while it held a write end of its own
        // standard input, it would never see the end of that input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        StartProgram(*this);
    }
    // The parent's copies of the write ends have to go too, or the reads below would never return
    // 0 after the child ends.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // With the signal ignored, a write to a closed pipe fails with EPIPE instead of killing the
    // test process.
    signal(SIGPIPE, SIG_IGN);
    // The input is small enough for the pipe, so it goes in one write.  A
    // shell that never reads its input (it runs a script file) may have
    // ended and closed the pipe already: then the write finds no reader.
    if (inputFd < 0 && !input.empty()) {
        ssize_t written = write(in[1], input.data(), input.size());
        if (written >= 0 || errno != EPIPE) {
            EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
        }
    }
    // This is the end of input for a shell that reads the pipe, even when nothing was written.
    close(in[1]);
    ShellResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open = 2;
    // A shell that says nothing for two minutes is taken as hung; a silent
    // stretch of a scripted session on a loaded machine stays far below it.
    while (open > 0) {
        if (poll(fds, 2, 120000) <= 0) {
            ADD_FAILURE() << "the shell did not finish";
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; i++) {
            // POLLHUP can come without POLLIN once the writer is gone; the read then returns 0 and
            // the pipe is closed. poll skips entries whose fd is -1, so the loop goes on with the
            // other pipe alone.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open--;
                }
            }
        }
    }
    for (pollfd &fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int waitStatus = 0;
    // Reaps the child also after the timeout's SIGKILL, in which case the status is normally 137.
    waitpid(pid, &waitStatus, 0);
    result.status = StatusOf(waitStatus);
    return result;
}

PtySession::PtySession(const ShellRun &settings)
{
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        StartProgram(settings);
    }
    EXPECT_GT(pid, 0);
}

PtySession::~PtySession()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) {
        close(master);
    }
}

bool PtySession::Expect(const std::string &text, int timeoutMs)
{
    for (;;) {
        // The search starts after the previous match, so a second Expect("% ") needs a new prompt.
        // Output read beyond the match stays in seen for the next call. The timeout limits each
        // wait for more output, not the whole call.
        size_t found = seen.find(text, matched);
        if (found != std::string::npos) {
            matched = found + text.size();
            return true;
        }
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof(buffer));
        if (n <= 0) {
            return false;
        }
        Append(buffer, n);
    }
}

void PtySession::Append(const char *bytes, ssize_t count)
{
    for (ssize_t i = 0; i < count; i++) {
        // The terminal turns each LF of the output into CR LF; without the CR, tests can match
        // plain "\n".
        if (bytes[i] != '\r') {
            seen += bytes[i];
        }
    }
}

void PtySession::Send(const std::string &line)
{
    std::string text = line + "\n";
    EXPECT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

bool PtySession::Type(const std::string &line)
{
    Send(line);
    // Consumes the terminal's echo of the line, so that the next Expect matches what the shell
    // answers and not the typed text.
    return Expect(line + "\n");
}

void PtySession::SendEof()
{
    char eof = 4;  // the terminal's end-of-file character at the start of a line
    EXPECT_EQ(write(master, &eof, 1), 1);
}

int PtySession::Wait()
{
    char buffer[4096];
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 10000) <= 0) {
            break;
        }
        // Reading on until the terminal hangs up keeps the program from blocking on a full
        // terminal buffer, and adds its last output to seen. On Linux the hang-up shows as a
        // failing read.
        ssize_t n = read(master, buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        Append(buffer, n);
    }
    int waitStatus = 0;
    EXPECT_EQ(waitpid(pid, &waitStatus, 0), pid);
    // The child is reaped, so the destructor must not signal this pid, which the system may have
    // given to another process.
    pid = -1;
    return StatusOf(waitStatus);
}

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, hence a writable array.
    char pattern[] = "/tmp/kelShellXXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    path = pattern;
}

TempDir::~TempDir()
{
    std::string command = "rm -rf '" + path + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

std::string TempDir::Write(const std::string &name, const std::string &text) const
{
    std::string file = path + "/" + name;
    // The name may hold subdirectories: "a/b.kel" first creates "a" below the directory. An
    // existing file is overwritten.
    std::string dir = file.substr(0, file.rfind('/'));
    std::string command = "mkdir -p '" + dir + "'";
    EXPECT_EQ(system(command.c_str()), 0);
    FILE *f = fopen(file.c_str(), "w");
    EXPECT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
    return file;
}
