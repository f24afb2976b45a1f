/*
 * spawn.cpp -- spawnv: the asynchronous start of a program.
 *
 * The child is made with posix_spawn, which reports a failed exec to the
 * caller and leaves the caller's descriptors and signal state alone. The
 * child's own signal state is reset so that it does not inherit what the
 * caller ignores or blocks for itself.
 */
#include "os2emx.h"

#include "dos/drive.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

/* Starts one program; returns 0 with the pid, or an errno value. */
int start(const std::string &program, std::vector<char *> &args, pid_t &pid)
{
    posix_spawnattr_t attr;
    if (int rc = posix_spawnattr_init(&attr))
        return rc;
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return rc;
}

/* The interpreter a "#!" line names and its one optional argument; false
   when the file does not begin with such a line. */
bool interpreter_of(const std::string &path, std::string &interp, std::string &arg)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    char line[256];
    ssize_t n;
    do
        n = read(fd, line, sizeof line - 1);
    while (n < 0 && errno == EINTR);
    close(fd);
    if (n < 2 || line[0] != '#' || line[1] != '!')
        return false;
    line[n] = '\0';
    line[std::strcspn(line, "\n")] = '\0';
    const char *p = line + 2;
    auto skip_blanks = [&p] { while (*p == ' ' || *p == '\t') ++p; };
    skip_blanks();
    size_t len = std::strcspn(p, " \t");
    interp.assign(p, len);
    p += len;
    skip_blanks();
    arg = p;
    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t' || arg.back() == '\r'))
        arg.pop_back();
    return !interp.empty();
}

/* Whether an argument looks like an OS/2 name that Linux would not read. */
bool os2_form(const char *name)
{
    return std::strchr(name, '\\') || (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
}

}  // namespace

extern "C" int spawnv(int mode, const char *path, char *const argv[])
{
    if ((mode & P_KIND_MASK) != P_NOWAIT || !path || !argv || !argv[0]) {
        errno = EINVAL;
        return -1;
    }
    std::string program, arg0;
    if (dos::to_linux(path, program) != NO_ERROR) {
        errno = ENOENT;
        return -1;
    }
    std::vector<char *> args;
    for (char *const *a = argv; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    if (os2_form(argv[0]) && dos::to_linux(argv[0], arg0) == NO_ERROR)
        args[0] = arg0.data();

    pid_t pid = -1;
    int rc = start(program, args, pid);
    std::string interp, iarg;
    if (rc == ENOEXEC) {
        interp = "/bin/sh";
    } else if (rc != EACCES || !interpreter_of(program, interp, iarg)) {
        if (rc) {
            errno = rc;
            return -1;
        }
        return pid;
    }
    // Run the file through an interpreter: interp [iarg] program args...
    std::vector<char *> viaInterp {interp.data()};
    if (!iarg.empty())
        viaInterp.push_back(iarg.data());
    viaInterp.push_back(program.data());
    viaInterp.insert(viaInterp.end(), args.begin() + 1, args.end());
    rc = start(interp, viaInterp, pid);
    if (rc) {
        errno = rc;
        return -1;
    }
    return pid;
}
