/*
 * regexpInt.h -- the regular-expression engine: compiled-pattern record,
 * program layout and the compile/match entry points.
 *
 * A pattern compiles into one allocation: a KelRegexp record followed by its
 * program. The program is the magic byte followed by nodes; every node is an
 * opcode byte, a 16-bit offset (high byte first) to the next node in sequence
 * (0: none; a back node's offset counts backwards, all others forwards) and,
 * for some opcodes, an operand right after those three bytes.
 *
 * Invariants the matcher relies on (the compiler guarantees them):
 * - star and plus are followed by exactly one single-character node
 *   (any, any of, any but, or an exactly node of one character);
 * - every loop that a back node closes consumes at least one character per
 *   iteration, so matching always terminates;
 * - the program is shorter than 0x7fff bytes, so every offset fits.
 */
#ifndef KEL_REGEXP_INT_H
#define KEL_REGEXP_INT_H

#include <cstddef>
#include <cstdint>

#include "kelInt.h"

/* Match ranges: 0 is the whole match, 1-19 the parenthesised groups. */
constexpr int KEL_REGEXP_RANGES = 20;

/* The first byte of every valid program. */
constexpr uint8_t KEL_REGEXP_MAGIC = 0x9C;

/* Node opcodes. */
enum KelRegOp : uint8_t {
    REG_END = 0,        /* end of program: success */
    REG_LINE_START = 1, /* position is the start given to the match */
    REG_LINE_END = 2,   /* position is the end of the string */
    REG_ANY = 3,        /* any one character */
    REG_ANY_OF = 4,     /* one character of the NUL-terminated set */
    REG_ANY_BUT = 5,    /* one character not in the NUL-terminated set */
    REG_BRANCH = 6,     /* try the alternative that follows, then the next branch */
    REG_BACK = 7,       /* nothing; the next offset leads backwards */
    REG_EXACTLY = 8,    /* the NUL-terminated literal */
    REG_NOTHING = 9,    /* the empty string */
    REG_STAR = 10,      /* the following node, as often as possible, or not at all */
    REG_PLUS = 11,      /* the following node, as often as possible, at least once */
    REG_OPEN = 20,      /* REG_OPEN + n: start of group n (1-19) */
    REG_CLOSE = 40      /* REG_CLOSE + n: end of group n (1-19) */
};

/* A compiled pattern; Kel_RegExp is the public handle for it. */
struct KelRegexp {
    const char *matchStart[KEL_REGEXP_RANGES]; /* of the last match; NULL: group took no part */
    const char *matchEnd[KEL_REGEXP_RANGES];   /* one past the last character */
    char firstChar;       /* every match begins with this character, or 0 */
    char anchored;        /* the only top-level alternative begins with '^' */
    const char *mustHave; /* literal every match contains (inside program), or NULL */
    int mustLength;       /* its length */
    uint8_t *program;     /* magic byte and nodes, in the same allocation */
    bool hasFirstSet;     /* every match begins with a character of firstSet */
    uint8_t firstSet[32]; /* bit c: a match may begin with character c */
    int rangeCount;       /* ranges a match can set: the whole match and the groups */
};

/* Node accessors. */
inline uint8_t KelRegNodeOp(const uint8_t *node) { return node[0]; }

inline const char *KelRegNodeOperand(const uint8_t *node) {
    return reinterpret_cast<const char *>(node + 3);
}

/* The next node in sequence, or NULL at the end of a chain. */
inline const uint8_t *KelRegNodeNext(const uint8_t *node) {
    unsigned offset = (unsigned(node[1]) << 8) | node[2];
    if (offset == 0) {
        return nullptr;
    }
    return node[0] == REG_BACK ? node - offset : node + offset;
}

/* Whether op is an open or close node of groups 1-19. */
inline bool KelRegIsGroupMark(uint8_t op) {
    return (op > REG_OPEN && op < REG_OPEN + KEL_REGEXP_RANGES) ||
           (op > REG_CLOSE && op < REG_CLOSE + KEL_REGEXP_RANGES);
}

/* Whether character c is in a 256-bit set. */
inline bool KelRegInSet(const uint8_t *set, uint8_t c) {
    return (set[c >> 3] >> (c & 7)) & 1;
}

/* Compiles pattern; returns a block to be freed with Kel_Free, or NULL with
 * the reason in the error slot. */
KelRegexp *KelRegComp(const char *pattern);

/* Matches prog against string (the match may begin anywhere in it); start is
 * the beginning of the whole text, where '^' matches. Returns 1 on a match
 * (ranges filled), 0 otherwise; a 0 with the error slot set is a failure. */
int KelRegExec(KelRegexp *prog, const char *string, const char *start);

/* The process-wide error slot: a static message or NULL. */
void KelRegError(const char *message);
const char *KelGetRegError(void);

/* A match range as offsets from the start of the matched text, so that it
 * stays meaningful once the compiled pattern is gone; -1 when not matched. */
struct KelRegOffsets {
    ptrdiff_t start = -1;
    ptrdiff_t end = -1;
};

/* Range index of the last match of regexp, as offsets from base. */
inline KelRegOffsets KelRegRangeOffsets(Kel_RegExp regexp, int index, const char *base) {
    const char *start;
    const char *end;
    Kel_RegExpRange(regexp, index, &start, &end);
    return start == nullptr ? KelRegOffsets{} : KelRegOffsets{start - base, end - base};
}

/* -nocase: initialises ds with text in lower case and returns its text. */
const char *KelRegFoldCase(Kel_DString *ds, const char *text);

#endif
