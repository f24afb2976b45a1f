/*
 * regexpExec.cpp -- matches a compiled program against a string.
 *
 * A backtracking matcher that keeps its choice points on an explicit stack
 * instead of the C stack, so deep subjects cannot overflow it; the stack's
 * memory is bounded and a match that needs more fails with an error.
 *
 * Alternatives are tried in order and repetitions from the longest run down,
 * so the first success found is the one reported. Group boundaries are
 * written as the program passes open and close nodes; the writes are logged
 * so that backtracking restores the values they replaced. The range kept
 * for a group is therefore the last one written on the successful path: the
 * last iteration of a repetition.
 */
#include <cstring>

#include "regexpInt.h"

namespace {

/* Upper bound for the bytes of backtracking state of one match. */
constexpr size_t BACKTRACK_LIMIT = size_t(256) << 20;

/* Where to resume after a failure: the next alternative of a branch chain,
 * or the next shorter run of a star or plus node. */
struct Choice {
    const char *input; /* position when the choice was made */
    size_t count;      /* star/plus: run length being tried */
    uint32_t node;     /* program offset: the branch to try, or the star/plus */
    uint32_t logHeight;
};

/* A logged group-boundary write: the slot and the value it replaced. */
struct LogEntry {
    const char *old;
    size_t slot;
};

/* A stack that lives inline until it outgrows its first few entries. */
template <typename T, size_t INLINE> class Stack {
public:
    Stack() = default;
    Stack(const Stack &) = delete;
    Stack &operator=(const Stack &) = delete;
    ~Stack() {
        if (items_ != inline_) {
            Kel_Free(items_);
        }
    }

    size_t size() const { return size_; }
    size_t bytes() const { return capacity_ * sizeof(T); }
    T &top() { return items_[size_ - 1]; }
    void pop() { size_--; }
    void truncate(size_t n) { size_ = n; }

    /* Appends item; false when that would take the stack beyond budget
     * bytes. */
    bool push(const T &item, size_t budget) {
        if (size_ == capacity_ && !grow(budget)) {
            return false;
        }
        items_[size_++] = item;
        return true;
    }

private:
    T inline_[INLINE];
    T *items_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = INLINE;

    bool grow(size_t budget) {
        size_t capacity = capacity_ * 2;
        if (capacity * sizeof(T) > budget) {
            capacity = budget / sizeof(T);
            if (capacity <= capacity_) {
                return false;
            }
        }
        T *items = static_cast<T *>(Kel_Alloc(capacity * sizeof(T)));
        std::memcpy(static_cast<void *>(items), items_, size_ * sizeof(T));
        if (items_ != inline_) {
            Kel_Free(items_);
        }
        items_ = items;
        capacity_ = capacity;
        return true;
    }
};

/* Matching state for one KelRegExec call. */
class Matcher {
public:
    /* Ranges beyond the program's groups are never set, so stay NULL. */
    Matcher(KelRegexp *re, const char *start) : re_(re), lineStart_(start) {
        for (int i = 0; i < re->rangeCount; i++) {
            re->matchStart[i] = nullptr;
            re->matchEnd[i] = nullptr;
        }
    }

    /* Tries a match beginning exactly at at. Returns true on success with
     * the ranges filled in; on failure every range is cleared again. */
    bool tryAt(const char *at) {
        if (run(at)) {
            re_->matchStart[0] = at;
            return true;
        }
        undoLog(0);
        choices_.truncate(0);
        return false;
    }

    /* An error ended the match: the message is in the error slot. */
    bool failed() const { return failed_; }

private:
    KelRegexp *re_;
    const char *lineStart_;
    bool failed_ = false;
    Stack<Choice, 32> choices_;
    Stack<LogEntry, 32> log_;

    const uint8_t *program() const { return re_->program; }

    /* Slot i < 20 is matchStart[i], slot 20 + i is matchEnd[i]. */
    const char *&slot(size_t i) {
        return i < KEL_REGEXP_RANGES ? re_->matchStart[i] : re_->matchEnd[i - KEL_REGEXP_RANGES];
    }

    /* Records an error that ends the match; returns false. */
    bool fail(const char *message) {
        KelRegError(message);
        failed_ = true;
        return false;
    }

