// Channel input: filling buffers from the driver, the translating copy that
// hands bytes out with end-of-line translation and the input end-of-file
// character, Kel_Read for raw bytes and Kel_Gets for lines.
//
// Input buffers hold bytes as the driver gave them.  The line scan counts
// the bytes the translating copy will store up to and including the next
// line end, so Kel_Gets copies exactly one line.  KEL_CHAN_HELD_CR carries a
// carriage return across calls: in crlf mode a "\r" whose partner has not
// been seen yet (stored later as "\r", or with a following "\n" as one
// "\n"); in auto mode a "\r" already stored as "\n" whose following "\n",
// if it comes, is to be skipped.
#include "kelChannelInt.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool HasFlag(const KelChannel *chan, int flag)
{
    return (chan->flags & flag) != 0;
}

// Fails a read call for a pending background error, a channel not open for
// reading, or a driver closed at exit.
bool InputRefused(KelChannel *chan)
{
    if (KelTakeUnreportedError(chan)) {
        return true;
    }
    if (!HasFlag(chan, KEL_READABLE)) {
        Kel_SetErrno(EACCES);
        return true;
    }
    if (HasFlag(chan, KEL_CHAN_DRIVER_CLOSED)) {
        Kel_SetErrno(EINVAL);
        return true;
    }
    return false;
}

// Reads from the driver into the last input buffer (or a new one at the end
// of the queue).  Returns 0, also at end of input, or the error number,
// which is left in the error slot.
int FillChannelInput(KelChannel *chan)
{
    if (HasFlag(chan, KEL_CHAN_DRIVER_CLOSED)) {
        Kel_SetErrno(EINVAL);
        return EINVAL;
    }
    KelChannelBuffer *buf = chan->inQueueTail;
    if (buf == nullptr || buf->nextAdded == buf->bufSize) {
        if (chan->spareIn != nullptr) {
            buf = chan->spareIn;
            chan->spareIn = nullptr;
        } else {
            buf = KelAllocChannelBuffer(chan->bufSize);
        }
        buf->nextAdded = 0;
        buf->nextRemoved = 0;
        buf->next = nullptr;
        if (chan->inQueueTail == nullptr) {
            chan->inQueueHead = buf;
        } else {
            chan->inQueueTail->next = buf;
        }
        chan->inQueueTail = buf;
    }
    for (;;) {
        if (HasFlag(chan, KEL_CHAN_AT_EOF)) {
            return 0;
        }
        int error = 0;
        int toRead = buf->bufSize - buf->nextAdded;
        int count = (*chan->channelType->inputProc)(chan->instanceData, buf->buf + buf->nextAdded,
                                                    toRead, &error);
        if (count > 0) {
            buf->nextAdded += count;
            if (count < toRead) {
                chan->flags |= KEL_CHAN_BLOCKED;
            }
            return 0;
        }
        if (count == 0) {
            chan->flags |= KEL_CHAN_AT_EOF;
            return 0;
        }
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN) {
            chan->flags |= KEL_CHAN_BLOCKED;
            if (!HasFlag(chan, KEL_CHAN_NONBLOCKING)) {
                if (KelWaitForChannel(chan, KEL_READABLE, -1) != 0) {
                    continue;
                }
                // Nothing can wake a blocking reader: an error, not "blocked".
                chan->flags &= ~KEL_CHAN_BLOCKED;
            }
        } else if (error == 0) {
            error = EIO;
        }
        Kel_SetErrno(error);
        return error;
    }
}

// Unlinks the first input buffer and reuses it.
void DropFirstInputBuffer(KelChannel *chan)
{
    KelChannelBuffer *buf = chan->inQueueHead;
    chan->inQueueHead = buf->next;
    if (chan->inQueueHead == nullptr) {
        chan->inQueueTail = nullptr;
    }
    KelRecycleBuffer(chan, buf, 0);
}

