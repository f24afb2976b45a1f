// The word parser: splits one command into substituted words.
//
// Words are written into a KelParseValue, a buffer that starts in the
// caller's stack space and grows on the heap.  The caller's script text is
// only read, never written.  When the buffer moves, the words already stored
// by this call are re-pointed into the new buffer.
#include "kelInt.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::array<unsigned char, 256> MakeTypeTable()
{
    std::array<unsigned char, 256> t{};
    auto set = [&t](char c, unsigned char type) {
        t[static_cast<size_t>(static_cast<int>(static_cast<signed char>(c)) + 128)] = type;
    };
    for (char c : {'\t', '\v', '\f', '\r', ' '}) {
        set(c, CLASS_SPACE);
    }
    for (char c : {'\0', '\n', ';', ']'}) {
        set(c, CLASS_END);
    }
    set('"', CLASS_QUOTE);
    set('[', CLASS_BRACKET);
    set('{', CLASS_BRACE);
    set('}', CLASS_CLOSE_BRACE);
    set('\\', CLASS_BACKSLASH);
    set('$', CLASS_DOLLAR);
    return t;
}

constexpr std::array<unsigned char, 256> kTypeTable = MakeTypeTable();

// The characters a braced word treats specially, indexed as unsigned char.
constexpr std::array<bool, 256> MakeBraceSpecial()
{
    std::array<bool, 256> t{};
    for (char c : {'{', '}', '\\', '\0'}) {
        t[static_cast<unsigned char>(c)] = true;
    }
    return t;
}

constexpr std::array<bool, 256> kBraceSpecial = MakeBraceSpecial();

// Makes room for n more bytes before the last usable position; false with
// "string too long" in the result when the words would pass the largest
// length.
inline bool Reserve(Kel_Interp *interp, KelParseValue *pv, char *&dst, size_t n)
{
    ptrdiff_t room = pv->end - dst; // -1 after a word that ended in the last byte
    if (room < 0 || static_cast<size_t>(room) < n) {
        pv->next = dst;
        if ((*pv->expandProc)(pv, n) != KEL_OK) {
            KelLengthError(interp);
            return false;
        }
        dst = pv->next;
    }
    return true;
}

// Appends a NUL-terminated text at dst; false as Reserve.
inline bool CopyText(Kel_Interp *interp, KelParseValue *pv, char *&dst, const char *text)
{
    size_t length = strlen(text);
    if (!Reserve(interp, pv, dst, length)) {
        return false;
    }
    memcpy(dst, text, length);
    dst += length;
    return true;
}

void SetStaticError(Kel_Interp *interp, const char *message)
{
    Kel_SetResult(interp, message, KEL_STATIC);
}

// Whether a bare word ends at src: white space, a command's end (a "]"
// only in a nested command) or a backslash-newline.
inline bool EndsBareWord(const char *src, int flags)
{
    int type = KEL_CHAR_TYPE(*src);
    return type == CLASS_SPACE ||
           (type == CLASS_END && (*src != ']' || (flags & KEL_EVAL_BRACKET_END))) ||
           (src[0] == '\\' && src[1] == '\n');
}

// Takes word w of the command, whose text is a held text, into holds.
void HoldWord(KelWordHolds *holds, int w, KelHeldText held)
{
    if (holds->held == nullptr) {
        holds->held = static_cast<KelHeldText *>(Kel_Alloc(sizeof(KelHeldText) * 64));
    }
    holds->held[w] = held;
    holds->mask |= uint64_t{1} << w;
}

// Runs the bracketed command at string (just after "["); termOut is set
// after the close bracket.  Its result is left as the result.
int RunNestedCmd(Kel_Interp *interp, const char *string, int flags, const char **termOut)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    iPtr->nextEvalFlags = flags | KEL_EVAL_BRACKET_END;
    int code = Kel_Eval(interp, string);
    const char *end = iPtr->parseEnd;
    if (*end == ']') {
        end++;
    }
    *termOut = end;
    return code;
}

// Appends the result a nested command left to pv and empties the result.
int AppendNestedResult(Kel_Interp *interp, KelParseValue *pv)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    char *dst = pv->next;
    if (!CopyText(interp, pv, dst, iPtr->result)) {
        return KEL_ERROR;
    }
    *dst = '\0';
    pv->next = dst;
    KelReleaseResult(iPtr);
    iPtr->result = iPtr->inlineResult;
    iPtr->inlineResult[0] = '\0';
    return KEL_OK;
}

}  // namespace

