// kelCompiler.h -- the compiler of script templates, for the compilers
// that need its pieces (scripts, and the operands of expressions).
#ifndef KEL_COMPILER_H
#define KEL_COMPILER_H

#include "kelArena.h"
#include "kelCompiled.h"

#include <string>
#include <vector>

// Whether compiling may go on after a construct: Stops when every run
// fails at or before its end.
enum class KelFlow { Goes, Stops };

// The parts of one word (or index) being compiled: literal characters are
// gathered and become one Text part when a substitution or the end comes.
struct KelPartsBuilder {
    std::vector<KelPart> parts;
    std::string literal;

    void Flush(KelArena &arena);
};

// Compiles pieces of one text (root) into templates in arena.  Positions
// are recorded as offsets from root.  Each method follows the parser's
// routine of the same purpose and leaves src where that routine stops.
class KelCompiler {
public:
    KelCompiler(const char *root, KelArena &arena) : root_(root), arena_(arena) {}

    // The script at start (a whole text, or the text after "[" when
    // bracketEnd).  NULL when nesting is too deep.  *fails: every run ends
    // in a syntax error.
    KelScript *Script(const char *start, bool bracketEnd, bool *fails);
    // A nested command (src is after the "[").
    KelFlow Nested(const char *&src, bool plainFlags, KelPartsBuilder &b);
    // Text with substitutions up to term (src is after the opening
    // character); plainFlags: nested commands run without eval flags of
    // their own (in an index, in an expression).
    KelFlow Quoted(const char *&src, char term, bool plainFlags, KelPartsBuilder &b);
    // A braced word (src is after the open brace).
    KelFlow Braced(const char *&src, KelPartsBuilder &b);
    // A "$" reference at src.
    KelFlow Variable(const char *&src, KelPartsBuilder &b);
    // The word made of what b gathered.
    KelWordTpl Word(KelPartsBuilder &b);
    // Nesting went too deep somewhere: the text is left to the parser.
    bool tooDeep() const { return tooDeep_; }

private:
    int32_t Offset(const char *p) const { return static_cast<int32_t>(p - root_); }

    KelFlow Words(const char *&src, bool bracketEnd, std::vector<KelWordTpl> &words);
    KelFlow Bare(const char *&src, bool bracketEnd, KelPartsBuilder &b);
    void Error(KelPartsBuilder &b, const char *message, bool isVolatile, const char *at);
    bool Enter();
    void Leave() { depth_--; }

    const char *root_;
    KelArena &arena_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

#endif /* KEL_COMPILER_H */
