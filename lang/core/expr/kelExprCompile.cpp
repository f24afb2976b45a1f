// The expression compiler: reads an expression's text once, as the
// parser's lexer and precedence-climbing evaluator do, and records the
// tree they would walk.  Anything that would end in a syntax error, or in a
// conversion error of a literal, makes the text uncompilable: the parser's
// evaluator then handles it (and reports it) as before.
//
// Parse, Next and Function call each other once per level of nesting, as
// deep as the evaluator's limit: they keep their frames small, and what
// takes room on the stack (a word's parts, a new node, a number's
// conversion) is done out of line.
#include "kelCompiler.h"
#include "kelExprCode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

namespace {

constexpr size_t kMaxText = size_t{1} << 30;

// The arguments of a math function as they are read, copied to the
// function's node at the end.  Its steps are out of line: it lives on the
// stack of Function, which recurses once per nested call.
class Nodes {
public:
    [[gnu::noinline]] void Add(KelExprNode *node) { nodes_.push_back(node); }
    bool empty() const { return nodes_.empty(); }
    [[gnu::noinline]] void CopyTo(KelArena &arena, KelExprNode *func)
    {
        func->argCount = static_cast<uint32_t>(nodes_.size());
        func->args = arena.Array<KelExprNode *>(nodes_.size());
        std::copy(nodes_.begin(), nodes_.end(), func->args);
    }

private:
    std::vector<KelExprNode *> nodes_;
};

class ExprCompiler {
public:
    ExprCompiler(const char *text, KelArena &arena)
        : p_(text), arena_(arena), templates_(text, arena)
    {
    }

    // The whole expression, or NULL.
    KelExprNode *Top()
    {
        KelExprNode *root = Parse(-1, 1, nullptr);
        if (root == nullptr || token_ != TOKEN_END || templates_.tooDeep()) {
            return nullptr;
        }
        return root;
    }
    int maxDepth() const { return maxDepth_; }

private:
    [[gnu::noinline]] KelExprNode *NewNode(KelExprNode::Kind kind, int depth)
    {
        auto *node = static_cast<KelExprNode *>(arena_.Allocate(sizeof(KelExprNode)));
        *node = KelExprNode{};
        node->kind = kind;
        node->depth = depth;
        return node;
    }
    KelExprNode *Operator(KelExprNode::Kind kind, int op, int depth, KelExprNode *left,
                          KelExprNode *right, KelExprNode *third = nullptr)
    {
        KelExprNode *node = NewNode(kind, depth);
        node->op = static_cast<uint8_t>(op);
        node->left = left;
        node->right = right;
        node->third = third;
        left->up = node;
        node->inert = left->inert && (right == nullptr || right->inert) &&
                      (third == nullptr || third->inert);
        node->hasVar = left->hasVar || (right != nullptr && right->hasVar) ||
                       (third != nullptr && third->hasVar);
        node->numeric = left->numeric && (right == nullptr || right->numeric) &&
                        (third == nullptr || third->numeric) &&
                        !(kind == KelExprNode::Binary && op == TOKEN_COLON);
        return node;
    }
    bool Const(const char *text, size_t length, int depth);
    [[gnu::noinline]] bool Number(const char *p, int depth);
    bool Operand(KelPartsBuilder &b, int depth);
    [[gnu::noinline]] bool Substituted(char c, const char *p, int depth);
    [[gnu::noinline]] bool Function(int depth);
    bool Next(int depth);
    KelExprNode *Parse(int prec, int depth, KelExprNode **first);

