// The script compiler: turns script text into command templates.
//
// It follows the parser step by step (the evaluator's command loop, the
// word parser, quoted and braced words, variable references and nested
// commands), but where the parser substitutes it records what to
// substitute.  Where the parser would fail with a syntax error, the
// compiler records the error and stops: nothing after it can run.  A
// nested command or an index whose text always fails makes its whole
// command fail, so compiling stops there too.
#include "kelCompiler.h"

#include <cstdio>

namespace {

// Deeper nesting of brackets and indexes is left to the parser, which
// reports it through the interpreter's limits.
constexpr int kMaxNesting = 800;
// Texts this long are left to the parser (offsets are 32-bit).
constexpr size_t kMaxText = size_t{1} << 30;

// Only ASCII letters, digits and the underscore count, whatever the locale, so `$a-b` reads the
// name `a` and leaves `-b` as text.
inline bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Turns the pending literal characters into one Text part. Anything that pushes a part of another
// kind calls this first, or the text before it would end up after it. With nothing pending it adds
// no part, so an empty Text part never appears. The characters go into the arena because the
// literal buffer is cleared and reused.
void KelPartsBuilder::Flush(KelArena &arena)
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

// Counts one more level of nesting. The level is counted even when the answer is false, so callers
// call Leave on both paths. At 800 levels this still succeeds; level 801 sets tooDeep_, which
// callers test again after unwinding to tell this case from a syntax error.
bool KelCompiler::Enter()
{
    if (++depth_ > kMaxNesting) {
        tooDeep_ = true;
    }
    return !tooDeep_;
}

// Records a syntax error as the last part of a word, after the text gathered so far. The message
// pointer is stored without a copy, so it must be a string literal or live in the arena.
void KelCompiler::Error(KelPartsBuilder &b, const char *message, bool isVolatile, const char *at)
{
    b.Flush(arena_);
    KelPart part{};
    part.kind = KelPartKind::Error;
    part.volatileMessage = isVolatile;
    part.text = message;
    part.end = Offset(at);
    b.parts.push_back(part);
}

// Closes the builder into a word whose parts sit in the arena. An empty word such as `{}` has no
// parts and a null array, yet counts as literal; code that reads parts[0] of a literal word must
// check partCount first.
KelWordTpl KelCompiler::Word(KelPartsBuilder &b)
{
    b.Flush(arena_);
    KelWordTpl word{};
    word.partCount = static_cast<uint32_t>(b.parts.size());
    word.parts = arena_.Array<KelPart>(b.parts.size());
    std::copy(b.parts.begin(), b.parts.end(), word.parts);
    word.isLiteral = word.partCount == 0 ||
                     (word.partCount == 1 && word.parts[0].kind == KelPartKind::Text);
    return word;
}

// Compiles commands until the terminator, then makes a second pass that classifies each one. A
// null result means nesting went too deep and nothing is kept. A syntax error still returns a
// script, whose last command holds the error, with fails set to true.
KelScript *KelCompiler::Script(const char *start, bool bracketEnd, bool *fails)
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
        // For a bracketed script a NUL is not the terminator, so it goes on to Words, which
        // records the missing close-bracket.
        if (*src == term) {
            end = src;
            break;
        }
        const char *cmdStart = src;
        lastStart = src;
        if (*src == '#') {
            for (src++; *src != '\0';) {
                // A backslash sequence is skipped as a unit, so a backslash-newline carries the
                // comment on to the next line. A backslash right before the NUL counts as one
                // character, so src stops on the NUL and not past it.
                if (*src == '\\') {
                    int count;
                    Kel_Backslash(src, &count);
                    src += count;
                } else if (*src++ == '\n') {
                    break;
                }
            }
            // At top level a comment may simply run to the end of the text. Inside brackets it has
            // swallowed any `]` on its way, so the script can't be closed; a command without words
            // marks that failure.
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
        KelFlow flow = Words(src, bracketEnd, words);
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
        // The command is kept with the words gathered before the failure, since those come before
        // the error in order.
        if (flow == KelFlow::Stops) {
            *fails = true;
            end = src;
            break;
        }
    }
    // Allocate hands out memory that is not cleared, so the whole record is assigned before single
    // fields are set.
    auto *script = static_cast<KelScript *>(arena_.Allocate(sizeof(KelScript)));
    *script = KelScript{};
    script->start = Offset(start);
    script->end = Offset(end);
    script->lastStart = Offset(lastStart);
    script->commandCount = static_cast<uint32_t>(commands.size());
    script->commands = arena_.Array<KelCmdTpl>(commands.size());
    std::copy(commands.begin(), commands.end(), script->commands);
    // True for a body like `expr {$a+1}`: one command of two words, both literal because braces
    // hold back substitution. The enclosing command reads this flag through its Script part.
    if (commands.size() == 1 && !commands[0].commentError && commands[0].wordCount == 2) {
        script->twoLiterals = commands[0].words[0].isLiteral && commands[0].words[1].isLiteral;
    }
    // Nested scripts were compiled, and so classified, while their enclosing words were read, so
    // their flags are final by now.
    for (uint32_t c = 0; c < script->commandCount; c++) {
        KelCmdTpl &cmd = script->commands[c];
        // Matches the shape of `set x [expr {$x+1}]`. Only the shape is tested, not the command
        // names.
        cmd.setOfExpr = cmd.wordCount == 3 && cmd.words[0].isLiteral && cmd.words[1].isLiteral &&
                        cmd.words[2].partCount == 1 &&
                        cmd.words[2].parts[0].kind == KelPartKind::Script &&
                        cmd.words[2].parts[0].script->twoLiterals;
        // Each word after the literal first one must be literal or a lone variable without an
        // index: `puts $x` qualifies, `puts a$x` and `puts $a(1)` do not.
        cmd.plainWords = cmd.wordCount > 0 && cmd.words[0].isLiteral;
        for (uint32_t w = 1; w < cmd.wordCount && cmd.plainWords; w++) {
            const KelWordTpl &word = cmd.words[w];
            cmd.plainWords = word.isLiteral ||
                             (word.partCount == 1 && word.parts[0].kind == KelPartKind::Var &&
                              word.parts[0].index == nullptr);
        }
        // A wider class than plainWords: a word may also join text and variables without an index,
        // so `puts a$x` qualifies here.
        cmd.simpleWords = cmd.wordCount > 0 && cmd.words[0].isLiteral;
        for (uint32_t w = 1; w < cmd.wordCount && cmd.simpleWords; w++) {
            const KelWordTpl &word = cmd.words[w];
            for (uint32_t p = 0; p < word.partCount && cmd.simpleWords; p++) {
                const KelPart &part = word.parts[p];
                cmd.simpleWords = part.kind == KelPartKind::Text ||
                                  (part.kind == KelPartKind::Var && part.index == nullptr);
            }
        }
        // Holds the position of the word that KelIsElementWord accepts, 1 or 2, with 0 for none.
        // Position 2 is considered only when word 1 is exactly `exists`; the partCount test keeps
        // an empty word 1, which has no parts, away from strcmp.
        cmd.elementWord = 0;
        if (cmd.simpleWords && (cmd.wordCount == 2 || cmd.wordCount == 3)) {
            if (KelIsElementWord(cmd.words[1])) {
                cmd.elementWord = 1;
            } else if (cmd.wordCount == 3 && cmd.words[1].isLiteral &&
                       cmd.words[1].partCount == 1 &&
                       strcmp(cmd.words[1].parts[0].text, "exists") == 0 &&
                       KelIsElementWord(cmd.words[2])) {
                cmd.elementWord = 2;
            }
        }
        // Needs a literal first word, and every other word literal, a lone variable without an
        // index or a lone bracketed command. At least one must be a bracketed command, which
        // anyNested tracks.
        cmd.nestedWords = !cmd.commentError && !cmd.setOfExpr && cmd.wordCount > 0 &&
                          cmd.wordCount <= kNestedWords && cmd.words[0].isLiteral;
        bool anyNested = false;
        for (uint32_t w = 1; w < cmd.wordCount && cmd.nestedWords; w++) {
            const KelWordTpl &word = cmd.words[w];
            if (word.isLiteral) {
                continue;
            }
            // A word that isn't literal has at least one part, so this read is valid.
            const KelPart &part = word.parts[0];
            bool nested = word.partCount == 1 && part.kind == KelPartKind::Script;
            anyNested = anyNested || nested;
            cmd.nestedWords = nested || (word.partCount == 1 && part.kind == KelPartKind::Var &&
                                         part.index == nullptr);
        }
        cmd.nestedWords = cmd.nestedWords && anyNested;
        cmd.exprWord = 0;
        // exprWord is the position of the only bracketed command, provided its body is two
        // literals. The count rises for each bracketed word, whatever its body. For `f [g a] [h
        // b]` the first sets exprWord to 1, the count reaches 2, and the test below puts it back
        // to 0.
        int nestedCount = 0;
        for (uint32_t w = 1; w < cmd.wordCount && cmd.nestedWords; w++) {
            const KelWordTpl &word = cmd.words[w];
            if (!word.isLiteral && word.parts[0].kind == KelPartKind::Script &&
                nestedCount++ == 0 && word.parts[0].script->twoLiterals) {
                cmd.exprWord = static_cast<uint8_t>(w);
            }
        }
        if (nestedCount != 1) {
            cmd.exprWord = 0;
        }
        // Prepares the argument array with the literal words filled in and the others null. For `f
        // $x [g 1]`, if three words fit kNestedWords, exprWord is 2 and varWords is 1 << 1 = 2,
        // marking the variable word. The array is zeroed and has one slot more than kNestedWords,
        // so a null follows the last argument.
        if (cmd.exprWord != 0) {
            cmd.callArgv = arena_.Array<char *>(kNestedWords + 1);
            cmd.exprEnd = cmd.words[cmd.exprWord].parts[0].script->end;
            for (uint32_t w = 0; w < cmd.wordCount; w++) {
                const KelWordTpl &word = cmd.words[w];
                if (word.isLiteral) {
                    cmd.callArgv[w] = word.partCount == 0 ? const_cast<char *>("")
                                                          : const_cast<char *>(word.parts[0].text);
                } else {
                    cmd.callArgv[w] = nullptr;
                    if (w != cmd.exprWord) {
                        cmd.varWords = static_cast<uint8_t>(cmd.varWords | (1u << w));
                    }
                }
            }
        }
        bool allLiteral = !cmd.commentError && cmd.wordCount > 0 && cmd.wordCount <= kLiteralWords;
        for (uint32_t w = 0; w < cmd.wordCount && allLiteral; w++) {
            allLiteral = cmd.words[w].isLiteral;
        }
        if (allLiteral) {
            // The extra slot stays zero and ends the array with a null pointer. Empty words have
            // no parts to point at, so they use a constant empty string.
            cmd.literalArgv = arena_.Array<char *>(cmd.wordCount + 1);
            for (uint32_t w = 0; w < cmd.wordCount; w++) {
                const KelWordTpl &word = cmd.words[w];
                cmd.literalArgv[w] = word.partCount == 0 ? const_cast<char *>("")
                                                         : const_cast<char *>(word.parts[0].text);
            }
        }
    }
    Leave();
    return script;
}

