// Operand values of expressions: turning text into an integer, a double or
// a string, and a number back into text.
//
// Doubles are read in decimal notation only (digits, a point, an exponent):
// the C library's spellings of infinities, NaNs and hexadecimal fractions
// are not numbers here, so a word such as "nan" or "inf" stays a string and
// compares as one.  Text that looks like an integer (0x and 0 prefixes
// included) is never read as a double.
#include "kelExpr.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Makes text (of length bytes) the value's string, copying it into the
// value's space unless it already starts there (a quoted or braced word is
// parsed straight into that space).
void ExprSetString(KelExprValue *value, const char *text, size_t length)
{
    KelParseValue *pv = &value->pv;
    if (text != pv->buffer) {
        size_t room = static_cast<size_t>(pv->end - pv->buffer);
        if (length > room) {
            // Within the largest length the space can always grow.
            pv->next = pv->buffer;
            KelExpandParseValue(pv, KelCheckLength(length));
        }
        memcpy(pv->buffer, text, length + 1);
    }
    pv->next = pv->buffer + length;
    value->type = KEL_EXPR_STRING;
}


const char *const kelExprOperatorNames[32] = {
    "VALUE", "(", ")", ",", "END", "UNKNOWN", "6", "7", "*", "/", "%", "+", "-", "<<", ">>", "<",
    ">", "<=", ">=", "==", "!=", "&", "^", "|", "&&", "||", "?", ":", "-", "+", "!", "~",
};

const unsigned char kelExprPrecedence[32] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // value, parentheses, comma, end, unknown, unused
    12, 12, 12,              // * / %
    11, 11,                  // + -
    10, 10,                  // << >>
    9, 9, 9, 9,              // < > <= >=
    8, 8,                    // == !=
    7, 6, 5, 4, 3, 2, 1,     // & ^ | && || ? :
    13, 13, 13, 13,          // unary - + ! ~
};

// True when text, after white space and one sign, starts with a digit and
// the run of digits is not followed by '.', 'e' or 'E'.  (So 0x1F, 017 and
// 12abc all look like integers.)
bool ExprIsIntegerText(const char *text)
{
    const char *p = text;
    while (ExprIsSpace(*p)) {
        p++;
    }
    if (*p == '+' || *p == '-') {
        p++;
    }
    if (!IsDigit(*p)) {
        return false;
    }
    while (IsDigit(*p)) {
        p++;
    }
    return *p != '.' && *p != 'e' && *p != 'E';
}

// Reads the commonest integer text in one pass: one to nine decimal digits
// without a leading zero (so no base prefix and no overflow), followed by
// neither a digit nor '.', 'e' or 'E'.  Gives the value and the end of the
// digits; false when text is not of that form (the general path decides).
bool ExprReadShortDecimal(const char *text, const char **endOut, int32_t *valueOut)
{
    if (text[0] < '1' || text[0] > '9') {
        return false;
    }
    int32_t value = text[0] - '0';
    const char *p = text + 1;
    for (; IsDigit(*p); p++) {
        if (p - text == 9) {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    if (*p == '.' || *p == 'e' || *p == 'E') {
        return false;
    }
    *endOut = p;
    *valueOut = value;
    return true;
}

// The C library's double conversion restricted to decimal notation: after
// white space and one sign there must be a digit or a point, otherwise
// nothing is read (*endOut = text).  errno reports overflow and underflow.
double ExprStrtod(const char *text, char **endOut)
{
    const char *p = text;
    while (ExprIsSpace(*p)) {
        p++;
    }
    if (*p == '+' || *p == '-') {
        p++;
    }
    if (!IsDigit(*p) && *p != '.') {
        *endOut = const_cast<char *>(text);
        return 0.0;
    }
    return KelStrtod(text, endOut);
}

// KelStrtoul with a fast path for the common case: up to nine decimal
// digits without a leading zero (which cannot overflow).  errno is left
// alone on that path; callers clear it before the call.
unsigned long ExprStrtoul(const char *text, char **endOut)
{
    if (text[0] >= '1' && text[0] <= '9') {
        uint32_t value = static_cast<uint32_t>(text[0] - '0');
        const char *p = text + 1;
        for (; IsDigit(*p) && p - text < 9; p++) {
            value = value * 10 + static_cast<uint32_t>(*p - '0');
        }
        if (!IsDigit(*p)) {
            *endOut = const_cast<char *>(p);
            return value;
        }
    }
    return KelStrtoul(text, endOut, 0);
}

// Leaves the integer overflow message and errorCode; returns KEL_ERROR.
int ExprIntOverflow(Kel_Interp *interp)
{
    Kel_ResetResult(interp);
    Kel_SetResult(interp, "integer value too large to represent", KEL_STATIC);
    Kel_SetErrorCode(interp, "ARITH", "IOVERFLOW", interp->result, nullptr);
    return KEL_ERROR;
}

// A finite double truncated toward zero and wrapped modulo 2^32 into the
// 32-bit integer range, as integer arithmetic wraps.
int32_t ExprDoubleToInt(double value)
{
    double word = std::fmod(std::trunc(value), 4294967296.0); // |word| < 2^32
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(word)));
}

