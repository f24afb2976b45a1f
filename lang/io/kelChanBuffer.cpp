// Channel buffers: allocation, reuse of drained buffers, dropping queued
// input or output, and the counts of pending bytes.
//
// A drained buffer is reused rather than freed, in this order: as the only
// input buffer of a readable channel whose input queue is empty, as its
// spare input buffer, then as the current output buffer of a writable
// channel that has none.  Its size stays the size it was made with.
#include "kelChannelInt.h"

#include <climits>
#include <cstddef>

namespace {

// The bytes pending in a queue of buffers (and one more buffer, or NULL),
// clamped to the int range: a long line or a stalled writer can hold more.
int PendingBytes(const KelChannelBuffer *queue, const KelChannelBuffer *last)
{
    long long count = 0;
    for (const KelChannelBuffer *buf = queue; buf != nullptr; buf = buf->next) {
        count += buf->nextAdded - buf->nextRemoved;
    }
    if (last != nullptr) {
        count += last->nextAdded - last->nextRemoved;
    }
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

}  // namespace

extern "C" {

// A new empty buffer of size data bytes.
KelChannelBuffer *KelAllocChannelBuffer(int size)
{
    auto *buf = static_cast<KelChannelBuffer *>(
        Kel_Alloc(offsetof(KelChannelBuffer, buf) + static_cast<size_t>(size)));
    buf->nextAdded = 0;
    buf->nextRemoved = 0;
    buf->bufSize = size;
    buf->next = nullptr;
    return buf;
}

// Reuses or frees a buffer that is in no queue.
void KelRecycleBuffer(KelChannel *chan, KelChannelBuffer *buf, int mustDiscard)
{
    if (!mustDiscard) {
        buf->nextAdded = 0;
        buf->nextRemoved = 0;
        buf->next = nullptr;
        if ((chan->flags & KEL_READABLE) && chan->inQueueHead == nullptr) {
            chan->inQueueHead = buf;
            chan->inQueueTail = buf;
            return;
        }
        if ((chan->flags & KEL_READABLE) && chan->spareIn == nullptr) {
            chan->spareIn = buf;
            return;
        }
        if ((chan->flags & KEL_WRITABLE) && chan->curOut == nullptr) {
            chan->curOut = buf;
            return;
        }
    }
    Kel_Free(buf);
}

// Drops every queued output buffer (through reuse); the queue ends empty.
void KelDiscardOutputQueue(KelChannel *chan)
{
    KelChannelBuffer *buf = chan->outQueueHead;
    chan->outQueueHead = nullptr;
    chan->outQueueTail = nullptr;
    while (buf != nullptr) {
        KelChannelBuffer *next = buf->next;
        KelRecycleBuffer(chan, buf, 0);
        buf = next;
    }
}

// Drops the queued input: through reuse, or, when mustDiscard is set, by
// freeing every buffer and the spare.
void KelDiscardInputQueue(KelChannel *chan, int mustDiscard)
{
    KelChannelBuffer *buf = chan->inQueueHead;
    chan->inQueueHead = nullptr;
    chan->inQueueTail = nullptr;
    while (buf != nullptr) {
        KelChannelBuffer *next = buf->next;
        KelRecycleBuffer(chan, buf, mustDiscard);
        buf = next;
    }
    if (mustDiscard) {
        Kel_Free(chan->spareIn);
        chan->spareIn = nullptr;
    }
}

// Bytes read from the driver and not yet handed out.
int KelPendingInput(KelChannel *chan)
{
    return PendingBytes(chan->inQueueHead, nullptr);
}

// Bytes waiting to be written: the queue and the current buffer.
int KelPendingOutput(KelChannel *chan)
{
    return PendingBytes(chan->outQueueHead, chan->curOut);
}

// Moves a pending background-flush error into the error slot.
int KelTakeUnreportedError(KelChannel *chan)
{
    if (chan->unreportedError == 0) {
        return 0;
    }
    Kel_SetErrno(chan->unreportedError);
    chan->unreportedError = 0;
    return 1;
}

int Kel_InputBuffered(Kel_Channel chan)
{
    return KelPendingInput(chan);
}

}  // extern "C"