// The words of one command, up to the character that ends it (left in src).
KelFlow KelCompiler::Words(const char *&src, bool bracketEnd, std::vector<KelWordTpl> &words)
{
    for (;;) {
        while (KEL_CHAR_TYPE(*src) == CLASS_SPACE) {
            src++;
        }
        char c = *src;
        int type = KEL_CHAR_TYPE(c);
        if (type == CLASS_END) {
            // The ending character stays in src for Script to handle. At top level a `]` ends
            // nothing and falls through to start a bare word.
            if (bracketEnd) {
                if (c == '\0') {
                    // The error becomes a word of its own, after the words already read.
                    KelPartsBuilder b;
                    Error(b, "missing close-bracket", false, src);
                    words.push_back(Word(b));
                    return KelFlow::Stops;
                }
                return KelFlow::Goes;
            }
            if (c != ']') {
                return KelFlow::Goes;
            }
        }
        KelPartsBuilder b;
        if (type == CLASS_QUOTE || type == CLASS_BRACE) {
            src++;
            KelFlow flow = type == CLASS_QUOTE ? Quoted(src, '"', false, b) : Braced(src, b);
            // The word is added before flow is tested, so that an error part inside it reaches the
            // command.
            words.push_back(Word(b));
            if (flow == KelFlow::Stops) {
                return KelFlow::Stops;
            }
            int next = KEL_CHAR_TYPE(*src);
            if (next != CLASS_SPACE && next != CLASS_END && !(src[0] == '\\' && src[1] == '\n')) {
                KelPartsBuilder e;
                Error(e,
                      type == CLASS_QUOTE ? "extra characters after close-quote"
                                          : "extra characters after close-brace",
                      false, src);
                words.push_back(Word(e));
                return KelFlow::Stops;
            }
            continue;
        }
        // Between words this is only blank space. Without this test, Bare would consume it and
        // return at once, adding an empty word.
        if (c == '\\' && src[1] == '\n') {
            int count;
            Kel_Backslash(src, &count);
            src += count;
            continue;
        }
        KelFlow flow = Bare(src, bracketEnd, b);
        words.push_back(Word(b));
        if (flow == KelFlow::Stops || tooDeep_) {
            return KelFlow::Stops;
        }
    }
}

