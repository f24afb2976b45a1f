// Reaching into other call frames: levels, `uplevel`, `upvar`, `global`.
#include "kelCompiled.h"
#include "kelText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Lets commands and C callers work with variables of another call frame. KelGetFrame turns a level
// text into a frame, with NULL standing for the global level, and measures relative levels from
// the interpreter's current variable frame. Uplevel swaps that frame for the time of one
// evaluation, while upvar and its C forms leave it alone and make links through KelLinkVariable.
// Global skips the level lookup and links straight to the global level.
inline KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// Links localName to otherName in frame, splitting otherName at its first
// "(" when it ends in ")".
int LinkSplitting(KelInterp *iPtr, KelCallFrame *frame, const char *otherName,
                  const char *localName, int flags)
{
    const char *open = strchr(otherName, '(');
    size_t length = strlen(otherName);
    // An empty name has no "(", so the first test also keeps the index length - 1 from running
    // below zero.
    if (open == nullptr || otherName[length - 1] != ')' || open == otherName + length - 1) {
        return KelLinkVariable(iPtr, frame, otherName, nullptr, localName, flags);
    }
    // The split writes terminators into the text, so it is done on a copy. For "a(bc)" the "(" at
    // 1 and the ")" at 4 become terminators, leaving "a" and "bc"; "a()" gives an empty element
    // name.
    KelTextCopy copy(otherName, length);
    char *text = copy.get();
    text[open - otherName] = '\0';
    text[length - 1] = '\0';
    return KelLinkVariable(iPtr, frame, text, text + (open - otherName) + 1, localName, flags);
}

}  // namespace

extern "C" {

// Finds the frame named by string: "#n" absolute, "n" relative, anything
// else one level up.  Returns 1 when string was a level, 0 when not, -1 on
// error (message in the result).  *frameOut is NULL for the global level.
int KelGetFrame(KelInterp *iPtr, const char *string, KelCallFrame **frameOut)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    // Levels are computed in 64 bits so that subtracting any int from the current level cannot
    // overflow.
    int64_t current = iPtr->variableFrame != nullptr ? iPtr->variableFrame->level : 0;
    int64_t level;
    int result = 1;
    int number;
    if (*string == '#') {
        if (Kel_GetInt(interp, string + 1, &number) != KEL_OK) {
            return -1;
        }
        // An absolute level ignores where the caller stands: "#0" is the global level from any
        // depth.
        level = number;
    } else if (*string >= '0' && *string <= '9') {
        if (Kel_GetInt(interp, string, &number) != KEL_OK) {
            return -1;
        }
        // From level 3, "1" gives 2 and "3" gives the global level, while "5" gives -2 and ends in
        // the bad level error.
        level = current - number;
    } else {
        level = current - 1;
        // The 0 tells the caller that string was not used up and is still its first real argument.
        // A text that starts with a digit or "#" never gets here, so a malformed number is an
        // error, not a command or variable name.
        result = 0;
    }
    if (level == 0) {
        *frameOut = nullptr;
        return result;
    }
    if (level > 0) {
        // The search starts at the current variable frame and follows its callers, so a level
        // deeper than the current one, such as "#5" from level 3, is normally not found and is
        // reported as bad.
        for (KelCallFrame *f = iPtr->variableFrame; f != nullptr; f = f->callerVariableFrame) {
            if (f->level == level) {
                *frameOut = f;
                return result;
            }
        }
    }
    // The default of one level up also fails here when the current level is already global, since
    // 0 - 1 is -1.
    KelAppendMessage(interp, "bad level \"", string, "\"", nullptr);
    return -1;
}

