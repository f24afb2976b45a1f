// The scale's numbers: rounding to the resolution, the format values are
// printed with, setting the value (clamped into the range, written to the
// variable), and the mapping between values and pels along the scale.
//
// Every number here may come from a script, so none is turned into an
// integer before it is known to fit: values far outside the window give
// the pel at its end, a quotient that overflows leaves a value unrounded.
#include "vekScale.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The pels the slider's centre moves over: the length along less the
// slider, the inset and the trough's bevel at both ends.
int PixelRange(const VekScale *scalePtr)
{
    int along = scalePtr->vertical ? Vek_Height(scalePtr->window) : Vek_Width(scalePtr->window);
    return along - scalePtr->sliderLength - 2 * scalePtr->inset - 2 * scalePtr->borderWidth;
}

// floor(log10(x)) of a positive x, as an integer even for an x that
// overflowed to infinity.
int FloorLog10(double x)
{
    double exponent = std::floor(std::log10(x));
    if (!(exponent <= 400.0)) {
        return 400;
    }
    return exponent < -400.0 ? -400 : static_cast<int>(exponent);
}

}  // namespace

std::string VekScaleFormatValue(const VekScale *scalePtr, double value)
{
    char small[64];
    int length = snprintf(small, sizeof small, scalePtr->valueFormat, value);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof small) {
        return std::string(small, static_cast<size_t>(length));
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), scalePtr->valueFormat, value);
    text.resize(static_cast<size_t>(length));
    return text;
}

extern "C" {

double VekScaleRoundToResolution(VekScale *scalePtr, double value)
{
    const double resolution = scalePtr->resolution;
    if (resolution <= 0.0) {
        return value;
    }
    double quotient = std::floor(value / resolution);
    if (!std::isfinite(quotient)) {
        return value;
    }
    double base = quotient * resolution;
    double rem = value - base;
    if (rem < 0.0) {
        return rem > -resolution / 2.0 ? base : base - resolution;
    }
    return rem >= resolution / 2.0 ? base + resolution : base;
}

// The digits needed to tell values apart: -digits when given, else enough
// for the resolution (or, without one, for a pel's worth of the range),
// never more than a double holds.  Fixed notation when it is no wider than
// exponential notation would be.
void VekScaleComputeFormat(VekScale *scalePtr)
{
    double max = std::fabs(scalePtr->fromValue);
    double other = std::fabs(scalePtr->toValue);
    if (other > max) {
        max = other;
    }
    if (max == 0.0) {
        max = 1.0;
    }
    int most = FloorLog10(max);
    int digits;
    if (scalePtr->digits > 0) {
        digits = scalePtr->digits;
    } else {
        int least;
        if (scalePtr->resolution > 0.0) {
            least = FloorLog10(scalePtr->resolution);
        } else {
            double d = std::fabs(scalePtr->fromValue - scalePtr->toValue);
            if (scalePtr->length > 0) {
                d /= scalePtr->length;
            }
            least = d > 0.0 ? FloorLog10(d) : 0;
        }
        digits = most - least + 1;
    }
    if (digits < 1) {
        digits = 1;
    } else if (digits > VEK_SCALE_MAX_DIGITS) {
        digits = VEK_SCALE_MAX_DIGITS;
    }
    int eWidth = digits + 4 + (digits > 1 ? 1 : 0);
    int after = digits - most - 1;
    if (after < 0) {
        after = 0;
    }
    int fWidth = after + (most >= 0 ? most : 0) + (after > 0 ? 1 : 0) + (most < 0 ? 1 : 0);
    if (fWidth <= eWidth) {
        snprintf(scalePtr->valueFormat, sizeof scalePtr->valueFormat, "%%.%df", after);
    } else {
        snprintf(scalePtr->valueFormat, sizeof scalePtr->valueFormat, "%%.%de", digits - 1);
    }
}

void VekScaleSetValue(VekScale *scalePtr, double value, int setVar, int invokeCommand)
{
    value = VekScaleRoundToResolution(scalePtr, value);
    const double from = scalePtr->fromValue, to = scalePtr->toValue;
    if (from <= to) {
        if (value < from) {
            value = from;
        } else if (value > to) {
            value = to;
        }
    } else if (value >= from) {
        value = from;
    } else if (value <= to) {
        value = to;
    }
    if (scalePtr->flags & VEK_SCALE_NEVER_SET) {
        scalePtr->flags &= ~VEK_SCALE_NEVER_SET;
    } else if (scalePtr->value == value) {
        return;
    }
    scalePtr->value = value;
    if (invokeCommand) {
        scalePtr->flags |= VEK_SCALE_INVOKE_COMMAND;
    }
    VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_SLIDER);
    if (setVar && scalePtr->varName != nullptr) {
        // The traces of the write may destroy the scale, which frees the
        // name: the write uses copies, and the record is held.
        std::string name(scalePtr->varName);
        std::string text = VekScaleFormatValue(scalePtr, value);
        Kel_Preserve(scalePtr);
        scalePtr->flags |= VEK_SCALE_SETTING_VAR;
        Kel_SetVar(scalePtr->interp, name.c_str(), text.c_str(), KEL_GLOBAL_ONLY);
        scalePtr->flags &= ~VEK_SCALE_SETTING_VAR;
        Kel_Release(scalePtr);
    }
}

