/*
 * mle.cpp -- editing the MLE's text: replacing, the text limit and its
 * overflow notifications, import, export, insertion, deletion, the
 * selection and the clipboard.
 */
#include "ctl/mle.h"

#include "os2dos.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ctl {

static_assert(sizeof(MLECTLDATA) == 32, "the control data of the MLE is 32 bytes");

namespace {

/* The text limit of the control data: -1 is none, 0 the default. */
LONG limitOf(const MLECTLDATA *data)
{
    // A missing structure and a count of 0 both give the default. Other values are taken as they
    // are, so a limit below 65536 is accepted.
    constexpr LONG defaultLimit = 65536;
    if (!data || data->cchText == 0)
        return defaultLimit;
    // Any count with the top bit set, -1 included, turns negative in this conversion and becomes
    // INT32_MAX, which lets room() compare with an ordinary number.
    LONG l = LONG(data->cchText);
    return l < 0 ? INT32_MAX : l;
}

/* Moves a mark for n characters at `at` replaced by `added`. */
void follow(LONG &mark, LONG at, LONG n, LONG added)
{
    // Replacing 5 characters at 10 by 8 moves a mark at 20 to 23 and one at 15, the end of the
    // range, to 10; a mark at 10 matches neither test and stays.
    if (mark > at + n)
        mark += added - n;
    else if (mark > at)
        mark = at;
}

} // namespace

Mle::Mle(HWND h, ULONG st, const MLECTLDATA *data) : hwnd(h), style(st), limit(limitOf(data))
{
    // The layout was built with a reference to this member, so assigning the font here is enough
    // for it to measure with the right one.
    font = FontInfo::ofWindow(h);
}

void Mle::replace(LONG at, LONG n, std::string_view s)
{
    at = text.clamp(at);
    n = std::clamp<LONG>(n, 0, text.length() - at);
    // Both line numbers must be taken before the erase, which joins the lines of the range and
    // renumbers those behind it.
    LONG first = text.lineOf(at), last = text.lineOf(at + n);
    try {
        text.erase(at, n);
        text.insert(at, s);
        layout.linesReplaced(first, last - first + 1, LONG(std::count(s.begin(), s.end(), '\n')) + 1);
    } catch (const std::bad_alloc &) {
        // The failure may come between the two edits, when the layout still has the old number of
        // lines. It is matched to the text as it now stands before the exception goes on.
        layout.reset(text.lineCount());
        throw;
    }
    LONG added = LONG(s.size());
    follow(anchor, at, n, added);
    follow(cursor, at, n, added);
    follow(firstChar, at, n, added);
    redraw();
}

template <class Removing> LONG Mle::room(size_t size, Source src, Removing removing)
{
    // The owner may destroy the MLE during a notification; this reference keeps the object valid
    // so that `dead` can still be read.
    std::shared_ptr<Mle> self = findMle(hwnd);
    for (int attempt = 0;; attempt++) {
        // Everything is computed anew on each pass because the owner may have changed text,
        // selection or limit. With 95 characters, 5 going, 20 coming and a limit of 100, 10 are
        // over and 10 would fit.
        int64_t over = int64_t(text.length()) - removing() + int64_t(size) - limit;
        if (over <= 0)
            return LONG(size);
        // Stays null on the second pass, where no notification is sent, so the loop ends there at
        // the latest.
        MRESULT made = nullptr;
        if (attempt == 0 && src == Source::Message) {
            MLEOVERFLOW ov{MLFETL_TEXTBYTES, LONG(std::min<int64_t>(over, INT32_MAX)), 0, 0};
            made = notifyOwner(hwnd, MLN_OVERFLOW, &ov);
        } else if (attempt == 0) {
            made = notifyOwner(hwnd, MLN_TEXTOVERFLOW, MPFROMLONG(std::min<int64_t>(over, INT32_MAX)));
        }
        if (dead)
            return -1;
        // The excess can be larger than the insertion when the text is already above the limit;
        // the result is then 0, not negative.
        if (!made)
            return LONG(std::max<int64_t>(0, int64_t(size) - over));
    }
}

bool Mle::typeText(std::string_view s)
{
    std::shared_ptr<Mle> self = findMle(hwnd);
    LONG fit = room(s.size(), Source::User, [this] { return overwrite && anchor == cursor ? 0 : selMax() - selMin(); });
    if (fit < 0)
        return false;
    if (size_t(fit) < s.size()) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return false;
    }
    // The selection is read only after room(), since the owner may have changed it while handling
    // the notification.
    LONG at = selMin(), n = selMax() - at;
    /* Typing over the text replaces as many characters of the line. */
    if (overwrite && n == 0 && s.find('\n') == std::string_view::npos)
        n = std::min<LONG>(LONG(s.size()), text.lineEnd(text.lineOf(at)) - at);
    replace(at, n, s);
    select(at + LONG(s.size()), at + LONG(s.size()));
    return true;
}

