// Measuring text and reading font properties.  Text is measured with the
// font made current on the memory presentation space, with the same
// per-character advances that drawing uses, so a measured width is the
// width drawn.
#include "vekOS2Font.h"

namespace {

// The width of count characters in the font current on hps.
LONG BoxWidth(HPS hps, const char *string, int count)
{
    if (count <= 0) {
        return 0;
    }
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, count, const_cast<PCH>(string), TXTBOX_COUNT, box)) {
        return 0;
    }
    return box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
}

LONG MeasureWidth(XFontStruct *fontStruct, const char *string, int count)
{
    VekOS2FontUse use;
    VekOS2BeginFont(&use, vekOS2PM.memoryPS, fontStruct->fid, 0);
    LONG width = BoxWidth(vekOS2PM.memoryPS, string, count);
    VekOS2EndFont(&use);
    return width;
}

}  // namespace

extern "C" {

// The width of the characters in pels: the sum of their advances, for
// bitmap and outline fonts alike.
int XTextWidth(XFontStruct *fontStruct, const char *string, int count)
{
    return static_cast<int>(MeasureWidth(fontStruct, string, count));
}

// The font's direction, ascent and descent, and the string's width with
// the font's largest ascent and descent.
void XTextExtents(XFontStruct *fontStruct, const char *string, int nchars, int *directionReturn,
                  int *fontAscentReturn, int *fontDescentReturn, XCharStruct *overallReturn)
{
    *directionReturn = static_cast<int>(fontStruct->direction);
    *fontAscentReturn = fontStruct->ascent;
    *fontDescentReturn = fontStruct->descent;
    short width = static_cast<short>(MeasureWidth(fontStruct, string, nchars));
    overallReturn->lbearing = 0;
    overallReturn->rbearing = width;
    overallReturn->width = width;
    overallReturn->ascent = static_cast<short>(fontStruct->ascent);
    overallReturn->descent = static_cast<short>(fontStruct->descent);
    overallReturn->attributes = 0;
}

// A property from the font's metrics as XQueryFont read them: 1 with the
// value for the atoms the port knows, else 0.
Bool XGetFontProperty(XFontStruct *fontStruct, Atom atom, unsigned long *valueReturn)
{
    const VekOS2LogFont *slot = VekOS2FontSlot(fontStruct->fid);
    if (slot == nullptr) {
        return False;
    }
    const FONTMETRICS &fm = slot->metrics;
    long value;
    switch (atom) {
    case XA_SUPERSCRIPT_X: value = fm.lSuperscriptXOffset; break;
    case XA_SUPERSCRIPT_Y: value = fm.lSuperscriptYOffset; break;
    case XA_SUBSCRIPT_X: value = fm.lSubscriptXOffset; break;
    case XA_SUBSCRIPT_Y: value = fm.lSubscriptYOffset; break;
    case XA_UNDERLINE_POSITION: value = fm.lUnderscorePosition; break;
    case XA_UNDERLINE_THICKNESS: value = fm.lUnderscoreSize; break;
    case XA_STRIKEOUT_ASCENT: value = fm.lStrikeoutPosition; break;
    case XA_STRIKEOUT_DESCENT: value = fm.lStrikeoutSize - fm.lStrikeoutPosition; break;
    case XA_ITALIC_ANGLE: value = 5760 - (fm.sCharSlope >> 2); break;
    case XA_X_HEIGHT: value = fm.lXHeight; break;
    case XA_QUAD_WIDTH: value = fm.lEmInc; break;
    case XA_WEIGHT: value = fm.usWeightClass * 100L; break;
    case XA_POINT_SIZE: value = fm.sNominalPointSize; break;
    case XA_RESOLUTION:
        // Outline fonts are drawn at the device's font resolution.
        value = (slot->outline ? vekOS2PM.deviceCaps[CAPS_HORIZONTAL_FONT_RES] : fm.sXDeviceRes) *
                722818L;
        break;
    case XA_CAP_HEIGHT: value = fm.lMaxAscender; break;
    default: return False;
    }
    *valueReturn = static_cast<unsigned long>(value);
    return True;
}

}  // extern "C"
