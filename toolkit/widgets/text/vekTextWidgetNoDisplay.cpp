// Stand-ins for the display engine's calls, defined weak: when the display
// engine's own files are linked into the library their definitions take
// the place of these.  Without them a text keeps no display state, draws
// nothing, shows no character (bbox and dlineinfo are empty, every point
// names 1.0) and its view subcommands report that there is no display.
#include "vekText.h"

#define VEK_WEAK __attribute__((weak))

namespace {

int NoDisplay(Kel_Interp *interp)
{
    Kel_SetResult(interp, "the text display is not available", KEL_STATIC);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

VEK_WEAK int vekTextDebug = 0;

// No embedded window is ever made without the display engine.
VEK_WEAK VekTextSegType vekTextWindowType = {
    "window", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

VEK_WEAK void VekTextCreateDInfo(VekText *widget)
{
    widget->dInfoPtr = nullptr;
}

VEK_WEAK void VekTextFreeDInfo(VekText *widget)
{
    widget->dInfoPtr = nullptr;
}

VEK_WEAK void VekTextChanged(VekText *, VekTextIndex *, VekTextIndex *) {}

VEK_WEAK void VekTextRedrawTag(VekText *, VekTextIndex *, VekTextIndex *, VekTextTag *, int) {}

VEK_WEAK void VekTextRedrawRegion(VekText *, int, int, int, int) {}

VEK_WEAK void VekTextEventuallyRepick(VekText *) {}

VEK_WEAK void VekTextRelayoutWindow(VekText *) {}

VEK_WEAK void VekTextSetYView(VekText *widget, VekTextIndex *index, int)
{
    VekTextMakeIndex(widget->tree, VekBTreeLineIndex(index->line), 0, &widget->topIndex);
}

VEK_WEAK void VekTextPixelIndex(VekText *widget, int, int, VekTextIndex *indexPtr)
{
    VekTextMakeIndex(widget->tree, 0, 0, indexPtr);
}

VEK_WEAK int VekTextCharBbox(VekText *, VekTextIndex *, int *, int *, int *, int *)
{
    return -1;
}

VEK_WEAK int VekTextDLineInfo(VekText *, VekTextIndex *, int *, int *, int *, int *, int *)
{
    return -1;
}

VEK_WEAK int VekTextSeeCmd(VekText *, Kel_Interp *interp, int, char **)
{
    return NoDisplay(interp);
}

VEK_WEAK int VekTextXviewCmd(VekText *, Kel_Interp *interp, int, char **)
{
    return NoDisplay(interp);
}

VEK_WEAK int VekTextYviewCmd(VekText *, Kel_Interp *interp, int, char **)
{
    return NoDisplay(interp);
}

VEK_WEAK int VekTextScanCmd(VekText *, Kel_Interp *interp, int, char **)
{
    return NoDisplay(interp);
}

VEK_WEAK int VekTextWindowCmd(VekText *, Kel_Interp *interp, int, char **)
{
    return NoDisplay(interp);
}

VEK_WEAK int VekTextWindowIndex(VekText *, const char *, VekTextIndex *)
{
    return 0;
}

}  // extern "C"