// Translates up to space bytes from src (avail bytes) into dst by the
// channel's input mode.  Sets *usedOut to the source bytes consumed and
// returns the bytes stored.
int TranslateInput(KelChannel *chan, const char *src, int avail, char *dst, int space,
                   int *usedOut)
{
    int i = 0;
    int stored = 0;
    switch (chan->inputTranslation) {
    case KEL_EOL_LF:
    case KEL_EOL_CR: {
        int n = avail < space ? avail : space;
        memcpy(dst, src, static_cast<size_t>(n));
        if (chan->inputTranslation == KEL_EOL_CR) {
            for (char *p = dst, *end = dst + n;
                 (p = static_cast<char *>(memchr(p, '\r', static_cast<size_t>(end - p)))) != nullptr;) {
                *p++ = '\n';
            }
        }
        i = stored = n;
        break;
    }
    case KEL_EOL_CRLF:
        while (i < avail && stored < space) {
            if (!HasFlag(chan, KEL_CHAN_HELD_CR)) {
                // A run without carriage returns copies as it is.
                int limit = avail - i < space - stored ? avail - i : space - stored;
                const char *cr = static_cast<const char *>(memchr(src + i, '\r', static_cast<size_t>(limit)));
                int run = cr != nullptr ? static_cast<int>(cr - (src + i)) : limit;
                memcpy(dst + stored, src + i, static_cast<size_t>(run));
                i += run;
                stored += run;
                if (cr == nullptr) {
                    break;
                }
                chan->flags |= KEL_CHAN_HELD_CR;
                i++;
                continue;
            }
            char c = src[i];
            if (c == '\r') {
                dst[stored++] = '\r';
                i++;
            } else if (c == '\n') {
                dst[stored++] = '\n';
                chan->flags &= ~KEL_CHAN_HELD_CR;
                i++;
            } else {
                dst[stored++] = '\r';
                chan->flags &= ~KEL_CHAN_HELD_CR;
                if (stored < space) {
                    dst[stored++] = c;
                    i++;
                }
            }
        }
        break;
    case KEL_EOL_AUTO:
        while (i < avail && stored < space) {
            char c = src[i];
            if (HasFlag(chan, KEL_CHAN_HELD_CR)) {
                chan->flags &= ~KEL_CHAN_HELD_CR;
                if (c == '\n') {
                    i++;
                    continue;
                }
            }
            if (c == '\r') {
                dst[stored++] = '\n';
                i++;
                if (i == avail) {
                    chan->flags |= KEL_CHAN_HELD_CR;
                } else if (src[i] == '\n') {
                    i++;
                }
                continue;
            }
            int limit = avail - i < space - stored ? avail - i : space - stored;
            const char *cr = static_cast<const char *>(memchr(src + i, '\r', static_cast<size_t>(limit)));
            int run = cr != nullptr ? static_cast<int>(cr - (src + i)) : limit;
            memcpy(dst + stored, src + i, static_cast<size_t>(run));
            i += run;
            stored += run;
        }
        break;
    default:
        panic("unknown eol translation mode");
    }
    *usedOut = i;
    return stored;
}

// Hands out up to space translated bytes from the input queue, buffer by
// buffer.  Stops at the input end-of-file character, which stays unread and
// makes the end of input sticky.  A carriage return held in crlf mode is
// stored once the input has ended.  Returns the bytes stored.
int CopyTranslatedInput(KelChannel *chan, char *dst, int space)
{
    int stored = 0;
    while (stored < space) {
        KelChannelBuffer *buf = chan->inQueueHead;
        bool ended = false;
        if (buf == nullptr) {
            ended = HasFlag(chan, KEL_CHAN_AT_EOF);
        } else {
            const char *src = buf->buf + buf->nextRemoved;
            int avail = buf->nextAdded - buf->nextRemoved;
            bool eofChar = false;
            if (chan->inEofChar != 0 && avail > 0) {
                // A stored byte takes at most two source bytes ("\r\n"), and
                // one "\n" after a held "\r" may be skipped, so this copy
                // cannot pass the first 2 * room + 1 bytes: only those need
                // the search, and when avail is larger the copy ends short
                // of it and of any end-of-file character beyond.
                long long reach = 2LL * (space - stored) + 2;
                size_t scan = static_cast<size_t>(avail < reach ? avail : reach);
                const void *at = memchr(src, chan->inEofChar, scan);
                if (at != nullptr) {
                    avail = static_cast<int>(static_cast<const char *>(at) - src);
                    eofChar = true;
                }
            }
            int used;
            stored += TranslateInput(chan, src, avail, dst + stored, space - stored, &used);
            buf->nextRemoved += used;
            if (used < avail) {
                break; // the space is full
            }
            if (eofChar) {
                chan->flags |= KEL_CHAN_AT_EOF | KEL_CHAN_STICKY_EOF;
                ended = true;
            } else if (buf->next != nullptr) {
                DropFirstInputBuffer(chan);
                continue;
            } else {
                DropFirstInputBuffer(chan);
                ended = HasFlag(chan, KEL_CHAN_AT_EOF);
            }
        }
        if (ended && chan->inputTranslation == KEL_EOL_CRLF && HasFlag(chan, KEL_CHAN_HELD_CR) &&
            stored < space) {
            dst[stored++] = '\r';
            chan->flags &= ~KEL_CHAN_HELD_CR;
        }
        break;
    }
    return stored;
}

