// The scanner of geometry strings: "=WIDTHxHEIGHT{+-}X{+-}Y", each part
// optional.  Numbers are read digit by digit and clamped, so no text can
// make them overflow.
#include "vekWmGeometry.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the unsigned decimal number at *p (at least one digit), clamped to
// VEK_WM_GEOMETRY_MAX, and moves *p past it.
bool ReadNumber(const char **p, int *value)
{
    if (!IsDigit(**p)) {
        return false;
    }
    int n = 0;
    for (; IsDigit(**p); (*p)++) {
        if (n <= VEK_WM_GEOMETRY_MAX) {
            n = n * 10 + (**p - '0');
        }
    }
    *value = n > VEK_WM_GEOMETRY_MAX ? VEK_WM_GEOMETRY_MAX : n;
    return true;
}

// Reads one coordinate: "+" or "-" (from the far edge), then a decimal
// number with an optional sign of its own, a negative one also counting
// from the far edge.
bool ReadCoordinate(const char **p, int *value, int *fromFarEdge)
{
    if (**p != '+' && **p != '-') {
        return false;
    }
    *fromFarEdge = **p == '-';
    (*p)++;
    bool negative = false;
    if (**p == '+' || **p == '-') {
        negative = **p == '-';
        (*p)++;
    }
    if (!ReadNumber(p, value)) {
        return false;
    }
    if (negative) {
        *fromFarEdge = 1;
    }
    return true;
}

}  // namespace

extern "C" int VekWmScanGeometry(const char *string, VekWmGeometry *geometry)
{
    VekWmGeometry result = *geometry;
    result.positionGiven = 0;
    const char *p = string;
    if (*p == '=') {
        p++;
    }
    if (IsDigit(*p)) {
        if (!ReadNumber(&p, &result.width) || *p != 'x') {
            return 0;
        }
        p++;
        if (!ReadNumber(&p, &result.height)) {
            return 0;
        }
    }
    if (*p != '\0') {
        result.fromRight = 0;
        result.fromBottom = 0;
        if (!ReadCoordinate(&p, &result.x, &result.fromRight) ||
            !ReadCoordinate(&p, &result.y, &result.fromBottom) || *p != '\0') {
            return 0;
        }
        result.positionGiven = 1;
    }
    *geometry = result;
    return 1;
}
