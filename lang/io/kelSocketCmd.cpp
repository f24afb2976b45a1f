// The socket command: TCP client connections and listening servers as
// channels.  A server's accept script runs for each connection with the new
// channel, the peer's address and port appended; the accept records of an
// interpreter are kept in a table so that they forget the interpreter when
// it is deleted before its servers are closed.
#include "kelInt.h"

#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

namespace {

const char *const kAcceptTableKey = "kelTCPAcceptCallbacks";

// The accept script of one server channel, its interpreter and the
// interpreter's table of accept records (both NULL once the interpreter is
// gone).  The record keeps the table itself because a server may close
// while its interpreter is being deleted, when the table can no longer be
// found through the interpreter but still holds the record.
struct KelTcpAcceptRecord {
    char *script;
    Kel_Interp *interp;
    Kel_HashTable *table;
};

// Forgets the interpreter in every record of the deleted interpreter's
// table, so that later connections are closed at once.
void AcceptTableDeleteProc(ClientData clientData, Kel_Interp *)
{
    auto *table = static_cast<Kel_HashTable *>(clientData);
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(table, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        auto *record = reinterpret_cast<KelTcpAcceptRecord *>(Kel_GetHashKey(table, entry));
        record->interp = nullptr;
        record->table = nullptr;
    }
    Kel_DeleteHashTable(table);
    Kel_Free(table);
}

void RegisterTcpServerCleanup(Kel_Interp *interp, KelTcpAcceptRecord *record)
{
    auto *table = static_cast<Kel_HashTable *>(Kel_GetAssocData(interp, kAcceptTableKey, nullptr));
    if (table == nullptr) {
        table = static_cast<Kel_HashTable *>(Kel_Alloc(sizeof(Kel_HashTable)));
        Kel_InitHashTable(table, KEL_ONE_WORD_KEYS);
        Kel_SetAssocData(interp, kAcceptTableKey, AcceptTableDeleteProc, table);
    }
    int isNew;
    Kel_CreateHashEntry(table, record, &isNew);
    if (!isNew) {
        panic("RegisterTcpServerCleanup: damaged accept record table");
    }
    record->table = table;
}

void UnregisterTcpServerCleanup(KelTcpAcceptRecord *record)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(record->table, record);
    if (entry != nullptr) {
        Kel_DeleteHashEntry(entry);
    }
    record->table = nullptr;
}

// The close callback of a server channel.
void TcpServerCloseProc(ClientData clientData)
{
    auto *record = static_cast<KelTcpAcceptRecord *>(clientData);
    if (record->table != nullptr) {
        UnregisterTcpServerCleanup(record);
    }
    Kel_EventuallyFree(record->script, KEL_DYNAMIC);
    Kel_Free(record);
}

// Runs the accept script for a new connection.  A failing script is a
// background error, and the connection's channel is unregistered (closing
// it unless the script shared it elsewhere).
void TcpAcceptScriptProc(ClientData clientData, Kel_Channel chan, const char *address, int port)
{
    auto *record = static_cast<KelTcpAcceptRecord *>(clientData);
    Kel_Interp *interp = record->interp;
    if (interp == nullptr) {
        Kel_Close(nullptr, chan);
        return;
    }
    char *script = record->script;
    Kel_Preserve(script);
    Kel_Preserve(interp);
    Kel_Preserve(chan);
    Kel_RegisterChannel(interp, chan);
    char *name = KelCopyString(Kel_GetChannelName(chan));
    char portText[16];
    snprintf(portText, sizeof(portText), "%d", port);
    int code = Kel_VarEval(interp, script, " ", name, " ", address, " ", portText, nullptr);
    if (code != KEL_OK) {
        Kel_BackgroundError(interp);
        // The script may have closed the channel already: only a channel
        // still registered under its name is unregistered.
        if (Kel_GetChannel(interp, name, nullptr) == chan) {
            Kel_UnregisterChannel(interp, chan);
        }
        Kel_ResetResult(interp);
    }
    Kel_Free(name);
    Kel_Release(chan);
    Kel_Release(interp);
    Kel_Release(script);
}