// The result counts bytes of the buffer, while *pipt advances by characters inserted. They differ
// when a CR LF pair becomes one line end or zero bytes are dropped.
LONG Mle::importAt(PIPT pipt, ULONG cb)
{
    if (!pipt || !ieBuffer)
        return 0;
    size_t n = std::min<size_t>(cb, ieSize);
    std::string s = importText(ieBuffer, n);
    size_t whole = s.size();
    LONG fit = room(whole, Source::Message, [] { return 0; });
    if (fit <= 0)
        return 0;
    /* The owner may have moved the insertion point while it made room. */
    LONG at = text.clamp(*pipt);
    s.resize(size_t(fit));
    replace(at, 0, s);
    *pipt = at + fit;
    if (size_t(fit) == whole)
        return LONG(n);
    /* The bytes of the buffer that the inserted characters came from. */
    size_t taken = 0, chars = 0;
    // Walks the buffer until it has accounted for `fit` characters. For "a", CR, LF, "b" with room
    // for 2, the pair counts as one character and the result is 3, so the caller can resume at
    // "b".
    while (taken < n && chars < size_t(fit)) {
        char c = ieBuffer[taken++];
        if (c == '\0')
            continue;
        if (c == '\r' && taken < n && ieBuffer[taken] == '\n')
            taken++;
        chars++;
    }
    return LONG(taken);
}

LONG Mle::exportFrom(PIPT pipt, PULONG pcb)
{
    if (!pipt || !pcb || !ieBuffer)
        return 0;
    size_t pos = size_t(text.clamp(*pipt));
    // exportText() advances pos through the text; the byte count it returns is separate and is
    // taken off *pcb below.
    size_t written = exportText(text.view(), &pos, const_cast<char *>(ieBuffer), std::min<size_t>(*pcb, ieSize));
    *pipt = LONG(pos);
    *pcb -= ULONG(written);
    return LONG(written);
}

LONG Mle::insertText(PCSZ psz, Source src)
{
    if (!psz)
        return 0;
    std::string s = importText(psz, strlen(psz));
    LONG fit = room(s.size(), src, [this] { return selMax() - selMin(); });
    // Covers a destroyed MLE, no room and an empty string alike; in each case the selection is
    // left as it was. Unlike typeText(), a partial fit goes on and is cut to size.
    if (fit <= 0)
        return 0;
    s.resize(size_t(fit));
    LONG at = selMin();
    replace(at, selMax() - at, s);
    select(at + fit, at + fit);
    return fit;
}

LONG Mle::deleteText(LONG at, LONG n)
{
    at = text.clamp(at);
    // Limits the count to what follows `at`: in a text of 10 characters, deleting 5 at 8 removes
    // and returns 2.
    n = std::clamp<LONG>(n, 0, text.length() - at);
    if (n > 0)
        replace(at, n, {});
    return n;
}

void Mle::select(LONG newAnchor, LONG newCursor)
{
    // The order of the two is kept, so the anchor may lie behind the cursor; selMin() and selMax()
    // sort them.
    anchor = text.clamp(newAnchor);
    cursor = text.clamp(newCursor);
    showCursor();
    redraw();
}

std::string Mle::exportAll(LONG from, LONG to) const
{
    // An end before the start gives an empty string, but `from` must not exceed the text length,
    // or substr() throws.
    std::string_view t = text.view().substr(size_t(from), size_t(std::max<LONG>(0, to - from)));
    std::string out(exportSize(t), '\0');
    size_t pos = 0;
    exportText(t, &pos, out.data(), out.size());
    return out;
}

bool Mle::copy()
{
    if (anchor == cursor)
        return false;
    std::string s = exportAll(selMin(), selMax());
    PVOID mem = nullptr;
    // A nonzero return means failure. The extra byte holds the terminating zero, and the memory is
    // giveable so that the clipboard can pass it to other processes.
    if (DosAllocSharedMem(&mem, nullptr, ULONG(s.size() + 1), OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE))
        return false;
    memcpy(mem, s.c_str(), s.size() + 1);
    HAB hab = 0;
    if (!WinOpenClipbrd(hab)) {
        DosFreeMem(mem);
        return false;
    }
    WinEmptyClipbrd(hab);
    BOOL ok = WinSetClipbrdData(hab, uintptr_t(mem), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    // Once the clipboard has accepted the block it owns it, so it is freed here only after a
    // refusal.
    if (!ok)
        DosFreeMem(mem);
    return ok;
}

bool Mle::paste()
{
    HAB hab = 0;
    if (!WinOpenClipbrd(hab))
        return false;
    std::string s;
    // The data is copied while the clipboard is open, as the pointer is not to be used after
    // closing. Typing waits until then, so the owner's overflow handling does not run with the
    // clipboard held.
    if (const char *data = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT)))
        s = importText(data, strlen(data));
    WinCloseClipbrd(hab);
    return !s.empty() && typeText(s);
}

} // namespace ctl