    const char *p_;
    KelArena &arena_;
    KelCompiler templates_;
    int token_ = TOKEN_END;
    KelExprNode *value_ = nullptr; // the operand of a VALUE token
    int maxDepth_ = 0;
};

// A literal operand: typed once as the evaluator types it.
bool ExprCompiler::Const(const char *text, size_t length, int depth)
{
    KelExprNode *node = NewNode(KelExprNode::Const, depth);
    node->inert = 1;
    switch (ExprClassifyText(text, &node->intValue, &node->doubleValue)) {
    case ExprTextKind::Int:
        node->type = KEL_EXPR_INT;
        node->numeric = 1;
        break;
    case ExprTextKind::Double:
        node->type = KEL_EXPR_DOUBLE;
        node->numeric = 1;
        break;
    case ExprTextKind::String:
        node->type = KEL_EXPR_STRING;
        node->text = arena_.Copy(text, length);
        node->length = length;
        break;
    default:
        return false;
    }
    value_ = node;
    token_ = TOKEN_VALUE;
    return true;
}

// A number at p, read as the lexer reads it.  False when it does not fit,
// or when p holds no number (the lexer's unknown token).
bool ExprCompiler::Number(const char *p, int depth)
{
    KelExprNode *node = NewNode(KelExprNode::Const, depth);
    node->inert = 1;
    const char *digitsEnd;
    char *end;
    if (ExprReadShortDecimal(p, &digitsEnd, &node->intValue)) {
        node->type = KEL_EXPR_INT;
        p_ = digitsEnd;
    } else if (ExprIsIntegerText(p)) {
        errno = 0;
        unsigned long word = ExprStrtoul(p, &end);
        if (errno == ERANGE) {
            return false;
        }
        node->type = KEL_EXPR_INT;
        node->intValue = static_cast<int32_t>(static_cast<uint32_t>(word));
        p_ = end;
    } else {
        errno = 0;
        double number = ExprStrtod(p, &end);
        if (end == p || errno != 0) {
            return false;
        }
        node->type = KEL_EXPR_DOUBLE;
        node->doubleValue = number;
        p_ = end;
    }
    node->numeric = 1;
    value_ = node;
    token_ = TOKEN_VALUE;
    return true;
}

// A quoted word, a variable or a nested command gathered in b.  A quoted
// word without substitutions is a literal.
bool ExprCompiler::Operand(KelPartsBuilder &b, int depth)
{
    KelWordTpl word = templates_.Word(b);
    if (word.partCount == 0) {
        return Const("", 0, depth);
    }
    if (word.partCount == 1 && word.parts[0].kind == KelPartKind::Text) {
        return Const(word.parts[0].text, word.parts[0].length, depth);
    }
    KelExprNode *node = NewNode(KelExprNode::Word, depth);
    auto *copy = static_cast<KelWordTpl *>(arena_.Allocate(sizeof(KelWordTpl)));
    *copy = word;
    node->word = copy;
    value_ = node;
    token_ = TOKEN_VALUE;
    return true;
}

// A math function call: the name is at p_.  The token after the name is
// read one level deeper: it may be a name itself, read as a call, and so
// on along a run of names.
bool ExprCompiler::Function(int depth)
{
    if (depth > KEL_EXPR_MAX_DEPTH) {
        return false;
    }
    const char *name = p_;
    while (isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_') {
        p_++;
    }
    KelExprNode *node = NewNode(KelExprNode::Func, depth);
    node->name = arena_.Copy(name, static_cast<size_t>(p_ - name));
    if (!Next(depth + 1) || token_ != TOKEN_OPEN_PAREN) {
        return false;
    }
    if (depth + 1 > maxDepth_) {
        maxDepth_ = depth + 1;
    }
    Nodes args;
    const char *q = p_;
    while (ExprIsSpace(*q)) {
        q++;
    }
    if (*q == ')') {
        p_ = q + 1;
    } else {
        for (;;) {
            KelExprNode *arg = Parse(-1, depth + 1, args.empty() ? &node->firstToken : nullptr);
            if (arg == nullptr) {
                return false;
            }
            args.Add(arg);
            if (token_ == TOKEN_CLOSE_PAREN) {
                break;
            }
            if (token_ != TOKEN_COMMA) {
                return false;
            }
        }
    }
    args.CopyTo(arena_, node);
    value_ = node;
    token_ = TOKEN_VALUE;
    return true;
}

// An operand that substitutes or quotes: a variable, a nested command, a
// quoted or a braced word, starting with c at p.  Out of line: the parts
// builder takes room on the stack.
bool ExprCompiler::Substituted(char c, const char *p, int depth)
{
    KelPartsBuilder b;
    switch (c) {
    case '$': {
        p_ = p;
        if (templates_.Variable(p_, b) == KelFlow::Stops) {
            return false;
        }
        b.Flush(arena_);
        KelExprNode *node = NewNode(KelExprNode::Var, depth);
        if (b.parts.size() == 1 && b.parts[0].kind == KelPartKind::Var) {
            auto *part = static_cast<KelPart *>(arena_.Allocate(sizeof(KelPart)));
            *part = b.parts[0];
            node->part = part;
        }
        node->inert = node->part == nullptr || node->part->index == nullptr;
        node->numeric = node->part != nullptr && node->part->index == nullptr;
        node->hasVar = 1;
        value_ = node;
        token_ = TOKEN_VALUE;
        return true;
    }
    case '[': {
        if (templates_.Nested(p_, true, b) == KelFlow::Stops) {
            return false;
        }
        KelExprNode *node = NewNode(KelExprNode::Command, depth);
        node->script = b.parts[0].script;
        value_ = node;
        token_ = TOKEN_VALUE;
        return true;
    }
    case '"':
        if (templates_.Quoted(p_, '"', true, b) == KelFlow::Stops) {
            return false;
        }
        return Operand(b, depth);
    default:
        if (templates_.Braced(p_, b) == KelFlow::Stops) {
            return false;
        }
        return Operand(b, depth);
    }
}

// Reads the next token, as the lexer does, for the evaluator call at depth.
bool ExprCompiler::Next(int depth)
{
    const char *p = p_;
    while (ExprIsSpace(*p)) {
        p++;
    }
    p_ = p;
    char c = *p;
    if (c == '\0') {
        token_ = TOKEN_END;
        return true;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
        return Number(p, depth);
    }
    p_ = p + 1;
    switch (c) {
    case '$':
    case '[':
    case '"':
    case '{':
        return Substituted(c, p, depth);
    case '(': token_ = TOKEN_OPEN_PAREN; return true;
    case ')': token_ = TOKEN_CLOSE_PAREN; return true;
    case ',': token_ = TOKEN_COMMA; return true;
    case '*': token_ = TOKEN_MULT; return true;
    case '/': token_ = TOKEN_DIVIDE; return true;
    case '%': token_ = TOKEN_MOD; return true;
    case '+': token_ = TOKEN_PLUS; return true;
    case '-': token_ = TOKEN_MINUS; return true;
    case '?': token_ = TOKEN_QUESTY; return true;
    case ':': token_ = TOKEN_COLON; return true;
    case '^': token_ = TOKEN_BIT_XOR; return true;
    case '~': token_ = TOKEN_BIT_NOT; return true;
    case '!':
    case '&':
    case '|':
    case '=': {
        static const char kSecond[] = "=&|=";
        static const int kPair[][2] = {{TOKEN_NEQ, TOKEN_NOT},
                                       {TOKEN_AND, TOKEN_BIT_AND},
                                       {TOKEN_OR, TOKEN_BIT_OR},
                                       {TOKEN_EQUAL, TOKEN_UNKNOWN}};
        int which = c == '!' ? 0 : c == '&' ? 1 : c == '|' ? 2 : 3;
        if (*p_ == kSecond[which]) {
            p_++;
            token_ = kPair[which][0];
        } else {
            token_ = kPair[which][1];
        }
        return token_ != TOKEN_UNKNOWN;
    }
    case '<':
    case '>': {
        bool less = c == '<';
        if (p[1] == c) {
            p_ = p + 2;
            token_ = less ? TOKEN_LEFT_SHIFT : TOKEN_RIGHT_SHIFT;
        } else if (p[1] == '=') {
            p_ = p + 2;
            token_ = less ? TOKEN_LEQ : TOKEN_GEQ;
        } else {
            token_ = less ? TOKEN_LESS : TOKEN_GREATER;
        }
        return true;
    }
    default:
        if (isalpha(static_cast<unsigned char>(c))) {
            p_ = p;
            return Function(depth);
        }
        return false;
    }
}

// The operators of precedence above prec, as one evaluator call at depth
// reads them.  *first (when given) receives the first token's operand.
KelExprNode *ExprCompiler::Parse(int prec, int depth, KelExprNode **first)
{
    if (depth > KEL_EXPR_MAX_DEPTH) {
        return nullptr; // the evaluator stops before; so does compiling
    }
    if (depth > maxDepth_) {
        maxDepth_ = depth;
    }
    if (!Next(depth)) {
        return nullptr;
    }
    KelExprNode *left;
    if (token_ == TOKEN_OPEN_PAREN) {
        left = Parse(-1, depth + 1, nullptr);
        if (left == nullptr || token_ != TOKEN_CLOSE_PAREN || !Next(depth)) {
            return nullptr;
        }
    } else if (token_ == TOKEN_MINUS || token_ == TOKEN_PLUS || token_ == TOKEN_NOT ||
               token_ == TOKEN_BIT_NOT) {
        int op = token_ == TOKEN_MINUS  ? TOKEN_UNARY_MINUS
                 : token_ == TOKEN_PLUS ? TOKEN_UNARY_PLUS
                                        : token_;
        KelExprNode *operand = Parse(kelExprPrecedence[op], depth + 1, nullptr);
        if (operand == nullptr) {
            return nullptr;
        }
        left = Operator(KelExprNode::Unary, op, depth, operand, nullptr);
    } else if (token_ != TOKEN_VALUE) {
        return nullptr;
    } else {
        left = value_;
        if (first != nullptr) {
            *first = left;
        }
        if (!Next(depth)) {
            return nullptr;
        }
    }

    for (;;) {
        int op = token_;
        if (op == TOKEN_END || op == TOKEN_CLOSE_PAREN || op == TOKEN_COMMA) {
            return left;
        }
        if (op < TOKEN_MULT || op > TOKEN_COLON) {
            return nullptr;
        }
        int opPrec = kelExprPrecedence[op];
        if (opPrec <= prec) {
            return left;
        }
        if (op == TOKEN_QUESTY) {
            constexpr int kBranchPrec = 1; // that of "?" less one
            KelExprNode *then = Parse(kBranchPrec, depth + 1, nullptr);
            if (then == nullptr || token_ != TOKEN_COLON) {
                return nullptr;
            }
            KelExprNode *otherwise = Parse(kBranchPrec, depth + 1, nullptr);
            if (otherwise == nullptr) {
                return nullptr;
            }
            left = Operator(KelExprNode::Choice, op, depth, left, then, otherwise);
            continue;
        }
        KelExprNode *right = Parse(opPrec, depth + 1, nullptr);
        if (right == nullptr) {
            return nullptr;
        }
        KelExprNode::Kind kind = op == TOKEN_AND  ? KelExprNode::And
                                 : op == TOKEN_OR ? KelExprNode::Or
                                                  : KelExprNode::Binary;
        left = Operator(kind, op, depth, left, right);
    }
}

// The steps of the direct evaluation of a numeric tree (see KelFastOp),
// while the stack stays within KEL_FAST_STACK numbers and the operands nest
// no deeper than kMaxNesting (a tree nested deeper is evaluated in full).
class FastBuilder {
public:
    // The steps of node; false when the direct evaluation does not take it.
    bool Add(const KelExprNode *node)
    {
        if (nesting_ == kMaxNesting) {
            return false;
        }
        nesting_++;
        bool added = AddChain(node);
        nesting_--;
        return added;
    }
    // Ends the steps of a whole expression.
    void Finish() { Emit(KelFastOp::End); }
    const std::vector<KelFastOp> &ops() const { return ops_; }

private:
    static constexpr int kMaxNesting = 100;