extern "C" {

const unsigned char kelTypeTable[256] = {
#define ROW(i) kTypeTable[i]
#define ROW8(i) ROW(i), ROW(i + 1), ROW(i + 2), ROW(i + 3), ROW(i + 4), ROW(i + 5), ROW(i + 6), ROW(i + 7)
#define ROW64(i) ROW8(i), ROW8(i + 8), ROW8(i + 16), ROW8(i + 24), ROW8(i + 32), ROW8(i + 40), ROW8(i + 48), ROW8(i + 56)
    ROW64(0), ROW64(64), ROW64(128), ROW64(192)
#undef ROW64
#undef ROW8
#undef ROW
};

// Re-points the words in the buffer after it moved; the held words stay.
void KelRepointWords(char **argv, int count, uintptr_t oldStart, char *newStart, int firstWord,
                     const KelWordHolds *holds)
{
    uint64_t heldMask = holds != nullptr ? holds->mask : 0;
    for (int i = 0; i < count; i++) {
        int w = firstWord + i;
        if (w < 64 && ((heldMask >> w) & 1)) {
            continue;
        }
        argv[i] = newStart + (reinterpret_cast<uintptr_t>(argv[i]) - oldStart);
    }
}

// Copies the held words into pv, in order, then points argv at every word
// where the buffer now is.
int KelCopyHeldWords(Kel_Interp *interp, char **argv, int argc, KelParseValue *pv,
                     const KelWordHolds *holds)
{
    uintptr_t oldBuffer = reinterpret_cast<uintptr_t>(pv->buffer);
    size_t offsets[64];
    char *dst = pv->next;
    for (uint64_t mask = holds->mask; mask != 0; mask &= mask - 1) {
        int w = __builtin_ctzll(mask);
        const KelHeldText &held = holds->held[w];
        size_t need = static_cast<size_t>(held.length) + 1;
        pv->wordStart = static_cast<size_t>(dst - pv->buffer);
        if (!Reserve(interp, pv, dst, need)) {
            return KEL_ERROR;
        }
        offsets[w] = static_cast<size_t>(dst - pv->buffer);
        memcpy(dst, held.text, need);
        dst += need;
    }
    pv->next = dst;
    if (reinterpret_cast<uintptr_t>(pv->buffer) != oldBuffer) {
        KelRepointWords(argv, argc, oldBuffer, pv->buffer, 0, holds);
    }
    for (uint64_t mask = holds->mask; mask != 0; mask &= mask - 1) {
        int w = __builtin_ctzll(mask);
        argv[w] = pv->buffer + offsets[w];
    }
    return KEL_OK;
}

// Grows pv so that needed more bytes and a NUL fit after next: to twice
// its size, or more when that is not enough, but no further than the word
// being parsed can use.  A word stays within the largest length: past it pv
// is left unchanged and KEL_ERROR returned.  A buffer already on the heap
// is reallocated, so that a large one grows without its text being copied.
int KelExpandParseValue(KelParseValue *pv, size_t needed)
{
    size_t used = static_cast<size_t>(pv->next - pv->buffer);
    size_t inWord = used - pv->wordStart;
    if (needed > kelMaxLength || inWord + needed > kelMaxLength) {
        return KEL_ERROR;
    }
    size_t oldSize = static_cast<size_t>(pv->end - pv->buffer) + 1;
    size_t newSize = 2 * oldSize;
    if (newSize < used + needed + 1) {
        newSize = used + needed + 1;
    }
    if (newSize > pv->wordStart + kelMaxLength + 1) {
        newSize = pv->wordStart + kelMaxLength + 1;
    }
    char *block;
    if (pv->allocated) {
        block = static_cast<char *>(Kel_Realloc(pv->buffer, newSize));
    } else {
        block = static_cast<char *>(Kel_Alloc(newSize));
        memcpy(block, pv->buffer, used);
    }
    pv->buffer = block;
    pv->next = block + used;
    pv->end = block + newSize - 1;
    pv->allocated = 1;
    return KEL_OK;
}

// Copies text with substitutions up to termChar (a double quote for words,
// ")" for array indexes).  string is just after the opening character.
// termOut is set on every return: after termChar, or where an error stopped.
int KelParseQuotes(Kel_Interp *interp, const char *string, int termChar, int flags,
                   const char **termOut, KelParseValue *pv)
{
    const char *src = string;
    char *dst = pv->next;
    for (;;) {
        if (dst >= pv->end && !Reserve(interp, pv, dst, 1)) {
            *termOut = src;
            return KEL_ERROR;
        }
        char c = *src;
        if (c == termChar) {
            *dst = '\0';
            pv->next = dst;
            *termOut = src + 1;
            return KEL_OK;
        }
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_DOLLAR: {
            const char *value = Kel_ParseVar(interp, src, &src);
            if (value == nullptr || !CopyText(interp, pv, dst, value)) {
                *termOut = src;
                return KEL_ERROR;
            }
            break;
        }
        case CLASS_BRACKET: {
            pv->next = dst;
            int code = KelParseNestedCmd(interp, src + 1, flags, termOut, pv);
            if (code != KEL_OK) {
                return code;
            }
            src = *termOut;
            dst = pv->next;
            break;
        }
        case CLASS_BACKSLASH: {
            int count;
            *dst++ = Kel_Backslash(src, &count);
            src += count;
            break;
        }
        default:
            if (c == '\0') {
                char message[20];
                snprintf(message, sizeof(message), "missing %c", termChar);
                Kel_SetResult(interp, message, KEL_VOLATILE);
                *termOut = string - 1;
                return KEL_ERROR;
            }
            *dst++ = c;
            src++;
            break;
        }
    }
}

