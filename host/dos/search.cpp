/*
 * search.cpp -- DosSearchPath and DosQueryAppType: finding files along a
 * list of directories and telling programs from other files.
 */
#include "dos/drive.h"
#include "dos/error.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

/* Whether a name says where it is: a separator or a drive letter. */
bool has_directory(const char *name)
{
    return std::strpbrk(name, "/\\") || (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
}

/* The directories of a list: separated by ";" when it holds one, else by
   ":", where a single letter before ":" and a separator after it stay
   together as a drive. Empty elements are dropped. */
std::vector<std::string> split_list(const std::string &list)
{
    std::vector<std::string> dirs;
    char sep = list.find(';') != std::string::npos ? ';' : ':';
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(sep, at);
        if (end == std::string::npos)
            end = list.size();
        if (sep == ':' && end == at + 1 && std::isalpha(static_cast<unsigned char>(list[at])) &&
            end + 1 < list.size() && (list[end + 1] == '/' || list[end + 1] == '\\')) {
            end = list.find(':', end + 1);
            if (end == std::string::npos)
                end = list.size();
        }
        if (end > at)
            dirs.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return dirs;
}

/* A directory of a list joined with a name. */
std::string join(const std::string &dir, const char *name)
{
    char last = dir.back();
    return last == '/' || last == '\\' || last == ':' ? dir + name : dir + "/" + name;
}

/* Whether an OS/2 name names anything. */
bool exists(const std::string &name)
{
    std::string path;
    struct stat st;
    return dos::to_linux(name.c_str(), path) == NO_ERROR && stat(path.c_str(), &st) == 0;
}

/* Finds a name as DosSearchPath does; false when it is nowhere. */
bool find(ULONG flag, const std::string &list, const char *name, std::string &found)
{
    if (has_directory(name)) {
        found = name;
        return exists(found);
    }
    std::vector<std::string> dirs = split_list(list);
    if (flag & SEARCH_CUR_DIRECTORY)
        dirs.insert(dirs.begin(), dos::current_dir_name());
    for (const std::string &dir : dirs) {
        found = join(dir, name);
        if (exists(found))
            return true;
    }
    return false;
}

/* A program is a regular file the caller may execute or one beginning
   with "#!". */
bool is_program(const std::string &path, const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return false;
    if (access(path.c_str(), X_OK) == 0)
        return true;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    char magic[2];
    ssize_t n;
    do
        n = read(fd, magic, sizeof magic);
    while (n < 0 && errno == EINTR);
    close(fd);
    return n == 2 && magic[0] == '#' && magic[1] == '!';
}

}  // namespace

extern "C" APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PSZ pBuf, ULONG cbBuf)
{
    if (!pszFilename || !pBuf)
        return ERROR_INVALID_PARAMETER;
    std::string list;
    if (flag & SEARCH_ENVIRONMENT) {
        const char *value = pszPathOrName ? std::getenv(pszPathOrName) : nullptr;
        if (!value)
            return ERROR_ENVVAR_NOT_FOUND;
        list = value;
    } else if (pszPathOrName) {
        list = pszPathOrName;
    }
    std::string found;
    if (!find(flag, list, pszFilename, found))
        return ERROR_FILE_NOT_FOUND;
    if (found.size() + 1 > cbBuf)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pBuf, found.c_str(), found.size() + 1);
    return NO_ERROR;
}

extern "C" APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags)
{
    if (!pszName || !pFlags)
        return ERROR_INVALID_PARAMETER;
    const char *pathList = std::getenv("PATH");
    std::string found, path;
    if (!find(SEARCH_CUR_DIRECTORY, pathList ? pathList : "", pszName, found) && !has_directory(pszName))
        return ERROR_FILE_NOT_FOUND;
    if (APIRET rc = dos::to_linux(found.c_str(), path))
        return rc;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return dos::from_errno_for(errno, path);
    if (S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;
    *pFlags = is_program(path, st) ? FAPPTYP_WINDOWCOMPAT : 0;
    return NO_ERROR;
}
