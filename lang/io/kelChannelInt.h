/*
 * kelChannelInt.h -- the channel record and what the channel modules share.
 *
 * A channel pairs a driver (Kel_ChannelType) with buffering, end-of-line
 * translation, options, handlers and closing.  The modules:
 *   kelChannel.cpp         records, the channel list, standard channels,
 *                          interpreter tables, close callbacks, closing, exit
 *   kelChanBuffer.cpp      buffer allocation, reuse and the pending counts
 *   kelChanOutput.cpp      Kel_Write, the flush, background flushing
 *   kelChanInput.cpp       the fill, the translating copy, Kel_Read, Kel_Gets
 *   kelChanWait.cpp        waiting for a channel through its driver
 *   kelChanOptions.cpp     the generic options, seek and tell
 *   kelChanHandlers.cpp    channel handlers, the event source, fileevent scripts
 *   kelIOCmds.cpp          puts, flush, gets, read, unsupported0
 *   kelChanCmds.cpp        seek, tell, eof, fblocked, close, fconfigure, fileevent, open
 *   kelChanTestCmds.cpp    the channel test commands (registered by test programs)
 *   kelIOHooks.cpp         defaults for the file and pipeline drivers not yet here
 *   kelStdChannels.cpp     default standard channels until the file driver has them
 *
 * Invariants:
 *   - Every buffer holds bytes in driver form; bytes from nextRemoved up to
 *     nextAdded are pending.  Input buffers hold bytes as the driver gave
 *     them, output buffers bytes ready to write.
 *   - curOut, when not NULL, is the buffer being filled; buffers queued
 *     between outQueueHead and outQueueTail are waiting to be written.
 *   - spareIn, when not NULL, is empty and not in the input queue.
 *   - interestMask is the OR of the masks of the channel's handlers.
 *   - refCount counts the interpreter tables and standard slots holding the
 *     channel; at 0 the channel is closing or may be closed directly.
 */
#ifndef KEL_CHANNEL_INT_H
#define KEL_CHANNEL_INT_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Channel flags beyond the direction bits KEL_READABLE and KEL_WRITABLE. */
#define KEL_CHAN_NONBLOCKING 0x8
#define KEL_CHAN_LINE_BUFFERED 0x10
#define KEL_CHAN_UNBUFFERED 0x20
#define KEL_CHAN_FLUSH_DUE 0x40
#define KEL_CHAN_BG_FLUSH 0x80
#define KEL_CHAN_CLOSING 0x100
#define KEL_CHAN_AT_EOF 0x200
#define KEL_CHAN_STICKY_EOF 0x400
#define KEL_CHAN_BLOCKED 0x800
#define KEL_CHAN_HELD_CR 0x1000
#define KEL_CHAN_DRIVER_CLOSED 0x2000
/* The input is let go (the channel is closing, or the process ending): what
   arrives while the output waits to be written is read and dropped. */
#define KEL_CHAN_DRAIN_INPUT 0x4000

#define KEL_CHAN_DIRECTIONS (KEL_READABLE | KEL_WRITABLE)
#define KEL_CHAN_DEFAULT_BUFSIZE 4096
#define KEL_CHAN_MIN_BUFSIZE 10
#define KEL_CHAN_MAX_BUFSIZE 1048576

/* A buffer: the header and then bufSize data bytes in one block. */
typedef struct KelChannelBuffer {
    int nextAdded;   /* where the next byte is added */
    int nextRemoved; /* where the next byte is taken */
    int bufSize;     /* data bytes in the block */
    struct KelChannelBuffer *next;
    char buf[1]; /* bufSize bytes */
} KelChannelBuffer;

/* A procedure called when the channel closes. */
typedef struct KelCloseCallback {
    Kel_CloseProc *proc;
    ClientData clientData;
    struct KelCloseCallback *next;
} KelCloseCallback;

typedef struct KelChannel KelChannel;

/* A channel handler; the channel's handlers are a list, newest first. */
typedef struct KelChannelHandler {
    KelChannel *chan;
    int mask; /* KEL_READABLE, KEL_WRITABLE, KEL_EXCEPTION */
    Kel_ChannelProc *proc;
    ClientData clientData;
    struct KelChannelHandler *next;
} KelChannelHandler;

/* A fileevent script: one per interpreter, channel and direction. */
typedef struct KelEventScriptRecord {
    KelChannel *chan;
    char *script; /* private copy, freed through Kel_EventuallyFree */
    Kel_Interp *interp;
    int mask; /* KEL_READABLE or KEL_WRITABLE */
    struct KelEventScriptRecord *next;
} KelEventScriptRecord;

