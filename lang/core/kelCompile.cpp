// The script compiler: turns script text into command templates.
//
// It follows the parser step by step (the evaluator's command loop, the
// word parser, quoted and braced words, variable references and nested
// commands), but where the parser substitutes it records what to
// substitute.  Where the parser would fail with a syntax error, the
// compiler records the error and stops: nothing after it can run.  A
// nested command or an index whose text always fails makes its whole
// command fail, so compiling stops there too.
#include "kelArena.h"
#include "kelCompiled.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Deeper nesting of brackets and indexes is left to the parser, which
// reports it through the interpreter's limits.
constexpr int kMaxNesting = 800;
// Texts this long are left to the parser (offsets are 32-bit).
constexpr size_t kMaxText = size_t{1} << 30;

// Whether compiling may go on after a construct: Stops when every run
// fails at or before its end.
enum class Flow { Goes, Stops };

inline bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The parts of one word (or index) being compiled: literal characters are
// gathered and become one Text part when a substitution or the end comes.
struct PartsBuilder {
    std::vector<KelPart> parts;
    std::string literal;

    void Flush(KelArena &arena)
    {
        if (literal.empty()) {
            return;
        }
        KelPart part{};
        part.kind = KelPartKind::Text;
        part.length = static_cast<uint32_t>(literal.size());
        part.text = arena.Copy(literal.data(), literal.size());
        parts.push_back(part);
        literal.clear();
    }
};

class Compiler {
public:
    Compiler(const char *root, KelArena &arena) : root_(root), arena_(arena) {}

    // Compiles the script at start (a whole text, or the text after "["
    // when bracketEnd).  NULL when nesting is too deep.  *fails: every run
    // ends in a syntax error.
    KelScript *Script(const char *start, bool bracketEnd, bool *fails);

private:
    int32_t Offset(const char *p) const { return static_cast<int32_t>(p - root_); }

    Flow Words(const char *&src, bool bracketEnd, std::vector<KelWordTpl> &words);
    Flow Bare(const char *&src, bool bracketEnd, PartsBuilder &b);
    Flow Quoted(const char *&src, char term, bool plainFlags, PartsBuilder &b);
    Flow Braced(const char *&src, PartsBuilder &b);
    Flow Nested(const char *&src, bool plainFlags, PartsBuilder &b);
    Flow Variable(const char *&src, PartsBuilder &b);

    void Error(PartsBuilder &b, const char *message, bool isVolatile, const char *at);
    KelWordTpl Word(PartsBuilder &b);
    bool Enter()
    {
        if (++depth_ > kMaxNesting) {
            tooDeep_ = true;
        }
        return !tooDeep_;
    }
    void Leave() { depth_--; }

