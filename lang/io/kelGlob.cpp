// The glob command: file names matching patterns with "*", "?", "[...]",
// backslash quoting and brace alternatives, found by listing the
// directories on disk.  A pattern is taken one path element at a time:
// the head holds the directory reached so far, the tail what is left.
//
// The separators are those of OS/2: slash, backslash and colon.  Whether
// names compare with or without case, and whether they are reported as
// stored or lower-cased, follows the file system of the drive.
#include "kelFileName.h"

#include "os2dos.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The separators of glob patterns on this system.
const char kOS2Separators[] = "/\\:";

// Each brace list is expanded by a recursion that copies the rest of the
// pattern, and a list that follows another is expanded inside each of the
// first one's alternatives.  So at most this many lists may be open along
// one expansion: deeper patterns would take time and memory quadratic in
// their depth (and C stack in proportion to it).
constexpr int kMaxBraceDepth = 100;
int braceDepth = 0;

// Set when a name or the result would pass the largest length: that failure
// ends the command even with -nocomplain, which only forgives patterns
// that cannot be matched.
bool tooLong = false;

// Appends length bytes of text to the head; false with "string too long"
// when the head would pass the largest length.
bool AppendToHead(Kel_Interp *interp, Kel_DString *head, const char *text, size_t length)
{
    if (KelDStringRoom(interp, head, length) != KEL_OK) {
        tooLong = true;
        return false;
    }
    Kel_DStringAppend(head, text, static_cast<int>(length));
    return true;
}

