// Channel handlers: procedures called when a channel becomes readable,
// writable or exceptional.  One event source serves every channel: before
// the wait it asks the drivers to watch their handles (or asks for no wait
// when input is already buffered), after it queues one channel event per
// ready channel.  fileevent scripts are channel handlers that evaluate a
// script, one per interpreter, channel and direction.
//
// Invariant: every channel event being served has a walk record on the
// stack headed by nestedWalks; deleting a handler moves every walk whose
// next handler it is to the handler's successor, so handlers may delete
// handlers, also from nested event loops.
#include "kelChannelInt.h"

namespace {

// The next handler a running channel event will visit.
struct KelNextChannelHandler {
    KelChannelHandler *nextHandler;
    KelNextChannelHandler *nestedHandler;
};

// A queued channel event.
struct KelChannelEvent {
    Kel_Event header;
    KelChannel *chan;
    int readyMask;
};

KelNextChannelHandler *nestedWalks = nullptr;
bool sourceCreated = false;

// Input that can be handed out without waiting.
bool InputWaiting(KelChannel *chan)
{
    return !(chan->flags & KEL_CHAN_BLOCKED) && KelPendingInput(chan) > 0;
}

void RecomputeInterest(KelChannel *chan)
{
    int mask = 0;
    for (KelChannelHandler *h = chan->handlers; h != nullptr; h = h->next) {
        mask |= h->mask;
    }
    chan->interestMask = mask;
}

// Before the wait: the driver watches what the handlers want; buffered
// input asks for no wait at all.
void ChannelSourceSetupProc(ClientData, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return;
    }
    static const Kel_Time zero = {0, 0};
    for (KelChannel *chan = kelFirstChannel; chan != nullptr; chan = chan->next) {
        int interest = chan->interestMask;
        if (interest == 0 || (chan->flags & KEL_CHAN_DRIVER_CLOSED)) {
            continue;
        }
        Kel_DriverWatchProc *watch = chan->channelType->watchChannelProc;
        if (interest & KEL_READABLE) {
            if (InputWaiting(chan)) {
                Kel_SetMaxBlockTime(&zero);
            } else if (chan->flags & KEL_READABLE) {
                (*watch)(chan->instanceData, KEL_READABLE);
            }
        }
        if ((interest & KEL_WRITABLE) && (chan->flags & KEL_WRITABLE)) {
            (*watch)(chan->instanceData, KEL_WRITABLE);
        }
        if ((interest & KEL_EXCEPTION) && (chan->flags & KEL_CHAN_DIRECTIONS)) {
            (*watch)(chan->instanceData, KEL_EXCEPTION);
        }
    }
}

// Serves a channel event: every handler whose mask meets the ready mask is
// called with the whole ready mask.
int ChannelEventProc(Kel_Event *event, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return 0;
    }
    auto *channelEvent = reinterpret_cast<KelChannelEvent *>(event);
    KelNextChannelHandler walk = {nullptr, nestedWalks};
    nestedWalks = &walk;
    for (KelChannelHandler *h = channelEvent->chan->handlers; h != nullptr; h = walk.nextHandler) {
        walk.nextHandler = h->next;
        if (h->mask & channelEvent->readyMask) {
            (*h->proc)(h->clientData, channelEvent->readyMask);
        }
    }
    nestedWalks = walk.nestedHandler;
    return 1;
}

// After the wait: one event per channel that is ready for what its
// handlers want.  A channel with queued output is never reported writable.
void ChannelSourceCheckProc(ClientData, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return;
    }
    KelChannel *next;
    for (KelChannel *chan = kelFirstChannel; chan != nullptr; chan = next) {
        next = chan->next;
        int interest = chan->interestMask;
        if (interest == 0 || (chan->flags & KEL_CHAN_DRIVER_CLOSED)) {
            continue;
        }
        Kel_DriverChannelReadyProc *ready = chan->channelType->channelReadyProc;
        int mask = 0;
        if (interest & KEL_READABLE) {
            if (InputWaiting(chan)) {
                mask |= KEL_READABLE;
            } else if (chan->flags & KEL_READABLE) {
                mask |= (*ready)(chan->instanceData, KEL_READABLE);
            }
        }
        if ((interest & KEL_WRITABLE) && chan->outQueueHead == nullptr &&
            (chan->flags & KEL_WRITABLE)) {
            mask |= (*ready)(chan->instanceData, KEL_WRITABLE);
        }
        if (interest & KEL_EXCEPTION) {
            mask |= (*ready)(chan->instanceData, KEL_EXCEPTION);
        }
        if (mask != 0) {
            auto *event = static_cast<KelChannelEvent *>(Kel_Alloc(sizeof(KelChannelEvent)));
            event->header.proc = ChannelEventProc;
            event->chan = chan;
            event->readyMask = mask;
            Kel_QueueEvent(&event->header, KEL_QUEUE_TAIL);
        }
    }
}

// Exit handler: the event source goes; a later handler makes a new one.
void ChannelSourceExitProc(ClientData)
{
    Kel_DeleteEventSource(ChannelSourceSetupProc, ChannelSourceCheckProc, nullptr);
    sourceCreated = false;
}

// Unlinks and frees one handler after moving every walk past it.
void RemoveHandler(KelChannel *chan, KelChannelHandler **link)
{
    KelChannelHandler *h = *link;
    for (KelNextChannelHandler *walk = nestedWalks; walk != nullptr; walk = walk->nestedHandler) {
        if (walk->nextHandler == h) {
            walk->nextHandler = h->next;
        }
    }
    *link = h->next;
    Kel_Free(h);
    RecomputeInterest(chan);
}