int VekScaleValueToPixel(VekScale *scalePtr, double value)
{
    const int range = PixelRange(scalePtr);
    const double span = scalePtr->toValue - scalePtr->fromValue;
    int p = 0;
    if (span != 0.0) {
        double exact = (value - scalePtr->fromValue) * range / span + 0.5;
        if (!(exact >= 0.0)) {
            p = 0;
        } else if (exact > range) {
            p = range;
        } else {
            p = static_cast<int>(exact);
        }
    }
    if (p > range) {
        p = range;
    }
    return p + scalePtr->sliderLength / 2 + scalePtr->inset + scalePtr->borderWidth;
}

double VekScalePixelToValue(VekScale *scalePtr, int x, int y)
{
    const int range = PixelRange(scalePtr);
    if (range <= 0) {
        return scalePtr->value;
    }
    int along = scalePtr->vertical ? y : x;
    double fraction = (double(along) - scalePtr->sliderLength / 2 - scalePtr->inset -
                       scalePtr->borderWidth) /
                      range;
    if (fraction < 0.0) {
        fraction = 0.0;
    } else if (fraction > 1.0) {
        fraction = 1.0;
    }
    return VekScaleRoundToResolution(
        scalePtr, scalePtr->fromValue + fraction * (scalePtr->toValue - scalePtr->fromValue));
}

int VekScaleElement(VekScale *scalePtr, int x, int y)
{
    const int thickness = 2 * scalePtr->borderWidth + scalePtr->width;
    int along;
    if (scalePtr->vertical) {
        if (x < scalePtr->vertTroughX || x >= scalePtr->vertTroughX + thickness ||
            y < scalePtr->inset || y >= Vek_Height(scalePtr->window) - scalePtr->inset) {
            return VEK_SCALE_OUTSIDE;
        }
        along = y;
    } else {
        if (y < scalePtr->horizTroughY || y >= scalePtr->horizTroughY + thickness ||
            x < scalePtr->inset || x >= Vek_Width(scalePtr->window) - scalePtr->inset) {
            return VEK_SCALE_OUTSIDE;
        }
        along = x;
    }
    int start = VekScaleValueToPixel(scalePtr, scalePtr->value) - scalePtr->sliderLength / 2;
    if (along < start) {
        return VEK_SCALE_TROUGH1;
    }
    if (along < start + scalePtr->sliderLength) {
        return VEK_SCALE_SLIDER;
    }
    return VEK_SCALE_TROUGH2;
}

}  // extern "C"
