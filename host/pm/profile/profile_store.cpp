/*
 * profile_store.cpp -- reading and writing the user profile's text file.
 */
#include "pm/profile/profile_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prf {
namespace {

// A profile is kept as text with [application] headers and key=value lines, and is read and
// replaced as a whole. load reads the file and hands it to parse; save writes what format makes to
// a temporary file and renames it over the old one. escape and unescape must stay in step with
// parse, so that any byte in a name or value survives the round trip. Comments and lines that
// parse skips are lost at the next save.
const char DEFAULT_DIR[] = "/.os2host";
const char DEFAULT_FILE[] = "/profile.ini";

/* The blanks that surround names and values. */
bool is_blank(char c) { return c == ' ' || c == '\t'; }

/* The text with the bytes that would break a line written as "\xHH":
   backslashes, control characters, the characters of `specials`, blanks
   at either end, and the characters of `leading` at the start. */
std::string escape(std::string_view s, const char *specials, const char *leading = "")
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up do not compare as less than 0x20 and pass through
        // unescaped.
        auto c = static_cast<unsigned char>(s[i]);
        bool edge = i == 0 || i + 1 == s.size();
        if (c == '\\' || c < 0x20 || c == 0x7F || (c && std::strchr(specials, c)) ||
            (edge && is_blank(static_cast<char>(c))) || (i == 0 && c && std::strchr(leading, c))) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

/* The value of a hexadecimal digit, or -1. */
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* The bytes a written text stands for: "\xHH" is one byte. */
std::string unescape(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An incomplete or malformed escape, such as "\x4" at the end, is kept as it stands.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            int hi = hex_digit(s[i + 2]), lo = hex_digit(s[i + 3]);
            if (hi >= 0 && lo >= 0) {
                // "\x5D" gives 5 * 16 + 13 = 93, the character "]".
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

/* A line part without its surrounding blanks and a line-ending CR. */
std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

/* The user's home directory: $HOME, else the password entry's. */
std::string home_dir()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

/* Writes the whole text, or fails. */
bool write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // write may take only part of the text, so the next round goes on from there.
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string profile_path()
{
    if (const char *path = std::getenv("OS2HOST_PROFILE"); path && *path)
        return path;
    std::string home = home_dir();
    // An empty path tells the callers that no place for the profile was found.
    return home.empty() ? home : home + DEFAULT_DIR + DEFAULT_FILE;
}

Profile parse(std::string_view text)
{
    Profile profile;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The last bracket closes the header, so a handwritten "[a]b]" names "a]b".
            size_t close = line.rfind(']');
            // A repeated header starts another application of the same name; the two are not
            // merged.
            if (close != std::string_view::npos && close > 0)
                profile.push_back({unescape(trim(line.substr(1, close - 1))), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || profile.empty())
            continue;
        // The first "=" splits the line, so "a=b=c" has the value "b=c". Trimming comes before
        // unescaping, so that a blank written as "\x20" is not trimmed away.
        profile.back().entries.push_back({unescape(trim(line.substr(0, eq))), unescape(trim(line.substr(eq + 1)))});
    }
    return profile;
}

std::string format(const Profile &profile)
{
    std::string text = "# User profile of the OS/2 host layer.\n";
    for (const App &app : profile) {
        text += "\n[" + escape(app.name, "]") + "]\n";
        // A key starting with "[", "#" or ";" would be read back as a header or comment, so those
        // are escaped at its start only.
        for (const Entry &e : app.entries)
            text += escape(e.key, "=", "[#;") + "=" + escape(e.value, "") + "\n";
    }
    return text;
}

bool load(const std::string &path, Profile &profile)
{
    profile.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that does not exist counts as an empty profile, which lets the first write create it.
    if (fd < 0)
        return errno == ENOENT;
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            if (n < 0)
                return false;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    profile = parse(text);
    return true;
}

bool save(const std::string &path, const Profile &profile)
{
    std::string home = home_dir();
    // Only the default directory is created. The result of mkdir is not needed: it usually exists
    // already, and if it is missing mkostemp fails.
    if (!home.empty() && path == home + DEFAULT_DIR + DEFAULT_FILE)
        mkdir((home + DEFAULT_DIR).c_str(), 0700);
    // The temporary file lies beside the target, because rename replaces a file in one step only
    // within a file system. Readers find either the old profile or the new one.
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, format(profile)) && fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when writing has failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // Every failure after the temporary file was created ends here, with the old profile
    // untouched.
    unlink(temp.c_str());
    return false;
}

}  // namespace prf
