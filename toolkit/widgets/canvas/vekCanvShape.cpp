// What the shape items share: coordinate lists read and printed, the
// messages of wrong coordinate counts, GCs that follow their colour, and
// resources released when present.
#include "vekCanvShape.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

// Helpers that canvas items call to read and report coordinates, to keep a GC in step with a
// colour, and to write PostScript. VekCanvasBoxCoords ties the coordinate side together: it
// prints, parses or rejects depending on argc, and copies into the caller's box only after the
// whole list has parsed. The release functions take a pointer to the caller's handle and reset it,
// so a repeated call finds nothing to release. No state is kept between calls; results, errors and
// handles live in what the caller passes.
int VekCanvasParseCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                         bool lastFirst, std::vector<double> *values)
{
    values->assign(size_t(argc), 0.0);
    for (int n = 0; n < argc; n++) {
        int i = lastFirst ? argc - 1 - n : n;
        if (Vek_CanvasGetCoord(interp, canvas, argv[i], &(*values)[size_t(i)]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int VekCanvasPrintCoords(Kel_Interp *interp, const double *values, int count)
{
    char buffer[KEL_DOUBLE_SPACE];
    for (int i = 0; i < count; i++) {
        Kel_PrintDouble(interp, values[i], buffer);
        if (KelAppendElement(interp, buffer) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int VekCanvasWrongCoords(Kel_Interp *interp, int expected, int got)
{
    char message[80];
    snprintf(message, sizeof message, "wrong # coordinates: expected 0 or %d, got %d", expected,
             got);
    // KEL_VOLATILE because the message sits in this function's own buffer, which is gone after the
    // return.
    Kel_SetResult(interp, message, KEL_VOLATILE);
    return KEL_ERROR;
}

int VekCanvasBoxCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                       double box[4])
{
    if (argc == 0) {
        return VekCanvasPrintCoords(interp, box, 4);
    }
    if (argc != 4) {
        return VekCanvasWrongCoords(interp, 4, argc);
    }
    std::vector<double> values;
    if (VekCanvasParseCoords(interp, canvas, argc, argv, false, &values) != KEL_OK) {
        return KEL_ERROR;
    }
    std::copy(values.begin(), values.end(), box);
    return KEL_OK;
}

// For the words 0 0 10 10 -5 3 -fill red, i goes from 4 to 6 and stops at -fill, giving 6. Only
// the first word of a pair is tested, and fewer than four words yield argc.
int VekCanvasCountCoords(int argc, char **argv, bool minusDot)
{
    int i = 4;
    for (; i < argc - 1; i += 2) {
        const unsigned char *word = reinterpret_cast<const unsigned char *>(argv[i]);
        bool number = isdigit(word[0]) ||
                      (word[0] == '-' && (isdigit(word[1]) || (minusDot && word[1] == '.')));
        if (!number) {
            break;
        }
    }
    return i < argc ? i : argc;
}

void VekCanvasColorGC(Vek_Canvas canvas, XColor *color, GC *gcPtr, unsigned long mask,
                      XGCValues *values)
{
    // The colour is only tested here, so its pixel must already be in values.
    if (color != nullptr) {
        VekReplaceGC(Vek_CanvasVekwin(canvas), gcPtr, mask, values);
    } else {
        VekCanvasFreeGC(canvas->display, gcPtr);
    }
}

void VekCanvasFreeColor(XColor **colorPtr)
{
    if (*colorPtr != nullptr) {
        Vek_FreeColor(*colorPtr);
        *colorPtr = nullptr;
    }
}

void VekCanvasFreeBitmap(Display *display, Pixmap *bitmapPtr)
{
    if (*bitmapPtr != None) {
        Vek_FreeBitmap(display, *bitmapPtr);
        *bitmapPtr = None;
    }
}

void VekCanvasFreeGC(Display *display, GC *gcPtr)
{
    if (*gcPtr != None) {
        Vek_FreeGC(display, *gcPtr);
        *gcPtr = None;
    }
}

void VekCanvasPsAppend(Kel_Interp *interp, Vek_Canvas canvas, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass only measures the text. It uses up args, which is why the second pass works
    // on the copy.
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more for the terminating zero; a negative length from a failed format counts as 0.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    VekCanvasPsText(interp, canvas, text.c_str());
}

int VekCanvasPsPaint(Kel_Interp *interp, Vek_Canvas canvas, XColor *color, Pixmap stipple,
                     const char *clipOp, const char *plainOp, bool more)
{
    if (Vek_CanvasPsColor(interp, canvas, color) != KEL_OK) {
        return KEL_ERROR;
    }
    if (stipple == None) {
        VekCanvasPsText(interp, canvas, plainOp);
        return KEL_OK;
    }
    VekCanvasPsText(interp, canvas, clipOp);
    if (Vek_CanvasPsStipple(interp, canvas, stipple) != KEL_OK) {
        return KEL_ERROR;
    }
    if (more) {
        VekCanvasPsText(interp, canvas, "grestore gsave\n");
    }
    return KEL_OK;
}
