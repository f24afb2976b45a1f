/*
 * mlelayout.cpp -- breaking lines into rows, and moving between rows.
 *
 * Invariant: lines_ has one entry per line of the text; the MLE reports
 * every edit through linesReplaced() before it asks for rows again.
 */
#include "ctl/mlelayout.h"

#include <algorithm>

namespace ctl {

void MleLayout::setWidth(LONG width, bool wrap)
{
    // An unchanged width keeps the rows already computed, so repeated calls cost nothing.
    if (width == width_ && wrap == wrap_)
        return;
    width_ = width;
    wrap_ = wrap;
    for (Line &l : lines_)
        l.valid = false;
}

void MleLayout::linesReplaced(LONG first, LONG removed, LONG added)
{
    // Entries outside the replaced range keep their rows, even when their text has moved, because
    // row starts are stored relative to the line.
    first = std::clamp<LONG>(first, 0, LONG(lines_.size()));
    removed = std::clamp<LONG>(removed, 0, LONG(lines_.size()) - first);
    auto at = lines_.erase(lines_.begin() + first, lines_.begin() + first + removed);
    lines_.insert(at, size_t(std::max<LONG>(0, added)), Line{});
    // line() clamps its index to the last entry, so there must be at least one, also for an empty
    // text.
    if (lines_.empty())
        lines_.emplace_back();
}

void MleLayout::reset(LONG lines)
{
    lines_.assign(size_t(std::max<LONG>(1, lines)), Line{});
}

// Computes the rows in one greedy pass and keeps them. The reference lasts only until
// linesReplaced() or reset() changes the vector.
MleLayout::Line &MleLayout::line(LONG n)
{
    Line &l = lines_[size_t(std::clamp<LONG>(n, 0, LONG(lines_.size()) - 1))];
    if (l.valid)
        return l;
    LONG s = text_.lineStart(n), e = text_.lineEnd(n);
    std::string_view t = text_.view();
    // The first row starts at 0 whatever follows, so even an empty line has one row.
    l.starts.assign(1, 0);
    LONG x = 0, rowStart = s, lastBreak = -1;
    LONG limit = std::max<LONG>(1, width_);
    for (LONG i = s; i < e; i++) {
        unsigned char c = static_cast<unsigned char>(t[size_t(i)]);
        bool blank = c == ' ' || c == '\t';
        LONG nx = font_.advance(c, x);
        // Blanks never start a new row, and i > rowStart leaves at least one character in each,
        // however narrow the width.
        if (wrap_ && nx > limit && !blank && i > rowStart) {
            // With characters 1 wide and a width of 5, "ab cdef" overflows at "e"; the last break
            // is 3, so the rows start at 0 and 3. Without a break in the row, it is cut before the
            // current character.
            rowStart = lastBreak > rowStart ? lastBreak : i;
            l.starts.push_back(rowStart - s);
            lastBreak = -1;
            x = 0;
            // The characters carried to the new row are measured again from 0, because advance()
            // depends on the x at which a character starts.
            for (LONG k = rowStart; k < i; k++)
                x = font_.advance(static_cast<unsigned char>(t[size_t(k)]), x);
            nx = font_.advance(c, x);
        }
        if (blank)
            lastBreak = i + 1;
        x = nx;
    }
    l.width = wrap_ ? 0 : x;
    l.valid = true;
    return l;
}

LONG MleLayout::rowCount(LONG n)
{
    return LONG(line(n).starts.size());
}

LONG MleLayout::rowStart(RowPos r)
{
    Line &l = line(r.line);
    return text_.lineStart(r.line) + l.starts[size_t(std::clamp<LONG>(r.row, 0, LONG(l.starts.size()) - 1))];
}

LONG MleLayout::rowEnd(RowPos r)
{
    Line &l = line(r.line);
    // A row that is not the last ends exactly where the next one starts, so its end offset belongs
    // to that next row.
    if (r.row + 1 < LONG(l.starts.size()))
        return text_.lineStart(r.line) + l.starts[size_t(r.row) + 1];
    return text_.lineEnd(r.line);
}

RowPos MleLayout::rowOf(LONG offset)
{
    offset = text_.clamp(offset);
    RowPos r{text_.lineOf(offset), 0};
    const std::vector<LONG> &starts = line(r.line).starts;
    LONG rel = offset - text_.lineStart(r.line);
    // With starts 0 and 3, offset 2 gives row 0 and offset 3 gives row 1. The first start is 0, so
    // the result cannot be -1.
    r.row = LONG(std::upper_bound(starts.begin(), starts.end(), rel) - starts.begin()) - 1;
    return r;
}

RowPos MleLayout::step(RowPos r, LONG delta)
{
    while (delta > 0) {
        // Leaving a line uses up its remaining rows plus one for entering the next. Four rows on
        // from row 1 of a 3-row line leaves 2, which ends at row 2 of the next line if that has 3
        // rows.
        LONG left = rowCount(r.line) - 1 - r.row;
        if (delta <= left)
            return {r.line, r.row + delta};
        if (r.line + 1 >= text_.lineCount())
            return {r.line, rowCount(r.line) - 1};
        delta -= left + 1;
        r = {r.line + 1, 0};
    }
    while (delta < 0) {
        if (-delta <= r.row)
            return {r.line, r.row + delta};
        if (r.line == 0)
            return {0, 0};
        // Going back, r.row + 1 rows lead to the last row of the line before.
        delta += r.row + 1;
        r = {r.line - 1, rowCount(r.line - 1) - 1};
    }
    return r;
}

LONG MleLayout::distance(RowPos a, RowPos b)
{
    if (a.line == b.line)
        return b.row - a.row;
    // Counts the rest of a's line, the whole lines between and the rows above b, which lays out
    // each of those lines not yet computed.
    LONG n = rowCount(a.line) - a.row;
    for (LONG l = a.line + 1; l < b.line; l++)
        n += rowCount(l);
    return n + b.row;
}

LONG MleLayout::index(RowPos r)
{
    return distance({0, 0}, r);
}

RowPos MleLayout::rowAt(LONG index)
{
    return step({0, 0}, index);
}

LONG MleLayout::totalRows()
{
    return index({text_.lineCount() - 1, rowCount(text_.lineCount() - 1) - 1}) + 1;
}

LONG MleLayout::widestLine()
{
    LONG w = 0;
    for (LONG l = 0; l < text_.lineCount(); l++)
        w = std::max(w, line(l).width);
    return w;
}

LONG MleLayout::offsetAtX(RowPos r, LONG x)
{
    LONG s = rowStart(r), e = rowEnd(r);
    /* A wrapped row ends where the next begins; the offset there shows on
     * the next row, so a click past a wrapped row's end stays before it. */
    if (e > s && e != text_.lineEnd(r.line))
        e--;
    std::string_view t = text_.view();
    LONG cx = 0;
    for (LONG i = s; i < e; i++) {
        LONG nx = font_.advance(static_cast<unsigned char>(t[size_t(i)]), cx);
        // The rounded middle of a character decides the side: for one from 0 to 7, x up to 3 gives
        // its own offset and 4 or more the following one. A negative x gives the row's start.
        if (x < (cx + nx + 1) / 2)
            return i;
        cx = nx;
    }
    return e;
}

LONG MleLayout::xOf(RowPos r, LONG offset)
{
    LONG s = rowStart(r);
    std::string_view t = text_.view();
    LONG x = 0;
    // An offset before the row's start gives 0.
    for (LONG i = s; i < offset && i < text_.length(); i++)
        x = font_.advance(static_cast<unsigned char>(t[size_t(i)]), x);
    return x;
}

} // namespace ctl