// What operand text is: an integer when the whole text is one (with base
// prefixes, wrapping above 2^31-1), else a double when the whole text is
// one, else a string; or a number that does not fit (errno tells which
// for a double, whose value is in *doubleOut).  Empty text is a string.
ExprTextKind ExprClassifyText(const char *text, int32_t *intOut, double *doubleOut)
{
    const char *digitsEnd;
    int32_t decimal;
    if (ExprReadShortDecimal(text, &digitsEnd, &decimal) && *digitsEnd == '\0') {
        *intOut = decimal;
        return ExprTextKind::Int;
    }
    // Zero and short negative decimals, as the conversion below reads them.
    if (text[0] == '0' && text[1] == '\0') {
        *intOut = 0;
        return ExprTextKind::Int;
    }
    if (text[0] == '-' && ExprReadShortDecimal(text + 1, &digitsEnd, &decimal) &&
        *digitsEnd == '\0') {
        *intOut = -decimal;
        return ExprTextKind::Int;
    }
    if (*text == '\0') {
        return ExprTextKind::String;
    }
    char *end;
    if (ExprIsIntegerText(text)) {
        errno = 0;
        unsigned long word = ExprStrtoul(text, &end);
        if (*end != '\0') {
            return ExprTextKind::String;
        }
        if (errno == ERANGE) {
            return ExprTextKind::IntOverflow;
        }
        *intOut = static_cast<int32_t>(static_cast<uint32_t>(word));
        return ExprTextKind::Int;
    }
    errno = 0;
    double number = ExprStrtod(text, &end);
    if (end == text || *end != '\0') {
        return ExprTextKind::String;
    }
    *doubleOut = number;
    return errno != 0 ? ExprTextKind::FloatError : ExprTextKind::Double;
}

// Types the operand text (see ExprClassifyText) into value; a number that
// does not fit is an error.
int ExprStringToValue(Kel_Interp *interp, const char *text, KelExprValue *value)
{
    switch (ExprClassifyText(text, &value->intValue, &value->doubleValue)) {
    case ExprTextKind::Int:
        value->type = KEL_EXPR_INT;
        return KEL_OK;
    case ExprTextKind::Double:
        value->type = KEL_EXPR_DOUBLE;
        return KEL_OK;
    case ExprTextKind::IntOverflow:
        return ExprIntOverflow(interp);
    case ExprTextKind::FloatError:
        KelExprFloatError(interp, value->doubleValue);
        return KEL_ERROR;
    case ExprTextKind::String:
        break;
    }
    ExprSetString(value, text, strlen(text));
    return KEL_OK;
}

// Makes a number operand a string: decimal ("%d") for an integer, Kel_PrintDouble
// for a double.
void ExprValueToString(Kel_Interp *interp, KelExprValue *value)
{
    char *text = value->pv.buffer; // at least KEL_EXPR_SPACE bytes
    if (value->type == KEL_EXPR_INT) {
        KelFormatInt(value->intValue, text);
    } else if (value->type == KEL_EXPR_DOUBLE) {
        Kel_PrintDouble(interp, value->doubleValue, text);
    }
    value->pv.next = text + strlen(text);
    value->type = KEL_EXPR_STRING;
}
