// File names with the OS/2 rules: path types, splitting into elements,
// joining elements, "~" expansion and extensions.
//
// Invariants: split writes a root in its normalised form as the first
// element and never leaves an element that could be taken for a home
// directory ("~x" not at the very start of the path becomes "./~x"); join
// undoes that, so joining what split gave names the same file.
#include "kelFileName.h"

#include <cctype>
#include <cstring>

namespace {

// Where a join writes: a dynamic string (DStringOut), or a count of what
// would be written there (CountOut), so that callers can learn a join's
// length before they make it.  Both hold the length at the join's start.

struct DStringOut {
    Kel_DString *ds;
    size_t Length() const { return static_cast<size_t>(ds->length); }
    char Last() const { return ds->text[ds->length - 1]; }
    void Truncate(size_t length) { Kel_DStringSetLength(ds, static_cast<int>(length)); }
    void Append(const char *text, size_t length)
    {
        Kel_DStringAppend(ds, text, static_cast<int>(length));
    }
    void AppendRoot(const char *path, const KelPathRoot *root)
    {
        KelAppendPathRoot(path, root, ds);
    }
};

struct CountOut {
    size_t length;
    char last;
    size_t Length() const { return length; }
    char Last() const { return last; }
    void Truncate(size_t newLength) { length = newLength; }
    void Append(const char *text, size_t count)
    {
        if (count > 0) {
            length += count;
            last = text[count - 1];
        }
    }
    void AppendRoot(const char *path, const KelPathRoot *root)
    {
        Kel_DString ds;
        Kel_DStringInit(&ds);
        KelAppendPathRoot(path, root, &ds);
        Append(ds.text, static_cast<size_t>(ds.length));
        Kel_DStringFree(&ds);
    }
};

// Appends element to out, each run of separators written as one "/" and a
// run at the end dropped.
template <typename Out>
void AppendCollapsed(Out &out, const char *element)
{
    const char *p = element;
    while (*p != '\0') {
        const char *run = p;
        while (*p != '\0' && !KelIsSeparator(*p)) {
            p++;
        }
        out.Append(run, static_cast<size_t>(p - run));
        if (*p == '\0') {
            break;
        }
        while (KelIsSeparator(*p)) {
            p++;
        }
        if (*p != '\0') {
            out.Append("/", 1);
        }
    }
}

// Joins the elements after what out holds (see Kel_JoinPath).
template <typename Out>
void JoinInto(int argc, const char *const argv[], Out &out)
{
    size_t start = out.Length();
    for (int i = 0; i < argc; i++) {
        const char *p = argv[i];
        KelPathRoot root;
        if (KelMatchPathRoot(p, &root)) {
            out.Truncate(start);
            out.AppendRoot(p, &root);
            p = root.rest;
        } else if (out.Length() > start && p[0] == '.' && KelIsSeparator(p[1]) && p[2] == '~') {
            p += 2;
        } else if (p[0] == '~') {
            out.Truncate(start);
        }
        if (*p == '\0') {
            continue;
        }
        if (out.Length() > start) {
            char last = out.Last();
            if (last != '/' && last != ':') {
                out.Append("/", 1);
            }
        }
        AppendCollapsed(out, p);
    }
}

// Calls visit(start, length) for each element of the path after its root
// (the text from rest on): the runs between separators, empty ones left out.
template <typename Visit>
void ForEachElement(const char *rest, Visit visit)
{
    const char *p = rest;
    while (*p != '\0') {
        while (KelIsSeparator(*p)) {
            p++;
        }
        const char *start = p;
        while (*p != '\0' && !KelIsSeparator(*p)) {
            p++;
        }
        if (p > start) {
            visit(start, static_cast<size_t>(p - start));
        }
    }
}

}  // namespace

