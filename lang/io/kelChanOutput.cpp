// Channel output: translation into buffers (Kel_Write), the flush that
// hands full buffers to the driver, and background flushing for
// non-blocking channels whose driver would block.
//
// A write fills the current buffer; the buffer goes to the output queue
// when it is full or when the buffering mode asks for a flush
// (KEL_CHAN_FLUSH_DUE).  A non-blocking channel whose driver reports EAGAIN
// leaves its queue to a writable file handler (KEL_CHAN_BG_FLUSH); an error
// met there is kept in unreportedError for the next operation.
#include "kelChannelInt.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Translates caller bytes into exactly room bytes of output and returns the
// number of caller bytes used.  The caller guarantees room <= the bytes left
// at src.  *pendingLF carries the "\n" of a "\r\n" whose "\r" ended the
// previous buffer.
int TranslateOutput(int mode, const char *src, char *dst, int room, bool *pendingLF)
{
    switch (mode) {
    case KEL_EOL_LF:
        memcpy(dst, src, static_cast<size_t>(room));
        return room;
    case KEL_EOL_CR:
        memcpy(dst, src, static_cast<size_t>(room));
        for (char *p = dst, *end = dst + room;
             (p = static_cast<char *>(memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;) {
            *p++ = '\r';
        }
        return room;
    case KEL_EOL_CRLF: {
        int in = 0;
        int out = 0;
        if (*pendingLF) {
            dst[out++] = '\n';
            in++;
            *pendingLF = false;
        }
        while (out < room) {
            const char *from = src + in;
            size_t limit = static_cast<size_t>(room - out);
            const char *nl = static_cast<const char *>(memchr(from, '\n', limit));
            size_t run = nl != nullptr ? static_cast<size_t>(nl - from) : limit;
            memcpy(dst + out, from, run);
            out += static_cast<int>(run);
            in += static_cast<int>(run);
            if (nl == nullptr || out == room) {
                break;
            }
            dst[out++] = '\r';
            if (out < room) {
                dst[out++] = '\n';
                in++;
            } else {
                *pendingLF = true;
            }
        }
        return in;
    }
    case KEL_EOL_AUTO:
        panic("Kel_Write: AUTO output translation mode not supported");
    default:
        panic("Kel_Write: unknown output translation mode");
    }
}

// Translates all length bytes at src into dst, which has room for them
// (twice length in crlf mode), and returns the bytes stored.
int TranslateWhole(int mode, const char *src, int length, char *dst)
{
    if (mode != KEL_EOL_CRLF) {
        bool pendingLF = false;
        TranslateOutput(mode, src, dst, length, &pendingLF);
        return length;
    }
    char *out = dst;
    for (const char *end = src + length; src < end;) {
        const char *nl = static_cast<const char *>(memchr(src, '\n', static_cast<size_t>(end - src)));
        size_t run = static_cast<size_t>((nl != nullptr ? nl : end) - src);
        memcpy(out, src, run);
        out += run;
        src += run;
        if (nl != nullptr) {
            *out++ = '\r';
            *out++ = '\n';
            src++;
        }
    }
    return static_cast<int>(out - dst);
}

// Whether a write may go straight into the current buffer when its
// translation leaves room there: nothing to report, open for writing, and
// no buffering mode or pending flush that would make the write flush.
inline bool WritesIntoBuffer(const KelChannel *chan)
{
    return chan->curOut != nullptr && chan->unreportedError == 0 &&
           (chan->flags & (KEL_WRITABLE | KEL_CHAN_DRIVER_CLOSED | KEL_CHAN_FLUSH_DUE |
                           KEL_CHAN_UNBUFFERED | KEL_CHAN_LINE_BUFFERED)) == KEL_WRITABLE;
}

// Appends buf to the output queue.
void QueueOutput(KelChannel *chan, KelChannelBuffer *buf)
{
    buf->next = nullptr;
    if (chan->outQueueTail == nullptr) {
        chan->outQueueHead = buf;
    } else {
        chan->outQueueTail->next = buf;
    }
    chan->outQueueTail = buf;
}

// The input handle drained while output waits, or NULL.
Kel_File DrainedFile(KelChannel *chan)
{
    return (chan->flags & KEL_CHAN_DRAIN_INPUT) ? Kel_GetChannelFile(chan, KEL_READABLE) : nullptr;
}

// File handler of a background flush: drops drained input when it is
// readable, writes queued output when the output is writable.
void BackgroundFlushProc(ClientData clientData, int mask)
{
    auto *chan = static_cast<KelChannel *>(clientData);
    if ((mask & KEL_READABLE) && (chan->flags & KEL_CHAN_DRAIN_INPUT)) {
        KelDropInput(chan);
    }
    if (mask & KEL_WRITABLE) {
        KelFlushChannel(nullptr, chan, 1);
    }
}

// Records an output error: for the background flusher in unreportedError
// (the first one is kept), else in the error slot.
void StoreOutputError(KelChannel *chan, int error, int calledFromAsyncFlush)
{
    if (calledFromAsyncFlush) {
        if (chan->unreportedError == 0) {
            chan->unreportedError = error;
        }
    } else {
        Kel_SetErrno(error);
    }
}

}  // namespace

extern "C" {

// Ends a pending background flush: the flag goes and so do the file
// handlers that drove it.
void KelStopBackgroundFlush(KelChannel *chan)
{
    if (!(chan->flags & KEL_CHAN_BG_FLUSH)) {
        return;
    }
    chan->flags &= ~KEL_CHAN_BG_FLUSH;
    Kel_File file = Kel_GetChannelFile(chan, KEL_WRITABLE);
    Kel_File in = DrainedFile(chan);
    if (file != nullptr) {
        Kel_DeleteFileHandler(file);
    }
    if (in != nullptr && in != file) {
        Kel_DeleteFileHandler(in);
    }
}

// Reads one piece of a drained input and drops it.  At the end of the
// input, or when reading fails, the channel stops draining.
void KelDropInput(KelChannel *chan)
{
    char piece[KEL_CHAN_DEFAULT_BUFSIZE];
    int error = 0;
    int count = (*chan->channelType->inputProc)(chan->instanceData, piece, sizeof(piece), &error);
    if (count > 0 || (count < 0 && (error == EAGAIN || error == EINTR))) {
        return;
    }
    Kel_File in = DrainedFile(chan);
    chan->flags &= ~KEL_CHAN_DRAIN_INPUT;
    if (chan->flags & KEL_CHAN_BG_FLUSH) {
        if (in != Kel_GetChannelFile(chan, KEL_WRITABLE)) {
            Kel_DeleteFileHandler(in);
        }
        KelWatchBackgroundFlush(chan);
    }
}

// A background flush waits for its output handle to be writable and for a
// drained input to be readable: one handler when both are one handle.
void KelWatchBackgroundFlush(KelChannel *chan)
{
    Kel_File out = Kel_GetChannelFile(chan, KEL_WRITABLE);
    Kel_File in = DrainedFile(chan);
    Kel_CreateFileHandler(out, KEL_WRITABLE | (in == out ? KEL_READABLE : 0), BackgroundFlushProc,
                          chan);
    if (in != nullptr && in != out) {
        Kel_CreateFileHandler(in, KEL_READABLE, BackgroundFlushProc, chan);
    }
}

// Writes queued output through the driver.  Returns 0 or the error met.
// Unless called by the background flusher, a pending background flush is
// left to do the writing.  A closing channel nobody holds is finished here
// once its output is gone.
int KelFlushChannel(Kel_Interp *interp, KelChannel *chan, int calledFromAsyncFlush)
{
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        Kel_SetErrno(EINVAL);
        if ((chan->flags & KEL_CHAN_CLOSING) && chan->refCount <= 0) {
            KelDiscardOutputQueue(chan);
            return KelFinishChannelClose(interp, chan, EINVAL);
        }
        return EINVAL;
    }
    int errorCode = 0;
    for (;;) {
        KelChannelBuffer *cur = chan->curOut;
        if (cur != nullptr && (cur->nextAdded == cur->bufSize ||
                               ((chan->flags & KEL_CHAN_FLUSH_DUE) && chan->outQueueHead == nullptr))) {
            chan->flags &= ~KEL_CHAN_FLUSH_DUE;
            if (cur->nextAdded > cur->nextRemoved) {
                chan->curOut = nullptr;
                QueueOutput(chan, cur);
            }
        }
        if (!calledFromAsyncFlush && (chan->flags & KEL_CHAN_BG_FLUSH)) {
            return 0;
        }
        KelChannelBuffer *buf = chan->outQueueHead;
        if (buf == nullptr) {
            break;
        }
        int error = 0;
        int toWrite = buf->nextAdded - buf->nextRemoved;
        int written = (*chan->channelType->outputProc)(chan->instanceData,
                                                       buf->buf + buf->nextRemoved, toWrite, &error);
        if (written > 0) {
            buf->nextRemoved += written;
            if (buf->nextRemoved >= buf->nextAdded) {
                chan->outQueueHead = buf->next;
                if (chan->outQueueHead == nullptr) {
                    chan->outQueueTail = nullptr;
                }
                KelRecycleBuffer(chan, buf, 0);
            }
            continue;
        }
        // A driver that writes nothing and names no error would make this
        // loop spin; it is taken as a broken pipe.
        if (error == 0) {
            error = written == 0 ? EPIPE : EIO;
        }
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN) {
            Kel_File file = Kel_GetChannelFile(chan, KEL_WRITABLE);
            if (file != nullptr && (chan->flags & KEL_CHAN_NONBLOCKING)) {
                if (!(chan->flags & KEL_CHAN_BG_FLUSH)) {
                    chan->flags |= KEL_CHAN_BG_FLUSH;
                    KelWatchBackgroundFlush(chan);
                }
                break;
            }
            if (file != nullptr && KelWaitToWrite(chan) != 0) {
                continue;
            }
        }
        StoreOutputError(chan, error, calledFromAsyncFlush);
        errorCode = error;
        KelDiscardOutputQueue(chan);
    }
    if (chan->outQueueHead == nullptr) {
        KelStopBackgroundFlush(chan);
    }
    if ((chan->flags & KEL_CHAN_CLOSING) && chan->refCount <= 0 && chan->outQueueHead == nullptr &&
        (chan->curOut == nullptr || chan->curOut->nextAdded == chan->curOut->nextRemoved)) {
        return KelFinishChannelClose(interp, chan, errorCode);
    }
    return errorCode;
}