// The first byte in [p, end) equal to a, b or c, or end; repeat a
// character to look for fewer.
#if defined(__SSE2__)
// Sixteen bytes are compared with all three at a time, so a hit near p
// costs little however long the range is.
const char *FindFirstOf(const char *p, const char *end, char a, char b, char c)
{
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const __m128i wantC = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)),
            _mm_cmpeq_epi8(bytes, wantC));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
    while (p < end && *p != a && *p != b && *p != c) {
        p++;
    }
    return p;
}
#else
// The range is searched a window at a time, so a hit near p costs little
// however long the range is.
const char *FindFirstOf(const char *p, const char *end, char a, char b, char c)
{
    constexpr ptrdiff_t kWindow = 256;
    // The first x in [p, hit), or hit.
    auto narrow = [&p](const char *hit, char x) {
        const void *at = memchr(p, x, static_cast<size_t>(hit - p));
        return at != nullptr ? static_cast<const char *>(at) : hit;
    };
    while (p < end) {
        const char *stop = end - p > kWindow ? p + kWindow : end;
        const char *hit = narrow(stop, a);
        if (b != a) {
            hit = narrow(hit, b);
        }
        if (c != a && c != b) {
            hit = narrow(hit, c);
        }
        if (hit != stop) {
            return hit;
        }
        p = stop;
    }
    return end;
}
#endif

// The line scan: the number of translated bytes up to and including the
// next line end, filling from the driver as needed; -1 at end of input
// with nothing left, when a non-blocking channel has no complete line, or
// on an error.  The scan resumes where it stopped after each fill.  A line
// longer than the largest length is the error EOVERFLOW (it stays unread).
int GetEOL(KelChannel *chan)
{
    const int mode = chan->inputTranslation;
    const char eofChar = static_cast<char>(chan->inEofChar);
    const bool hasEofChar = chan->inEofChar != 0;
    // What ends a run of plain bytes besides "\r" and "\n".
    const char stopChar = hasEofChar ? eofChar : '\n';
    size_t count = 0;
    bool crSeen = false;
    if (HasFlag(chan, KEL_CHAN_HELD_CR)) {
        if (mode == KEL_EOL_CRLF) {
            count = 1; // the held "\r" is stored ahead of what follows
            crSeen = true;
        } else if (mode == KEL_EOL_AUTO) {
            crSeen = true;
        }
    }
    KelChannelBuffer *buf = chan->inQueueHead;
    int pos = buf != nullptr ? buf->nextRemoved : 0;
    for (;;) {
        bool found = false;
        while (buf != nullptr && !found) {
            const char *p = buf->buf + pos;
            const char *end = buf->buf + buf->nextAdded;
            // The scan stops at the end-of-file character, which no mode
            // reads as a line end.
            while (p < end && !found && !(hasEofChar && *p == eofChar)) {
                switch (mode) {
                case KEL_EOL_LF:
                case KEL_EOL_CR: {
                    const char lineEnd = mode == KEL_EOL_LF ? '\n' : '\r';
                    const char *hit =
                        FindFirstOf(p, end, lineEnd, lineEnd, hasEofChar ? eofChar : lineEnd);
                    count += static_cast<size_t>(hit - p);
                    p = hit;
                    if (p < end && !(hasEofChar && *p == eofChar)) {
                        p++;
                        count++;
                        found = true;
                    }
                    break;
                }
                case KEL_EOL_CRLF: {
                    char c = *p;
                    if (c == '\n' && crSeen) {
                        p++;
                        found = true;
                    } else if (c == '\r' || c == '\n') {
                        p++;
                        count++;
                        crSeen = c == '\r';
                    } else {
                        const char *run = FindFirstOf(p, end, '\r', '\n', stopChar);
                        count += static_cast<size_t>(run - p);
                        p = run;
                        crSeen = false;
                    }
                    break;
                }
                case KEL_EOL_AUTO:
                    if (crSeen) {
                        // Second half of a "\r\n" split over reads: dropped now.
                        crSeen = false;
                        if (*p == '\n') {
                            p++;
                            buf->nextRemoved++;
                            chan->flags &= ~KEL_CHAN_HELD_CR;
                            break;
                        }
                    }
                    {
                        const char *run = FindFirstOf(p, end, '\r', '\n', stopChar);
                        count += static_cast<size_t>(run - p);
                        p = run;
                        if (p < end && !(hasEofChar && *p == eofChar)) {
                            p++;
                            count++;
                            found = true;
                        }
                    }
                    break;
                default:
                    panic("unknown eol translation mode");
                }
            }
            pos = static_cast<int>(p - buf->buf);
            if (!found && hasEofChar && p < buf->buf + buf->nextAdded && *p == eofChar) {
                chan->flags |= KEL_CHAN_AT_EOF | KEL_CHAN_STICKY_EOF;
                found = true;
            }
            if (!found) {
                if (buf->next == nullptr) {
                    break;
                }
                buf = buf->next;
                pos = buf->nextRemoved;
            }
        }
        if (!KelLengthFits(count)) {
            chan->flags &= ~KEL_CHAN_BLOCKED;
            Kel_SetErrno(EOVERFLOW);
            return -1;
        }
        if (found && count > 0) {
            chan->flags &= ~KEL_CHAN_BLOCKED;
            return static_cast<int>(count);
        }
        if (HasFlag(chan, KEL_CHAN_AT_EOF)) {
            chan->flags &= ~KEL_CHAN_BLOCKED; // at the end nothing is blocked
            return !found && count > 0 ? static_cast<int>(count) : -1;
        }
        if (HasFlag(chan, KEL_CHAN_BLOCKED)) {
            if (HasFlag(chan, KEL_CHAN_NONBLOCKING)) {
                return -1;
            }
            chan->flags &= ~KEL_CHAN_BLOCKED;
        }
        if (FillChannelInput(chan) != 0) {
            return -1;
        }
        if (buf == nullptr) {
            buf = chan->inQueueHead;
            pos = buf->nextRemoved;
        }
    }
}