    // The steps of node's first operand, then those each operator above it
    // up to node adds: a loop, however long the chain of operators.
    bool AddChain(const KelExprNode *node)
    {
        const KelExprNode *at = KelExprLeftmost(node);
        if (!AddOperand(at)) {
            return false;
        }
        while (at != node) {
            at = at->up;
            if (!AddOperator(at)) {
                return false;
            }
        }
        return true;
    }
    // A literal or a variable; any other operand has no steps.
    bool AddOperand(const KelExprNode *node)
    {
        switch (node->kind) {
        case KelExprNode::Const:
            if (node->type == KEL_EXPR_INT) {
                Emit(KelFastOp::PushInt).value = node->intValue;
            } else {
                Emit(KelFastOp::PushDouble).number = node->doubleValue;
            }
            return Push();
        case KelExprNode::Var:
            Emit(KelFastOp::PushVar).part = node->part;
            return Push();
        default:
            return false;
        }
    }
    // The steps of an operator after those of its left operand.
    bool AddOperator(const KelExprNode *node)
    {
        switch (node->kind) {
        case KelExprNode::Unary:
            Emit(KelFastOp::Unary).op = node->op;
            return true;
        case KelExprNode::Binary: {
            const KelExprNode *right = node->right;
            if (right->kind == KelExprNode::Const) {
                KelFastOp &op = Emit(right->type == KEL_EXPR_INT
                                         ? KelFastOp::BinaryInt
                                         : Arithmetic(KelFastOp::BinaryDouble, node->op));
                op.op = node->op;
                op.value = right->intValue;
                op.number = right->doubleValue;
                return true;
            }
            if (right->kind == KelExprNode::Var) {
                KelFastOp &op = Emit(Arithmetic(KelFastOp::BinaryVar, node->op));
                op.op = node->op;
                op.part = right->part;
                return true;
            }
            if (!Add(right)) {
                return false;
            }
            Emit(Arithmetic(KelFastOp::Binary, node->op)).op = node->op;
            depth_--;
            return true;
        }
        case KelExprNode::And:
        case KelExprNode::Or: {
            size_t jump = ops_.size();
            Emit(node->kind == KelExprNode::And ? KelFastOp::AndJump : KelFastOp::OrJump);
            depth_--;
            if (!Add(node->right)) {
                return false;
            }
            Emit(KelFastOp::Truth);
            ops_[jump].value = static_cast<int32_t>(ops_.size());
            return true;
        }
        case KelExprNode::Choice: {
            size_t toElse = ops_.size();
            Emit(KelFastOp::FalseJump);
            depth_--;
            if (!Add(node->right)) {
                return false;
            }
            size_t toEnd = ops_.size();
            Emit(KelFastOp::Jump);
            depth_--;
            ops_[toElse].value = static_cast<int32_t>(ops_.size());
            if (!Add(node->third)) {
                return false;
            }
            ops_[toEnd].value = static_cast<int32_t>(ops_.size());
            return true;
        }
        default:
            return false;
        }
    }
    // The step of operator op with its right operand where general says:
    // an arithmetic operator's own step, else general.
    static KelFastOp::Code Arithmetic(KelFastOp::Code general, int op)
    {
        int offset = op == TOKEN_PLUS     ? 1
                     : op == TOKEN_MINUS  ? 2
                     : op == TOKEN_MULT   ? 3
                     : op == TOKEN_DIVIDE ? 4
                                          : 0;
        return static_cast<KelFastOp::Code>(general + offset);
    }
    // Out of line: AddOperator, which recurses, calls it many times.
    [[gnu::noinline]] KelFastOp &Emit(KelFastOp::Code code)
    {
        KelFastOp op{};
        op.code = code;
        ops_.push_back(op);
        return ops_.back();
    }
    bool Push() { return ++depth_ <= KEL_FAST_STACK; }

