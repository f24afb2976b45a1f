// Send messages: the text appended to a comm window's "Comm" property.
// Each message is a NUL byte, a type letter ("c" command, "r" result), a
// NUL byte, then fields "-L value", each ended by a NUL byte.  A reader
// skips empty fields, fields it does not know and fields whose letter is not
// followed by a blank.
#include "vekSend.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kMaxPropertyUnits = 100000;

// Appends one field to a message.
void AddField(std::string &message, char letter, const std::string &value)
{
    message += '-';
    message += letter;
    message += ' ';
    message += value;
    message += '\0';
}

// The start of a message of the type.
std::string MessageHeader(char type)
{
    std::string header(1, '\0');
    header += type;
    header += '\0';
    return header;
}

// A field's letter and value, when it is one: "-L value".
bool FieldOf(const char *field, char *letter, const char **value)
{
    if (field[0] != '-' || field[1] == '\0' || field[2] != ' ') {
        return false;
    }
    *letter = field[1];
    *value = field + 3;
    return true;
}

// A number after optional blanks; 0 when there is none.
int NumberOf(const char *text)
{
    return static_cast<int>(strtol(text, nullptr, 10));
}

// Whether the window system lets only known hosts connect: its host access
// list is enabled and empty.
bool DisplayIsSecure(VekDisplay *vekDisplay)
{
    int count = 0;
    Bool enabled = False;
    XListHosts(vekDisplay->display, &count, &enabled);
    return enabled && count == 0;
}

// The global variable's value, or NULL.
const char *GlobalValue(Kel_Interp *interp, const char *name)
{
    return Kel_GetVar2(interp, name, nullptr, KEL_GLOBAL_ONLY);
}

// A copy to hand over (Kel_Alloc).
char *CopyOf(const char *text)
{
    size_t length = strlen(text) + 1;
    auto *copy = static_cast<char *>(Kel_Alloc(length));
    memcpy(copy, text, length);
    return copy;
}

// A command message: runs it and, when a reply is wanted, answers the
// sender's comm window.
void ReceiveCommand(VekDisplay *vekDisplay, const char *name, const char *reply,
                    const char *script)
{
    if (name == nullptr || script == nullptr) {
        return;
    }
    Window sender = 0;
    const char *serial = nullptr;
    if (reply != nullptr) {
        char *end;
        unsigned long long id = strtoull(reply, &end, 16);
        if (end != reply && *end == ' ') {
            sender = static_cast<Window>(id);
            serial = end + 1;
        }
    }
    std::string answer = VekSendRunCommand(vekDisplay, name, script, serial);
    if (serial != nullptr) {
        AppendCommProperty(vekDisplay, sender, answer, nullptr);
    }
}

// A result message: ends the send waiting for it.
void ReceiveResult(const char *serial, int code, const char *result, const char *errorInfo,
                   const char *errorCode)
{
    if (serial == nullptr) {
        return;
    }
    int number = NumberOf(serial);
    for (PendingSend *pending = vekPendingSends; pending != nullptr; pending = pending->next) {
        if (pending->serial != number || pending->gotResponse) {
            continue;
        }
        pending->code = code;
        pending->result = CopyOf(result != nullptr ? result : "");
        if (code == KEL_ERROR) {
            pending->errorInfo = errorInfo != nullptr ? CopyOf(errorInfo) : nullptr;
            pending->errorCode = errorCode != nullptr ? CopyOf(errorCode) : nullptr;
        }
        pending->gotResponse = 1;
        return;
    }
}

}  // namespace

// The command message of a send; serial 0 asks for no reply.
std::string VekSendCommandMessage(const char *name, Window replyWindow, int serial,
                                  const char *script)
{
    std::string message = MessageHeader('c');
    AddField(message, 'n', name);
    if (serial != 0) {
        char reply[2 * sizeof(Window) + 16];
        snprintf(reply, sizeof reply, "%" PRIxPTR " %d", static_cast<uintptr_t>(replyWindow),
                 serial);
        AddField(message, 'r', reply);
    }
    AddField(message, 's', script);
    return message;
}

