/*
 * differentialTest.cpp -- the matcher against a plain recursive reading of
 * the matching rules, on random small patterns and subjects.
 *
 * The reference walks the program recursively: alternatives in order, runs
 * of star and plus from the longest down, and a group boundary recorded
 * only after the rest of the program has matched and only when nothing
 * deeper recorded it. It tries every start position and uses none of the
 * matcher's hints, start-position filters or pruning, so any difference in
 * result or in any range is a fault of those or of the explicit stack.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "regexpInt.h"

namespace {

// Backtracking comes from plain recursion: match succeeds only if the whole rest of the program
// does, so a failed choice just returns false and the caller tries its next one. One object serves
// many exec calls, each overwriting the ranges.
class Reference {
public:
    const char *start[KEL_REGEXP_RANGES];
    const char *end[KEL_REGEXP_RANGES];

    /* Matches prog at the first position of string that matches. */
    bool exec(const KelRegexp *prog, const char *string, const char *lineStart) {
        lineStart_ = lineStart;
        for (const char *s = string;; s++) {
            // A null slot is what allows a boundary to be recorded, so leftovers of an earlier
            // exec would block new ones. Groups that took no part stay null.
            std::memset(start, 0, sizeof start);
            std::memset(end, 0, sizeof end);
            if (match(prog->program + 1, s)) {
                start[0] = s;
                return true;
            }
            // Tested after the attempt, so the empty position at the end is tried too: "$" on "ab"
            // matches at offset 2.
            if (*s == '\0') {
                return false;
            }
        }
    }

private:
    const char *lineStart_ = nullptr;

    // strchr also finds the terminator, so without the first test the end of the subject would
    // belong to every set.
    static bool inSet(const char *set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

    bool match(const uint8_t *node, const char *in) {
        for (; node != nullptr;) {
            const uint8_t *next = KelRegNodeNext(node);
            const char *operand = KelRegNodeOperand(node);
            uint8_t op = KelRegNodeOp(node);
            switch (op) {
            case REG_LINE_START:
                if (in != lineStart_) return false;
                break;
            case REG_LINE_END:
                if (*in != '\0') return false;
                break;
            case REG_ANY:
                if (*in == '\0') return false;
                in++;
                break;
            case REG_EXACTLY: {
                size_t len = std::strlen(operand);
                if (std::strncmp(operand, in, len) != 0) return false;
                in += len;
                break;
            }
            case REG_ANY_OF:
                if (!inSet(operand, *in)) return false;
                in++;
                break;
            case REG_ANY_BUT:
                if (*in == '\0' || inSet(operand, *in)) return false;
                in++;
                break;
            case REG_NOTHING:
            case REG_BACK:
                break;
            case REG_BRANCH:
                // A branch without a sibling is no choice, so the loop simply walks into its body,
                // three bytes on.
                if (next == nullptr || KelRegNodeOp(next) != REG_BRANCH) {
                    next = node + 3;
                    break;
                }
                for (const uint8_t *b = node; b != nullptr && KelRegNodeOp(b) == REG_BRANCH; b = KelRegNodeNext(b)) {
                    // Each alternative is tried together with all that follows it: for (a|ab)c on
                    // "abc", "a" fails at the "c" and "ab" is taken.
                    if (match(b + 3, in)) return true;
                }
                return false;
            case REG_STAR:
            case REG_PLUS: {
                const uint8_t *one = node + 3;
                const char *p = in;
                while (*p != '\0' && (KelRegNodeOp(one) == REG_ANY ||
                                      (KelRegNodeOp(one) == REG_EXACTLY && *p == *KelRegNodeOperand(one)) ||
                                      (KelRegNodeOp(one) == REG_ANY_OF && inSet(KelRegNodeOperand(one), *p)) ||
                                      (KelRegNodeOp(one) == REG_ANY_BUT && !inSet(KelRegNodeOperand(one), *p)))) {
                    p++;
                }
                // Only a shortcut: a count whose next character differs from the literal that
                // follows would fail in match anyway. For a*ab on "aab" the run is 2, but in[2] is
                // "b", so n drops to 1 and "ab" matches there.
                char follow = KelRegNodeOp(next) == REG_EXACTLY ? *KelRegNodeOperand(next) : 0;
                // n is signed so that a star can step below 0 and end the loop.
                for (long n = p - in; n >= (op == REG_PLUS ? 1 : 0); n--) {
                    if ((follow == 0 || in[n] == follow) && match(next, in + n)) return true;
                }
                return false;
            }
            case REG_END:
                end[0] = in;
                return true;
            default: {
                bool isOpen = op < REG_CLOSE;
                int n = isOpen ? op - REG_OPEN : op - REG_CLOSE;
                // Recursing first means slots fill while unwinding, so the last pass through a
                // repeated group writes first and the null test keeps it: (a|b)* on "ab" records
                // offsets 1 to 2.
                if (!match(next, in)) return false;
                const char *&slot = isOpen ? start[n] : end[n];
                if (slot == nullptr) slot = in;
                return true;
            }
            }
            node = next;
        }
        // A well-formed program returns at REG_END; a null next before that is reported as a test
        // failure.
        ADD_FAILURE() << "ran off the program";
        return false;
    }
};

TEST(RegexpDifferential, RandomPatternsAgreeWithReference) {
    // The fixed seed and plain remainders repeat the same cases on each run, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    const char *pieces[] = {"a", "b", "c", "ab", "(", ")", "|", "*", "+", "?", ".", "^", "$",
                            "[ab]", "[^a]", "(a|b)", "\\a", "(a)", "(b*)", "[a-c]x"};
    const size_t pieceCount = sizeof pieces / sizeof pieces[0];
    int compiled = 0, matched = 0;
    Reference reference;
    for (int iteration = 0; iteration < 150000; iteration++) {
        std::string pattern;
        for (int i = int(random() % 8); i > 0; i--) {
            pattern += pieces[random() % pieceCount];
        }
        KelRegexp *re = KelRegComp(pattern.c_str());
        // Random joins may be malformed, such as an unclosed group; those are skipped and not
        // counted.
        if (re == nullptr) {
            continue;
        }
        compiled++;
        for (int k = 0; k < 4; k++) {
            std::string subject;
            for (int i = int(random() % 9); i > 0; i--) {
                subject += "abcx"[random() % 4];
            }
            const char *text = subject.c_str();
            // The start may be any offset up to the terminator, while text stays the line start,
            // so "^" can match only when from equals text.
            const char *from = text + random() % (subject.size() + 1);
            bool expected = reference.exec(re, from, text);
            ASSERT_EQ(KelRegExec(re, from, text), int(expected)) << pattern << " on " << subject << " from " << (from - text);
            matched += expected;
            for (int i = 0; expected && i < KEL_REGEXP_RANGES; i++) {
                // Pointers into the same subject are compared, so position counts and not just
                // equal text, and unused groups must be null on both sides.
                ASSERT_EQ(re->matchStart[i], reference.start[i]) << pattern << " on " << subject << " range " << i;
                ASSERT_EQ(re->matchEnd[i], reference.end[i]) << pattern << " on " << subject << " range " << i;
            }
        }
        Kel_Free(re);
    }
    /* The generator must exercise both outcomes substantially. */
    EXPECT_GT(compiled, 40000);
    EXPECT_GT(matched, 40000);
}

} // namespace