// A word that is neither quoted nor braced.
KelFlow KelCompiler::Bare(const char *&src, bool bracketEnd, KelPartsBuilder &b)
{
    // Reads up to a blank or a command end and leaves that character in src. Quotes and braces
    // inside the word are ordinary characters here.
    for (;;) {
        char c = *src;
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_SPACE:
            return KelFlow::Goes;
        case CLASS_DOLLAR:
            if (Variable(src, b) == KelFlow::Stops) {
                return KelFlow::Stops;
            }
            break;
        case CLASS_END:
            if (c == ']' && !bracketEnd) {
                b.literal += c;
                src++;
                break;
            }
            return KelFlow::Goes;
        case CLASS_BRACKET:
            src++;
            if (Nested(src, false, b) == KelFlow::Stops) {
                return KelFlow::Stops;
            }
            break;
        case CLASS_BACKSLASH: {
            int count;
            // Must be read before src moves on. Backslash-newline ends the word: the sequence,
            // with the blanks after it, is consumed and its decoded space is dropped.
            bool endsWord = src[1] == '\n';
            char decoded = Kel_Backslash(src, &count);
            src += count;
            if (endsWord) {
                return KelFlow::Goes;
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
KelFlow KelCompiler::Quoted(const char *&src, char term, bool plainFlags, KelPartsBuilder &b)
{
    const char *start = src;
    for (;;) {
        char c = *src;
        // The terminator is tested before the character class, so it wins over any special
        // meaning. Blanks, newlines, semicolons and `]` have no case below and are taken as text.
        if (c == term) {
            src++;
            return KelFlow::Goes;
        }
        switch (KEL_CHAR_TYPE(c)) {
        case CLASS_DOLLAR:
            if (Variable(src, b) == KelFlow::Stops) {
                return KelFlow::Stops;
            }
            break;
        case CLASS_BRACKET:
            src++;
            if (Nested(src, plainFlags, b) == KelFlow::Stops) {
                return KelFlow::Stops;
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
                // The message is built in a local buffer, so it is copied into the arena to
                // outlive this call. Its offset, start - 1, is that of the opening character.
                char message[20];
                snprintf(message, sizeof(message), "missing %c", term);
                Error(b, arena_.Copy(message, strlen(message)), true, start - 1);
                return KelFlow::Stops;
            }
            b.literal += c;
            src++;
            break;
        }
    }
}

// A braced word (src is after the open brace): verbatim, but for
// backslash-newline, which becomes one blank.
KelFlow KelCompiler::Braced(const char *&src, KelPartsBuilder &b)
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
                return KelFlow::Goes;
            }
            break;
        case '\\': {
            int count;
            char decoded = Kel_Backslash(src, &count);
            // Other sequences are copied as written, backslash included, and skipped whole, so an
            // escaped brace does not change the level: `{a\}b}` yields `a\}b`.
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
            return KelFlow::Stops;
        default:
            break;
        }
        b.literal += c;
        src++;
    }
}

// A nested command (src is after the "[").
KelFlow KelCompiler::Nested(const char *&src, bool plainFlags, KelPartsBuilder &b)
{
    // A null script means nesting went too deep; no part is added, because Script then drops the
    // whole result. A script that fails is still added, so that it can run up to its error, but
    // src stays put and the enclosing command stops.
    bool fails;
    KelScript *nested = Script(src, true, &fails);
    if (nested == nullptr) {
        return KelFlow::Stops;
    }
    b.Flush(arena_);
    KelPart part{};
    part.kind = KelPartKind::Script;
    part.plainFlags = plainFlags;
    part.script = nested;
    if (!fails) {
        // A bracketed script that does not fail ends exactly on its `]`, so one more character
        // steps over it.
        src = root_ + nested->end + 1; // after the "]"
        part.end = Offset(src);
    }
    b.parts.push_back(part);
    return fails ? KelFlow::Stops : KelFlow::Goes;
}

// A "$" reference at src.  A "$" that starts no name stays a literal "$".
KelFlow KelCompiler::Variable(const char *&src, KelPartsBuilder &b)
{
    const char *p = src + 1;
    // In this form everything up to the first `}` is the name, with no index or backslash
    // handling: `${a(1)}` has the name `a(1)` and a null index.
    if (*p == '{') {
        const char *name = ++p;
        while (*p != '}' && *p != '\0') {
            p++;
        }
        if (*p == '\0') {
            Error(b, "missing close-brace for variable name", false, p);
            src = p;
            return KelFlow::Stops;
        }
        b.Flush(arena_);
        KelPart part{};
        part.kind = KelPartKind::Var;
        part.length = static_cast<uint32_t>(p - name);
        part.text = arena_.Copy(name, part.length);
        part.end = Offset(p + 1);
        b.parts.push_back(part);
        src = p + 1;
        return KelFlow::Goes;
    }
    const char *name = p;
    while (IsNameChar(*p)) {
        p++;
    }
    // Only the `$` is consumed, so the caller treats the next character by its own rules.
    if (p == name) {
        b.literal += '$';
        src = p;
        return KelFlow::Goes;
    }
    KelPart part{};
    part.kind = KelPartKind::Var;
    part.length = static_cast<uint32_t>(p - name);
    part.text = arena_.Copy(name, part.length);
    KelFlow flow = KelFlow::Goes;
    if (*p == '(') {
        part.open = Offset(p);
        // The index is read through its own pointer and builder, so its parts stay apart from
        // those of the word around it. For `$a(x$i)` the part has the text `a` and an index word
        // of the text `x` and the variable `i`. Indexes can contain further indexed variables, so
        // each one counts as a nesting level.
        const char *q = p + 1;
        KelPartsBuilder index;
        if (!Enter()) {
            Leave();
            return KelFlow::Stops;
        }
        flow = Quoted(q, ')', true, index);
        Leave();
        if (tooDeep_) {
            return KelFlow::Stops;
        }
        // After a syntax error in the index this still runs: the index word carries the error
        // part, and the returned flow stops the command.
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

// The text must end in a NUL, since scanning stops there and length serves only as a limit. Null
// means the text is too long or nested too deeply. A syntax error is not reported here; it sits in
// the script as a part.
KelScript *KelCompileScript(const char *text, size_t length)
{
    if (length >= kMaxText) {
        return nullptr;
    }
    auto *arena = new KelArena;
    KelCompiler compiler(text, *arena);
    bool fails;
    KelScript *script = compiler.Script(text, false, &fails);
    if (script == nullptr) {
        delete arena;
        return nullptr;
    }
    // The script record lives in the arena it points to, so deleting the arena ends the script
    // too. The byte count is taken last, when all chunks have been allocated.
    script->arena = arena;
    script->refCount = 1;
    script->bytes = arena->bytes() + sizeof(KelArena);
    return script;
}
