/*
 * regexpCompile.cpp -- compiles a pattern into the node program.
 *
 * The parser runs twice over the pattern: the first pass only counts the
 * bytes it would emit, the second emits into one exact allocation. Both
 * passes take identical decisions, so the sizes agree. Node positions are
 * offsets into the program; in the counting pass they are never dereferenced.
 *
 * Grammar: pattern = branch {'|' branch}; branch = {piece};
 * piece = atom ['*' | '+' | '?']; atom = '(' pattern ')' | '.' | '^' | '$' |
 * '[' set ']' | '\' char | run of ordinary characters.
 */
#include <cstring>
#include <new>
#include <vector>

#include "regexpInt.h"

namespace {

/* What a parse step tells its caller about what it compiled. */
enum : int {
    WIDTH_VARIES = 0,  /* may match the empty string */
    HAS_WIDTH = 1,     /* matches only non-empty strings */
    SIMPLE = 2,        /* matches exactly one character */
    STARTS_REPEAT = 4  /* begins with a repetition */
};

/* Characters that end a run of ordinary characters. */
const char META[] = "^$.[()|?+*\\";

/* A compile error: a static message for the error slot. */
struct CompileError {
    const char *message;
};

class Compiler {
public:
    /* code is NULL for the counting pass. */
    Compiler(const char *pattern, uint8_t *code) : pos_(pattern), code_(code) {}

    /* Parses the whole pattern; returns the flags of its top level. */
    int compileTop() {
        emitByte(KEL_REGEXP_MAGIC);
        int flags;
        alternation(false, &flags);
        return flags;
    }

    size_t size() const { return size_; }

    /* The whole match and the groups: the ranges a match can set. */
    int rangeCount() const { return groups_; }

private:
    const char *pos_;     /* parse position */
    uint8_t *code_;       /* program, or NULL while counting */
    size_t size_ = 0;     /* bytes emitted (or counted) so far */
    int groups_ = 1;      /* next group number */

    bool emitting() const { return code_ != nullptr; }

    /* Appends one byte of program. */
    void emitByte(uint8_t b) {
        if (emitting()) {
            code_[size_] = b;
        }
        size_++;
    }

    /* Appends a node with no next node; returns its offset. */
    size_t node(uint8_t op) {
        size_t at = size_;
        emitByte(op);
        emitByte(0);
        emitByte(0);
        return at;
    }

    /* Inserts a node before the code at offset at, moving that code along
     * (its internal offsets are relative, so they stay valid). */
    void insert(uint8_t op, size_t at) {
        if (emitting()) {
            std::memmove(code_ + at + 3, code_ + at, size_ - at);
            code_[at] = op;
            code_[at + 1] = 0;
            code_[at + 2] = 0;
        }
        size_ += 3;
    }

    /* Sets the next offset of the last node of the chain starting at at so
     * that it leads to target. */
    void tail(size_t at, size_t target) {
        if (!emitting()) {
            return;
        }
        uint8_t *scan = code_ + at;
        for (const uint8_t *next; (next = KelRegNodeNext(scan)) != nullptr;) {
            scan = const_cast<uint8_t *>(next);
        }
        size_t from = size_t(scan - code_);
        size_t offset = scan[0] == REG_BACK ? from - target : target - from;
        scan[1] = uint8_t(offset >> 8);
        scan[2] = uint8_t(offset);
    }

    /* tail() on the alternative of a branch node; other nodes are left alone. */
    void operandTail(size_t at, size_t target) {
        if (emitting() && code_[at] == REG_BRANCH) {
            tail(at + 3, target);
        }
    }