/* The channel record. */
struct KelChannel {
    char *name;
    int flags;
    int inputTranslation;  /* KEL_EOL_* */
    int outputTranslation; /* KEL_EOL_* other than KEL_EOL_AUTO */
    int inEofChar;         /* 0 for none */
    int outEofChar;        /* 0 for none */
    int unreportedError;   /* error of a background flush, 0 for none */
    ClientData instanceData;
    Kel_ChannelType *channelType;
    int refCount;
    KelCloseCallback *closeCallbacks;
    KelChannelBuffer *curOut;
    KelChannelBuffer *outQueueHead;
    KelChannelBuffer *outQueueTail;
    KelChannelBuffer *spareIn;
    KelChannelBuffer *inQueueHead;
    KelChannelBuffer *inQueueTail;
    KelChannelHandler *handlers;
    int interestMask;
    KelChannel *next;
    KelEventScriptRecord *scripts;
    int bufSize;
    /* The variable gets last stored a line in: its name in lineVarInterp,
       found again through lineVarCache (see LineVariable in kelIOCmds.cpp). */
    KelInterp *lineVarInterp;
    char lineVarName[32];
    KelVarCache lineVarCache;
};

/* ---- kelChannel.cpp ---- */
extern KelChannel *kelFirstChannel;
int KelFinishChannelClose(Kel_Interp *interp, KelChannel *chan, int errorCode);
KelChannel *KelFindFileChannel(Kel_File inFile, Kel_File outFile,
                               int *usedOut);
Kel_Channel KelGetDefaultStdChannel(int type);

/* ---- kelChanBuffer.cpp ---- */
KelChannelBuffer *KelAllocChannelBuffer(int size);
void KelRecycleBuffer(KelChannel *chan, KelChannelBuffer *buf, int mustDiscard);
void KelDiscardOutputQueue(KelChannel *chan);
void KelDiscardInputQueue(KelChannel *chan, int mustDiscard);
int KelPendingInput(KelChannel *chan);
int KelPendingOutput(KelChannel *chan);
/* Moves a pending unreported error into the error slot; returns 1 when there was one. */
int KelTakeUnreportedError(KelChannel *chan);

/* ---- kelChanOutput.cpp ---- */
int KelFlushChannel(Kel_Interp *interp, KelChannel *chan, int calledFromAsyncFlush);
void KelStopBackgroundFlush(KelChannel *chan);
/* Makes a pending background flush watch what it must now: the output, and
 * the input while it is drained (KEL_CHAN_DRAIN_INPUT). */
void KelWatchBackgroundFlush(KelChannel *chan);
/* Reads one piece of a drained input and drops it; at the end of the input
 * or on an error the channel stops draining. */
void KelDropInput(KelChannel *chan);
/* Kel_Write of text and then, when newline is set, of "\n": 0 or -1. */
int KelWriteText(KelChannel *chan, const char *text, int newline);

/* ---- kelChanInput.cpp ---- */
/* Kel_Gets of a line lying whole in the first input buffer: its length,
 * with *line at its bytes until the next input call; -1 when Kel_Gets must
 * read it. */
int KelGetsBuffered(KelChannel *chan, const char **line);

/* ---- kelChanWait.cpp ---- */
int KelWaitForChannel(KelChannel *chan, int mask, int timeout);
/* Waits without limit for the output of chan, draining meanwhile every
 * channel whose input is let go; KEL_WRITABLE, or 0 when nothing could end
 * the wait. */
int KelWaitToWrite(KelChannel *chan);

/* ---- kelChanHandlers.cpp ---- */
void KelDropChannelHandlers(KelChannel *chan);
void KelDeleteInterpChannelScripts(Kel_Interp *interp, KelChannel *chan);
void KelDeleteChannelEvents(KelChannel *chan);
void KelCreateFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask,
                              const char *script);
void KelDeleteFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask);
void KelGetFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask);
void KelFileEventScriptProc(ClientData clientData, int mask);

/* ---- kelOS2FileChan.cpp ---- */
/* The bytes from the driver's position to the end of the file of a file
 * channel open for reading, or -1 for any other channel or a handle that
 * cannot seek: how much a read of the rest may bring, unless the file
 * grows meanwhile.  The driver's position is left as it was. */
long KelpFileBytesLeft(KelChannel *chan);

/* ---- kelOS2ReleaseInput.cpp ---- */
/* Lets go of the input side of a channel that will never be read again (it
 * is closing, or the process is ending), before its output is flushed: a
 * pipe channel closes its read end, so that a process writing output that
 * no one reads is not held, and cannot hold the flush in turn.  Returns 1
 * for a channel that cannot give up its input alone (a socket): what
 * arrives must be read and dropped while its output waits; else 0. */
int KelpReleaseInput(KelChannel *chan);

/* ---- kelIOCmds.cpp: shared by the commands ---- */
KelChannel *KelGetChannelFor(Kel_Interp *interp, const char *name, int direction);
int KelChannelError(Kel_Interp *interp, const char *what, const char *name);
/* Reads up to toRead bytes (less at the end of input) onto ds: 1 when done,
 * 0 when the input passes the largest length, -1 on a read error. */
int KelReadChannel(Kel_Channel chan, Kel_DString *ds, size_t toRead, int piece);

#ifdef __cplusplus
}
#endif

#endif /* KEL_CHANNEL_INT_H */
