// The view as fractions: horizontally of the longest cached line in
// pixels, vertically of the text in lines and characters, so that no
// report needs the pixel height of the whole text.
#include "vekTextDisp.h"
#include "vekWidgetUtil.h"

#include <cstdio>

namespace {

// The position as a fraction of the text's lines: line number plus the
// share of the line before the offset, over the number of lines.
double LineFraction(VekText *widget, const VekTextIndex &index, int numLines)
{
    const int chars = VekBTreeCharsInLine(index.line);
    double f = VekBTreeLineIndex(index.line);
    if (chars > 0) {
        f += static_cast<double>(index.offset) / chars;
    }
    return numLines > 0 ? f / numLines : 0.0;
}

// Leaves the pair, held within 0 to 1, in the result (report 0), or runs
// the command with it when it differs from the last one reported; errors go to the background
// error handler with the line naming the command.
void Report(Kel_Interp *interp, const char *command, double first, double last, double *firstPtr,
            double *lastPtr, int report, const char *what)
{
    char buffer[2 * KEL_DOUBLE_SPACE + 4];
    VekHoldViewFractions(&first, &last);
    if (!report) {
        snprintf(buffer, sizeof buffer, "%g %g", first, last);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return;
    }
    if (first == *firstPtr && last == *lastPtr) {
        return;
    }
    *firstPtr = first;
    *lastPtr = last;
    snprintf(buffer, sizeof buffer, " %g %g", first, last);
    if (Kel_VarEval(interp, command, buffer, static_cast<char *>(nullptr)) != KEL_OK) {
        Kel_AddErrorInfo(interp, what);
        Kel_BackgroundError(interp);
    }
    Kel_ResetResult(interp);
}

}  // namespace

// The horizontal fractions of the view.
void ReportXView(Kel_Interp *interp, VekText *widget, int report)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    double first = 0.0, last = 1.0;
    if (dInfo->maxLength > 0) {
        first = static_cast<double>(dInfo->curPixelOffset) / dInfo->maxLength;
        last = first + static_cast<double>(VekTextAreaWidth(widget)) / dInfo->maxLength;
    }
    Report(interp, widget->xScrollCmd, first, last, &dInfo->xScrollFirst, &dInfo->xScrollLast,
           report, "\n    (horizontal scrolling command executed by text)");
}

// The vertical fractions of the view: from the first cached line to the
// first one that does not fit, or to the end of the last.
void ReportYView(Kel_Interp *interp, VekText *widget, int report)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    const int numLines = VekBTreeNumLines(widget->tree);
    double first = 0.0, last = 1.0;
    if (dInfo->dLines != nullptr) {
        first = LineFraction(widget, dInfo->dLines->index, numLines);
        DLine *dl = dInfo->dLines;
        while (dl->next != nullptr && dl->y + dl->height <= dInfo->maxY) {
            dl = dl->next;
        }
        if (dl->y + dl->height > dInfo->maxY) {
            last = LineFraction(widget, dl->index, numLines);
        } else {
            VekTextIndex end;
            VekTextIndexForwChars(&dl->index, dl->count, &end);
            last = LineFraction(widget, end, numLines);
        }
    }
    Report(interp, widget->yScrollCmd, first, last, &dInfo->yScrollFirst, &dInfo->yScrollLast,
           report, "\n    (vertical scrolling command executed by text)");
}
