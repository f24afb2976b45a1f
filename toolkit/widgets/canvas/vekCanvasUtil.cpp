// The procedures the canvas offers to item types: its window, coordinate
// conversions, distances read from scripts, the stipple origin, the text
// state, and the "-tags" option every type shares.
#include "vekCanvas.h"

#include <cmath>

namespace {

// The nearest integer of a canvas value, halves away from zero, clamped to
// the 16-bit range of drawing coordinates.
short ToShort(double value)
{
    if (std::isnan(value)) {
        return 0; // an item whose coordinates overflowed to infinities
    }
    value = value > 0 ? value + 0.5 : value - 0.5;
    if (value > 32767.0) {
        return 32767;
    }
    if (value < -32768.0) {
        return -32768;
    }
    return short(value);
}

}  // namespace

extern "C" {

VekWindow *Vek_CanvasVekwin(Vek_Canvas canvas)
{
    return canvas->window;
}

// Canvas coordinates to coordinates of the drawable given to displayProc.
void Vek_CanvasDrawableCoords(Vek_Canvas canvas, double x, double y, short *drawableXPtr,
                              short *drawableYPtr)
{
    *drawableXPtr = ToShort(x - canvas->drawableXOrigin);
    *drawableYPtr = ToShort(y - canvas->drawableYOrigin);
}

// Canvas coordinates to coordinates in the canvas window.
void Vek_CanvasWindowCoords(Vek_Canvas canvas, double x, double y, short *screenXPtr,
                            short *screenYPtr)
{
    *screenXPtr = ToShort(x - canvas->xOrigin);
    *screenYPtr = ToShort(y - canvas->yOrigin);
}

// A screen distance (a number with an optional unit c, i, m or p) in canvas
// units (pixels).
int Vek_CanvasGetCoord(Kel_Interp *interp, Vek_Canvas canvas, char *string, double *doublePtr)
{
    double mm;
    if (Vek_GetScreenMM(interp, canvas->window, string, &mm) != KEL_OK) {
        return KEL_ERROR;
    }
    *doublePtr = mm * canvas->pixelsPerMM;
    return KEL_OK;
}

// Keeps stipples and tiles fixed to the canvas whatever pixmap is drawn.
void Vek_CanvasSetStippleOrigin(Vek_Canvas canvas, GC gc)
{
    XSetTSOrigin(canvas->display, gc, -canvas->drawableXOrigin, -canvas->drawableYOrigin);
}

Vek_CanvasTextInfo *Vek_CanvasGetTextInfo(Vek_Canvas canvas)
{
    return &canvas->textInfo;
}

// Parse procedure of "-tags": the item's tags become the list's elements
// (the field offset is not used: the tags live in the item's header).
// Tags whose list, as the print procedure makes it, would pass the largest
// length of a string are refused.
int Vek_CanvasTagsParseProc(ClientData, Kel_Interp *interp, VekWindow *, char *value,
                            char *widgRec, int)
{
    auto *item = reinterpret_cast<Vek_Item *>(widgRec);
    int argc;
    char **argv;
    if (Kel_SplitList(interp, value, &argc, &argv) != KEL_OK) {
        return KEL_ERROR;
    }
    if (!VekCanvasTagsFit(argc, argv, nullptr)) {
        Kel_Free(argv);
        return KelLengthError(interp);
    }
    if (argc > item->tagSpace) {
        auto *tags = static_cast<Vek_Uid *>(Kel_Alloc(sizeof(Vek_Uid) * size_t(argc)));
        for (int i = 0; i < item->numTags; i++) {
            tags[i] = item->tags[i];
        }
        if (item->tags != item->staticTagSpace) {
            Kel_Free(item->tags);
        }
        item->tags = tags;
        item->tagSpace = argc;
    }
    item->numTags = argc;
    for (int i = 0; i < argc; i++) {
        item->tags[i] = Vek_GetUid(argv[i]);
    }
    Kel_Free(argv);
    return KEL_OK;
}

// Print procedure of "-tags": the tags as a list.
char *Vek_CanvasTagsPrintProc(ClientData, VekWindow *, char *widgRec, int,
                              Kel_FreeProc **freeProcPtr)
{
    auto *item = reinterpret_cast<Vek_Item *>(widgRec);
    if (item->numTags == 0) {
        *freeProcPtr = KEL_STATIC;
        return const_cast<char *>("");
    }
    if (item->numTags == 1) {
        *freeProcPtr = KEL_STATIC;
        return const_cast<char *>(item->tags[0]);
    }
    *freeProcPtr = KEL_DYNAMIC;
    return Kel_Merge(item->numTags, item->tags);
}

}  // extern "C"
