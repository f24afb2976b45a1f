// Access modes of open: the letter form ("r", "w", "a", with "+" for
// reading and writing) and the list form of flag names ("RDWR CREAT").
// The result is the runtime's open-flag word.
#include "kelInt.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>

namespace {

struct FlagName {
    const char *name;
    int flag;
};

// The access words are missing here because they fill a field that is replaced, while these are
// separate bits that ListMode ORs together.
const FlagName kFlags[] = {
    {"APPEND", O_APPEND}, {"CREAT", O_CREAT},       {"EXCL", O_EXCL},
    {"NOCTTY", O_NOCTTY}, {"NONBLOCK", O_NONBLOCK}, {"TRUNC", O_TRUNC},
};

// Replaces the access field of mode.
int WithAccess(int mode, int access)
{
    // The old field is cleared first because access values are not independent bits: where
    // O_WRONLY is 1 and O_RDWR is 2, ORing them would give 3, which is neither.
    return (mode & ~O_ACCMODE) | access;
}

// Accepts exactly one of r, w or a, optionally followed by a single "+"; anything else gives -1.
int LetterMode(Kel_Interp *interp, const char *string, int *seekFlagOut)
{
    int mode;
    switch (string[0]) {
    case 'r':
        mode = O_RDONLY;
        break;
    case 'w':
        mode = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        // O_APPEND is not set, unlike for APPEND in the list form: only the seek flag asks for the
        // end of the file.
        mode = O_WRONLY | O_CREAT;
        *seekFlagOut = 1;
        break;
    default:
        mode = -1;
        break;
    }
    // "w+" keeps O_CREAT and O_TRUNC and only its access becomes O_RDWR; "r++" or "rb" falls to
    // the next branch and is refused.
    if (mode >= 0 && string[1] == '+' && string[2] == '\0') {
        mode = WithAccess(mode, O_RDWR);
    } else if (string[1] != '\0') {
        mode = -1;
    }
    // "ax" has already set the seek flag by now, so a failure must clear it again.
    if (mode < 0) {
        *seekFlagOut = 0;
        if (interp != nullptr) {
            KelAppendMessage(interp, "illegal access mode \"", string, "\"", nullptr);
        }
    }
    return mode;
}

// Flags accumulate over the words, while a later access word replaces an earlier one: "RDONLY
// CREAT RDWR" gives O_RDWR | O_CREAT.
int ListMode(Kel_Interp *interp, const char *string, int *seekFlagOut)
{
    int argc;
    char **argv;
    if (Kel_SplitList(interp, string, &argc, &argv) != KEL_OK) {
        if (interp != nullptr) {
            Kel_AddErrorInfo(interp, "\n    while processing open access modes \"");
            Kel_AddErrorInfo(interp, string);
            Kel_AddErrorInfo(interp, "\"");
        }
        return -1;
    }
    int mode = 0;
    bool gotAccess = false;
    // A bad word makes mode negative, which ends the loop but still reaches the Kel_Free below.
    for (int i = 0; i < argc && mode >= 0; i++) {
        const char *word = argv[i];
        int access = strcmp(word, "RDONLY") == 0   ? O_RDONLY
                     : strcmp(word, "WRONLY") == 0 ? O_WRONLY
                     : strcmp(word, "RDWR") == 0   ? O_RDWR
                                                   : -1;
        if (access >= 0) {
            mode = WithAccess(mode, access);
            // Recorded apart from mode, since O_RDONLY is commonly 0 and leaves no trace there.
            gotAccess = true;
            continue;
        }
        const FlagName *found = nullptr;
        for (const FlagName &flag : kFlags) {
            if (strcmp(word, flag.name) == 0) {
                found = &flag;
            }
        }
        if (found == nullptr) {
            if (interp != nullptr) {
                KelAppendMessage(interp, "invalid access mode \"", word,
                                 "\": must be RDONLY, WRONLY, RDWR, APPEND, CREAT",
                                 " EXCL, NOCTTY, NONBLOCK, or TRUNC", nullptr);
            }
            mode = -1;
        } else {
            mode |= found->flag;
            if (found->flag == O_APPEND) {
                *seekFlagOut = 1;
            }
        }
    }
    Kel_Free(argv);
    // The test of mode keeps a bad word from adding a second message.
    if (mode >= 0 && !gotAccess) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "access mode must include either",
                             " RDONLY, WRONLY, or RDWR", nullptr);
        }
        mode = -1;
    }
    if (mode < 0) {
        *seekFlagOut = 0;
    }
    return mode;
}

}  // namespace

extern "C" {

// The open-flag word of an access string, or -1 with a message in interp
// (when given); *seekFlagOut says whether the channel starts at the end.
int KelGetOpenMode(Kel_Interp *interp, const char *string, int *seekFlagOut)
{
    *seekFlagOut = 0;
    // The first character alone decides, so "rdwr" fails as a letter mode, and an empty string
    // goes to ListMode.
    if (islower(static_cast<unsigned char>(string[0]))) {
        return LetterMode(interp, string, seekFlagOut);
    }
    return ListMode(interp, string, seekFlagOut);
}

}  // extern "C"
