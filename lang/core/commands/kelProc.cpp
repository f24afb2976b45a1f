// Procedures defined with `proc`: their records, calls with a frame of
// local variables, and the completion of `return`.
//
// Invariant: a KelProc's refCount is 1 while its command exists plus 1 per
// running call, so redefining or deleting a procedure while it runs frees
// the record only when the last call ends.
#include "kelCompiled.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

void ProcedureFree(KelProc *proc)
{
    Kel_Free(proc->slotMap);
    if (proc->body != nullptr) {
        KelReleaseScript(proc->body);
    }
    Kel_Free(proc->bodyText);
    for (KelProcArg *arg = proc->formals; arg != nullptr;) {
        KelProcArg *next = arg->next;
        Kel_Free(arg);
        arg = next;
    }
    Kel_Free(proc);
}

void ProcedureDeleteProc(ClientData clientData)
{
    auto *proc = static_cast<KelProc *>(clientData);
    if (--proc->refCount <= 0) {
        ProcedureFree(proc);
    }
}

// A formal argument record holding its name and default in one block.
KelProcArg *NewProcArg(const char *name, const char *defaultValue)
{
    size_t nameLength = strlen(name) + 1;
    size_t defaultLength = defaultValue != nullptr ? strlen(defaultValue) + 1 : 0;
    size_t size = offsetof(KelProcArg, name) + nameLength + defaultLength;
    if (size < sizeof(KelProcArg)) {
        size = sizeof(KelProcArg);
    }
    auto *arg = static_cast<KelProcArg *>(Kel_Alloc(size));
    arg->next = nullptr;
    char *text = reinterpret_cast<char *>(arg) + offsetof(KelProcArg, name);
    memcpy(text, name, nameLength);
    if (defaultValue != nullptr) {
        arg->defaultValue = text + nameLength;
        memcpy(arg->defaultValue, defaultValue, defaultLength);
    } else {
        arg->defaultValue = nullptr;
    }
    return arg;
}

// Adds name to the slot map unless it is there, cannot have a slot (an
// element name) or the map is full.
void AddSlot(KelSlotMap *map, const char *name)
{
    if (map->count == KEL_MAX_SLOTS || strchr(name, '(') != nullptr ||
        KelSlotOf(map, name) >= 0) {
        return;
    }
    unsigned hash = 0;
    for (const char *p = name; *p != '\0'; p++) {
        hash = hash * 9 + static_cast<unsigned char>(*p);
    }
    unsigned i = hash;
    while (map->index[i % sizeof(map->index)] != 0) {
        i++;
    }
    map->index[i % sizeof(map->index)] = static_cast<unsigned char>(map->count + 1);
    map->names[map->count++] = name;
}

void AddScriptSlots(KelSlotMap *map, const KelScript *script);

// The names a word's parts read (the array's name for an element).
void AddWordSlots(KelSlotMap *map, const KelWordTpl &word)
{
    for (uint32_t p = 0; p < word.partCount; p++) {
        const KelPart &part = word.parts[p];
        if (part.kind == KelPartKind::Var) {
            AddSlot(map, part.text);
            if (part.index != nullptr) {
                AddWordSlots(map, *part.index);
            }
        } else if (part.kind == KelPartKind::Script) {
            AddScriptSlots(map, part.script);
        }
    }
}

// Whether a literal second word reads as the name of a variable that set,
// incr and their like are given, rather than a condition, a body or an
// expression (`if {$n < 2}`, `expr {...}`): a name of neither space nor
// substitution.  Such words stay out of the slots, which every call
// clears; should one name a variable all the same, it lives in the
// frame's table, as any name outside the slots does.
bool LooksLikeName(const char *text)
{
    return strpbrk(text, " \t\n$[") == nullptr;
}

// The names a script reads, and the literal second words of its commands
// that look like names (the names that set, incr, append and their like
// are given).
void AddScriptSlots(KelSlotMap *map, const KelScript *script)
{
    for (uint32_t c = 0; c < script->commandCount; c++) {
        const KelCmdTpl &cmd = script->commands[c];
        for (uint32_t w = 0; w < cmd.wordCount; w++) {
            const KelWordTpl &word = cmd.words[w];
            if (w == 1 && word.partCount == 1 && word.parts[0].kind == KelPartKind::Text &&
                LooksLikeName(word.parts[0].text)) {
                AddSlot(map, word.parts[0].text);
            }
            AddWordSlots(map, word);
        }
    }
}

