// The loop commands while, for and foreach, and break and continue.
//
// A body's code is read alike by every loop: ok and continue go on with the
// next round, break ends the loop with ok, an error gains the body's
// context line and ends it, any other code (return) is passed out as it is.
// A loop that ends with ok leaves an empty result.
#include "kelExprCode.h"
#include "kelListIndex.h"
#include "kelWordLength.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// True when the body's code ends the loop; *code becomes the loop's code
// (ok while the loop goes on).
bool BodyEndsLoop(Kel_Interp *interp, int *code, const char *loopName)
{
    switch (*code) {
    case KEL_OK:
    case KEL_CONTINUE:
        *code = KEL_OK;
        return false;
    case KEL_BREAK:
        *code = KEL_OK;
        return true;
    case KEL_ERROR:
        KelAddErrorLine(interp, "\n    (\"%s\" body line %d)", loopName, interp->errorLine);
        return true;
    default:
        return true;
    }
}

// The loop's own code: an ok loop leaves an empty result.
int LoopDone(Kel_Interp *interp, int code)
{
    if (code == KEL_OK) {
        Kel_ResetResult(interp);
    }
    return code;
}

// One varList/list pair of foreach: the variable names split, where the
// values are in the list text (which stays unchanged while the command
// runs), and where each variable was last found (for names of scalars).
// The values' places are those of the list's index when the list is a
// variable's held text (kept with it, made at most once), else found here.
struct ForeachPair {
    int varCount = 0;
    char **vars = nullptr;
    const char *list = nullptr;
    int valueCount = 0;
    const KelListIndex::Element *values = nullptr;
    static constexpr size_t kFew = 16;
    KelListIndex::Element few[kFew]; // the places found of a short list
    std::vector<KelListIndex::Element> found; // of a longer one
    std::vector<KelVarCache> caches;
    std::vector<char> scalar;
};

// Finds where the values of argv[index] are, as Kel_SplitList would split
// it, the same error included, without copying them.
int FindValues(Kel_Interp *interp, char **argv, int index, ForeachPair *pair)
{
    const char *list = argv[index];
    if (!KelLengthFits(KelWordLength(interp, argv, index))) {
        return KelLengthError(interp);
    }
    pair->list = list;
    if (const KelListIndex *indexed = KelArgListIndex(interp, argv, index)) {
        if (indexed->badAt != SIZE_MAX) {
            return KelIndexedListError(interp, indexed, list);
        }
        pair->values = indexed->elements;
        pair->valueCount = static_cast<int>(indexed->count);
        return KEL_OK;
    }
    KelListWalker walker(list);
    KelListElement element;
    constexpr size_t kFew = ForeachPair::kFew;
    size_t count = 0;
    for (int found; (found = walker.Next(interp, &element)) != 0; count++) {
        if (found < 0) {
            return KEL_ERROR;
        }
        auto size = static_cast<uint32_t>(element.size);
        KelListIndex::Element place = {static_cast<uint32_t>(element.body - list),
                                       element.literal ? size | 0x80000000u : size};
        if (count < kFew) {
            pair->few[count] = place;
            continue;
        }
        if (count == kFew) {
            pair->found.assign(pair->few, pair->few + kFew);
        }
        pair->found.push_back(place);
    }
    pair->values = count <= kFew ? pair->few : pair->found.data();
    pair->valueCount = static_cast<int>(count);
    return KEL_OK;
}

// Whether a name names a scalar: no "(" ending in ")" (the form that names
// an element).
bool IsScalarName(const char *name)
{
    const char *open = strchr(name, '(');
    size_t length = strlen(name);
    return open == nullptr || name[length - 1] != ')' || open == name + length - 1;
}

// Sets a loop variable to value i of pair (past the values: empty) as
// Kel_SetVar(interp, name, text, 0) would: a scalar found before that has
// no traces takes a value that stands as it is written straight from the
// list text; a value with backslash sequences is decoded into scratch first.
bool SetLoopVariable(Kel_Interp *interp, ForeachPair &pair, int v, int64_t i,
                     std::string *scratch)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const char *name = pair.vars[v];
    const char *text = "";
    size_t length = 0;
    if (i < pair.valueCount) {
        const KelListIndex::Element &e = pair.values[i];
        text = pair.list + e.body;
        length = e.size & 0x7FFFFFFFu;
        if ((e.size & 0x80000000u) == 0) {
            scratch->resize(length);
            length = static_cast<size_t>(
                KelCopyAndCollapse(static_cast<int>(length), text, scratch->data()) -
                scratch->data());
            text = scratch->data();
        }
    }
    KelVarCache *cache = pair.scalar[v] ? &pair.caches[v] : nullptr;
    if (cache != nullptr) {
        KelVar *var = KelCachedVar(iPtr, cache, name);
        if (var != nullptr && KelWritesPlainly(var) &&
            KelSetPlainText(iPtr, var, text, length) != nullptr) {
            return true;
        }
    }
    // The general call gets a copy: the text may lie in the variable's own
    // block, and needs a NUL after it.
    if (text != scratch->data()) {
        scratch->assign(text, length);
        text = scratch->c_str();
    }
    return Kel_SetVar(interp, name, text, 0) != nullptr;
}

