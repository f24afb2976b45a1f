/*
 * mlelayout.h -- how an MLE's lines break into display rows.
 *
 * With word wrap a line breaks after the last blank that fits in the width
 * (or, in a word longer than the width, before the first character that
 * does not fit); blanks at a break may hang past the edge. Without word
 * wrap each line is one row. Rows are computed per line when first needed
 * and kept until the line or the width changes; a row is named by its line
 * and its number within the line.
 */
#ifndef CTL_MLELAYOUT_H
#define CTL_MLELAYOUT_H

#include "ctl/fontinfo.h"
#include "ctl/mletext.h"

#include <vector>

namespace ctl {

struct RowPos {
    LONG line = 0, row = 0;
    auto operator<=>(const RowPos &) const = default;
};

class MleLayout {
public:
    MleLayout(const MleText &text, const FontInfo &font) : text_(text), font_(font), lines_(1) {}

    /* Width available to a row, and whether lines wrap; a change drops every row. */
    void setWidth(LONG width, bool wrap);
    /* Lines first .. first + removed - 1 became first .. first + added - 1. */
    void linesReplaced(LONG first, LONG removed, LONG added);
    /* Drops every row, for a text of that many lines. */
    void reset(LONG lines);

    LONG rowCount(LONG line);
    /* Start and end (before the line end) of a row. */
    LONG rowStart(RowPos r);
    LONG rowEnd(RowPos r);
    /* The row that shows an offset: the last row starting at or before it. */
    RowPos rowOf(LONG offset);
    /* The row delta rows after (or before) r, clamped to the text's rows. */
    RowPos step(RowPos r, LONG delta);
    /* Rows from a to b (b not before a). */
    LONG distance(RowPos a, RowPos b);
    /* Row number counted from the first row of the text, and back. */
    LONG index(RowPos r);
    RowPos rowAt(LONG index);
    LONG totalRows();
    /* Width of the widest line when lines do not wrap (0 when they do). */
    LONG widestLine();

    /* The offset in a row closest to x (counted from the row's start). */
    LONG offsetAtX(RowPos r, LONG x);
    /* x of an offset within its row. */
    LONG xOf(RowPos r, LONG offset);

private:
    struct Line {
        bool valid = false;
        std::vector<LONG> starts;   /* row starts relative to the line's start */
        LONG width = 0;             /* of the whole line, without wrapping */
    };
    Line &line(LONG n);

    const MleText &text_;
    const FontInfo &font_;
    std::vector<Line> lines_;   /* one per line of the text */
    LONG width_ = 0;
    bool wrap_ = false;
};

} // namespace ctl

#endif