// Runs a command for the named application of this process and builds the
// result message for the serial (empty when no reply is wanted).  A display
// that lets any host connect runs nothing.
std::string VekSendRunCommand(VekDisplay *vekDisplay, const char *name, const char *script,
                              const char *serialText)
{
    int code = KEL_ERROR;
    std::string result;
    const char *errorInfo = nullptr;
    const char *errorCode = nullptr;
    SendApp *app = vekSendApps;
    while (app != nullptr && !(app->display == vekDisplay && strcmp(app->name, name) == 0)) {
        app = app->next;
    }
    if (!DisplayIsSecure(vekDisplay)) {
        result = "X server insecure (must use xauth-style authorization); command ignored";
    } else if (app == nullptr) {
        result = std::string("receiver never heard of interpreter \"") + name + "\"";
    } else {
        Kel_Interp *interp = app->interp;
        Kel_Preserve(app);
        Kel_Preserve(interp);
        code = VekCopyAndGlobalEval(interp, script);
        result = interp->result;
        if (code == KEL_ERROR) {
            errorInfo = GlobalValue(interp, "errorInfo");
            errorCode = GlobalValue(interp, "errorCode");
        }
        Kel_Release(interp);
        Kel_Release(app);
    }
    if (serialText == nullptr) {
        return {};
    }
    std::string reply = MessageHeader('r');
    AddField(reply, 's', serialText);
    AddField(reply, 'r', result);
    if (code == KEL_ERROR) {
        if (errorInfo != nullptr) {
            AddField(reply, 'i', errorInfo);
        }
        if (errorCode != nullptr) {
            AddField(reply, 'e', errorCode);
        }
    }
    if (code != KEL_OK) {
        AddField(reply, 'c', std::to_string(code));
    }
    return reply;
}

// Walks the messages of a Comm property's text.
void VekSendReceive(VekDisplay *vekDisplay, const char *text, size_t length)
{
    std::string copy(text, length);
    const char *p = copy.c_str();
    const char *end = p + copy.size();
    while (p < end) {
        if (*p == '\0') {
            p++;
            continue;
        }
        const char *type = p;
        p += strlen(p) + 1;
        const char *fields[128] = {};
        while (p < end) {
            if (*p == '\0') {
                // An empty field, or the NUL that starts the next message.
                if (p + 1 < end && p[1] == '-') {
                    p++;
                    continue;
                }
                break;
            }
            char letter;
            const char *value;
            if (FieldOf(p, &letter, &value) && static_cast<unsigned char>(letter) < 128) {
                fields[static_cast<unsigned char>(letter)] = value;
            }
            p += strlen(p) + 1;
        }
        auto field = [&fields](char letter) { return fields[static_cast<unsigned char>(letter)]; };
        if (strcmp(type, "c") == 0) {
            ReceiveCommand(vekDisplay, field('n'), field('r'), field('s'));
        } else if (strcmp(type, "r") == 0) {
            ReceiveResult(field('s'), field('c') != nullptr ? NumberOf(field('c')) : 0,
                          field('r'), field('i'), field('e'));
        }
    }
}

// The comm window's property changed: its Comm property is read, deleted
// and its messages handled.
void CommPropertyProc(ClientData clientData, XEvent *eventPtr)
{
    auto *vekDisplay = static_cast<VekDisplay *>(clientData);
    if (eventPtr->xproperty.atom != vekDisplay->commProperty ||
        eventPtr->xproperty.state != PropertyNewValue) {
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    int result = XGetWindowProperty(vekDisplay->display, vekDisplay->commWindow->windowId,
                                    vekDisplay->commProperty, 0, kMaxPropertyUnits, True,
                                    XA_STRING, &type, &format, &items, &bytesAfter, &data);
    if (result == Success && type == XA_STRING && format == 8 && data != nullptr) {
        VekSendReceive(vekDisplay, reinterpret_cast<const char *>(data), items);
    }
    Kel_Free(data);
}