// The slot map of a procedure: its formals, then the names of its body.
KelSlotMap *MakeSlotMap(KelProc *proc)
{
    auto *map = static_cast<KelSlotMap *>(Kel_Alloc(sizeof(KelSlotMap)));
    memset(map, 0, sizeof(KelSlotMap));
    int position = 0;
    int formalCount = 0;
    for (KelProcArg *formal = proc->formals; formal != nullptr; formal = formal->next) {
        formalCount++;
        AddSlot(map, formal->name);
        if (position < KEL_MAX_SLOTS) {
            map->formalSlots[position++] = static_cast<signed char>(KelSlotOf(map, formal->name));
        }
    }
    for (int p = position; p < KEL_MAX_SLOTS; p++) {
        map->formalSlots[p] = -1;
    }
    // Formals of distinct names, none an element, have the slots 0, 1, ...
    bool inSlots = !proc->lastIsArgs && formalCount <= KEL_MAX_SLOTS;
    for (int p = 0; p < position; p++) {
        inSlots = inSlots && map->formalSlots[p] == p;
    }
    proc->formalsInSlots = inSlots;
    if (proc->body != nullptr) {
        AddScriptSlots(map, proc->body);
    }
    if (map->count == 0) {
        Kel_Free(map);
        return nullptr;
    }
    return map;
}

// Whether value is the text of the number an expression last made
// (resultNumberText of KelInterp).
inline bool IsResultNumberText(const KelInterp *iPtr, const char *value)
{
    // The noted text is short: compared inline, stopping at the first
    // difference (a shorter value differs at its NUL).
    size_t length = iPtr->resultNumberLength;
    for (size_t i = 0; i < length; i++) {
        if (value[i] != iPtr->resultNumberText[i]) {
            return false;
        }
    }
    return value[length] == '\0';
}

// Sets formal number position (named name) of a new frame as
// Kel_SetVar(interp, name, value, 0) would.  held: value is a text held for
// the call's word (KelHeldWord), which the formal then shares, or NULL.
// inSlots: the procedure's formalsInSlots, so that the formal's local is
// new and has the slot of its position.
void SetFormal(Kel_Interp *interp, KelCallFrame *frame, int position, const char *name,
               const char *value, const KelHeldText *held, bool inSlots)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelVar *var;
    if (inSlots) {
        // The formal's record written once, as the steps below leave it.
        if (held != nullptr) {
            KelPlaceNewLocal(frame, position, KelNewHeldLocal(iPtr, frame, position, held));
            return;
        }
        if (iPtr->resultNumberKind == KELVAR_NUMBER_INT && IsResultNumberText(iPtr, value)) {
            KelPlaceNewLocal(frame, position,
                             KelNewIntLocal(iPtr, frame, position, iPtr->resultInt));
            return;
        }
        var = KelNewTextLocal(iPtr, frame, position, value, strlen(value));
        if (var != nullptr) {
            KelPlaceNewLocal(frame, position, var);
            KelKeepResultNumber(iPtr, var);
            return;
        }
        var = KelNewSlotLocal(iPtr, frame, position);
    } else {
        int slot = frame->slotMap != nullptr && position < KEL_MAX_SLOTS
                       ? frame->slotMap->formalSlots[position]
                       : -1;
        if (slot < 0) {
            Kel_SetVar(interp, name, value, 0);
            return;
        }
        int isNew;
        var = KelCreateSlotLocal(iPtr, frame, slot, &isNew);
        if (!isNew) {
            Kel_SetVar(interp, name, value, 0);
            return;
        }
    }
    if (held != nullptr) {
        KelAdoptHeld(var, held);
        return;
    }
    if (iPtr->resultNumberKind == KELVAR_NUMBER_INT && IsResultNumberText(iPtr, value)) {
        // The text of the integer an expression just made: it is made
        // again from the number when first read.
        KelSetNewNumberValue(iPtr, var, KELVAR_NUMBER_INT, iPtr->resultInt, 0.0);
        return;
    }
    if (KelSetPlainValue(iPtr, var, value) == nullptr) {
        Kel_SetVar(interp, name, value, 0);
        return;
    }
    KelKeepResultNumber(iPtr, var);
}