// The common case of Kel_Gets: a whole line and more lies in the first
// input buffer, in lf, cr or auto mode, with no carriage return held.  Then
// the line's bytes need no translation, and taking them (with the line end,
// a "\r\n" in auto mode) leaves the channel's flags as the line scan and
// the translating copy would.  Takes the line, points *line at its bytes in
// the buffer and returns its length; returns -1 (nothing done) for every
// other case, which the general path handles: the line end or an
// end-of-file character at the buffer's end or right after the line, and a
// line too long.
int TakeBufferedLine(KelChannel *chan, const char **line)
{
    KelChannelBuffer *buf = chan->inQueueHead;
    const int mode = chan->inputTranslation;
    if (buf == nullptr || mode == KEL_EOL_CRLF || HasFlag(chan, KEL_CHAN_HELD_CR)) {
        return -1;
    }
    const char *p = buf->buf + buf->nextRemoved;
    const char *end = buf->buf + buf->nextAdded;
    const int eofChar = chan->inEofChar;
    const char lineEnd = mode == KEL_EOL_CR ? '\r' : '\n';
    const char otherEnd = mode == KEL_EOL_AUTO ? '\r' : lineEnd;
    const char *hit = FindFirstOf(p, end, lineEnd, otherEnd,
                                  eofChar != 0 ? static_cast<char>(eofChar) : lineEnd);
    // Whether at is past the buffer or at an end-of-file character.
    auto stops = [&](const char *at) {
        return at == end || (eofChar != 0 && *at == static_cast<char>(eofChar));
    };
    if (stops(hit)) {
        return -1;
    }
    const char *next = hit + 1;
    if (mode == KEL_EOL_AUTO && *hit == '\r') {
        if (stops(next)) {
            return -1;
        }
        if (*next == '\n') {
            next++;
        }
    }
    size_t length = static_cast<size_t>(hit - p);
    if (stops(next) || !KelLengthFits(length + 1)) {
        return -1;
    }
    buf->nextRemoved = static_cast<int>(next - buf->buf);
    *line = p;
    return static_cast<int>(length);
}