// Translates and buffers srcLen bytes (all of a NUL-terminated text when
// srcLen < 0) and flushes as the buffering mode asks.  Returns the number
// of caller bytes taken, or -1 with the error in the error slot.
int Kel_Write(Kel_Channel chan, const char *src, int srcLen)
{
    // The common case: the translated bytes fit the current buffer without
    // filling it, so no flush is due and the general loop below would store
    // exactly these bytes.
    if (WritesIntoBuffer(chan)) {
        size_t length = srcLen < 0 ? strlen(src) : static_cast<size_t>(srcLen);
        KelChannelBuffer *buf = chan->curOut;
        size_t most = chan->outputTranslation == KEL_EOL_CRLF ? 2 * length : length;
        if (most < static_cast<size_t>(buf->bufSize - buf->nextAdded)) {
            buf->nextAdded += TranslateWhole(chan->outputTranslation, src, static_cast<int>(length),
                                             buf->buf + buf->nextAdded);
            return static_cast<int>(length);
        }
        if (length <= INT_MAX) {
            srcLen = static_cast<int>(length);
        }
    }
    if (KelTakeUnreportedError(chan)) {
        return -1;
    }
    if (!(chan->flags & KEL_WRITABLE)) {
        Kel_SetErrno(EACCES);
        return -1;
    }
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        Kel_SetErrno(EINVAL);
        return -1;
    }
    if (srcLen < 0) {
        size_t length = strlen(src);
        if (length > INT_MAX) {
            Kel_SetErrno(EOVERFLOW);
            return -1;
        }
        srcLen = static_cast<int>(length);
    }
    int total = srcLen;
    bool pendingLF = false;
    while (srcLen > 0) {
        KelChannelBuffer *buf = chan->curOut;
        if (buf == nullptr) {
            buf = chan->curOut = KelAllocChannelBuffer(chan->bufSize);
        }
        int room = buf->bufSize - buf->nextAdded;
        if (room > srcLen) {
            room = srcLen;
        }
        int used = TranslateOutput(chan->outputTranslation, src, buf->buf + buf->nextAdded, room,
                                   &pendingLF);
        buf->nextAdded += room;
        if (!(chan->flags & KEL_CHAN_FLUSH_DUE) &&
            (buf->nextAdded == buf->bufSize || (chan->flags & KEL_CHAN_UNBUFFERED) ||
             ((chan->flags & KEL_CHAN_LINE_BUFFERED) &&
              memchr(src, '\n', static_cast<size_t>(used)) != nullptr))) {
            chan->flags |= KEL_CHAN_FLUSH_DUE;
        }
        src += used;
        srcLen -= used;
        if ((chan->flags & KEL_CHAN_FLUSH_DUE) && KelFlushChannel(nullptr, chan, 0) != 0) {
            return -1;
        }
    }
    return total;
}