// uplevel ?level? command ?arg ...?
int Kel_UplevelCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    KelInterp *iPtr = Int(interp);
    const char *usage = "?level? command ?arg ...?";
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], usage);
    }
    KelCallFrame *frame;
    int isLevel = KelGetFrame(iPtr, argv[1], &frame);
    if (isLevel < 0) {
        return KEL_ERROR;
    }
    // The result of 1 or 0 doubles as the number of words the level took. For "uplevel 1 set x"
    // count is 2 and words starts at "set".
    int count = argc - 1 - isLevel;
    char **words = argv + 1 + isLevel;
    // Only a lone level, as in "uplevel 1", leaves no command.
    if (count == 0) {
        return KelWrongNumArgs(interp, argv[0], usage);
    }
    char *joined = nullptr;
    if (count > 1) {
        joined = KelConcat(interp, count, words);
        if (joined == nullptr) {
            return KEL_ERROR;
        }
    }
    // Only the variable frame is switched. Nested level lookups start from it too, so they count
    // from the frame the command now runs in.
    KelCallFrame *saved = iPtr->variableFrame;
    iPtr->variableFrame = frame;
    // A single command word is passed by its index, argc - 1, which is the last argument with or
    // without a level; several words run as one joined text.
    int code = joined != nullptr ? Kel_Eval(interp, joined) : KelEvalWord(interp, argv, argc - 1);
    Kel_Free(joined);
    if (code == KEL_ERROR) {
        char message[60];
        snprintf(message, sizeof(message), "\n    (\"uplevel\" body line %d)", iPtr->errorLine);
        Kel_AddErrorInfo(interp, message);
    }
    // Reached after success, an error or any other code, so the caller gets its own variables
    // back.
    iPtr->variableFrame = saved;
    return code;
}

// upvar ?level? otherVar localVar ?otherVar localVar ...?
int Kel_UpvarCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    KelInterp *iPtr = Int(interp);
    const char *usage = "?level? otherVar localVar ?otherVar localVar ...?";
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], usage);
    }
    KelCallFrame *frame;
    int isLevel = KelGetFrame(iPtr, argv[1], &frame);
    if (isLevel < 0) {
        return KEL_ERROR;
    }
    int count = argc - 1 - isLevel;
    char **words = argv + 1 + isLevel;
    // Names must come in pairs after the level is taken off: "upvar 1 a" has one name left and
    // gets the usage message.
    if (count == 0 || count % 2 != 0) {
        return KelWrongNumArgs(interp, argv[0], usage);
    }
    // Links are made in order, and a failure leaves the earlier pairs linked.
    for (int i = 0; i < count; i += 2) {
        if (LinkSplitting(iPtr, frame, words[i], words[i + 1], 0) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// global varName ?varName ...?
int Kel_GlobalCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    KelInterp *iPtr = Int(interp);
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "varName ?varName ...?");
    }
    // At the global level the names already refer to global variables, so there is nothing to
    // link.
    if (iPtr->variableFrame == nullptr) {
        return KEL_OK;
    }
    for (int i = 1; i < argc; i++) {
        // The NULL frame selects the global level, and the same text serves as both names. It is
        // passed whole, without the element splitting that upvar does.
        if (KelLinkVariable(iPtr, nullptr, argv[i], nullptr, argv[i], 0) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Links localName to varName (which may name an element) in frameName's frame.
int Kel_UpVar(Kel_Interp *interp, const char *frameName, const char *varName,
              const char *localName, int flags)
{
    KelCallFrame *frame;
    // Only -1 is a failure. A result of 0 means frameName was not a level, and the frame one level
    // up is used.
    if (KelGetFrame(Int(interp), frameName, &frame) == -1) {
        return KEL_ERROR;
    }
    return LinkSplitting(Int(interp), frame, varName, localName, flags);
}

// Links localName to name1(name2) in frameName's frame.
int Kel_UpVar2(Kel_Interp *interp, const char *frameName, const char *name1, const char *name2,
               const char *localName, int flags)
{
    KelCallFrame *frame;
    if (KelGetFrame(Int(interp), frameName, &frame) == -1) {
        return KEL_ERROR;
    }
    // The caller gives the array and element names apart, so no parentheses are looked for and
    // name1 is passed on unchanged.
    return KelLinkVariable(Int(interp), frame, name1, name2, localName, flags);
}

}  // extern "C"
