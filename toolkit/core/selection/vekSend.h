// vekSend.h -- the application registry and send, shared by their files.
//
// Applications on a display find each other through a registry of names in
// a property of the display's root window, and send scripts to one
// another's communication window ("_comm") as messages appended to its
// "Comm" property.  The port keeps no properties (reading one finds none,
// writing one does nothing), so on this platform the registry reads empty,
// no application is reached by name and no message arrives: the module is
// complete but stays inactive.
#ifndef VEKSEND_H
#define VEKSEND_H

#include "vekInt.h"

#include <string>

// A working copy of a display's registry: entries "%x name\0" of the comm
// window id in hexadecimal and the application name.
struct NameRegistry {
    VekDisplay *display;
    int locked;              // opened for modification
    int modified;            // an entry was added or removed
    unsigned long length;    // bytes of text, the final terminator included
    char *text;              // Kel_Alloc block ending in NUL (or NULL when empty)
};

NameRegistry *OpenNameRegistry(Kel_Interp *interp, VekDisplay *vekDisplay, int lock);
void CloseNameRegistry(NameRegistry *registry);
Window NameRegistryFind(NameRegistry *registry, const char *name);
void NameRegistryDelete(NameRegistry *registry, const char *name);
void NameRegistryAdd(NameRegistry *registry, Window commWindow, const char *name);
int IsLiveApplication(VekDisplay *vekDisplay, const char *name, Window commWindow,
                      int oldStyleAllowed);
void SendInit(Kel_Interp *interp, VekDisplay *vekDisplay);
// The comm window's handler of property changes (client data: the display).
void CommPropertyProc(ClientData clientData, XEvent *eventPtr);

// An application of this process that others can reach by name.  Nothing
// registers one on this platform; a send or a command message to a name
// looks here first.
struct SendApp {
    char *name;
    Kel_Interp *interp;
    VekDisplay *display;
    SendApp *next;
};
extern SendApp *vekSendApps;

// A send waiting for its result, on the waiting caller's stack; newest first.
struct PendingSend {
    int serial;
    VekDisplay *display;
    const char *target;
    Window commWindow;
    Kel_Interp *interp;
    int code;
    char *result;    // Kel_Alloc copies, or NULL
    char *errorInfo;
    char *errorCode;
    int gotResponse;
    PendingSend *next;
};
extern PendingSend *vekPendingSends;

// The command message of a send: serial 0 asks for no reply.
std::string VekSendCommandMessage(const char *name, Window replyWindow, int serial,
                                  const char *script);
// Handles the messages of a Comm property's text: commands are run (and
// answered when a reply is wanted), results end the sends waiting for them.
void VekSendReceive(VekDisplay *vekDisplay, const char *text, size_t length);
// Runs a command message for the named application; the reply message
// (empty when serialText is NULL).
std::string VekSendRunCommand(VekDisplay *vekDisplay, const char *name, const char *script,
                              const char *serialText);
// Appends a message to a comm window's Comm property; a failure finishes
// the pending send, if one is given.
void AppendCommProperty(VekDisplay *vekDisplay, Window window, const std::string &message,
                        PendingSend *pending);
// Sends a script to the application of a comm window: at once with an
// empty result when async, else waiting for the result.
int VekSendRemote(Kel_Interp *interp, VekDisplay *vekDisplay, const char *name,
                  Window commWindow, const char *script, int async);

#endif