    /* pattern: branches separated by '|', parenthesised when paren is set
     * (the '(' already consumed). Returns the offset of its first node. */
    size_t alternation(bool paren, int *flagsOut) {
        int flags = HAS_WIDTH;
        int group = 0;
        size_t first = SIZE_MAX;
        if (paren) {
            if (groups_ >= KEL_REGEXP_RANGES) {
                throw CompileError{"too many ()"};
            }
            group = groups_++;
            first = node(uint8_t(REG_OPEN + group));
        }
        for (;;) {
            int branchFlags;
            size_t br = branch(&branchFlags);
            if (first == SIZE_MAX) {
                first = br;
            } else {
                tail(first, br);
            }
            if (!(branchFlags & HAS_WIDTH)) {
                flags &= ~HAS_WIDTH;
            }
            flags |= branchFlags & STARTS_REPEAT;
            if (*pos_ != '|') {
                break;
            }
            pos_++;
        }
        size_t ender = node(paren ? uint8_t(REG_CLOSE + group) : uint8_t(REG_END));
        tail(first, ender);
        /* Every alternative continues at the closing node. */
        if (emitting()) {
            for (const uint8_t *scan = code_ + first; scan != nullptr; scan = KelRegNodeNext(scan)) {
                operandTail(size_t(scan - code_), ender);
            }
        }
        if (paren) {
            if (*pos_ != ')') {
                throw CompileError{"unmatched ()"};
            }
            pos_++;
        } else if (*pos_ != '\0') {
            /* Branches stop only at '|', ')' and the end: this is a ')'. */
            throw CompileError{"unmatched ()"};
        }
        *flagsOut = flags;
        return first;
    }

    /* branch: a branch node followed by its pieces (a nothing node when empty). */
    size_t branch(int *flagsOut) {
        int flags = WIDTH_VARIES;
        size_t first = node(REG_BRANCH);
        size_t chain = SIZE_MAX;
        while (*pos_ != '\0' && *pos_ != '|' && *pos_ != ')') {
            int pieceFlags;
            size_t latest = piece(&pieceFlags);
            flags |= pieceFlags & HAS_WIDTH;
            if (chain == SIZE_MAX) {
                flags |= pieceFlags & STARTS_REPEAT;
            } else {
                tail(chain, latest);
            }
            chain = latest;
        }
        if (chain == SIZE_MAX) {
            node(REG_NOTHING);
        }
        *flagsOut = flags;
        return first;
    }

    /* piece: an atom and an optional repetition operator. */
    size_t piece(int *flagsOut) {
        int atomFlags;
        size_t atomAt = atom(&atomFlags);
        char op = *pos_;
        if (op != '*' && op != '+' && op != '?') {
            *flagsOut = atomFlags;
            return atomAt;
        }
        if (!(atomFlags & HAS_WIDTH) && op != '?') {
            throw CompileError{"*+ operand could be empty"};
        }
        *flagsOut = op == '+' ? (HAS_WIDTH | STARTS_REPEAT) : STARTS_REPEAT;
        bool simple = atomFlags & SIMPLE;
        if (op == '*' && simple) {
            insert(REG_STAR, atomAt);
        } else if (op == '*') {
            /* branch(atom, back to the branch) | branch(nothing) */
            insert(REG_BRANCH, atomAt);
            operandTail(atomAt, node(REG_BACK));
            operandTail(atomAt, atomAt);
            tail(atomAt, node(REG_BRANCH));
            tail(atomAt, node(REG_NOTHING));
        } else if (op == '+' && simple) {
            insert(REG_PLUS, atomAt);
        } else if (op == '+') {
            /* atom, then branch(back to the atom) | branch(nothing) */
            size_t loop = node(REG_BRANCH);
            tail(atomAt, loop);
            tail(node(REG_BACK), atomAt);
            tail(loop, node(REG_BRANCH));
            tail(atomAt, node(REG_NOTHING));
        } else {
            /* branch(atom) | branch(nothing), both continuing after the nothing */
            insert(REG_BRANCH, atomAt);
            tail(atomAt, node(REG_BRANCH));
            size_t after = node(REG_NOTHING);
            tail(atomAt, after);
            operandTail(atomAt, after);
        }
        pos_++;
        if (*pos_ == '*' || *pos_ == '+' || *pos_ == '?') {
            throw CompileError{"nested *?+"};
        }
        return atomAt;
    }