// Appends a match to the result as a list element; KEL_ERROR with "string
// too long" when the result would pass the largest length.
int AppendMatch(Kel_Interp *interp, const char *name)
{
    if (KelAppendElement(interp, name) != KEL_OK) {
        tooLong = true;
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Whether c is one of the separators (never the NUL).
bool IsGlobSeparator(const char *separators, char c)
{
    return c != '\0' && strchr(separators, c) != nullptr;
}

// Moves *cursor to the first `wanted` outside nested braces (a backslash
// quotes the character after it); returns 0 with the cursor at the end of
// the text when there is none.
int SkipToChar(const char **cursor, char wanted)
{
    int depth = 0;
    const char *p = *cursor;
    while (*p != '\0') {
        if (*p == '\\') {
            p++;
            if (*p == '\0') {
                break;
            }
            p++;
            continue;
        }
        if (depth == 0 && *p == wanted) {
            *cursor = p;
            return 1;
        }
        if (*p == '{') {
            depth++;
        } else if (*p == '}') {
            depth--;
        }
        p++;
    }
    *cursor = p;
    return 0;
}

// How a file system compares and reports names.
struct CaseRule {
    bool caseSensitive;
    bool lowerCaseNames;
};

// The case rule of the drive a directory is on (by its letter when the
// name is absolute, else the current drive); a drive that cannot be asked
// counts as FAT.
CaseRule CaseRuleOf(const char *dir)
{
    ULONG drive = 0;
    if (Kel_GetPathType(dir) == KEL_PATH_ABSOLUTE) {
        if (dir[1] == ':') {
            drive = static_cast<ULONG>(toupper(static_cast<unsigned char>(dir[0])) - 'A' + 1);
        }
    } else {
        ULONG map;
        if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR) {
            drive = 0;
        }
    }
    union {
        FSQBUFFER2 info;
        char bytes[sizeof(FSQBUFFER2) + 2 * CCHMAXPATH];
    } buffer;
    ULONG size = sizeof(buffer);
    if (drive != 0 &&
        DosQueryFSAttach(nullptr, drive, FSAIL_DRVNUMBER, &buffer.info, &size) == NO_ERROR) {
        const char *name = buffer.bytes + offsetof(FSQBUFFER2, szName) + buffer.info.cbName + 1;
        if (strcmp(name, "NFS") == 0 || strcmp(name, "EXT2FS") == 0) {
            return {true, false};
        }
        if (strcmp(name, "HPFS") == 0 || strcmp(name, "NTFS") == 0) {
            return {false, false};
        }
    }
    return {false, true};
}

// Lower-cases text in place.
void LowerCase(std::string *text)
{
    for (char &c : *text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
}

// The directory a head names, in OS/2 form with a separator at its end
// ("." for an empty head; a drive alone stands for its current directory),
// or false when it does not name an existing directory.  The status is
// asked of the name with its separator, so a link to a directory counts.
bool DirectoryOfHead(const Kel_DString *head, std::string *dir)
{
    *dir = head->length > 0 ? head->text : ".";
    for (char &c : *dir) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (dir->size() > 1 && dir->back() == '\\' && (*dir)[dir->size() - 2] != ':') {
        dir->pop_back();
    }
    if (dir->back() == ':') {
        char current[CCHMAXPATH];
        ULONG size = sizeof(current);
        ULONG drive = static_cast<ULONG>(toupper(static_cast<unsigned char>((*dir)[dir->size() - 2])) -
                                         'A' + 1);
        if (DosQueryCurrentDir(drive, current, &size) != NO_ERROR) {
            return false;
        }
        *dir += '\\';
        *dir += current;
    }
    if (dir->back() != '\\') {
        *dir += '\\';
    }
    FILESTATUS3 status;
    return DosQueryPathInfo(dir->c_str(), FIL_STANDARD, &status, sizeof(status)) == NO_ERROR &&
           (status.attrFile & FILE_DIRECTORY) != 0;
}

// Expands the alternatives of the brace list [open, close] in the tail
// that begins at element: prefix + each alternative + suffix, in order.
int GlobAlternatives(Kel_Interp *interp, const char *separators, Kel_DString *head,
                     const char *element, const char *open, const char *close)
{
    if (braceDepth >= kMaxBraceDepth) {
        Kel_SetResult(interp, "too many brace lists in file name", KEL_STATIC);
        return KEL_ERROR;
    }
    struct Level {
        Level() { braceDepth++; }
        ~Level() { braceDepth--; }
    } level;
    std::string prefix(element, open);
    std::string list(open + 1, close);
    const char *suffix = close + 1;
    int headLength = head->length;
    const char *alternative = list.c_str();
    for (;;) {
        const char *end = alternative;
        int more = SkipToChar(&end, ',');
        std::string tail = prefix;
        tail.append(alternative, end);
        tail += suffix;
        Kel_DStringSetLength(head, headLength);
        if (KelDoGlob(interp, separators, head, tail.c_str()) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!more) {
            return KEL_OK;
        }
        alternative = end + 1;
    }
}

// Leaves "no files matched glob pattern(s) "..."" with the patterns
// separated by blanks, quoted as one text (at most KEL_QUOTE_LIMIT
// characters of them, then "...", however many there are); KEL_ERROR.
int NoMatchError(Kel_Interp *interp, int argc, char **patterns, int count)
{
    Kel_DString quoted;
    Kel_DStringInit(&quoted);
    for (int i = 0; i < count && quoted.length <= KEL_QUOTE_LIMIT; i++) {
        if (i > 0) {
            Kel_DStringAppend(&quoted, " ", 1);
        }
        size_t room = KEL_QUOTE_LIMIT + 1 - static_cast<size_t>(quoted.length);
        Kel_DStringAppend(&quoted, patterns[i], static_cast<int>(strnlen(patterns[i], room)));
    }
    KelAppendMessage(interp, "no files matched glob pattern", argc == 2 ? " \"" : "s \"",
                     quoted.text, "\"", nullptr);
    Kel_DStringFree(&quoted);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// Expands one pattern (tail) below the directory head, appending every
// existing match to the interpreter result as a list element.
int KelDoGlob(Kel_Interp *interp, const char *separators, Kel_DString *head, const char *tail)
{
    // One element per pass; plain elements go straight into the head.
    for (;;) {
        int count = 0;
        const char *p = tail;
        for (;;) {
            if (*p == '\\' && IsGlobSeparator(separators, p[1])) {
                p += 2;
            } else if (IsGlobSeparator(separators, *p)) {
                p++;
            } else {
                break;
            }
            count++;
        }
        const char *separator = "";
        if (*tail == ':') {
            separator = count > 1 ? ":/" : ":";
        } else if (*p != '\0') {
            if (head->length > 0) {
                if (!IsGlobSeparator(separators, head->text[head->length - 1])) {
                    separator = "/";
                }
            } else if (count > 0) {
                separator = count > 1 ? "//" : "/";
            }
        }
        if (!AppendToHead(interp, head, separator, strlen(separator))) {
            return KEL_ERROR;
        }

        const char *end = p;
        bool wild = false;
        while (*end != '\0') {
            if (*end == '\\') {
                wild = true;
                if (IsGlobSeparator(separators, end[1])) {
                    break;
                }
                end += end[1] != '\0' ? 2 : 1;
                continue;
            }
            if (IsGlobSeparator(separators, *end)) {
                break;
            }
            if (*end == '{') {
                const char *close = end + 1;
                if (!SkipToChar(&close, '}')) {
                    Kel_SetResult(interp, "unmatched open-brace in file name", KEL_STATIC);
                    return KEL_ERROR;
                }
                return GlobAlternatives(interp, separators, head, p, end, close);
            }
            if (*end == '}') {
                Kel_SetResult(interp, "unmatched close-brace in file name", KEL_STATIC);
                return KEL_ERROR;
            }
            if (strchr("*[]?", *end) != nullptr) {
                wild = true;
            }
            end++;
        }
        if (wild) {
            return KelMatchFiles(interp, separators, head, p, end);
        }
        if (!AppendToHead(interp, head, p, static_cast<size_t>(end - p))) {
            return KEL_ERROR;
        }
        if (*end == '\0') {
            break;
        }
        tail = end;
    }

    if (head->length == 0) {
        bool root = tail[0] == '/' || (tail[0] == '\\' && (tail[1] == '/' || tail[1] == '\\'));
        Kel_DStringAppend(head, root ? "/" : ".", 1);
    }
    if (KelpAccess(head->text, F_OK) == 0) {
        return AppendMatch(interp, head->text);
    }
    return KEL_OK;
}

// Matches the element [pattern, patternEnd) against the names in the
// directory head, going on with the rest of the pattern below each
// matching directory.
int KelMatchFiles(Kel_Interp *interp, const char *separators, Kel_DString *head,
                  const char *pattern, const char *patternEnd)
{
    std::string dir;
    if (!DirectoryOfHead(head, &dir)) {
        return KEL_OK;
    }
    CaseRule rule = CaseRuleOf(dir.c_str());
    std::string element(pattern, patternEnd);
    if (!rule.caseSensitive) {
        LowerCase(&element);
    }
    const char *rest = patternEnd;
    if (*rest == '\\' && IsGlobSeparator(separators, rest[1])) {
        rest++;
    }
    rest = *rest != '\0' ? rest + 1 : nullptr;
    bool dotNames = pattern[0] == '.' || (pattern[0] == '\\' && pattern[1] == '.');

    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG found = 1;
    APIRET rc = DosFindFirst((dir + "*").c_str(), &handle, FILE_DIRECTORY, &entry, sizeof(entry),
                             &found, FIL_STANDARD);
    kelOS2LastError = rc;
    if (rc == ERROR_NO_MORE_FILES) {
        return KEL_OK;
    }
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "couldn't read directory \"", head->text, "\": ",
                         Kel_PosixError(interp), nullptr);
        return KEL_ERROR;
    }
    int headLength = head->length;
    int code = KEL_OK;
    std::string name;
    do {
        if ((entry.achName[0] == '.' && !dotNames) || (entry.attrFile & FILE_HIDDEN)) {
            continue;
        }
        name = entry.achName;
        if (!rule.caseSensitive) {
            LowerCase(&name);
        }
        if (!Kel_StringMatch(name.c_str(), element.c_str())) {
            continue;
        }
        Kel_DStringSetLength(head, headLength);
        const char *stored = rule.lowerCaseNames ? name.c_str() : entry.achName;
        if (!AppendToHead(interp, head, stored, strlen(stored))) {
            code = KEL_ERROR;
        } else if (rest == nullptr) {
            code = AppendMatch(interp, head->text);
        } else if (entry.attrFile & FILE_DIRECTORY) {
            code = AppendToHead(interp, head, "/", 1) ? KelDoGlob(interp, separators, head, rest)
                                                      : KEL_ERROR;
        }
        found = 1;
    } while (code == KEL_OK &&
             (found = 1, DosFindNext(handle, &entry, sizeof(entry), &found)) == NO_ERROR);
    DosFindClose(handle);
    Kel_DStringSetLength(head, headLength);
    return code;
}

// glob ?switches? name ?name ...?
int Kel_GlobCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    bool noComplain = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "-nocomplain") == 0) {
            noComplain = true;
        } else if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else {
            KelAppendMessage(interp, "bad switch \"", argv[i], "\": must be -nocomplain or --",
                             nullptr);
            return KEL_ERROR;
        }
    }
    if (i >= argc) {
        return KelWrongNumArgs(interp, argv[0], "?switches? name ?name ...?");
    }
    int firstPattern = i;
    Kel_DString head;
    Kel_DStringInit(&head);
    std::string kept;  // matches of earlier patterns, kept when a later one fails
    for (; i < argc; i++) {
        const char *pattern = argv[i];
        if (noComplain) {
            kept = interp->result;
        }
        Kel_DStringSetLength(&head, 0);
        const char *tail = pattern;
        int code = KEL_OK;
        tooLong = false;
        if (pattern[0] == '~') {
            const char *p = pattern + 1;
            while (*p != '\0') {
                bool quoted = *p == '\\' && p[1] != '\0';
                if (IsGlobSeparator(kOS2Separators, quoted ? p[1] : *p)) {
                    break;
                }
                p += quoted ? 2 : 1;
            }
            std::string user(pattern + 1, p);
            tail = p;
            if (user.find_first_of("\\[]*?{}") != std::string::npos) {
                Kel_SetResult(interp, "globbing characters not supported in user names",
                              KEL_STATIC);
                code = KEL_ERROR;
            } else if (KelExpandUserHome(interp, user.c_str(), &head) == nullptr) {
                code = KEL_ERROR;
            }
        }
        if (code == KEL_OK) {
            code = KelDoGlob(interp, kOS2Separators, &head, tail);
        }
        if (code != KEL_OK) {
            if (!noComplain || tooLong) {
                Kel_DStringFree(&head);
                return KEL_ERROR;
            }
            Kel_SetResult(interp, kept.c_str(), KEL_VOLATILE);
        }
    }
    Kel_DStringFree(&head);
    if (interp->result[0] == '\0' && !noComplain) {
        return NoMatchError(interp, argc, argv + firstPattern, argc - firstPattern);
    }
    return KEL_OK;
}

}  // extern "C"
