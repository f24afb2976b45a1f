/*
 * find.cpp -- DosFindFirst, DosFindNext, DosFindClose: listing the names of
 * a directory that match a pattern.
 *
 * Each search handle owns an open directory stream (none when the pattern
 * has no wildcard and names one entry) and at most one entry that was read
 * but did not fit into the caller's buffer; that entry is returned first by
 * the next call.
 */
#include "dos/drive.h"
#include "dos/error.h"
#include "dos/fileinfo.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

struct Search {
    DIR *dir = nullptr;
    std::string dirPath;
    std::string pattern;
    ULONG attr = 0;
    bool singleDone = false;
    bool pending = false;
    std::string pendingName;
    struct stat pendingStat {};

    ~Search()
    {
        if (dir)
            closedir(dir);
    }
};

/* Open searches by handle; handles 2 and up are handed out in turn. */
std::map<HDIR, std::unique_ptr<Search>> &searches()
{
    static std::map<HDIR, std::unique_ptr<Search>> table;
    return table;
}

HDIR nextHandle = 2;

/* "*" matches any run of characters, "?" any one character. */
bool wildcard_match(const char *p, const char *n)
{
    const char *star = nullptr, *resume = nullptr;
    while (*n) {
        if (*p == '?' || (*p != '*' && *p == *n)) {
            ++p;
            ++n;
        } else if (*p == '*') {
            star = p++;
            resume = n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

/* A pattern that ends in ".*" also matches what its stem matches. */
bool name_matches(const std::string &pattern, const char *name)
{
    if (wildcard_match(pattern.c_str(), name))
        return true;
    size_t n = pattern.size();
    return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 &&
           wildcard_match(pattern.substr(0, n - 2).c_str(), name);
}

/* Status of a listed name: what a link points to, or the link itself when
   it points nowhere. */
bool entry_status(int dirfd, const char *name, struct stat &st)
{
    return fstatat(dirfd, name, &st, 0) == 0 || fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

/* Directories are listed only when the search asked for them. */
bool wanted(const Search &s, const struct stat &st)
{
    return !S_ISDIR(st.st_mode) || (s.attr & FILE_DIRECTORY);
}

/* The next entry of a search; false at its end. */
bool next_entry(Search &s, std::string &name, struct stat &st)
{
    if (s.pending) {
        s.pending = false;
        name = std::move(s.pendingName);
        st = s.pendingStat;
        return true;
    }
    if (!s.dir) {
        if (s.singleDone)
            return false;
        s.singleDone = true;
        name = s.pattern;
        return entry_status(AT_FDCWD, (s.dirPath + "/" + name).c_str(), st) && wanted(s, st);
    }
    while (struct dirent *d = readdir(s.dir)) {
        if (!name_matches(s.pattern, d->d_name) || !entry_status(dirfd(s.dir), d->d_name, st) ||
            !wanted(s, st))
            continue;
        name = d->d_name;
        return true;
    }
    return false;
}

/* Packs entries into the caller's buffer; *count is the most wanted on
   entry and the number packed on exit. */
APIRET fill(Search &s, PVOID buf, ULONG cb, PULONG count)
{
    if (!buf || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    auto *out = static_cast<char *>(buf);
    ULONG used = 0, packed = 0, prevAt = 0;
    std::string name;
    struct stat st;
    while (packed < *count && next_entry(s, name, st)) {
        size_t size = offsetof(FILEFINDBUF3, achName) + name.size() + 1;
        if (size > cb - used) {
            s.pending = true;
            s.pendingName = std::move(name);
            s.pendingStat = st;
            break;
        }
        FILEFINDBUF3 entry {};
        FILESTATUS3 fs = dos::status_of(st);
        std::memcpy(&entry.fdateCreation, &fs, sizeof fs);
        entry.cchName = static_cast<UCHAR>(name.size());
        std::memcpy(entry.achName, name.c_str(), name.size() + 1);
        std::memcpy(out + used, &entry, size);
        if (packed > 0) {
            ULONG offset = used - prevAt;
            std::memcpy(out + prevAt + offsetof(FILEFINDBUF3, oNextEntryOffset), &offset, sizeof offset);
        }
        prevAt = used;
        used += static_cast<ULONG>((size + 3) & ~size_t(3));
        ++packed;
        if (used >= cb)
            break;
    }
    *count = packed;
    if (packed == 0)
        return s.pending ? ERROR_BUFFER_OVERFLOW : ERROR_NO_MORE_FILES;
    return NO_ERROR;
}

/* Sets up a search of the names of a directory matching a pattern. */
APIRET start(Search &s, PCSZ spec)
{
    std::string path;
    if (APIRET rc = dos::to_linux(spec, path))
        return rc;
    size_t slash = path.find_last_of('/');
    s.dirPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    s.pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (s.pattern.empty())
        return ERROR_NO_MORE_FILES;
    if (s.pattern.find_first_of("*?") == std::string::npos) {
        struct stat st;
        if (stat(s.dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return ERROR_PATH_NOT_FOUND;
        return NO_ERROR;
    }
    s.dir = opendir(s.dirPath.c_str());
    if (!s.dir)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : dos::from_errno(errno);
    return NO_ERROR;
}

}  // namespace

extern "C" APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                               ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel)
{
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (!pszFileSpec || !phdir)
        return ERROR_INVALID_PARAMETER;
    auto &table = searches();
    HDIR h = *phdir;
    if (h != HDIR_CREATE && h != HDIR_SYSTEM && !table.count(h))
        return ERROR_INVALID_HANDLE;
    if (h != HDIR_CREATE)
        table.erase(h);
    auto s = std::make_unique<Search>();
    s->attr = flAttribute;
    APIRET rc = start(*s, pszFileSpec);
    if (!rc)
        rc = fill(*s, pfindbuf, cbBuf, pcFileNames);
    if (rc)
        return rc;
    if (h == HDIR_CREATE) {
        h = nextHandle++;
        if (nextHandle == HDIR_CREATE)
            nextHandle = 2;
    }
    table[h] = std::move(s);
    *phdir = h;
    return NO_ERROR;
}

extern "C" APIRET DosFindNext(HDIR hdir, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames)
{
    auto &table = searches();
    auto it = table.find(hdir);
    if (it == table.end())
        return ERROR_INVALID_HANDLE;
    return fill(*it->second, pfindbuf, cbBuf, pcFileNames);
}

extern "C" APIRET DosFindClose(HDIR hdir)
{
    return searches().erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