    /* atom: the smallest unit a repetition applies to. The caller has
     * checked that the current character is none of NUL, '|' and ')'. */
    size_t atom(int *flagsOut) {
        int flags = WIDTH_VARIES;
        size_t at;
        char c = *pos_++;
        switch (c) {
        case '^':
            at = node(REG_LINE_START);
            break;
        case '$':
            at = node(REG_LINE_END);
            break;
        case '.':
            at = node(REG_ANY);
            flags = HAS_WIDTH | SIMPLE;
            break;
        case '[':
            at = set();
            flags = HAS_WIDTH | SIMPLE;
            break;
        case '(': {
            int groupFlags;
            at = alternation(true, &groupFlags);
            flags = groupFlags & (HAS_WIDTH | STARTS_REPEAT);
            break;
        }
        case '?':
        case '+':
        case '*':
            throw CompileError{"?+* follows nothing"};
        case '\\':
            if (*pos_ == '\0') {
                throw CompileError{"trailing \\"};
            }
            at = node(REG_EXACTLY);
            emitByte(uint8_t(*pos_++));
            emitByte(0);
            flags = HAS_WIDTH | SIMPLE;
            break;
        default: {
            pos_--;
            size_t len = std::strcspn(pos_, META);
            /* An operator after a run applies to its last character alone. */
            char ender = pos_[len];
            if (len > 1 && (ender == '*' || ender == '+' || ender == '?')) {
                len--;
            }
            flags = len == 1 ? (HAS_WIDTH | SIMPLE) : HAS_WIDTH;
            at = node(REG_EXACTLY);
            for (size_t i = 0; i < len; i++) {
                emitByte(uint8_t(pos_[i]));
            }
            emitByte(0);
            pos_ += len;
            break;
        }
        }
        *flagsOut = flags;
        return at;
    }

