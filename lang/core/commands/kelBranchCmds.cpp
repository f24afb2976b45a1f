// The conditional commands if, switch and case.
//
// Keywords (then, elseif, else, in, default) and switches are compared in
// full.  An error in the chosen arm of switch or case gains the line
// "(\"pattern\" arm line N)", with the pattern cut at 50 characters.
#include "kelExprCode.h"

#include <cctype>
#include <cstring>

namespace {

// Leaves "wrong # args: no <what> following \"word\" argument".
int MissingAfter(Kel_Interp *interp, const char *what, const char *word)
{
    KelAppendMessage(interp, "wrong # args: no ", what, " \"", word, "\" argument", nullptr);
    return KEL_ERROR;
}

// Evaluates the body of an arm; an error gains the arm line.
int EvalArm(Kel_Interp *interp, const char *pattern, const char *body)
{
    int code = Kel_Eval(interp, body);
    if (code == KEL_ERROR) {
        KelAddErrorLine(interp, "\n    (\"%.50s\" arm line %d)", pattern, interp->errorLine);
    }
    return code;
}

// The patterns and bodies of switch or case: the remaining arguments, or the
// elements of a single remaining argument.
class Arms {
public:
    // Returns KEL_ERROR (message in the result) when a single argument is
    // not a proper list.
    int Init(Kel_Interp *interp, int argc, char **argv)
    {
        if (argc != 1) {
            count_ = argc;
            words_ = argv;
            return KEL_OK;
        }
        if (Kel_SplitList(interp, argv[0], &count_, &split_) != KEL_OK) {
            return KEL_ERROR;
        }
        words_ = split_;
        return KEL_OK;
    }
    Arms() = default;
    ~Arms() { Kel_Free(split_); }
    Arms(const Arms &) = delete;
    Arms &operator=(const Arms &) = delete;

    int count() const { return count_; }
    const char *operator[](int i) const { return words_[i]; }

private:
    int count_ = 0;
    char **words_ = nullptr;
    char **split_ = nullptr;
};

// True when any element of the case pattern list matches string.  A list
// without white space or backslashes is one glob pattern.
int CaseMatches(Kel_Interp *interp, const char *string, const char *patList, bool *matched)
{
    bool isList = false;
    for (const char *p = patList; *p != '\0'; p++) {
        if (isspace(static_cast<unsigned char>(*p)) || *p == '\\') {
            isList = true;
            break;
        }
    }
    if (!isList) {
        *matched = Kel_StringMatch(string, patList) != 0;
        return KEL_OK;
    }
    int count;
    char **patterns;
    if (Kel_SplitList(interp, patList, &count, &patterns) != KEL_OK) {
        return KEL_ERROR;
    }
    *matched = false;
    for (int i = 0; i < count && !*matched; i++) {
        *matched = Kel_StringMatch(string, patterns[i]) != 0;
    }
    Kel_Free(patterns);
    return KEL_OK;
}

enum class SwitchMode { Exact, Glob, Regexp };

}  // namespace

extern "C" {

// if expr1 ?then? body1 elseif expr2 ?then? body2 ... ?else? ?bodyN?
int Kel_IfCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int i = 1;
    for (;;) {
        if (i >= argc) {
            return MissingAfter(interp, "expression after", argv[i - 1]);
        }
        int value;
        int code = KelExprBooleanOf(interp, KelWordExpr(interp, argv, i, false), argv[i], &value);
        if (code != KEL_OK) {
            return code;
        }
        i++;
        if (i < argc && strcmp(argv[i], "then") == 0) {
            i++;
        }
        if (i >= argc) {
            return MissingAfter(interp, "script following", argv[i - 1]);
        }
        if (value) {
            return KelEvalWord(interp, argv, i);
        }
        i++;
        if (i >= argc) {
            return KEL_OK;
        }
        if (strcmp(argv[i], "elseif") != 0) {
            break;
        }
        i++;
    }
    if (strcmp(argv[i], "else") == 0) {
        i++;
        if (i >= argc) {
            return MissingAfter(interp, "script following", "else");
        }
    }
    return KelEvalWord(interp, argv, i);
}

// switch ?switches? string pattern body ... ?default body?
// switch ?switches? string {pattern body ... ?default body?}
int Kel_SwitchCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    SwitchMode mode = SwitchMode::Exact;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "-exact") == 0) {
            mode = SwitchMode::Exact;
        } else if (strcmp(argv[i], "-glob") == 0) {
            mode = SwitchMode::Glob;
        } else if (strcmp(argv[i], "-regexp") == 0) {
            mode = SwitchMode::Regexp;
        } else if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else {
            return KelBadOption(interp, "option", argv[i],
                                "should be -exact, -glob, -regexp, or --");
        }
    }
    if (argc - i < 2) {
        return KelWrongNumArgs(interp, argv[0], "?switches? string pattern body ... ?default body?");
    }
    const char *string = argv[i];
    Arms arms;
    if (arms.Init(interp, argc - i - 1, argv + i + 1) != KEL_OK) {
        return KEL_ERROR;
    }
    for (int j = 0; j < arms.count(); j += 2) {
        if (j == arms.count() - 1) {
            Kel_SetResult(interp, "extra switch pattern with no body", KEL_STATIC);
            return KEL_ERROR;
        }
        const char *pattern = arms[j];
        bool matched;
        if (j == arms.count() - 2 && strcmp(pattern, "default") == 0) {
            matched = true;
        } else if (mode == SwitchMode::Exact) {
            matched = strcmp(string, pattern) == 0;
        } else if (mode == SwitchMode::Glob) {
            matched = Kel_StringMatch(string, pattern) != 0;
        } else {
            int found = Kel_RegExpMatch(interp, string, pattern);
            if (found < 0) {
                return KEL_ERROR;
            }
            matched = found != 0;
        }
        if (!matched) {
            continue;
        }
        // A body of "-" falls through to the next arm's body.
        int body = j + 1;
        while (strcmp(arms[body], "-") == 0) {
            body += 2;
            if (body >= arms.count()) {
                KelAppendMessage(interp, "no body specified for pattern \"", pattern, "\"",
                                 nullptr);
                return KEL_ERROR;
            }
        }
        return EvalArm(interp, pattern, arms[body]);
    }
    return KEL_OK;
}

// case string ?in? patList body ... ?default body?
int Kel_CaseCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "string ?in? patList body ... ?default body?");
    }
    const char *string = argv[1];
    int first = strcmp(argv[2], "in") == 0 ? 3 : 2;
    Arms arms;
    if (arms.Init(interp, argc - first, argv + first) != KEL_OK) {
        return KEL_ERROR;
    }
    int chosen = -1;
    int fallback = -1;
    for (int j = 0; j < arms.count(); j += 2) {
        if (j == arms.count() - 1) {
            Kel_SetResult(interp, "extra case pattern with no body", KEL_STATIC);
            return KEL_ERROR;
        }
        if (strcmp(arms[j], "default") == 0) {
            fallback = j;
        }
        bool matched;
        if (CaseMatches(interp, string, arms[j], &matched) != KEL_OK) {
            return KEL_ERROR;
        }
        if (matched) {
            chosen = j;
            break;
        }
    }
    if (chosen < 0) {
        chosen = fallback;
    }
    if (chosen < 0) {
        return KEL_OK;
    }
    return EvalArm(interp, arms[chosen], arms[chosen + 1]);
}

}  // extern "C"