// Binds the words after the command name to the formals; KEL_ERROR with a
// message when a value is missing or words are left over.
int BindArguments(Kel_Interp *interp, KelCallFrame *frame, KelProc *proc, int argc, char **argv)
{
    char **args = argv + 1;
    int remaining = argc - 1;
    int position = 0;
    // Whether some word of this call is a held text (see KelHeldWord).
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const KelCurrentCall *call = iPtr->currentCall;
    bool anyHeld = call != nullptr && call->held != 0 && call->argv == argv;
    bool inSlots = proc->formalsInSlots && frame->slotMap == proc->slotMap;
    for (KelProcArg *formal = proc->formals; formal != nullptr; formal = formal->next, position++) {
        if (formal->next == nullptr && proc->lastIsArgs) {
            char *list = KelMerge(interp, remaining, args);
            if (list == nullptr) {
                return KEL_ERROR;
            }
            SetFormal(interp, frame, position, "args", list, nullptr, false);
            Kel_Free(list);
            return KEL_OK;
        }
        const char *value;
        const KelHeldText *held = nullptr;
        if (remaining > 0) {
            held = anyHeld ? KelHeldWord(interp, argv, static_cast<int>(args - argv)) : nullptr;
            value = *args++;
            remaining--;
        } else if (formal->defaultValue != nullptr) {
            value = formal->defaultValue;
        } else {
            KelAppendMessage(interp, "no value given for parameter \"", formal->name, "\" to \"",
                             argv[0], "\"", nullptr);
            return KEL_ERROR;
        }
        SetFormal(interp, frame, position, formal->name, value, held, inSlots);
    }
    if (remaining > 0) {
        KelAppendMessage(interp, "called \"", argv[0], "\" with too many arguments", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Adds the line of the procedure's body where an error was raised to
// errorInfo.  Out of line, so that its message buffer is not in the frame
// of every call, which stays on the stack through the body's run.
[[gnu::noinline, gnu::cold]] void AddProcedureErrorLine(Kel_Interp *interp, const char *name,
                                                        int line)
{
    char message[100];
    snprintf(message, sizeof(message), "\n    (procedure \"%.50s\" line %d)", name, line);
    Kel_AddErrorInfo(interp, message);
}

// Runs a call of proc with the words argv in a new frame, as the command
// procedure of every procedure does; bind(frame) binds the formals of the
// new frame and answers KEL_OK, or KEL_ERROR with a message.
template <typename Bind>
[[gnu::always_inline]] inline int RunProcedure(KelInterp *iPtr, KelProc *proc, int argc,
                                               char **argv, Bind bind)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (proc->bodyState == 0 && KelCompiling(iPtr)) {
        proc->body = KelCompileScript(proc->bodyText, strlen(proc->bodyText));
        proc->bodyState = proc->body != nullptr ? 1 : -1;
        proc->slotMap = MakeSlotMap(proc);
    }
    KelCallFrame frame;
    KelVar *slotSpace[16];
    int slotCount = proc->slotMap != nullptr ? proc->slotMap->count : 0;
    KelVar **slots = slotSpace;
    if (slotCount > 16) {
        slots = static_cast<KelVar **>(Kel_Alloc(sizeof(KelVar *) * static_cast<size_t>(slotCount)));
    }
    // The procedure's slots (usually a handful) cleared one by one: the
    // empty asm keeps the loop from becoming a call of memset.
    for (int i = 0; i < slotCount; i++) {
        slots[i] = nullptr;
        __asm__("" : "+r"(i));
    }
    KelInitFrameVars(&frame, proc->slotMap, slots);
    frame.level = iPtr->variableFrame != nullptr ? iPtr->variableFrame->level + 1 : 1;
    frame.argc = argc;
    frame.argv = argv;
    frame.callerFrame = iPtr->activeFrame;
    frame.callerVariableFrame = iPtr->variableFrame;
    iPtr->activeFrame = &frame;
    iPtr->variableFrame = &frame;
    iPtr->pendingReturnCode = KEL_OK;

    proc->refCount++;
    int code = bind(&frame);
    if (code == KEL_OK) {
        if (proc->body != nullptr) {
            // As KelEvalScript, without holding the body: the call holds
            // the procedure, which holds its body.
            int flags = iPtr->nextEvalFlags;
            iPtr->nextEvalFlags = 0;
            code = KelExecute(iPtr, proc->body, proc->bodyText, flags);
        } else {
            code = Kel_Eval(interp, proc->bodyText);
        }
        if (code == KEL_RETURN) {
            // KelUpdateReturnInfo, whose steps beyond taking the pending
            // code are for `return -code error` alone.
            code = iPtr->pendingReturnCode;
            if (code == KEL_ERROR) {
                code = KelUpdateReturnInfo(iPtr);
            } else {
                iPtr->pendingReturnCode = KEL_OK;
            }
        } else if (code == KEL_ERROR) {
            AddProcedureErrorLine(interp, argv[0], iPtr->errorLine);
        } else if (code == KEL_BREAK || code == KEL_CONTINUE) {
            Kel_ResetResult(interp);
            Kel_SetResult(interp,
                          code == KEL_BREAK ? "invoked \"break\" outside of a loop"
                                            : "invoked \"continue\" outside of a loop",
                          KEL_STATIC);
            code = KEL_ERROR;
        }
    }

    // Unset traces of the locals run in the caller's context; they must not
    // lose the errorInfo in progress.
    iPtr->activeFrame = frame.callerFrame;
    iPtr->variableFrame = frame.callerVariableFrame;
    int errorStarted = iPtr->flags & INTERP_ERROR_STARTED;
    KelDeleteFrameVars(iPtr, &frame);
    iPtr->flags |= errorStarted;
    if (slots != slotSpace) {
        Kel_Free(slots);
    }
    // The frame's slot map belongs to the procedure: it goes only now.
    if (--proc->refCount <= 0) {
        ProcedureFree(proc);
    }
    return code;
}

// The command procedure of every procedure: runs the body in a new frame.
int InvokeProcedure(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *proc = static_cast<KelProc *>(clientData);
    return RunProcedure(reinterpret_cast<KelInterp *>(interp), proc, argc, argv,
                        [&](KelCallFrame *frame) {
                            return BindArguments(interp, frame, proc, argc, argv);
                        });
}

KelProcArg *LastFormal(KelProcArg *arg)
{
    while (arg->next != nullptr) {
        arg = arg->next;
    }
    return arg;
}

void FreeFormals(KelProcArg *arg)
{
    while (arg != nullptr) {
        KelProcArg *next = arg->next;
        Kel_Free(arg);
        arg = next;
    }
}

}  // namespace

namespace {

// KelCallProcedure's formals given neither a held text nor the integer:
// the words' texts.  Out of line: calls through the one step give their
// words' variables' texts as held ones.
[[gnu::noinline]] void BindTextFormals(KelInterp *iPtr, KelCallFrame *frame, uint64_t mask,
                                       char **argv)
{
    for (; mask != 0; mask &= mask - 1) {
        int w = __builtin_ctzll(mask);
        KelVar *var = KelNewUnplacedLocal(iPtr, frame, w - 1);
        frame->slots[w - 1] = var;
        if (KelSetPlainValue(iPtr, var, argv[w]) != nullptr) {
            KelKeepResultNumber(iPtr, var);
        } else {
            Kel_SetVar(reinterpret_cast<Kel_Interp *>(iPtr), frame->slotMap->names[w - 1],
                       argv[w], 0);
        }
    }
}

// The formals of a call through KelCallProcedure or KelCallProcedureOfInts:
// word w given as the held text held[w] (bit w of heldMask), else as an
// integer (the words bindInts(rest) binds, of rest, the words not held; it
// returns those left), else as its text argv[w].
template <typename BindInts>
[[gnu::always_inline]] inline void BindFormalsDirectly(KelInterp *iPtr, KelCallFrame *frame,
                                                      int argc, char **argv, uint64_t heldMask,
                                                      const KelHeldText *held, BindInts bindInts)
{
    // Each formal is new, in the slot of its position (formalsInSlots), so
    // the slots' order is that of the positions, whichever formal is made
    // first; no trace can see the order they are made in.
    int count = argc - 1;
    for (int i = 0; i < count; i++) {
        frame->order[i] = static_cast<unsigned char>(i);
        __asm__("" : "+r"(i));
    }
    frame->orderCount = count;
    uint64_t words = (uint64_t{1} << argc) - 2;
    uint64_t rest = bindInts(words & ~heldMask);
    for (uint64_t mask = heldMask & words; mask != 0; mask &= mask - 1) {
        int w = __builtin_ctzll(mask);
        frame->slots[w - 1] = KelNewHeldLocal(iPtr, frame, w - 1, &held[w]);
    }
    if (rest != 0) {
        BindTextFormals(iPtr, frame, rest, argv);
    }
}

}  // namespace

int KelCallProcedure(KelInterp *iPtr, KelProc *proc, int argc, char **argv, uint64_t heldMask,
                     const KelHeldText *held, int intWord, int32_t intValue)
{
    return RunProcedure(iPtr, proc, argc, argv, [&](KelCallFrame *frame) {
        BindFormalsDirectly(iPtr, frame, argc, argv, heldMask, held, [&](uint64_t rest) {
            if (intWord > 0 && intWord < argc) {
                // The integer's text, argv[intWord], is made again from the
                // number when first read.
                frame->slots[intWord - 1] = KelNewIntLocal(iPtr, frame, intWord - 1, intValue);
                rest &= ~(uint64_t{1} << intWord);
            }
            return rest;
        });
        return KEL_OK;
    });
}

// KelCallProcedure with the words of intMask given as integers (each in the
// word's held record, which holds no text).
int KelCallProcedureOfInts(KelInterp *iPtr, KelProc *proc, int argc, char **argv,
                           uint64_t heldMask, const KelHeldText *held, uint64_t intMask)
{
    return RunProcedure(iPtr, proc, argc, argv, [&](KelCallFrame *frame) {
        BindFormalsDirectly(iPtr, frame, argc, argv, heldMask, held, [&](uint64_t rest) {
            for (uint64_t mask = intMask & rest; mask != 0; mask &= mask - 1) {
                // The integer's text, argv[w], is made again from the number
                // when first read.
                int w = __builtin_ctzll(mask);
                frame->slots[w - 1] = KelNewIntLocal(iPtr, frame, w - 1, held[w].intValue);
            }
            return rest & ~intMask;
        });
        return KEL_OK;
    });
}

// Whether proc is the command procedure of procedures.
bool KelIsProcedureProc(Kel_CmdProc *proc)
{
    return proc == InvokeProcedure;
}

extern "C" {

// proc name args body
int Kel_ProcCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return KelWrongNumArgs(interp, argv[0], "name args body");
    }
    int argCount;
    char **argArray;
    if (Kel_SplitList(interp, argv[2], &argCount, &argArray) != KEL_OK) {
        return KEL_ERROR;
    }
    KelProcArg *formals = nullptr;
    KelProcArg **tail = &formals;
    for (int i = 0; i < argCount; i++) {
        int fieldCount;
        char **fields;
        if (Kel_SplitList(interp, argArray[i], &fieldCount, &fields) != KEL_OK) {
            FreeFormals(formals);
            Kel_Free(argArray);
            return KEL_ERROR;
        }
        if (fieldCount > 2 || fieldCount == 0 || fields[0][0] == '\0') {
            if (fieldCount > 2) {
                KelAppendMessage(interp, "too many fields in argument specifier \"", argArray[i],
                                 "\"", nullptr);
            } else {
                KelAppendMessage(interp, "procedure \"", argv[1], "\" has argument with no name",
                                 nullptr);
            }
            Kel_Free(fields);
            FreeFormals(formals);
            Kel_Free(argArray);
            return KEL_ERROR;
        }
        *tail = NewProcArg(fields[0], fieldCount == 2 ? fields[1] : nullptr);
        tail = &(*tail)->next;
        Kel_Free(fields);
    }
    Kel_Free(argArray);

    auto *proc = static_cast<KelProc *>(Kel_Alloc(sizeof(KelProc)));
    proc->iPtr = reinterpret_cast<KelInterp *>(interp);
    proc->refCount = 1;
    size_t bodyLength = strlen(argv[3]) + 1;
    proc->bodyText = static_cast<char *>(Kel_Alloc(bodyLength));
    memcpy(proc->bodyText, argv[3], bodyLength);
    proc->formals = formals;
    proc->formalCount = argCount;
    proc->lastIsArgs = formals != nullptr && strcmp(LastFormal(formals)->name, "args") == 0;
    proc->body = nullptr;
    proc->bodyState = 0;
    proc->slotMap = nullptr;
    proc->formalsInSlots = 0;
    Kel_CreateCommand(interp, argv[1], InvokeProcedure, proc, ProcedureDeleteProc);
    return KEL_OK;
}