    const char *root_;
    KelArena &arena_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

void Compiler::Error(PartsBuilder &b, const char *message, bool isVolatile, const char *at)
{
    b.Flush(arena_);
    KelPart part{};
    part.kind = KelPartKind::Error;
    part.volatileMessage = isVolatile;
    part.text = message;
    part.end = Offset(at);
    b.parts.push_back(part);
}

KelWordTpl Compiler::Word(PartsBuilder &b)
{
    b.Flush(arena_);
    KelWordTpl word{};
    word.partCount = static_cast<uint32_t>(b.parts.size());
    word.parts = arena_.Array<KelPart>(b.parts.size());
    std::copy(b.parts.begin(), b.parts.end(), word.parts);
    return word;
}

KelScript *Compiler::Script(const char *start, bool bracketEnd, bool *fails)
{
    *fails = false;
    if (!Enter()) {
        Leave();
        return nullptr;
    }
    const char term = bracketEnd ? ']' : '\0';
    std::vector<KelCmdTpl> commands;
    const char *src = start;
    const char *lastStart = start;
    const char *end = nullptr;
    for (;;) {
        while (KEL_CHAR_TYPE(*src) == CLASS_SPACE || *src == ';' || *src == '\n') {
            src++;
        }
        if (*src == term) {
            end = src;
            break;
        }
        const char *cmdStart = src;
        lastStart = src;
        if (*src == '#') {
            for (src++; *src != '\0';) {
                if (*src == '\\') {
                    int count;
                    Kel_Backslash(src, &count);
                    src += count;
                } else if (*src++ == '\n') {
                    break;
                }
            }
            if (*src == '\0') {
                end = src;
                if (bracketEnd) {
                    KelCmdTpl command{};
                    command.start = Offset(cmdStart);
                    command.end = Offset(src);
                    command.commentError = 1;
                    commands.push_back(command);
                    *fails = true;
                }
                break;
            }
            continue;
        }
        std::vector<KelWordTpl> words;
        Flow flow = Words(src, bracketEnd, words);
        if (tooDeep_) {
            Leave();
            return nullptr;
        }
        KelCmdTpl command{};
        command.start = Offset(cmdStart);
        command.end = Offset(src);
        command.wordCount = static_cast<uint32_t>(words.size());
        command.words = arena_.Array<KelWordTpl>(words.size());
        std::copy(words.begin(), words.end(), command.words);
        commands.push_back(command);
        if (flow == Flow::Stops) {
            *fails = true;
            end = src;
            break;
        }
    }
    auto *script = static_cast<KelScript *>(arena_.Allocate(sizeof(KelScript)));
    *script = KelScript{};
    script->start = Offset(start);
    script->end = Offset(end);
    script->lastStart = Offset(lastStart);
    script->commandCount = static_cast<uint32_t>(commands.size());
    script->commands = arena_.Array<KelCmdTpl>(commands.size());
    std::copy(commands.begin(), commands.end(), script->commands);
    Leave();
    return script;
}

// The words of one command, up to the character that ends it (left in src).
Flow Compiler::Words(const char *&src, bool bracketEnd, std::vector<KelWordTpl> &words)
{
    for (;;) {
        while (KEL_CHAR_TYPE(*src) == CLASS_SPACE) {
            src++;
        }
        char c = *src;
        int type = KEL_CHAR_TYPE(c);
        if (type == CLASS_END) {
            if (bracketEnd) {
                if (c == '\0') {
                    PartsBuilder b;
                    Error(b, "missing close-bracket", false, src);
                    words.push_back(Word(b));
                    return Flow::Stops;
                }
                return Flow::Goes;
            }
            if (c != ']') {
                return Flow::Goes;
            }
        }
        PartsBuilder b;
        if (type == CLASS_QUOTE || type == CLASS_BRACE) {
            src++;
            Flow flow = type == CLASS_QUOTE ? Quoted(src, '"', false, b) : Braced(src, b);
            words.push_back(Word(b));
            if (flow == Flow::Stops) {
                return Flow::Stops;
            }
            int next = KEL_CHAR_TYPE(*src);
            if (next != CLASS_SPACE && next != CLASS_END && !(src[0] == '\\' && src[1] == '\n')) {
                PartsBuilder e;
                Error(e,
                      type == CLASS_QUOTE ? "extra characters after close-quote"
                                          : "extra characters after close-brace",
                      false, src);
                words.push_back(Word(e));
                return Flow::Stops;
            }
            continue;
        }
        if (c == '\\' && src[1] == '\n') {
            int count;
            Kel_Backslash(src, &count);
            src += count;
            continue;
        }
        Flow flow = Bare(src, bracketEnd, b);
        words.push_back(Word(b));
        if (flow == Flow::Stops || tooDeep_) {
            return Flow::Stops;
        }
    }
}

// A word that is neither quoted nor braced.
Flow Compiler::Bare(const char *&src, bool bracketEnd, PartsBuilder &b)
{
    for (;;) {
        char c = *src;
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_SPACE:
            return Flow::Goes;
        case CLASS_DOLLAR:
            if (Variable(src, b) == Flow::Stops) {
                return Flow::Stops;
            }
            break;
        case CLASS_END:
            if (c == ']' && !bracketEnd) {
                b.literal += c;
                src++;
                break;
            }
            return Flow::Goes;
        case CLASS_BRACKET:
            src++;
            if (Nested(src, false, b) == Flow::Stops) {
                return Flow::Stops;
            }
            break;
        case CLASS_BACKSLASH: {
            int count;
            bool endsWord = src[1] == '\n';
            char decoded = Kel_Backslash(src, &count);
            src += count;
            if (endsWord) {
                return Flow::Goes;
            }
            b.literal += decoded;
            break;
        }
        default:
            b.literal += c;
            src++;
            break;
        }
    }
}

