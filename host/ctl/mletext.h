/*
 * mletext.h -- the text of a multi-line entry field and its line index.
 *
 * The text is a string of code-page bytes in which every line end is one
 * '\n'; offsets count those bytes, so a line end counts as one character.
 * The text never holds '\r' or NUL: import turns CR LF, a lone LF and a
 * lone CR into one line end and drops NUL bytes. A text of n line ends has
 * n + 1 lines; the last one may be empty.
 */
#ifndef CTL_MLETEXT_H
#define CTL_MLETEXT_H

#include "os2def.h"

#include <string>
#include <string_view>
#include <vector>

namespace ctl {

class MleText {
public:
    MleText() : starts_{0} {}

    LONG length() const { return LONG(text_.size()); }
    LONG lineCount() const { return LONG(starts_.size()); }
    std::string_view view() const { return text_; }
    char at(LONG offset) const { return text_[size_t(offset)]; }

    /* Start of a line; line numbers out of range are clamped. */
    LONG lineStart(LONG line) const;
    /* Offset of the line's end: its line end, or the end of the text. */
    LONG lineEnd(LONG line) const;
    /* The line an offset lies on (offsets are clamped to the text). */
    LONG lineOf(LONG offset) const;
    /* An offset clamped to 0..length(). */
    LONG clamp(LONG offset) const;

    /* Inserts internal text (no '\r', no NUL) at a clamped offset. */
    void insert(LONG at, std::string_view s);
    /* Removes up to n characters from a clamped offset; the number removed. */
    LONG erase(LONG at, LONG n);

private:
    std::string text_;
    std::vector<LONG> starts_;  /* start of every line; starts_[0] == 0 */
};

/* The internal form of n bytes of imported text. */
std::string importText(const char *p, size_t n);

/* Bytes the export of text needs: a line end takes two (CR LF). */
size_t exportSize(std::string_view text);

/* Writes the export form of text's characters from *pos into out (at most
 * room bytes); a line end is written only when both its bytes fit. *pos
 * advances past the characters written; returns the bytes written. */
size_t exportText(std::string_view text, size_t *pos, char *out, size_t room);

} // namespace ctl

#endif