int WrongArgs(Kel_Interp *interp, const char *name)
{
    KelAppendMessage(interp, "wrong # args: should be either:\n", name,
                     " ?-myaddr addr? ?-myport myport? ?-async? host port\n", name,
                     " -server command ?-myaddr addr? port", nullptr);
    return KEL_ERROR;
}

int Fail(Kel_Interp *interp, const char *message)
{
    KelAppendMessage(interp, message, nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

int KelSockGetPort(Kel_Interp *interp, const char *text, const char *proto, int *portOut)
{
    if (Kel_GetInt(interp, text, portOut) == KEL_OK) {
        if (*portOut > 65535) {
            return Fail(interp, "couldn't open socket: port number too high");
        }
        if (*portOut < 0) {
            return Fail(interp, "couldn't open socket: negative port number");
        }
        return KEL_OK;
    }
    servent *service = getservbyname(text, proto);
    if (service == nullptr) {
        return KEL_ERROR;
    }
    *portOut = ntohs(static_cast<uint16_t>(service->s_port));
    Kel_ResetResult(interp);
    return KEL_OK;
}

// socket ?-myaddr addr? ?-myport myport? ?-async? host port
// socket -server command ?-myaddr addr? port
int Kel_SocketCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    const char *script = nullptr;
    const char *myaddr = nullptr;
    int myport = 0;
    bool myportGiven = false;
    bool async = false;
    int a = 1;
    for (; a < argc && argv[a][0] == '-'; a++) {
        const char *option = argv[a];
        if (strcmp(option, "-server") == 0) {
            if (async) {
                return Fail(interp, "cannot set -async option for server sockets");
            }
            if (++a >= argc) {
                return Fail(interp, "no argument given for -server option");
            }
            script = argv[a];
        } else if (strcmp(option, "-myaddr") == 0) {
            if (++a >= argc) {
                return Fail(interp, "no argument given for -myaddr option");
            }
            myaddr = argv[a];
        } else if (strcmp(option, "-myport") == 0) {
            if (++a >= argc) {
                return Fail(interp, "no argument given for -myport option");
            }
            if (KelSockGetPort(interp, argv[a], "tcp", &myport) != KEL_OK) {
                return KEL_ERROR;
            }
            myportGiven = true;
        } else if (strcmp(option, "-async") == 0) {
            if (script != nullptr) {
                return Fail(interp, "cannot set -async option for server sockets");
            }
            async = true;
        } else {
            KelAppendMessage(interp, "bad option \"", option,
                             "\", must be -async, -myaddr, -myport, or -server", nullptr);
            return KEL_ERROR;
        }
    }
    const char *host = myaddr;
    if (script != nullptr) {
        if (myportGiven) {
            return Fail(interp, "Option -myport is not valid for servers");
        }
    } else if (a < argc) {
        host = argv[a++];
    }
    if (a != argc - 1) {
        return WrongArgs(interp, argv[0]);
    }
    int port;
    if (KelSockGetPort(interp, argv[a], "tcp", &port) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_Channel chan;
    if (script != nullptr) {
        auto *record = static_cast<KelTcpAcceptRecord *>(Kel_Alloc(sizeof(KelTcpAcceptRecord)));
        record->script = KelCopyString(script);
        record->interp = interp;
        record->table = nullptr;
        chan = Kel_OpenTcpServer(interp, port, host, TcpAcceptScriptProc, record);
        if (chan == nullptr) {
            Kel_Free(record->script);
            Kel_Free(record);
            return KEL_ERROR;
        }
        RegisterTcpServerCleanup(interp, record);
        Kel_CreateCloseHandler(chan, TcpServerCloseProc, record);
    } else {
        chan = Kel_OpenTcpClient(interp, port, host, myaddr, myport, async);
        if (chan == nullptr) {
            return KEL_ERROR;
        }
    }
    Kel_RegisterChannel(interp, chan);
    Kel_SetResult(interp, Kel_GetChannelName(chan), KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