// Copies a braced word verbatim (string is just after the open brace).
// A backslash-newline becomes one blank; other backslash sequences are
// copied whole, so escaped braces do not count.
int KelParseBraces(Kel_Interp *interp, const char *string, const char **termOut,
                   KelParseValue *pv)
{
    int level = 1;
    const char *src = string;
    char *dst = pv->next;
    for (;;) {
        // Runs of characters that need no attention are copied whole.
        const char *run = src;
        while (!kBraceSpecial[static_cast<unsigned char>(*src)]) {
            src++;
        }
        auto length = static_cast<size_t>(src - run);
        if (!Reserve(interp, pv, dst, length + 1)) {
            *termOut = src;
            return KEL_ERROR;
        }
        memcpy(dst, run, length);
        dst += length;
        char c = *src;
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_BRACE:
            level++;
            break;
        case CLASS_CLOSE_BRACE:
            if (--level == 0) {
                *dst = '\0';
                pv->next = dst;
                *termOut = src + 1;
                return KEL_OK;
            }
            break;
        case CLASS_BACKSLASH: {
            int count;
            if (src[1] == '\n') {
                *dst++ = Kel_Backslash(src, &count);
                src += count;
                continue;
            }
            Kel_Backslash(src, &count);
            if (!Reserve(interp, pv, dst, static_cast<size_t>(count))) {
                *termOut = src;
                return KEL_ERROR;
            }
            memcpy(dst, src, static_cast<size_t>(count));
            dst += count;
            src += count;
            continue;
        }
        case CLASS_END:
            if (c == '\0') {
                SetStaticError(interp, "missing close-brace");
                *termOut = string - 1;
                return KEL_ERROR;
            }
            break;
        default:
            break;
        }
        *dst++ = c;
        src++;
    }
}

// Evaluates the bracketed command at string (just after "[") and appends
// its result to pv.  termOut is set after the close bracket.
int KelParseNestedCmd(Kel_Interp *interp, const char *string, int flags, const char **termOut,
                      KelParseValue *pv)
{
    int code = RunNestedCmd(interp, string, flags, termOut);
    return code != KEL_OK ? code : AppendNestedResult(interp, pv);
}