// The pairs of one foreach call: four on the stack, more on the heap.
class ForeachPairs {
public:
    explicit ForeachPairs(int count)
        : count_(count), pairs_(count <= kInline ? inline_ : new ForeachPair[count])
    {
    }
    ~ForeachPairs()
    {
        for (int i = 0; i < count_; i++) {
            Kel_Free(pairs_[i].vars);
        }
        if (pairs_ != inline_) {
            delete[] pairs_;
        }
    }
    ForeachPairs(const ForeachPairs &) = delete;
    ForeachPairs &operator=(const ForeachPairs &) = delete;

    ForeachPair &operator[](int i) { return pairs_[i]; }

private:
    static constexpr int kInline = 4;
    int count_;
    ForeachPair inline_[kInline];
    ForeachPair *pairs_;
};

}  // namespace

extern "C" {

// while test command
int Kel_WhileCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "test command");
    }
    KelWordExprRef test(interp, argv, 1, true);
    KelWordScriptRef body(interp, argv, 2, true);
    int code = KEL_OK;
    for (;;) {
        int value;
        code = test.Boolean(&value);
        if (code != KEL_OK) {
            return code;
        }
        if (!value) {
            break;
        }
        code = body.EvalDroppingResult();
        if (BodyEndsLoop(interp, &code, "while")) {
            break;
        }
    }
    return LoopDone(interp, code);
}

// for start test next command
int Kel_ForCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 5) {
        return KelWrongNumArgs(interp, argv[0], "start test next command");
    }
    int code = KelEvalWord(interp, argv, 1);
    if (code != KEL_OK) {
        if (code == KEL_ERROR) {
            Kel_AddErrorInfo(interp, "\n    (\"for\" initial command)");
        }
        return code;
    }
    KelWordExprRef test(interp, argv, 2, true);
    KelWordScriptRef next(interp, argv, 3, true);
    KelWordScriptRef body(interp, argv, 4, true);
    for (;;) {
        int value;
        code = test.Boolean(&value);
        if (code != KEL_OK) {
            return code;
        }
        if (!value) {
            break;
        }
        code = body.EvalDroppingResult();
        if (BodyEndsLoop(interp, &code, "for")) {
            break;
        }
        code = next.EvalDroppingResult();
        if (code == KEL_BREAK) {
            code = KEL_OK;
            break;
        }
        if (code != KEL_OK) {
            if (code == KEL_ERROR) {
                Kel_AddErrorInfo(interp, "\n    (\"for\" loop-end command)");
            }
            return code;
        }
    }
    return LoopDone(interp, code);
}

// foreach varList list ?varList list ...? command
int Kel_ForeachCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 4 || argc % 2 != 0) {
        return KelWrongNumArgs(interp, argv[0], "varList list ?varList list ...? command");
    }
    int pairCount = (argc - 2) / 2;
    ForeachPairs pairs(pairCount);
    int64_t rounds = 0;
    for (int i = 0; i < pairCount; i++) {
        ForeachPair &pair = pairs[i];
        if (Kel_SplitList(interp, argv[1 + 2 * i], &pair.varCount, &pair.vars) != KEL_OK ||
            FindValues(interp, argv, 2 + 2 * i, &pair) != KEL_OK) {
            return KEL_ERROR;
        }
        if (pair.varCount == 0) {
            Kel_SetResult(interp, "empty variable list given to foreach", KEL_STATIC);
            return KEL_ERROR;
        }
        pair.caches.resize(static_cast<size_t>(pair.varCount));
        for (int v = 0; v < pair.varCount; v++) {
            pair.scalar.push_back(IsScalarName(pair.vars[v]));
        }
        int64_t needed = (pair.valueCount + pair.varCount - 1) / pair.varCount;
        if (needed > rounds) {
            rounds = needed;
        }
    }

    KelWordScriptRef body(interp, argv, argc - 1, true);
    std::string scratch;
    int code = KEL_OK;
    for (int64_t round = 0; round < rounds; round++) {
        for (int i = 0; i < pairCount; i++) {
            ForeachPair &pair = pairs[i];
            for (int v = 0; v < pair.varCount; v++) {
                if (!SetLoopVariable(interp, pair, v, round * pair.varCount + v, &scratch)) {
                    Kel_ResetResult(interp);
                    KelAppendMessage(interp, "couldn't set loop variable: \"", pair.vars[v], "\"",
                                     nullptr);
                    return KEL_ERROR;
                }
            }
        }
        code = body.Eval();
        if (BodyEndsLoop(interp, &code, "foreach")) {
            break;
        }
    }
    return LoopDone(interp, code);
}

// break
int Kel_BreakCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 1) {
        return KelWrongNumArgs(interp, argv[0], "");
    }
    return KEL_BREAK;
}

// continue
int Kel_ContinueCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 1) {
        return KelWrongNumArgs(interp, argv[0], "");
    }
    return KEL_CONTINUE;
}

}  // extern "C"
