// Screen distances: a number with an optional unit letter (c centimetres,
// i inches, m millimetres, p printer's points; none means pixels), turned
// into pixels or millimetres of the window's screen.
#include "vekInt.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Reads "number ?unit?" with optional white space around the unit: the
// number in *valuePtr and the unit letter (0 for none) in *unitPtr.  Only
// finite numbers are distances.  On failure leaves "bad screen distance".
int ParseDistance(Kel_Interp *interp, const char *string, double *valuePtr, char *unitPtr)
{
    char *end;
    double value = strtod(string, &end);
    const char *p = end;
    if (p != string && std::isfinite(value)) {
        while (isspace(static_cast<unsigned char>(*p))) {
            p++;
        }
        char unit = 0;
        if (*p == 'c' || *p == 'i' || *p == 'm' || *p == 'p') {
            unit = *p++;
            while (isspace(static_cast<unsigned char>(*p))) {
                p++;
            }
        }
        if (*p == '\0') {
            *valuePtr = value;
            *unitPtr = unit;
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "bad screen distance \"", string, "\"", nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// Reads a screen distance as whole pixels, rounded half away from zero
// and held within the range of an int.
int Vek_GetPixels(Kel_Interp *interp, VekWindow *window, const char *string, int *intPtr)
{
    double d;
    char unit;
    if (ParseDistance(interp, string, &d, &unit) != KEL_OK) {
        return KEL_ERROR;
    }
    if (unit != 0) {
        static const struct {
            char unit;
            double mm;  // millimetres per unit
        } units[] = {{'c', 10}, {'i', 25.4}, {'m', 1}, {'p', 25.4 / 72}};
        Screen *screen = Vek_Screen(window);
        for (const auto &u : units) {
            if (u.unit == unit) {
                d = d * u.mm * WidthOfScreen(screen) / WidthMMOfScreen(screen);
            }
        }
    }
    // A screen without a known size in millimetres makes 0c not a number.
    if (std::isnan(d)) {
        d = 0;
    }
    d = d < 0 ? d - 0.5 : d + 0.5;
    if (!(d > INT_MIN)) {
        *intPtr = INT_MIN;
    } else if (!(d < INT_MAX)) {
        *intPtr = INT_MAX;
    } else {
        *intPtr = static_cast<int>(d);
    }
    return KEL_OK;
}

// Reads a screen distance as millimetres.
int Vek_GetScreenMM(Kel_Interp *interp, VekWindow *window, const char *string, double *doublePtr)
{
    double d;
    char unit;
    if (ParseDistance(interp, string, &d, &unit) != KEL_OK) {
        return KEL_ERROR;
    }
    switch (unit) {
    case 'c':
        d *= 10;
        break;
    case 'i':
        d *= 25.4;
        break;
    case 'm':
        break;
    case 'p':
        d *= 0.35277777777777775;
        break;
    default: {
        Screen *screen = Vek_Screen(window);
        d = d / WidthOfScreen(screen) * WidthMMOfScreen(screen);
        break;
    }
    }
    *doublePtr = d;
    return KEL_OK;
}

}  // extern "C"