// Parses up to maxWords words of one command at string into argv (their text
// in pv, or held apart in holds).  termOut receives where parsing stopped,
// argcOut the word count.
int KelParseWords(Kel_Interp *interp, const char *string, int flags, int maxWords,
                  const char **termOut, int *argcOut, char **argv, KelParseValue *pv,
                  int firstWord, KelWordHolds *holds)
{
    const char *src = string;
    char *dst = pv->next;
    int argc = 0;
    int code = KEL_OK;
    while (argc < maxWords) {
        argv[argc] = dst;
        pv->wordStart = static_cast<size_t>(dst - pv->buffer);
        uintptr_t wordBuffer = reinterpret_cast<uintptr_t>(pv->buffer);
        while (KEL_CHAR_TYPE(*src) == CLASS_SPACE) {
            src++;
        }
        char c = *src;
        int type = KEL_CHAR_TYPE(c);
        if (type == CLASS_END) {
            if (flags & KEL_EVAL_BRACKET_END) {
                if (c == '\0') {
                    SetStaticError(interp, "missing close-bracket");
                    code = KEL_ERROR;
                    goto failed;
                }
                break;
            }
            if (c != ']') {
                break;
            }
        }
        if (type == CLASS_QUOTE || type == CLASS_BRACE) {
            pv->next = dst;
            code = type == CLASS_QUOTE
                       ? KelParseQuotes(interp, src + 1, '"', flags, &src, pv)
                       : KelParseBraces(interp, src + 1, &src, pv);
            if (code != KEL_OK) {
                goto failed;
            }
            dst = pv->next;
            int next = KEL_CHAR_TYPE(*src);
            if (next != CLASS_SPACE && next != CLASS_END && !(src[0] == '\\' && src[1] == '\n')) {
                SetStaticError(interp, type == CLASS_QUOTE ? "extra characters after close-quote"
                                                           : "extra characters after close-brace");
                code = KEL_ERROR;
                goto failed;
            }
        } else if (c == '\\' && src[1] == '\n') {
            int count;
            Kel_Backslash(src, &count);
            src += count;
            continue;
        } else {
            // Whether this word may be held apart (while it has no text yet).
            int w = firstWord + argc;
            bool mayHold = holds != nullptr && w < 64;
            bool inWord = true;
            while (inWord) {
                c = *src;
                switch (KEL_CHAR_TYPE(c)) {
                case CLASS_SPACE:
                    inWord = false;
                    break;
                case CLASS_DOLLAR: {
                    const char *end;
                    if (KelVar *var = KelPlainReference(interp, src, &end)) {
                        // Read without a second lookup; a long value that is
                        // the whole word is held rather than copied.
                        if (mayHold && dst == pv->buffer + pv->wordStart &&
                            var->valueLength > KEL_RESULT_SIZE && EndsBareWord(end, flags)) {
                            HoldWord(holds, w, KelHoldValue(var));
                            argv[argc] = holds->held[w].text;
                            src = end;
                            goto heldWord;
                        }
                        const char *value = KelVarText(var);
                        auto length = static_cast<size_t>(var->valueLength);
                        src = end;
                        if (!Reserve(interp, pv, dst, length)) {
                            code = KEL_ERROR;
                            goto failed;
                        }
                        memcpy(dst, value, length);
                        dst += length;
                        break;
                    }
                    const char *value = Kel_ParseVar(interp, src, &src);
                    if (value == nullptr || !CopyText(interp, pv, dst, value)) {
                        code = KEL_ERROR;
                        goto failed;
                    }
                    break;
                }
                case CLASS_END:
                    if (c == ']' && !(flags & KEL_EVAL_BRACKET_END)) {
                        if (!Reserve(interp, pv, dst, 1)) {
                            code = KEL_ERROR;
                            goto failed;
                        }
                        *dst++ = c;
                        src++;
                    } else {
                        inWord = false;
                    }
                    break;
                case CLASS_BRACKET: {
                    pv->next = dst;
                    code = RunNestedCmd(interp, src + 1, flags, &src);
                    KelHeldText held;
                    if (code == KEL_OK && mayHold && dst == pv->buffer + pv->wordStart &&
                        EndsBareWord(src, flags) &&
                        KelHoldResult(reinterpret_cast<KelInterp *>(interp), &held)) {
                        // A long result that is the whole word is the word.
                        HoldWord(holds, w, held);
                        argv[argc] = held.text;
                        goto heldWord;
                    }
                    if (code == KEL_OK) {
                        code = AppendNestedResult(interp, pv);
                    }
                    if (code != KEL_OK) {
                        goto failed;
                    }
                    dst = pv->next;
                    break;
                }
                case CLASS_BACKSLASH: {
                    // A backslash-newline ends the word and stores nothing.
                    int count;
                    bool endsWord = src[1] == '\n';
                    char decoded = Kel_Backslash(src, &count);
                    src += count;
                    if (endsWord) {
                        inWord = false;
                    } else {
                        if (!Reserve(interp, pv, dst, 1)) {
                            code = KEL_ERROR;
                            goto failed;
                        }
                        *dst++ = decoded;
                    }
                    break;
                }
                default:
                    // This character, and the ordinary ones after it while
                    // the buffer has room, without a dispatch for each.
                    if (!Reserve(interp, pv, dst, 1)) {
                        code = KEL_ERROR;
                        goto failed;
                    }
                    *dst++ = c;
                    src++;
                    while (KEL_CHAR_TYPE(*src) == CLASS_NORMAL && dst < pv->end) {
                        *dst++ = *src++;
                    }
                    break;
                }
            }
        }
        // The NUL may take the byte kept after the last usable one.
        *dst++ = '\0';
        if (reinterpret_cast<uintptr_t>(pv->buffer) != wordBuffer) {
            KelRepointWords(argv, argc + 1, wordBuffer, pv->buffer, firstWord, holds);
        }
        argc++;
        continue;

    heldWord:
        // The word is held apart; nothing went into pv for it.
        argc++;
    }
    pv->next = dst;
    *termOut = src;
    *argcOut = argc;
    return KEL_OK;

failed:
    *termOut = src;
    *argcOut = argc;
    return code;
}

}  // extern "C"
