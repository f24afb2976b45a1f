// The expression lexer: reads the next token and, for an operand, its value.
//
// A sign is always an operator (-5 is unary minus applied to 5).  Operands
// are numbers, $variables, [commands], "quoted" and {braced} words and
// math-function calls.  While the interpreter's no-evaluation counter is
// raised, variables and commands are parsed but read as the integer 0.
//
// The readers of operands are out of line: the lexer is on the stack while
// a math function's arguments are evaluated, so it keeps its own frame
// small.
#include "kelExpr.h"

#include <cctype>
#include <cerrno>

namespace {

// Reads a number literal at p into value.  Returns KEL_OK with token VALUE,
// KEL_OK with token UNKNOWN when p holds no number, or an error.
[[gnu::noinline]] int ReadNumber(Kel_Interp *interp, KelExprLexState *lex, const char *p,
                                 KelExprValue *value)
{
    const char *digitsEnd;
    int32_t decimal;
    if (ExprReadShortDecimal(p, &digitsEnd, &decimal)) {
        value->intValue = decimal;
        value->type = KEL_EXPR_INT;
        lex->next = digitsEnd;
        lex->token = TOKEN_VALUE;
        return KEL_OK;
    }
    char *end;
    if (ExprIsIntegerText(p)) {
        errno = 0;
        unsigned long word = ExprStrtoul(p, &end);
        if (errno == ERANGE) {
            return ExprIntOverflow(interp);
        }
        value->intValue = static_cast<int32_t>(static_cast<uint32_t>(word));
        value->type = KEL_EXPR_INT;
    } else {
        errno = 0;
        double number = ExprStrtod(p, &end);
        if (end == p) {
            lex->token = TOKEN_UNKNOWN;
            return KEL_OK;
        }
        if (errno != 0) {
            KelExprFloatError(interp, number);
            return KEL_ERROR;
        }
        value->doubleValue = number;
        value->type = KEL_EXPR_DOUBLE;
    }
    lex->next = end;
    lex->token = TOKEN_VALUE;
    return KEL_OK;
}

// Reads a $variable operand.
[[gnu::noinline]] int ReadVariable(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    const char *term;
    const char *text = Kel_ParseVar(interp, lex->next, &term);
    if (text == nullptr) {
        return KEL_ERROR;
    }
    lex->next = term;
    lex->token = TOKEN_VALUE;
    int code = KEL_OK;
    if (reinterpret_cast<KelInterp *>(interp)->noEvalDepth > 0) {
        value->intValue = 0;
        value->type = KEL_EXPR_INT;
    } else {
        code = ExprStringToValue(interp, text, value);
    }
    if (code == KEL_OK) {
        Kel_ResetResult(interp);
    }
    return code;
}

// Reads a [command] operand: the command's result.
[[gnu::noinline]] int ReadCommand(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    iPtr->nextEvalFlags = KEL_EVAL_BRACKET_END;
    int code = Kel_Eval(interp, lex->next + 1);
    lex->next = iPtr->parseEnd;
    if (*lex->next == ']') {
        lex->next++;
    }
    if (code != KEL_OK) {
        return code;
    }
    lex->token = TOKEN_VALUE;
    if (iPtr->noEvalDepth > 0) {
        value->intValue = 0;
        value->type = KEL_EXPR_INT;
    } else {
        code = ExprStringToValue(interp, interp->result, value);
    }
    if (code == KEL_OK) {
        Kel_ResetResult(interp);
    }
    return code;
}

// Reads a "quoted" (with substitutions) or {braced} operand, parsing the
// word straight into the value's space.
[[gnu::noinline]] int ReadWord(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    const char *term;
    value->pv.next = value->pv.buffer;
    int code = *lex->next == '"'
                   ? KelParseQuotes(interp, lex->next + 1, '"', 0, &term, &value->pv)
                   : KelParseBraces(interp, lex->next + 1, &term, &value->pv);
    if (code != KEL_OK) {
        return code;
    }
    lex->next = term;
    lex->token = TOKEN_VALUE;
    return ExprStringToValue(interp, value->pv.buffer, value);
}

// Sets the token to one of two operators: `second` when the next character
// is c2 (consumed), else `first`.
inline void Either(KelExprLexState *lex, char c2, int second, int first)
{
    if (*lex->next == c2) {
        lex->next++;
        lex->token = second;
    } else {
        lex->token = first;
    }
}

}  // namespace

// Reads the next token into lex->token; an operand's value goes into value.
int ExprReadToken(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    const char *p = lex->next;
    while (ExprIsSpace(*p)) {
        p++;
    }
    lex->next = p;
    char c = *p;
    if (c == '\0') {
        lex->token = TOKEN_END;
        return KEL_OK;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
        int code = ReadNumber(interp, lex, p, value);
        if (code != KEL_OK || lex->token == TOKEN_VALUE) {
            return code;
        }
    }
    lex->next = p + 1;
    switch (c) {
    case '$':
        lex->next = p;
        return ReadVariable(interp, lex, value);
    case '[':
        lex->next = p;
        return ReadCommand(interp, lex, value);
    case '"':
    case '{':
        lex->next = p;
        return ReadWord(interp, lex, value);
    case '(': lex->token = TOKEN_OPEN_PAREN; break;
    case ')': lex->token = TOKEN_CLOSE_PAREN; break;
    case ',': lex->token = TOKEN_COMMA; break;
    case '*': lex->token = TOKEN_MULT; break;
    case '/': lex->token = TOKEN_DIVIDE; break;
    case '%': lex->token = TOKEN_MOD; break;
    case '+': lex->token = TOKEN_PLUS; break;
    case '-': lex->token = TOKEN_MINUS; break;
    case '?': lex->token = TOKEN_QUESTY; break;
    case ':': lex->token = TOKEN_COLON; break;
    case '^': lex->token = TOKEN_BIT_XOR; break;
    case '~': lex->token = TOKEN_BIT_NOT; break;
    case '!': Either(lex, '=', TOKEN_NEQ, TOKEN_NOT); break;
    case '&': Either(lex, '&', TOKEN_AND, TOKEN_BIT_AND); break;
    case '|': Either(lex, '|', TOKEN_OR, TOKEN_BIT_OR); break;
    case '=': Either(lex, '=', TOKEN_EQUAL, TOKEN_UNKNOWN); break;
    case '<':
        if (p[1] == '<') {
            lex->next = p + 2;
            lex->token = TOKEN_LEFT_SHIFT;
        } else {
            Either(lex, '=', TOKEN_LEQ, TOKEN_LESS);
        }
        break;
    case '>':
        if (p[1] == '>') {
            lex->next = p + 2;
            lex->token = TOKEN_RIGHT_SHIFT;
        } else {
            Either(lex, '=', TOKEN_GEQ, TOKEN_GREATER);
        }
        break;
    default:
        if (isalpha(static_cast<unsigned char>(c))) {
            lex->next = p;
            return ExprCallMathFunc(interp, lex, value);
        }
        lex->token = TOKEN_UNKNOWN;
        break;
    }
    return KEL_OK;
}