// Text with substitutions up to term (src is after the opening character).
// In an index (plainFlags) nested commands run without the eval flags of
// the command around them.
Flow Compiler::Quoted(const char *&src, char term, bool plainFlags, PartsBuilder &b)
{
    const char *start = src;
    for (;;) {
        char c = *src;
        if (c == term) {
            src++;
            return Flow::Goes;
        }
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_DOLLAR:
            if (Variable(src, b) == Flow::Stops) {
                return Flow::Stops;
            }
            break;
        case CLASS_BRACKET:
            src++;
            if (Nested(src, plainFlags, b) == Flow::Stops) {
                return Flow::Stops;
            }
            break;
        case CLASS_BACKSLASH: {
            int count;
            b.literal += Kel_Backslash(src, &count);
            src += count;
            break;
        }
        default:
            if (c == '\0') {
                char message[20];
                snprintf(message, sizeof(message), "missing %c", term);
                Error(b, arena_.Copy(message, strlen(message)), true, start - 1);
                return Flow::Stops;
            }
            b.literal += c;
            src++;
            break;
        }
    }
}

// A braced word (src is after the open brace): verbatim, but for
// backslash-newline, which becomes one blank.
Flow Compiler::Braced(const char *&src, PartsBuilder &b)
{
    const char *start = src;
    int level = 1;
    for (;;) {
        char c = *src;
        switch (c) {
        case '{':
            level++;
            break;
        case '}':
            if (--level == 0) {
                src++;
                return Flow::Goes;
            }
            break;
        case '\\': {
            int count;
            char decoded = Kel_Backslash(src, &count);
            if (src[1] == '\n') {
                b.literal += decoded;
            } else {
                b.literal.append(src, static_cast<size_t>(count));
            }
            src += count;
            continue;
        }
        case '\0':
            Error(b, "missing close-brace", false, start - 1);
            return Flow::Stops;
        default:
            break;
        }
        b.literal += c;
        src++;
    }
}

// A nested command (src is after the "[").
Flow Compiler::Nested(const char *&src, bool plainFlags, PartsBuilder &b)
{
    bool fails;
    KelScript *nested = Script(src, true, &fails);
    if (nested == nullptr) {
        return Flow::Stops;
    }
    b.Flush(arena_);
    KelPart part{};
    part.kind = KelPartKind::Script;
    part.plainFlags = plainFlags;
    part.script = nested;
    if (!fails) {
        src = root_ + nested->end + 1; // after the "]"
        part.end = Offset(src);
    }
    b.parts.push_back(part);
    return fails ? Flow::Stops : Flow::Goes;
}

// A "$" reference at src.  A "$" that starts no name stays a literal "$".
Flow Compiler::Variable(const char *&src, PartsBuilder &b)
{
    const char *p = src + 1;
    if (*p == '{') {
        const char *name = ++p;
        while (*p != '}' && *p != '\0') {
            p++;
        }
        if (*p == '\0') {
            Error(b, "missing close-brace for variable name", false, p);
            src = p;
            return Flow::Stops;
        }
        b.Flush(arena_);
        KelPart part{};
        part.kind = KelPartKind::Var;
        part.length = static_cast<uint32_t>(p - name);
        part.text = arena_.Copy(name, part.length);
        part.end = Offset(p + 1);
        b.parts.push_back(part);
        src = p + 1;
        return Flow::Goes;
    }
    const char *name = p;
    while (IsNameChar(*p)) {
        p++;
    }
    if (p == name) {
        b.literal += '$';
        src = p;
        return Flow::Goes;
    }
    KelPart part{};
    part.kind = KelPartKind::Var;
    part.length = static_cast<uint32_t>(p - name);
    part.text = arena_.Copy(name, part.length);
    Flow flow = Flow::Goes;
    if (*p == '(') {
        part.open = Offset(p);
        const char *q = p + 1;
        PartsBuilder index;
        if (!Enter()) {
            Leave();
            return Flow::Stops;
        }
        flow = Quoted(q, ')', true, index);
        Leave();
        if (tooDeep_) {
            return Flow::Stops;
        }
        part.index = static_cast<KelWordTpl *>(arena_.Allocate(sizeof(KelWordTpl)));
        *part.index = Word(index);
        p = q;
    }
    b.Flush(arena_);
    part.end = Offset(p);
    b.parts.push_back(part);
    src = p;
    return flow;
}

}  // namespace

KelScript *KelCompileScript(const char *text, size_t length)
{
    if (length >= kMaxText) {
        return nullptr;
    }
    auto *arena = new KelArena;
    Compiler compiler(text, *arena);
    bool fails;
    KelScript *script = compiler.Script(text, false, &fails);
    if (script == nullptr) {
        delete arena;
        return nullptr;
    }
    script->arena = arena;
    script->refCount = 1;
    script->bytes = arena->bytes() + sizeof(KelArena);
    return script;
}