// Unlinks and frees a fileevent record, with its handler and script.
void RemoveScript(KelChannel *chan, KelEventScriptRecord **link)
{
    KelEventScriptRecord *rec = *link;
    *link = rec->next;
    Kel_DeleteChannelHandler(chan, KelFileEventScriptProc, rec);
    Kel_EventuallyFree(rec->script, KEL_DYNAMIC);
    Kel_Free(rec);
}

// The link to the first record of interp with mask (or to the list's end).
KelEventScriptRecord **FindScript(Kel_Interp *interp, KelChannel *chan, int mask)
{
    KelEventScriptRecord **link = &chan->scripts;
    while (*link != nullptr && !((*link)->interp == interp && (*link)->mask == mask)) {
        link = &(*link)->next;
    }
    return link;
}

// Predicate of Kel_DeleteEvents: the queued channel events of one channel.
int IsEventOfChannel(Kel_Event *event, ClientData clientData)
{
    return event->proc == ChannelEventProc &&
           reinterpret_cast<KelChannelEvent *>(event)->chan == clientData;
}

}  // namespace

extern "C" {

// Calls proc with clientData when the channel is ready for mask.  The same
// channel, procedure and data again only change the mask.
void Kel_CreateChannelHandler(Kel_Channel chan, int mask, Kel_ChannelProc *proc,
                              ClientData clientData)
{
    if (!sourceCreated) {
        sourceCreated = true;
        Kel_CreateEventSource(ChannelSourceSetupProc, ChannelSourceCheckProc, nullptr);
        Kel_CreateExitHandler(ChannelSourceExitProc, nullptr);
    }
    KelChannelHandler *h = chan->handlers;
    while (h != nullptr && !(h->proc == proc && h->clientData == clientData)) {
        h = h->next;
    }
    if (h == nullptr) {
        h = static_cast<KelChannelHandler *>(Kel_Alloc(sizeof(KelChannelHandler)));
        h->chan = chan;
        h->proc = proc;
        h->clientData = clientData;
        h->next = chan->handlers;
        chan->handlers = h;
    }
    h->mask = mask;
    RecomputeInterest(chan);
}

// Removes the first handler with this procedure and data, if any.
void Kel_DeleteChannelHandler(Kel_Channel chan, Kel_ChannelProc *proc, ClientData clientData)
{
    for (KelChannelHandler **link = &chan->handlers; *link != nullptr; link = &(*link)->next) {
        if ((*link)->proc == proc && (*link)->clientData == clientData) {
            RemoveHandler(chan, link);
            return;
        }
    }
}

// Frees every handler and fileevent record of a closing channel.
void KelDropChannelHandlers(KelChannel *chan)
{
    while (chan->handlers != nullptr) {
        RemoveHandler(chan, &chan->handlers);
    }
    while (chan->scripts != nullptr) {
        KelEventScriptRecord *rec = chan->scripts;
        chan->scripts = rec->next;
        Kel_EventuallyFree(rec->script, KEL_DYNAMIC);
        Kel_Free(rec);
    }
}

// Drops the channel's queued events; one being served stays (its proc
// field is cleared while it runs).
void KelDeleteChannelEvents(KelChannel *chan)
{
    Kel_DeleteEvents(IsEventOfChannel, chan);
}

// Installs or replaces interp's script for one direction of the channel.
void KelCreateFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask, const char *script)
{
    KelEventScriptRecord *rec = *FindScript(interp, chan, mask);
    if (rec != nullptr) {
        Kel_EventuallyFree(rec->script, KEL_DYNAMIC);
    } else {
        rec = static_cast<KelEventScriptRecord *>(Kel_Alloc(sizeof(KelEventScriptRecord)));
        Kel_CreateChannelHandler(chan, mask, KelFileEventScriptProc, rec);
        rec->next = chan->scripts;
        chan->scripts = rec;
    }
    rec->chan = chan;
    rec->interp = interp;
    rec->mask = mask;
    rec->script = KelCopyString(script);
}

// Removes interp's script for one direction, if any.
void KelDeleteFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask)
{
    KelEventScriptRecord **link = FindScript(interp, chan, mask);
    if (*link != nullptr) {
        RemoveScript(chan, link);
    }
}

// Makes interp's script for one direction the result (empty without one).
void KelGetFileEventScript(Kel_Interp *interp, KelChannel *chan, int mask)
{
    KelEventScriptRecord *rec = *FindScript(interp, chan, mask);
    if (rec != nullptr) {
        Kel_SetResult(interp, rec->script, KEL_VOLATILE);
    }
}

// Removes every script of interp on the channel.
void KelDeleteInterpChannelScripts(Kel_Interp *interp, KelChannel *chan)
{
    KelEventScriptRecord **link = &chan->scripts;
    while (*link != nullptr) {
        if ((*link)->interp == interp) {
            RemoveScript(chan, link);
        } else {
            link = &(*link)->next;
        }
    }
}

// Channel handler of a fileevent script: evaluates it at global level.  A
// script that fails is removed and its error goes to bgerror.  The channel,
// the script and the interpreter are held while it runs.
void KelFileEventScriptProc(ClientData clientData, int)
{
    auto *rec = static_cast<KelEventScriptRecord *>(clientData);
    KelChannel *chan = rec->chan;
    Kel_Interp *interp = rec->interp;
    char *script = rec->script;
    int mask = rec->mask;
    Kel_Preserve(chan);
    Kel_Preserve(script);
    Kel_Preserve(interp);
    if (Kel_GlobalEval(interp, script) != KEL_OK) {
        KelDeleteFileEventScript(interp, chan, mask);
        Kel_BackgroundError(interp);
    }
    Kel_Release(interp);
    Kel_Release(script);
    Kel_Release(chan);
}

}  // extern "C"
