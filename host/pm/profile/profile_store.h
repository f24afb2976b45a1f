/*
 * profile_store.h -- the user profile's text file.
 *
 * The file is a list of sections: a line "[application]" starts one, lines
 * "key=value" follow. Blank lines and lines starting with "#" or ";" are
 * comments; blanks around names and values are not part of them. Bytes
 * that would break the form (a backslash, control characters, "]" in an
 * application name, "=" in a key, blanks at either end, "[", "#" or ";"
 * at the start of a key) are written as "\xHH"; on reading, a backslash
 * that does not start such an escape stands for itself.
 */
#ifndef PM_PROFILE_STORE_H
#define PM_PROFILE_STORE_H

#include <string>
#include <string_view>
#include <vector>

namespace prf {

struct Entry {
    std::string key;
    std::string value;
};

struct App {
    std::string name;
    std::vector<Entry> entries;
};

/* Applications and keys in file order. */
using Profile = std::vector<App>;

/* The profile file: $OS2HOST_PROFILE, else .os2host/profile.ini in the
   home directory; "" when there is no home directory. */
std::string profile_path();

Profile parse(std::string_view text);
std::string format(const Profile &profile);

/* Reads the file; a missing file is an empty profile. False when the file
   exists and cannot be read. */
bool load(const std::string &path, Profile &profile);

/* Writes the file through a temporary one renamed over it; makes the
   default directory when needed. */
bool save(const std::string &path, const Profile &profile);

}  // namespace prf

#endif