// The procedure record behind a command token, or NULL for other commands.
KelProc *KelIsProc(KelCommand *command)
{
    if (command != nullptr && command->proc == InvokeProcedure) {
        return static_cast<KelProc *>(command->clientData);
    }
    return nullptr;
}

// The procedure record of the command name, or NULL.
KelProc *KelFindProc(KelInterp *iPtr, const char *name)
{
    Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->commands, name);
    return e != nullptr ? KelIsProc(static_cast<KelCommand *>(Kel_GetHashValue(e))) : nullptr;
}

// Turns the options of `return` into the completion code, setting errorCode
// and errorInfo for an error.
int KelUpdateReturnInfo(KelInterp *iPtr)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    int code = iPtr->pendingReturnCode;
    iPtr->pendingReturnCode = KEL_OK;
    if (code == KEL_ERROR) {
        Kel_SetVar2(interp, "errorCode", nullptr,
                    iPtr->returnErrorCode != nullptr ? iPtr->returnErrorCode : "NONE",
                    KEL_GLOBAL_ONLY);
        iPtr->flags |= INTERP_ERRORCODE_GIVEN;
        if (iPtr->returnErrorInfo != nullptr) {
            Kel_SetVar2(interp, "errorInfo", nullptr, iPtr->returnErrorInfo, KEL_GLOBAL_ONLY);
            iPtr->flags |= INTERP_ERROR_STARTED;
        }
    }
    return code;
}

}  // extern "C"
