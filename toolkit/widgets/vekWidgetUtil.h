/*
 * vekWidgetUtil.h -- small helpers the widgets share: option-table
 * literals, the wrong-arguments message, the sides of an anchor, GCs
 * replaced without a gap, the focus ring, and views' fractions.
 */
#ifndef VEKWIDGETUTIL_H
#define VEKWIDGETUTIL_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Appends "wrong # args: should be \"" command usage to the result; usage
 * ends with the closing quote.  Returns KEL_ERROR. */
int VekWrongArgs(Kel_Interp *interp, const char *command, const char *usage);

/* Draws the whole of image at (x, y) of drawable for a widget: record is
 * its record, *windowPtr its window (NULL once it is destroyed).  The
 * image's display procedure may run scripts, so the record is held across
 * it.  Returns 0 when the widget went or its window is no longer mapped,
 * and the caller then draws nothing more; else 1. */
int VekDrawWidgetImage(ClientData record, VekWindow *const *windowPtr, Vek_Image *image,
                       Drawable drawable, int x, int y);

/* Where an anchor puts content along one axis: -1 at the start (left or
 * top), 0 in the middle, 1 at the end (right or bottom). */
int VekAnchorSide(int anchor, int vertical);

/* Gets a GC for the values on the window and only then releases the one
 * *gcPtr held (if any), so the old one is never freed before a new one
 * exists. */
void VekReplaceGC(VekWindow *window, GC *gcPtr, unsigned long mask, XGCValues *values);

/* Draws the focus-highlight ring of the given width (nothing for 0) along
 * the inside of the window's edge: in focusColor while the widget has the
 * focus, else in otherColor. */
void VekDrawFocusRing(VekWindow *window, Drawable drawable, int width, int focused,
                      XColor *focusColor, XColor *otherColor);

/* Holds a view's pair of fractions within 0 to 1 with first <= last (a
 * first that is not a number becomes 0), whatever the window's size made
 * of them: an unmapped or tiny window, or borders wider than the window,
 * leave a view of no width that can lie past the content's end. */
void VekHoldViewFractions(double *firstPtr, double *lastPtr);

#ifdef __cplusplus
}

/* A literal as the char * that option-table rows hold. */
inline char *VekConfigText(const char *text)
{
    return const_cast<char *>(text);
}

#include <functional>
#include <optional>
#include <string>

/* The text a string option's field held (NULL included) when a configure
 * call began, taken before the option engine stores new values. */
class VekOptionText {
public:
    explicit VekOptionText(const char *text)
    {
        if (text != nullptr) {
            text_ = text;
        }
    }
    const char *get() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::string> text_;
};

/* Reads the global variable name as a widget reads its linked variable:
 * its read traces run scripts, which may destroy the widget and free the
 * field the name came from, or change the variable again, so the name is
 * copied first and the value returned as a copy; nothing when the
 * variable cannot be read.  The caller checks that its widget lives. */
std::optional<std::string> VekReadVariable(Kel_Interp *interp, const char *name);

/* Sets a string option's field to a heap copy of text (NULL for none),
 * freeing the text it held. */
void VekSetOptionText(char **field, const char *text);

/* Checks a string option that the widget interprets only after the option
 * engine stored it (a size in the content's unit, an image name, a
 * variable to link, a tag's value): check returns a completion code and
 * leaves a message when it fails.  A text that fails is not kept: the
 * field goes back to before (its text when the call began) and, when that
 * fails too, to fallback (NULL for none), each checked again, so that no
 * failed configure leaves a value behind that would fail every later one.
 * The first failure of a call decides it: while *code is KEL_OK, a failure
 * makes its message the result, adds context (when not NULL) to errorInfo
 * and sets *code to KEL_ERROR; after an earlier failure the checks leave
 * that failure's message as it is. */
void VekCheckOptionText(Kel_Interp *interp, int *code, char **field, const VekOptionText &before,
                        const char *fallback, const char *context,
                        const std::function<int()> &check);
#endif

#endif /* VEKWIDGETUTIL_H */
