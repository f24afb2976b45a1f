// X error handlers.  Code that makes a request which may fail brackets it
// with a handler that matches errors by error, request and minor code and by
// the serials during which it was open; the dispatcher installed as the
// display's error handler finds the newest matching one.
//
// Invariant: a handler is open (lastRequest (unsigned long)-1) from its
// creation to its deletion, then closed on the serial range it covered;
// closed handlers are freed in batches once no later error can match them.
#include "vekInt.h"

namespace {

const unsigned long kOpen = static_cast<unsigned long>(-1);

bool dispatcherInstalled = false;
XErrorHandler previousHandler = nullptr;

bool CodeMatches(int handlerCode, int errorCode)
{
    return handlerCode == -1 || handlerCode == errorCode;
}

// Frees the closed handlers that no error can reach any more.
void SweepClosedHandlers(VekDisplay *vekDisplay)
{
    unsigned long current = LastKnownRequestProcessed(vekDisplay->display);
    VekErrorHandler **link = &vekDisplay->errorHandlers;
    while (*link != nullptr) {
        VekErrorHandler *handler = *link;
        if (handler->lastRequest != kOpen && handler->lastRequest <= current) {
            *link = handler->next;
            Kel_Free(handler);
        } else {
            link = &handler->next;
        }
    }
}

}  // namespace

extern "C" {

// The error handler installed on the display: the newest matching toolkit
// handler decides; an error no handler took goes to the previous handler,
// except a BadWindow for a window the toolkit knows, which is ignored.
int VekErrorHandlerDispatch(Display *display, XErrorEvent *error)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    if (vekDisplay == nullptr) {
        return previousHandler != nullptr ? (*previousHandler)(display, error) : 0;
    }
    for (VekErrorHandler *handler = vekDisplay->errorHandlers; handler != nullptr;
         handler = handler->next) {
        if (error->serial < handler->firstRequest ||
            !CodeMatches(handler->error, error->error_code) ||
            !CodeMatches(handler->request, error->request_code) ||
            !CodeMatches(handler->minorCode, error->minor_code) ||
            (handler->lastRequest != kOpen && handler->lastRequest < error->serial)) {
            continue;
        }
        if (handler->errorProc == nullptr) {
            return 0;
        }
        if ((*handler->errorProc)(handler->clientData, error) == 0) {
            return 0;
        }
    }
    if (error->error_code == BadWindow && Vek_IdToWindow(display, error->resourceid) != nullptr) {
        return 0;
    }
    return previousHandler != nullptr ? (*previousHandler)(display, error) : 0;
}

// Opens a handler for errors of the given codes (-1: any) raised by requests
// from the next one on.
Vek_ErrorHandler Vek_CreateErrorHandler(Display *display, int error, int request, int minorCode,
                                        Vek_ErrorProc *errorProc, ClientData clientData)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    if (vekDisplay == nullptr) {
        panic("Unknown display passed to Vek_CreateErrorHandler");
    }
    if (!dispatcherInstalled) {
        previousHandler = XSetErrorHandler(VekErrorHandlerDispatch);
        dispatcherInstalled = true;
    }
    auto *handler = static_cast<VekErrorHandler *>(Kel_Alloc(sizeof(VekErrorHandler)));
    handler->vekDisplay = vekDisplay;
    handler->firstRequest = NextRequest(display);
    handler->lastRequest = kOpen;
    handler->error = error;
    handler->request = request;
    handler->minorCode = minorCode;
    handler->errorProc = errorProc;
    handler->clientData = clientData;
    handler->next = vekDisplay->errorHandlers;
    vekDisplay->errorHandlers = handler;
    return handler;
}

// Closes a handler on the requests made so far; every tenth deletion on a
// display frees the closed handlers no later error can match.
void Vek_DeleteErrorHandler(Vek_ErrorHandler handler)
{
    VekDisplay *vekDisplay = handler->vekDisplay;
    handler->lastRequest = LastKnownRequestProcessed(vekDisplay->display);
    if (++vekDisplay->errorHandlerDeletes >= 10) {
        vekDisplay->errorHandlerDeletes = 0;
        SweepClosedHandlers(vekDisplay);
    }
}

}  // extern "C"
