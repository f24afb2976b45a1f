// Scanning scripts without substituting: where a word ends (for history)
// and whether a script is complete (for `info complete` and the shells).
// Nothing here evaluates or allocates.
#include "kelInt.h"

#include <cctype>

namespace {

const char *SkipScript(const char *p, int nested);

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

const char *SkipVarName(const char *p);

// Walks from p to the character term, stepping over backslash sequences,
// bracketed scripts and variable references.  Returns the position of term
// or of the NUL.
const char *SkipTo(const char *p, char term)
{
    for (;;) {
        if (*p == term || *p == '\0') {
            return p;
        }
        if (*p == '\\') {
            p = StepBackslash(p);
        } else if (*p == '[') {
            p = SkipScript(p + 1, 1);
            if (*p == '\0') {
                return p;
            }
            p++;
        } else if (*p == '$') {
            p = SkipVarName(p);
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
const char *SkipVarName(const char *p)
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
        return SkipTo(q + 1, ')');
    }
    return q - 1;
}

// Skips a script from p.  Nested (inside brackets): returns the position of
// the close bracket, or of the NUL when the text ends first.  Not nested:
// returns the last character of a complete script, or the position of the
// NUL when it ends inside an open construct.
const char *SkipScript(const char *p, int nested)
{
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
        const char *end = KelWordEnd(p, nested, &semicolon);
        if (*end == '\0') {
            return end;
        }
        commentAllowed = semicolon != 0;
        p = end + 1;
    }
}

}  // namespace

extern "C" {

// The last character of the word at start, without substitution.  Leading
// white space and backslash-newlines are skipped.  semicolonOut (may be
// NULL) is set when the word ends in a semicolon (which is then its last
// character).  Returns the NUL's position when the text ends inside a quote,
// brace, bracket or variable reference, and also at a plain end when nested.
const char *KelWordEnd(const char *start, int nested, int *semicolonOut)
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
        p = SkipTo(p + 1, '"');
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
            p = SkipScript(p + 1, 1);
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
            p = SkipVarName(p);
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

// 1 when script ends outside any open brace, quote, bracket or variable
// reference (and not in a backslash-newline), else 0.
int Kel_CommandComplete(const char *script)
{
    if (*script == '\0') {
        return 1;
    }
    return *SkipScript(script, 0) != '\0';
}

}  // extern "C"