    /* The set of a bracket expression, '[' consumed: an any-of or any-but
     * node with the set's characters, ranges expanded. */
    size_t set() {
        size_t at;
        if (*pos_ == '^') {
            at = node(REG_ANY_BUT);
            pos_++;
        } else {
            at = node(REG_ANY_OF);
        }
        unsigned char previous = 0; /* last character added, a range's low end */
        if (*pos_ == ']' || *pos_ == '-') {
            previous = uint8_t(*pos_++);
            emitByte(previous);
        }
        while (*pos_ != '\0' && *pos_ != ']') {
            if (*pos_ == '-') {
                pos_++;
                if (*pos_ == ']' || *pos_ == '\0') {
                    previous = '-';
                    emitByte(previous);
                    continue;
                }
                unsigned high = uint8_t(*pos_++);
                if (previous > high) {
                    throw CompileError{"invalid [] range"};
                }
                /* previous itself is already in the set. */
                for (unsigned ch = previous + 1u; ch <= high; ch++) {
                    emitByte(uint8_t(ch));
                }
                previous = uint8_t(high);
            } else {
                previous = uint8_t(*pos_++);
                emitByte(previous);
            }
        }
        emitByte(0);
        if (*pos_ != ']') {
            throw CompileError{"unmatched []"};
        }
        pos_++;
        return at;
    }
};

/* Fills in the hints that cut down the positions a match is tried at. Only
 * a pattern with a single top-level alternative has them. */
void computeHints(KelRegexp *re, int topFlags) {
    const uint8_t *first = re->program + 1; /* the first branch node */
    if (KelRegNodeOp(KelRegNodeNext(first)) != REG_END) {
        return;
    }
    const uint8_t *scan = first + 3;
    if (KelRegNodeOp(scan) == REG_EXACTLY) {
        re->firstChar = *KelRegNodeOperand(scan);
    } else if (KelRegNodeOp(scan) == REG_LINE_START) {
        re->anchored = 1;
    }
    /* With a leading repetition most tries fail late; a literal that every
     * match must contain rules many subjects out at once. */
    if (topFlags & STARTS_REPEAT) {
        const char *longest = nullptr;
        size_t length = 0;
        for (; scan != nullptr; scan = KelRegNodeNext(scan)) {
            if (KelRegNodeOp(scan) == REG_EXACTLY) {
                size_t n = std::strlen(KelRegNodeOperand(scan));
                if (n >= length) {
                    longest = KelRegNodeOperand(scan);
                    length = n;
                }
            }
        }
        re->mustHave = longest;
        re->mustLength = int(length);
    }
}

/* Adds character c to a 256-bit set. */
void addToSet(uint8_t *set, unsigned char c) {
    set[c >> 3] |= uint8_t(1u << (c & 7));
}

/* Computes the set of characters a match can begin with, for skipping
 * hopeless start positions quickly. Walks every path from the first node
 * through nodes that consume nothing up to the first node that consumes a
 * character; a path that reaches the end without consuming means a match
 * can be empty, and then there is no set. Every loop consumes a character
 * per iteration, so the walk never passes a back node twice on one path;
 * each node is visited once. */
void computeFirstSet(KelRegexp *re, size_t size) {
    std::vector<bool> visited(size);
    std::vector<const uint8_t *> work{re->program + 1};
    uint8_t set[32] = {};
    while (!work.empty()) {
        const uint8_t *node = work.back();
        work.pop_back();
        size_t at = size_t(node - re->program);
        if (visited[at]) {
            continue;
        }
        visited[at] = true;
        const char *operand = KelRegNodeOperand(node);
        const uint8_t *next = KelRegNodeNext(node);
        switch (KelRegNodeOp(node)) {
        case REG_END:
            return;
        case REG_EXACTLY:
            addToSet(set, uint8_t(*operand));
            break;
        case REG_ANY_OF:
            for (const char *p = operand; *p != '\0'; p++) {
                addToSet(set, uint8_t(*p));
            }
            break;
        case REG_ANY:
        case REG_ANY_BUT:
            for (unsigned c = 1; c < 256; c++) {
                if (KelRegNodeOp(node) == REG_ANY || std::strchr(operand, int(c)) == nullptr) {
                    addToSet(set, uint8_t(c));
                }
            }
            break;
        case REG_BRANCH:
            work.push_back(node + 3);
            if (next != nullptr && KelRegNodeOp(next) == REG_BRANCH) {
                work.push_back(next);
            }
            break;
        case REG_STAR:
            work.push_back(node + 3);
            work.push_back(next);
            break;
        case REG_PLUS:
            work.push_back(node + 3);
            break;
        default: /* line start and end, nothing, back, open, close */
            work.push_back(next);
            break;
        }
    }
    re->hasFirstSet = true;
    std::memcpy(re->firstSet, set, sizeof set);
}

} // namespace

KelRegexp *KelRegComp(const char *pattern) {
    if (pattern == nullptr) {
        KelRegError("NULL argument");
        return nullptr;
    }
    try {
        Compiler counter(pattern, nullptr);
        counter.compileTop();
        size_t size = counter.size();
        if (size >= 0x7fff) {
            KelRegError("regexp too big");
            return nullptr;
        }
        void *block = Kel_Alloc(sizeof(KelRegexp) + size);
        KelRegexp *re = new (block) KelRegexp{};
        re->program = reinterpret_cast<uint8_t *>(re + 1);
        Compiler emitter(pattern, re->program);
        int topFlags = emitter.compileTop();
        re->rangeCount = emitter.rangeCount();
        computeHints(re, topFlags);
        computeFirstSet(re, size);
        return re;
    } catch (const CompileError &error) {
        KelRegError(error.message);
        return nullptr;
    }
}