    /* Remembers a way to resume; the two stacks share one memory budget. */
    bool pushChoice(const uint8_t *node, const char *input, size_t count) {
        Choice c{input, count, uint32_t(node - program()), uint32_t(log_.size())};
        if (!choices_.push(c, BACKTRACK_LIMIT - log_.bytes())) {
            return fail("backtracking limit exceeded");
        }
        return true;
    }

    /* Writes a group boundary, logging the value it replaces. */
    bool setSlot(size_t i, const char *value) {
        if (!log_.push(LogEntry{slot(i), i}, BACKTRACK_LIMIT - choices_.bytes())) {
            return fail("backtracking limit exceeded");
        }
        slot(i) = value;
        return true;
    }

    /* Restores the slots written since the log had height n. */
    void undoLog(size_t n) {
        while (log_.size() > n) {
            LogEntry &e = log_.top();
            slot(e.slot) = e.old;
            log_.pop();
        }
    }

    /* Length of the run of characters, from input on, that the single
     * character node matches. */
    bool runLength(const uint8_t *node, const char *input, size_t *count) {
        const char *p = input;
        const char *operand = KelRegNodeOperand(node);
        switch (KelRegNodeOp(node)) {
        case REG_ANY:
            p += std::strlen(p);
            break;
        case REG_EXACTLY:
            while (*p == *operand) {
                p++;
            }
            break;
        case REG_ANY_OF:
            while (*p != '\0' && std::strchr(operand, *p) != nullptr) {
                p++;
            }
            break;
        case REG_ANY_BUT:
            while (*p != '\0' && std::strchr(operand, *p) == nullptr) {
                p++;
            }
            break;
        default:
            return fail("internal foulup");
        }
        *count = size_t(p - input);
        return true;
    }

    /* For a star or plus node with a run of count characters at input:
     * the longest run length not above count worth trying, or SIZE_MAX when
     * none is. A run is skipped when the literal that follows the node
     * cannot start right after it. */
    static size_t nextRun(const uint8_t *node, const char *input, size_t count) {
        size_t min = KelRegNodeOp(node) == REG_PLUS ? 1 : 0;
        const uint8_t *next = KelRegNodeNext(node);
        char follow = next != nullptr && KelRegNodeOp(next) == REG_EXACTLY ? *KelRegNodeOperand(next) : 0;
        for (size_t n = count;; n--) {
            if (n < min || n == SIZE_MAX) {
                return SIZE_MAX;
            }
            if (follow == '\0' || input[n] == follow) {
                return n;
            }
        }
    }

    /* Whether the alternative starting at node can match at input, judged
     * by its first character where that is plain: false only when it
     * cannot. Group boundaries in front are looked through. */
    static bool mayStart(const uint8_t *node, const char *input) {
        while (KelRegIsGroupMark(KelRegNodeOp(node)) && KelRegNodeNext(node) != nullptr) {
            node = KelRegNodeNext(node);
        }
        const char *operand = KelRegNodeOperand(node);
        switch (KelRegNodeOp(node)) {
        case REG_EXACTLY:
            return *operand == *input;
        case REG_ANY:
            return *input != '\0';
        case REG_ANY_OF:
            return *input != '\0' && std::strchr(operand, *input) != nullptr;
        case REG_ANY_BUT:
            return *input != '\0' && std::strchr(operand, *input) == nullptr;
        default:
            return true;
        }
    }

    /* The first branch node of the chain from node on whose alternative can
     * start at input, or NULL. A chain ends at the first node that is not
     * a branch: a lone branch node is a chain of one. */
    static const uint8_t *viableBranch(const uint8_t *node, const char *input) {
        for (; node != nullptr && KelRegNodeOp(node) == REG_BRANCH; node = KelRegNodeNext(node)) {
            if (mayStart(node + 3, input)) {
                return node;
            }
        }
        return nullptr;
    }