extern "C" {

// Matches the root pattern at the start of path: a drive letter and colon,
// or two or more separators with a host, separators and a share, or a
// single separator; then any separators that follow.
int KelMatchPathRoot(const char *path, KelPathRoot *root)
{
    root->kind = KEL_ROOT_NONE;
    root->host = root->share = nullptr;
    root->hostLength = root->shareLength = 0;
    root->separatorsFollow = 0;
    const char *p = path;
    unsigned char first = static_cast<unsigned char>(path[0]);
    if (first < 0x80 && isalpha(first) && path[1] == ':') {
        root->kind = KEL_ROOT_DRIVE;
        p = path + 2;
    } else if (KelIsSeparator(path[0])) {
        root->kind = KEL_ROOT_SEPARATOR;
        p = path + 1;
        if (KelIsSeparator(path[1])) {
            const char *host = path + 1;
            while (KelIsSeparator(*host)) {
                host++;
            }
            const char *hostEnd = host;
            while (*hostEnd != '\0' && !KelIsSeparator(*hostEnd)) {
                hostEnd++;
            }
            const char *share = hostEnd;
            while (KelIsSeparator(*share)) {
                share++;
            }
            const char *shareEnd = share;
            while (*shareEnd != '\0' && !KelIsSeparator(*shareEnd)) {
                shareEnd++;
            }
            if (hostEnd > host && share > hostEnd && shareEnd > share) {
                root->kind = KEL_ROOT_UNC;
                root->host = host;
                root->hostLength = static_cast<int>(hostEnd - host);
                root->share = share;
                root->shareLength = static_cast<int>(shareEnd - share);
                p = shareEnd;
            }
        }
    }
    if (root->kind != KEL_ROOT_NONE) {
        root->separatorsFollow = KelIsSeparator(*p);
        while (KelIsSeparator(*p)) {
            p++;
        }
    }
    root->rest = p;
    return root->kind != KEL_ROOT_NONE;
}

// Appends the normalised form of a root that KelMatchPathRoot matched.
void KelAppendPathRoot(const char *path, const KelPathRoot *root, Kel_DString *ds)
{
    switch (root->kind) {
    case KEL_ROOT_DRIVE:
        Kel_DStringAppend(ds, path, 2);
        if (root->separatorsFollow) {
            Kel_DStringAppend(ds, "/", 1);
        }
        break;
    case KEL_ROOT_UNC:
        Kel_DStringAppend(ds, "//", 2);
        Kel_DStringAppend(ds, root->host, root->hostLength);
        Kel_DStringAppend(ds, "/", 1);
        Kel_DStringAppend(ds, root->share, root->shareLength);
        break;
    case KEL_ROOT_SEPARATOR:
        Kel_DStringAppend(ds, "/", 1);
        break;
    default:
        break;
    }
}

// Absolute: "~..." , a UNC name, or a drive followed by a separator.
// Volume-relative: a single leading separator, or a drive alone ("c:x").
// Relative: everything else.
int Kel_GetPathType(const char *path)
{
    if (path[0] == '~') {
        return KEL_PATH_ABSOLUTE;
    }
    KelPathRoot root;
    switch (KelMatchPathRoot(path, &root) ? root.kind : KEL_ROOT_NONE) {
    case KEL_ROOT_UNC:
        return KEL_PATH_ABSOLUTE;
    case KEL_ROOT_DRIVE:
        return root.separatorsFollow ? KEL_PATH_ABSOLUTE : KEL_PATH_VOLUME_RELATIVE;
    case KEL_ROOT_SEPARATOR:
        return KEL_PATH_VOLUME_RELATIVE;
    default:
        return KEL_PATH_RELATIVE;
    }
}

// Splits path into its elements: one Kel_Alloc block holding the
// NULL-ended pointer array followed by the texts; the caller frees it.  The
// block is sized in size_t before it is made: it is no string, and may be
// larger than the path (each "~x" gains "./", each element a NUL and a
// pointer).
void Kel_SplitPath(const char *path, int *argcOut, char ***argvOut)
{
    Kel_DString rootText;  // the normalised root, when there is one
    Kel_DStringInit(&rootText);
    KelPathRoot root;
    bool hasRoot = KelMatchPathRoot(path, &root);
    if (hasRoot) {
        KelAppendPathRoot(path, &root, &rootText);
    }
    // "~x" not at the very start of the path is written "./~x".
    auto dotted = [path](const char *start) { return *start == '~' && start != path; };
    size_t count = hasRoot ? 1 : 0;
    size_t bytes = hasRoot ? static_cast<size_t>(rootText.length) + 1 : 0;
    ForEachElement(root.rest, [&](const char *start, size_t length) {
        count++;
        bytes += (dotted(start) ? 2 : 0) + length + 1;
    });
    size_t pointers = sizeof(char *) * (count + 1);
    char **argv = static_cast<char **>(Kel_Alloc(pointers + bytes));
    char *copy = reinterpret_cast<char *>(argv) + pointers;
    char **next = argv;
    auto store = [&](const char *prefix, size_t prefixLength, const char *text, size_t length) {
        *next++ = copy;
        memcpy(copy, prefix, prefixLength);
        memcpy(copy + prefixLength, text, length);
        copy += prefixLength + length;
        *copy++ = '\0';
    };
    if (hasRoot) {
        store("", 0, rootText.text, static_cast<size_t>(rootText.length));
    }
    ForEachElement(root.rest, [&](const char *start, size_t length) {
        store("./", dotted(start) ? 2 : 0, start, length);
    });
    *next = nullptr;
    Kel_DStringFree(&rootText);
    *argcOut = static_cast<int>(count);
    *argvOut = argv;
}

// Appends the elements joined with "/" to ds and returns its text.  An
// element with a root, or one that names a home directory ("~x"), starts
// the path again.
char *Kel_JoinPath(int argc, const char *const argv[], Kel_DString *ds)
{
    DStringOut out{ds};
    JoinInto(argc, argv, out);
    return ds->text;
}

// The length of what Kel_JoinPath would append to an empty string, made
// from nothing but the count, so that it can be checked against the largest
// length first.
size_t KelJoinedPathLength(int argc, const char *const argv[])
{
    CountOut out{0, '\0'};
    JoinInto(argc, argv, out);
    return out.length;
}

// Appends the home directory of user to ds.  Only the current user's home
// (HOME) is known on this system.
char *KelExpandUserHome(Kel_Interp *interp, const char *user, Kel_DString *ds)
{
    if (user[0] != '\0') {
        if (interp != nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "user \"", user, "\" doesn't exist", nullptr);
        }
        return nullptr;
    }
    const char *home = KelGetEnv("HOME");
    if (home == nullptr || strcmp(home, "(null)") == 0) {
        if (interp != nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "couldn't find HOME environment ",
                             "variable to expand path", nullptr);
        }
        return nullptr;
    }
    return Kel_JoinPath(1, &home, ds);
}

