// Scanning scripts without substituting: where a word ends (for history)
// and whether a script is complete (for `info complete` and the shells).
// Nothing here evaluates or allocates.
//
// Brackets, quotes and array indexes nest by recursion, so a scan gives up
// beyond kMaxScanDepth levels: it then reports the end of the text, and
// Kel_CommandComplete calls the script complete, leaving the evaluator to
// report the nesting.
#include "kelInt.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kMaxScanDepth = 2000;

// The state of one scan: the recursion depth, and whether it gave up.
struct Scan {
    int depth = 0;
    bool tooDeep = false;
};

// Counts one level of recursion for as long as it lives.
class Level {
public:
    explicit Level(Scan &scan) : scan_(scan) { scan_.depth++; }
    ~Level() { scan_.depth--; }
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

private:
    Scan &scan_;
};

// True (and the scan marked as given up) when one more level is too many.
inline bool TooDeep(Scan &scan)
{
    if (scan.depth >= kMaxScanDepth) {
        scan.tooDeep = true;
    }
    return scan.tooDeep;
}

const char *SkipScript(const char *p, int nested, Scan &scan);
const char *WordEnd(const char *start, int nested, int *semicolonOut, Scan &scan);

inline bool IsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

inline bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline const char *StepBackslash(const char *p)
{
    int count;
    Kel_Backslash(p, &count);
    return p + count;
}

const char *SkipVarName(const char *p, Scan &scan);

// Walks from p to the character term, stepping over backslash sequences,
// bracketed scripts and variable references.  Returns the position of term
// or of the NUL.
const char *SkipTo(const char *p, char term, Scan &scan)
{
    if (TooDeep(scan)) {
        return p + strlen(p);
    }
    Level level(scan);
    for (;;) {
        if (*p == term || *p == '\0') {
            return p;
        }
        if (*p == '\\') {
            p = StepBackslash(p);
        } else if (*p == '[') {
            p = SkipScript(p + 1, 1, scan);
            if (*p == '\0') {
                return p;
            }
            p++;
        } else if (*p == '$') {
            p = SkipVarName(p, scan);
            if (*p == '\0') {
                return p;
            }
            p++;
        } else {
            p++;
        }
    }
}

// The last character of the variable reference at p (which points at "$"):
// the "}" of a braced name, the ")" of an index, the last name character, or
// the "$" itself when no name follows.  Returns the NUL's position when the
// text ends inside the reference.
const char *SkipVarName(const char *p, Scan &scan)
{
    const char *q = p + 1;
    if (*q == '{') {
        while (*q != '}' && *q != '\0') {
            q++;
        }
        return q;
    }
    while (IsNameChar(*q)) {
        q++;
    }
    if (q == p + 1) {
        return p;
    }
    if (*q == '(') {
        return SkipTo(q + 1, ')', scan);
    }
    return q - 1;
}

// Skips a script from p.  Nested (inside brackets): returns the position of
// the close bracket, or of the NUL when the text ends first.  Not nested:
// returns the last character of a complete script, or the position of the
// NUL when it ends inside an open construct.
const char *SkipScript(const char *p, int nested, Scan &scan)
{
    if (TooDeep(scan)) {
        return p + strlen(p);
    }
    Level level(scan);
    bool commentAllowed = true;
    for (;;) {
        while (IsSpace(*p)) {
            if (*p == '\n') {
                commentAllowed = true;
            }
            p++;
        }
        if (*p == '\0') {
            return nested ? p : p - 1;
        }
        if (nested && *p == ']') {
            return p;
        }
        if (*p == '#' && commentAllowed) {
            for (p++; *p != '\n'; ) {
                if (*p == '\0') {
                    return nested ? p : p - 1;
                }
                if (*p == '\\') {
                    if (p[1] == '\n' && p[2] == '\0') {
                        return p + 2;
                    }
                    p = StepBackslash(p);
                } else {
                    p++;
                }
            }
            continue;
        }
        int semicolon;
        const char *end = WordEnd(p, nested, &semicolon, scan);
        if (*end == '\0') {
            return end;
        }
        commentAllowed = semicolon != 0;
        p = end + 1;
    }
}

// The last character of the word at start, without substitution.  Leading
// white space and backslash-newlines are skipped.  semicolonOut (may be
// NULL) is set when the word ends in a semicolon (which is then its last
// character).  Returns the NUL's position when the text ends inside a quote,
// brace, bracket or variable reference, and also at a plain end when nested.
const char *WordEnd(const char *start, int nested, int *semicolonOut, Scan &scan)
{
    const char *p = start;
    if (semicolonOut != nullptr) {
        *semicolonOut = 0;
    }
    for (;;) {
        if (IsSpace(*p)) {
            p++;
        } else if (p[0] == '\\' && p[1] == '\n') {
            if (p[2] == '\0') {
                return p + 2;
            }
            p += 2;
        } else {
            break;
        }
    }
    if (*p == '"') {
        p = SkipTo(p + 1, '"', scan);
        if (*p == '\0') {
            return p;
        }
        p++;
    } else if (*p == '{') {
        int level = 1;
        for (p++; level > 0;) {
            if (*p == '\0') {
                return p;
            }
            if (*p == '\\') {
                p = StepBackslash(p);
                continue;
            }
            if (*p == '{') {
                level++;
            } else if (*p == '}') {
                level--;
            }
            p++;
        }
    }
    for (;;) {
        char c = *p;
        if (c == '[') {
            p = SkipScript(p + 1, 1, scan);
            if (*p == '\0') {
                return p;
            }
            p++;
        } else if (c == '\\') {
            if (p[1] == '\n') {
                return p - 1;
            }
            p = StepBackslash(p);
        } else if (c == '$') {
            p = SkipVarName(p, scan);
            if (*p == '\0') {
                return p;
            }
            p++;
        } else if (c == ';') {
            if (semicolonOut != nullptr) {
                *semicolonOut = 1;
            }
            return p;
        } else if (IsSpace(c) || (c == ']' && nested)) {
            return p - 1;
        } else if (c == '\0') {
            return nested ? p : p - 1;
        } else {
            p++;
        }
    }
}

}  // namespace

extern "C" {

// The last character of the word at start (see WordEnd); the position of
// the NUL for words nested too deeply to scan.
const char *KelWordEnd(const char *start, int nested, int *semicolonOut)
{
    Scan scan;
    return WordEnd(start, nested, semicolonOut, scan);
}

// 1 when script ends outside any open brace, quote, bracket or variable
// reference (and not in a backslash-newline), else 0.  A script nested too
// deeply to scan counts as complete.
int Kel_CommandComplete(const char *script)
{
    if (*script == '\0') {
        return 1;
    }
    Scan scan;
    const char *end = SkipScript(script, 0, scan);
    return scan.tooDeep || *end != '\0';
}

}  // extern "C"