    std::vector<KelFastOp> ops_;
    int depth_ = 0;   // numbers on the stack
    int nesting_ = 0; // calls of Add active
};

}  // namespace

KelExprCode *KelCompileExpr(const char *text, size_t length)
{
    if (length >= kMaxText) {
        return nullptr;
    }
    int savedErrno = errno;
    auto *arena = new KelArena;
    ExprCompiler compiler(text, *arena);
    KelExprNode *root = compiler.Top();
    errno = savedErrno;
    if (root == nullptr) {
        delete arena;
        return nullptr;
    }
    auto *code = static_cast<KelExprCode *>(arena->Allocate(sizeof(KelExprCode)));
    code->root = root;
    code->fast = nullptr;
    code->pair = false;
    code->commandPair = root->kind == KelExprNode::Binary &&
                        root->left->kind == KelExprNode::Command &&
                        root->right->kind == KelExprNode::Command;
    FastBuilder fast;
    if (root->numeric && fast.Add(root)) {
        fast.Finish();
        code->fast = arena->Array<KelFastOp>(fast.ops().size());
        std::copy(fast.ops().begin(), fast.ops().end(), code->fast);
        const KelFastOp *ops = code->fast;
        code->pair = fast.ops().size() == 3 && ops[0].code == KelFastOp::PushVar &&
                     ops[1].code >= KelFastOp::BinaryInt && ops[1].code <= KelFastOp::DivVar;
    }
    code->maxDepth = compiler.maxDepth();
    code->refCount = 1;
    code->arena = arena;
    code->bytes = arena->bytes() + sizeof(KelArena);
    return code;
}