// Initialises ds with the name in its normalised form, "~" expanded.  NULL
// with a message in interp (when given) when the expansion fails or its
// name would pass the largest length ("string too long"); ds is then empty.
char *Kel_TranslateFileName(Kel_Interp *interp, const char *name, Kel_DString *ds)
{
    Kel_DStringInit(ds);
    if (name[0] == '~') {
        int argc;
        char **argv;
        Kel_SplitPath(name, &argc, &argv);
        Kel_DString home;
        Kel_DStringInit(&home);
        if (KelExpandUserHome(interp, argv[0] + 1, &home) == nullptr) {
            Kel_DStringFree(&home);
            Kel_Free(argv);
            return nullptr;
        }
        argv[0] = home.text;
        bool fits = KelLengthFits(KelJoinedPathLength(argc, argv));
        if (fits) {
            Kel_JoinPath(argc, argv, ds);
        }
        Kel_DStringFree(&home);
        Kel_Free(argv);
        if (!fits) {
            if (interp != nullptr) {
                KelLengthError(interp);
            }
            return nullptr;
        }
    } else {
        Kel_JoinPath(1, &name, ds);
    }
    if (kelPlatform == KEL_PLATFORM_WINDOWS) {
        for (char *p = ds->text; *p != '\0'; p++) {
            if (*p == '/') {
                *p = '\\';
            }
        }
    }
    return ds->text;
}

// The extension of a name: from the last "." (with the dots right before
// it) when no separator or colon follows it; NULL when there is none.
const char *KelGetExtension(const char *name)
{
    const char *dot = strrchr(name, '.');
    if (dot == nullptr) {
        return nullptr;
    }
    for (const char *p = dot + 1; *p != '\0'; p++) {
        if (KelIsSeparator(*p) || *p == ':') {
            return nullptr;
        }
    }
    while (dot > name && dot[-1] == '.') {
        dot--;
    }
    return dot;
}

}  // extern "C"
