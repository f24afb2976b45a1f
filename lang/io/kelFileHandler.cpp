// File handlers: procedures called when an operating-system handle becomes
// readable, writable or has an exceptional condition, and the event source
// that watches their handles.  At most one handler exists per handle.
#include "kelInt.h"

namespace {

struct KelFileHandler {
    Kel_File file;
    int mask;      // KEL_READABLE | KEL_WRITABLE | KEL_EXCEPTION wanted
    int readyMask; // what the last check found ready; cleared when delivered
    Kel_FileProc *proc;
    ClientData clientData;
    KelFileHandler *next;
};

// A file event names the handle; the handler is looked up when it is served.
struct FileEvent {
    Kel_Event header;
    Kel_File file;
};

KelFileHandler *firstFileHandler = nullptr;
// Set once the source exists; never cleared, so no source is made again
// after the process has begun to exit.
bool sourceCreated = false;

KelFileHandler *FindHandler(Kel_File file)
{
    for (KelFileHandler *h = firstFileHandler; h != nullptr; h = h->next) {
        if (h->file == file) {
            return h;
        }
    }
    return nullptr;
}

// Asks the coming wait to watch every handler's handle.
void FileSourceSetupProc(ClientData, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return;
    }
    for (KelFileHandler *h = firstFileHandler; h != nullptr; h = h->next) {
        if (h->mask != 0) {
            Kel_WatchFile(h->file, h->mask);
        }
    }
}

// Delivers the ready mask, once, to the handler of the event's handle.  The
// event stays queued while file events are not accepted; it is dropped when
// the handler is gone.
int FileEventProc(Kel_Event *event, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return 0;
    }
    KelFileHandler *h = FindHandler(reinterpret_cast<FileEvent *>(event)->file);
    if (h == nullptr) {
        return 1;
    }
    int mask = h->readyMask & h->mask;
    h->readyMask = 0;
    if (mask != 0) {
        (*h->proc)(h->clientData, mask);
    }
    return 1;
}

// Records what the wait found ready and queues an event for each ready handle.
void FileSourceCheckProc(ClientData, int flags)
{
    if (!(flags & KEL_FILE_EVENTS)) {
        return;
    }
    for (KelFileHandler *h = firstFileHandler; h != nullptr; h = h->next) {
        if (h->mask == 0) {
            continue;
        }
        h->readyMask = Kel_FileReady(h->file, h->mask);
        if (h->readyMask != 0) {
            auto *fileEvent = static_cast<FileEvent *>(Kel_Alloc(sizeof(FileEvent)));
            fileEvent->header.proc = FileEventProc;
            fileEvent->file = h->file;
            Kel_QueueEvent(&fileEvent->header, KEL_QUEUE_TAIL);
        }
    }
}

void FileSourceExitProc(ClientData)
{
    Kel_DeleteEventSource(FileSourceSetupProc, FileSourceCheckProc, nullptr);
}

}  // namespace

extern "C" {

// Makes proc, with clientData, the handler of file for the conditions in
// mask, replacing any handler the file had.
void Kel_CreateFileHandler(Kel_File file, int mask, Kel_FileProc *proc, ClientData clientData)
{
    if (!sourceCreated) {
        sourceCreated = true;
        Kel_CreateEventSource(FileSourceSetupProc, FileSourceCheckProc, nullptr);
        Kel_CreateExitHandler(FileSourceExitProc, nullptr);
    }
    KelFileHandler *h = FindHandler(file);
    if (h == nullptr) {
        h = static_cast<KelFileHandler *>(Kel_Alloc(sizeof(KelFileHandler)));
        h->file = file;
        h->next = firstFileHandler;
        firstFileHandler = h;
    }
    h->mask = mask;
    h->readyMask = 0;
    h->proc = proc;
    h->clientData = clientData;
}

// Removes the handler of file, if any.
void Kel_DeleteFileHandler(Kel_File file)
{
    for (KelFileHandler **link = &firstFileHandler; *link != nullptr; link = &(*link)->next) {
        if ((*link)->file == file) {
            KelFileHandler *h = *link;
            *link = h->next;
            Kel_Free(h);
            return;
        }
    }
}

}  // extern "C"
