/*
 * drive.cpp -- drive letters and the translation of OS/2 names to Linux ones.
 *
 * State: the current drive number and, for each drive, the directory it
 * last had while it was not current. Invariant: the current drive's
 * directory is whatever the process's Linux directory is.
 */
#include "dos/drive.h"

#include "dos/error.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace dos {
namespace {

struct DriveState {
    ULONG current = DRIVE_C;
    std::string dirs[27];  // by drive number; path below the root, '/'-separated
};

/* The one drive state of the process. */
DriveState &state()
{
    static DriveState s;
    return s;
}

/* Either separator of OS/2 names. */
bool is_separator(char c) { return c == '/' || c == '\\'; }

/* Whether a name starts with a drive letter and a colon. */
bool has_drive_letter(const char *name)
{
    return std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

/* The process's Linux directory, or "" when it cannot be told. */
std::string linux_cwd()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

/* A drive root with symbolic links resolved, for comparisons with getcwd. */
std::string resolved_root(ULONG drive)
{
    std::string root = drive_root(drive);
    if (root.size() <= 1)
        return root;
    char buf[PATH_MAX];
    return realpath(root.c_str(), buf) ? std::string(buf) : root;
}

/* root + "/" + rel without doubled separators. */
std::string join(const std::string &root, const std::string &rel)
{
    if (rel.empty())
        return root;
    if (root.empty() || root.back() == '/')
        return root + rel;
    return root + "/" + rel;
}

/* /dev/null or /dev/tty for the device names NUL and CON, else nullptr. */
const char *device_path(const char *name)
{
    if (is_separator(name[0]) && strncasecmp(name + 1, "dev", 3) == 0 && is_separator(name[4]))
        name += 5;
    size_t len = std::strlen(name);
    if (len == 4 && name[3] == ':')
        len = 3;
    if (len != 3)
        return nullptr;
    if (strncasecmp(name, "NUL", 3) == 0)
        return "/dev/null";
    if (strncasecmp(name, "CON", 3) == 0)
        return "/dev/tty";
    return nullptr;
}

}  // namespace

std::string drive_root(ULONG drive)
{
    if (drive == DRIVE_C)
        return "/";
    if (drive < 1 || drive > 26)
        return {};
    char var[] = "OS2HOST_DRIVE_?";
    var[sizeof var - 2] = static_cast<char>('A' + drive - 1);
    const char *value = std::getenv(var);
    if (!value || value[0] != '/')
        return {};
    std::string root(value);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool below_root(ULONG drive, const std::string &linuxPath, std::string &rel)
{
    std::string root = resolved_root(drive);
    if (root.empty())
        return false;
    if (root == "/") {
        if (linuxPath.empty() || linuxPath[0] != '/')
            return false;
        rel = linuxPath.substr(1);
        return true;
    }
    if (linuxPath == root) {
        rel.clear();
        return true;
    }
    if (linuxPath.compare(0, root.size(), root) == 0 && linuxPath[root.size()] == '/') {
        rel = linuxPath.substr(root.size() + 1);
        return true;
    }
    return false;
}

ULONG current_drive()
{
    DriveState &s = state();
    if (s.current != DRIVE_C) {
        std::string rel;
        if (!below_root(s.current, linux_cwd(), rel))
            s.current = DRIVE_C;
    }
    return s.current;
}

ULONG drive_of(const char *name)
{
    if (has_drive_letter(name))
        return static_cast<ULONG>(std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);
    return current_drive();
}

std::string drive_dir(ULONG drive)
{
    if (drive == current_drive())
        return linux_cwd();
    return join(drive_root(drive), state().dirs[drive]);
}

APIRET drive_rel_dir(ULONG drive, std::string &rel)
{
    if (drive != current_drive()) {
        rel = state().dirs[drive];
        return NO_ERROR;
    }
    return below_root(drive, linux_cwd(), rel) ? NO_ERROR : ERROR_PATH_NOT_FOUND;
}

void remember_dir(ULONG drive, const std::string &rel)
{
    if (drive >= 1 && drive <= 26)
        state().dirs[drive] = rel;
}

APIRET make_current(ULONG drive)
{
    std::string root = drive_root(drive);
    if (root.empty())
        return ERROR_INVALID_DRIVE;
    ULONG cur = current_drive();
    if (drive == cur)
        return NO_ERROR;
    std::string rel;
    if (below_root(cur, linux_cwd(), rel))
        remember_dir(cur, rel);
    DriveState &s = state();
    if (chdir(join(root, s.dirs[drive]).c_str()) != 0) {
        if (chdir(root.c_str()) != 0)
            return ERROR_INVALID_DRIVE;
        s.dirs[drive].clear();
    }
    s.current = drive;
    return NO_ERROR;
}

APIRET to_linux(const char *name, std::string &out)
{
    if (const char *dev = device_path(name)) {
        out = dev;
        return NO_ERROR;
    }
    std::string n(name);
    for (char &c : n)
        if (c == '\\')
            c = '/';
    if (has_drive_letter(name)) {
        ULONG drive = drive_of(name);
        std::string root = drive_root(drive);
        if (root.empty())
            return ERROR_INVALID_DRIVE;
        std::string rest = n.substr(2);
        if (!rest.empty() && rest[0] == '/')
            out = join(root, rest.substr(1));
        else if (drive == current_drive())
            out = rest.empty() ? std::string(".") : rest;
        else
            out = join(drive_dir(drive), rest);
        return NO_ERROR;
    }
    ULONG cur = n.empty() || n[0] != '/' ? DRIVE_C : current_drive();
    out = cur == DRIVE_C ? n : join(drive_root(cur), n.substr(1));
    return NO_ERROR;
}

std::string current_dir_name()
{
    ULONG cur = current_drive();
    std::string cwd = linux_cwd();
    std::string rel;
    if (cur == DRIVE_C || !below_root(cur, cwd, rel))
        return cwd;
    return std::string(1, static_cast<char>('A' + cur - 1)) + ":/" + rel;
}

}  // namespace dos
