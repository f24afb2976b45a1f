// Small helpers the widgets share (vekWidgetUtil.h).
#include "vekWidgetUtil.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" {

// Collects independent helpers that widgets call for messages, drawing, geometry and option
// values; none of them keeps state between calls. Several fix an order of steps that protects
// against scripts or early frees, such as holding a record across a callback or copying a text
// before its source can vanish. VekCheckOptionText builds on VekSetOptionText to put back an
// earlier value when a check fails.
int VekWrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

int VekDrawWidgetImage(ClientData record, VekWindow *const *windowPtr, Vek_Image *image,
                       Drawable drawable, int x, int y)
{
    int width, height;
    Vek_SizeOfImage(image, &width, &height);
    Kel_Preserve(record);
    Vek_RedrawImage(image, 0, 0, width, height, drawable, x, y);
    // windowPtr may point into the record, so it is read before the release, which can free the
    // record. The NULL test must come before Vek_IsMapped.
    const int shown = *windowPtr != nullptr && Vek_IsMapped(*windowPtr);
    Kel_Release(record);
    return shown;
}

int VekAnchorSide(int anchor, int vertical)
{
    if (vertical) {
        switch (anchor) {
        case VEK_ANCHOR_NW:
        case VEK_ANCHOR_N:
        case VEK_ANCHOR_NE:
            return -1;
        case VEK_ANCHOR_W:
        case VEK_ANCHOR_E:
        case VEK_ANCHOR_CENTER:
            return 0;
        // The south anchors land here, as does any unknown value; in the horizontal switch below,
        // the east ones do.
        default:
            return 1;
        }
    }
    switch (anchor) {
    case VEK_ANCHOR_NW:
    case VEK_ANCHOR_W:
    case VEK_ANCHOR_SW:
        return -1;
    case VEK_ANCHOR_N:
    case VEK_ANCHOR_S:
    case VEK_ANCHOR_CENTER:
        return 0;
    default:
        return 1;
    }
}

void VekReplaceGC(VekWindow *window, GC *gcPtr, unsigned long mask, XGCValues *values)
{
    // Getting the new GC first also means that, if it is the same shared one, its use count never
    // falls to zero in between.
    GC gc = Vek_GetGC(window, mask, values);
    if (*gcPtr != nullptr) {
        Vek_FreeGC(Vek_Display(window), *gcPtr);
    }
    *gcPtr = gc;
}

void VekDrawFocusRing(VekWindow *window, Drawable drawable, int width, int focused,
                      XColor *focusColor, XColor *otherColor)
{
    if (width != 0) {
        XColor *color = focused ? focusColor : otherColor;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, drawable), width, drawable);
    }
}

void VekHoldViewFractions(double *firstPtr, double *lastPtr)
{
    // The comparisons are written so that a NaN fails them and takes the lower bound. For example,
    // 1.2 and 1.5 become 1 and 1, while -0.1 and 0.4 become 0 and 0.4.
    double first = *firstPtr >= 0.0 ? std::min(*firstPtr, 1.0) : 0.0;
    double last = *lastPtr >= first ? std::min(*lastPtr, 1.0) : first;
    *firstPtr = first;
    *lastPtr = last;
}

}  // extern "C"

void VekSetOptionText(char **field, const char *text)
{
    // The copy is made before the old text is freed, so text may point into the field's own
    // string.
    char *copy = nullptr;
    if (text != nullptr) {
        size_t length = strlen(text);
        copy = static_cast<char *>(Kel_Alloc(length + 1));
        memcpy(copy, text, length + 1);
    }
    if (*field != nullptr) {
        Kel_Free(*field);
    }
    *field = copy;
}

std::optional<std::string> VekReadVariable(Kel_Interp *interp, const char *name)
{
    const std::string nameCopy = name;
    const char *value = Kel_GetVar(interp, nameCopy.c_str(), KEL_GLOBAL_ONLY);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

namespace {

// Whether two option texts (either may be NULL) are the same.
bool SameText(const char *a, const char *b)
{
    // Equal pointers cover two NULLs; a NULL and an empty string count as different.
    return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

}  // namespace

// The result's text is saved in a string and set back with Kel_SetResult,
// which, unlike resetting the result, keeps the errorInfo of a failure in
// progress growing.
void VekCheckOptionText(Kel_Interp *interp, int *code, char **field, const VekOptionText &before,
                        const char *fallback, const char *context,
                        const std::function<int()> &check)
{
    // The result is copied because check may overwrite it, then cleared so that a failing check's
    // message stands alone.
    std::string message = interp->result;
    Kel_SetResult(interp, nullptr, KEL_STATIC);
    if (check() == KEL_OK) {
        Kel_SetResult(interp, message.c_str(), KEL_VOLATILE);
        return;
    }
    // Only the call's first failure replaces the saved message; a later one still repairs its
    // field but reports nothing.
    bool first = *code == KEL_OK;
    if (first) {
        message = interp->result;
    }
    // With "12" before, "abc" now and a NULL fallback, "12" is set and checked, and NULL is tried
    // only if that fails. A text equal to the current one is skipped, as it has just failed. If
    // none passes, the last one tried stays.
    for (const char *text : {before.get(), fallback}) {
        if (SameText(text, *field)) {
            continue;
        }
        VekSetOptionText(field, text);
        Kel_SetResult(interp, nullptr, KEL_STATIC);
        if (check() == KEL_OK) {
            break;
        }
    }
    // Set back before the context is added, so that errorInfo grows from the message being
    // reported.
    Kel_SetResult(interp, message.c_str(), KEL_VOLATILE);
    if (first) {
        if (context != nullptr) {
            Kel_AddErrorInfo(interp, context);
        }
        *code = KEL_ERROR;
    }
}
