/*
 * mletext.cpp -- the MLE's text, its line index, import and export.
 *
 * Invariant: starts_ holds 0 and the offset after every '\n' of text_, in
 * order. Edits keep it by shifting the starts after the edit and adding or
 * removing those of the line ends inserted or removed.
 */
#include "ctl/mletext.h"

#include <algorithm>

namespace ctl {

LONG MleText::clamp(LONG offset) const
{
    return std::clamp<LONG>(offset, 0, length());
}

LONG MleText::lineStart(LONG line) const
{
    return starts_[size_t(std::clamp<LONG>(line, 0, lineCount() - 1))];
}

LONG MleText::lineEnd(LONG line) const
{
    line = std::clamp<LONG>(line, 0, lineCount() - 1);
    return line + 1 < lineCount() ? starts_[size_t(line) + 1] - 1 : length();
}

LONG MleText::lineOf(LONG offset) const
{
    offset = clamp(offset);
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return LONG(it - starts_.begin()) - 1;
}

void MleText::insert(LONG at, std::string_view s)
{
    if (s.empty())
        return;
    at = clamp(at);
    LONG n = LONG(s.size());
    std::vector<LONG> added;
    for (size_t i = 0; i < s.size(); i++)
        if (s[i] == '\n')
            added.push_back(at + LONG(i) + 1);
    /* Everything that can fail comes before the first change. */
    starts_.reserve(starts_.size() + added.size());
    text_.insert(size_t(at), s);
    size_t line = size_t(lineOf(at));
    for (size_t i = line + 1; i < starts_.size(); i++)
        starts_[i] += n;
    starts_.insert(starts_.begin() + LONG(line) + 1, added.begin(), added.end());
}

LONG MleText::erase(LONG at, LONG n)
{
    at = clamp(at);
    n = std::clamp<LONG>(n, 0, length() - at);
    if (n == 0)
        return 0;
    text_.erase(size_t(at), size_t(n));
    /* Starts in (at, at + n] belonged to removed line ends. */
    auto first = std::upper_bound(starts_.begin(), starts_.end(), at);
    auto last = std::upper_bound(first, starts_.end(), at + n);
    auto rest = starts_.erase(first, last);
    for (auto it = rest; it != starts_.end(); ++it)
        *it -= n;
    return n;
}

std::string importText(const char *p, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        char c = p[i];
        if (c == '\0')
            continue;
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < n && p[i + 1] == '\n')
                i++;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

size_t exportSize(std::string_view text)
{
    return text.size() + size_t(std::count(text.begin(), text.end(), '\n'));
}

size_t exportText(std::string_view text, size_t *pos, char *out, size_t room)
{
    size_t written = 0, i = *pos;
    while (i < text.size() && written < room) {
        if (text[i] == '\n') {
            if (room - written < 2)
                break;
            out[written++] = '\r';
            out[written++] = '\n';
        } else {
            out[written++] = text[i];
        }
        i++;
    }
    *pos = i;
    return written;
}

} // namespace ctl