// Clears the end-of-input state of the last call (unless an end-of-file
// character made it sticky) and the blocked state.
void StartInput(KelChannel *chan)
{
    if (!HasFlag(chan, KEL_CHAN_STICKY_EOF)) {
        chan->flags &= ~KEL_CHAN_AT_EOF;
    }
    chan->flags &= ~KEL_CHAN_BLOCKED;
}

}  // namespace

extern "C" {

// Reads up to toRead translated bytes.  Returns the count, fewer at end of
// input or when a non-blocking channel has no more, or -1 on an error.
int Kel_Read(Kel_Channel chan, char *bufPtr, int toRead)
{
    if (InputRefused(chan)) {
        return -1;
    }
    StartInput(chan);
    int copied = 0;
    while (copied < toRead) {
        int n = CopyTranslatedInput(chan, bufPtr + copied, toRead - copied);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (HasFlag(chan, KEL_CHAN_AT_EOF)) {
            chan->flags &= ~KEL_CHAN_BLOCKED;
            return copied;
        }
        if (HasFlag(chan, KEL_CHAN_BLOCKED)) {
            if (HasFlag(chan, KEL_CHAN_NONBLOCKING)) {
                return copied;
            }
            chan->flags &= ~KEL_CHAN_BLOCKED;
        }
        int error = FillChannelInput(chan);
        if (error == EAGAIN && HasFlag(chan, KEL_CHAN_BLOCKED)) {
            return copied;
        }
        if (error != 0) {
            return -1;
        }
    }
    chan->flags &= ~KEL_CHAN_BLOCKED;
    return copied;
}

// Appends the next line, without its line end, to lineRead and returns its
// length; -1 at end of input, when a non-blocking channel has no complete
// line, or on an error (Kel_Eof, Kel_InputBlocked and the error slot tell
// these apart).
int Kel_Gets(Kel_Channel chan, Kel_DString *lineRead)
{
    if (InputRefused(chan)) {
        return -1;
    }
    StartInput(chan);
    const char *line;
    int taken = TakeBufferedLine(chan, &line);
    if (taken >= 0) {
        Kel_DStringAppend(lineRead, line, taken);
        return taken;
    }
    int n = GetEOL(chan);
    if (n < 0) {
        return -1;
    }
    if (n == 0) {
        return HasFlag(chan, KEL_CHAN_AT_EOF | KEL_CHAN_BLOCKED) ? -1 : 0;
    }
    int start = lineRead->length;
    Kel_DStringSetLength(lineRead, start + n);
    char *dst = lineRead->text + start;
    int stored = 0;
    while (stored < n) {
        int k = CopyTranslatedInput(chan, dst + stored, n - stored);
        if (k <= 0) {
            break;
        }
        stored += k;
    }
    if (stored > 0 && dst[stored - 1] == '\n') {
        stored--;
    }
    Kel_DStringSetLength(lineRead, start + stored);
    return stored;
}

// Kel_Gets of a line that lies whole in the first input buffer: takes it,
// points *line at its bytes (valid until the channel's next input call) and
// returns its length.  -1, having done nothing Kel_Gets would not do first,
// when Kel_Gets must read the line.
int KelGetsBuffered(KelChannel *chan, const char **line)
{
    if (chan->unreportedError != 0 ||
        (chan->flags & (KEL_READABLE | KEL_CHAN_DRIVER_CLOSED)) != KEL_READABLE) {
        return -1;
    }
    StartInput(chan);
    return TakeBufferedLine(chan, line);
}

// 1 at end of input: an end-of-file character was met, or the driver
// reported the end and nothing is buffered (a carriage return held in crlf
// mode still counts as buffered).
int Kel_Eof(Kel_Channel chan)
{
    if (HasFlag(chan, KEL_CHAN_STICKY_EOF)) {
        return 1;
    }
    if (!HasFlag(chan, KEL_CHAN_AT_EOF)) {
        return 0;
    }
    if (chan->inputTranslation == KEL_EOL_CRLF && HasFlag(chan, KEL_CHAN_HELD_CR)) {
        return 0;
    }
    return KelPendingInput(chan) == 0;
}

// 1 when the last input call found less data than it asked for.
int Kel_InputBlocked(Kel_Channel chan)
{
    return HasFlag(chan, KEL_CHAN_BLOCKED);
}

}  // extern "C"