// Writes text, and a line end after it when newline is set, as Kel_Write
// of each would; when both fit the current buffer with room to spare they
// are stored in one step.  Returns 0, or -1 with the error in the error slot.
int KelWriteText(KelChannel *chan, const char *text, int newline)
{
    if (WritesIntoBuffer(chan)) {
        size_t length = strlen(text);
        KelChannelBuffer *buf = chan->curOut;
        const int mode = chan->outputTranslation;
        size_t most = (mode == KEL_EOL_CRLF ? 2 : 1) * (length + (newline ? 1 : 0));
        if (most < static_cast<size_t>(buf->bufSize - buf->nextAdded)) {
            char *dst = buf->buf + buf->nextAdded;
            int stored = TranslateWhole(mode, text, static_cast<int>(length), dst);
            if (newline) {
                // "\n" in the output translation.
                if (mode == KEL_EOL_CRLF) {
                    dst[stored++] = '\r';
                }
                dst[stored++] = mode == KEL_EOL_CR ? '\r' : '\n';
            }
            buf->nextAdded += stored;
            return 0;
        }
    }
    return Kel_Write(chan, text, -1) < 0 || (newline && Kel_Write(chan, "\n", 1) < 0) ? -1 : 0;
}

// Writes everything buffered, or leaves it to a pending background flush.
int Kel_Flush(Kel_Channel chan)
{
    if (KelTakeUnreportedError(chan)) {
        return KEL_ERROR;
    }
    if (!(chan->flags & KEL_WRITABLE)) {
        Kel_SetErrno(EACCES);
        return KEL_ERROR;
    }
    if (chan->curOut != nullptr && chan->curOut->nextAdded > chan->curOut->nextRemoved) {
        chan->flags |= KEL_CHAN_FLUSH_DUE;
    }
    return KelFlushChannel(nullptr, chan, 0) != 0 ? KEL_ERROR : KEL_OK;
}

}  // extern "C"