    /* Runs the program from its first node with the match beginning at
     * input. On success the end of the whole match is recorded. */
    bool run(const char *input) {
        const uint8_t *scan = program() + 1;
        for (;;) {
            if (scan == nullptr) {
                return fail("corrupted pointers");
            }
            const uint8_t *next = KelRegNodeNext(scan);
            const char *operand = KelRegNodeOperand(scan);
            uint8_t op = KelRegNodeOp(scan);
            bool ok = true;
            switch (op) {
            case REG_LINE_START:
                ok = input == lineStart_;
                break;
            case REG_LINE_END:
                ok = *input == '\0';
                break;
            case REG_ANY:
                ok = *input != '\0';
                input += ok;
                break;
            case REG_EXACTLY:
                if (*operand != *input) {
                    ok = false;
                } else {
                    size_t len = std::strlen(operand);
                    ok = len == 1 || std::strncmp(operand, input, len) == 0;
                    input += ok ? len : 0;
                }
                break;
            case REG_ANY_OF:
                ok = *input != '\0' && std::strchr(operand, *input) != nullptr;
                input += ok;
                break;
            case REG_ANY_BUT:
                ok = *input != '\0' && std::strchr(operand, *input) == nullptr;
                input += ok;
                break;
            case REG_NOTHING:
            case REG_BACK:
                break;
            case REG_BRANCH: {
                /* Take the first alternative that can start here and
                 * remember the next one that can. */
                const uint8_t *alt = viableBranch(scan, input);
                if (alt == nullptr) {
                    ok = false;
                    break;
                }
                const uint8_t *later = viableBranch(KelRegNodeNext(alt), input);
                if (later != nullptr && !pushChoice(later, input, 0)) {
                    return false;
                }
                next = alt + 3;
                break;
            }
            case REG_STAR:
            case REG_PLUS: {
                size_t count;
                if (!runLength(scan + 3, input, &count)) {
                    return false;
                }
                size_t n = nextRun(scan, input, count);
                if (n == SIZE_MAX) {
                    ok = false;
                    break;
                }
                size_t min = op == REG_PLUS ? 1 : 0;
                if (n > min && !pushChoice(scan, input, n)) {
                    return false;
                }
                input += n;
                break;
            }
            case REG_END:
                re_->matchEnd[0] = input;
                return true;
            default:
                if (!KelRegIsGroupMark(op)) {
                    return fail("memory corruption");
                }
                ok = setSlot(op < REG_CLOSE ? op - REG_OPEN : KEL_REGEXP_RANGES + op - REG_CLOSE, input);
                if (!ok) {
                    return false;
                }
                break;
            }
            if (ok) {
                scan = next;
            } else if (!backtrack(&scan, &input)) {
                return false;
            }
        }
    }

    /* Resumes at the newest choice point that has an untried way left:
     * sets the node and position to continue from. False when none is left
     * (or an error was recorded). */
    bool backtrack(const uint8_t **scan, const char **input) {
        while (choices_.size() > 0) {
            Choice &c = choices_.top();
            undoLog(c.logHeight);
            const uint8_t *node = program() + c.node;
            if (KelRegNodeOp(node) == REG_BRANCH) {
                *scan = node + 3;
                *input = c.input;
                const uint8_t *later = viableBranch(KelRegNodeNext(node), c.input);
                if (later != nullptr) {
                    c.node = uint32_t(later - program());
                } else {
                    choices_.pop();
                }
                return true;
            }
            size_t n = c.count == 0 ? SIZE_MAX : nextRun(node, c.input, c.count - 1);
            if (n == SIZE_MAX) {
                choices_.pop();
                continue;
            }
            c.count = n;
            *scan = KelRegNodeNext(node);
            *input = c.input + n;
            return true;
        }
        return false;
    }
};

} // namespace

int KelRegExec(KelRegexp *re, const char *string, const char *start) {
    if (re == nullptr || string == nullptr) {
        KelRegError("NULL parameter");
        return 0;
    }
    if (re->program[0] != KEL_REGEXP_MAGIC) {
        KelRegError("corrupted program");
        return 0;
    }
    if (re->mustHave != nullptr && std::strstr(string, re->mustHave) == nullptr) {
        return 0;
    }
    Matcher matcher(re, start);
    if (re->anchored) {
        return matcher.tryAt(string);
    }
    if (re->firstChar != '\0') {
        for (const char *s = string; (s = std::strchr(s, re->firstChar)) != nullptr; s++) {
            if (matcher.tryAt(s)) {
                return 1;
            }
            if (matcher.failed()) {
                return 0;
            }
        }
        return 0;
    }
    for (const char *s = string;; s++) {
        if (re->hasFirstSet) {
            while (*s != '\0' && !KelRegInSet(re->firstSet, uint8_t(*s))) {
                s++;
            }
            if (*s == '\0') {
                return 0;
            }
        }
        if (matcher.tryAt(s)) {
            return 1;
        }
        if (*s == '\0' || matcher.failed()) {
            return 0;
        }
    }
}
