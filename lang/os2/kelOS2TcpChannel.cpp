// The "tcp" channel driver and its openers: client connections (bound to a
// local address or port, connecting in the background when asked), channels
// over connected sockets, and listening servers.
//
// A pending asynchronous connect is finished before every read and write:
// a blocking channel waits for it, a non-blocking one polls it and reports
// EAGAIN while it is still pending.  A connect that failed reports its own
// error, taken from the socket.
#include "kelOS2Tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

KelOS2TcpState *StateOf(ClientData instanceData)
{
    return static_cast<KelOS2TcpState *>(instanceData);
}

int SocketOf(const KelOS2TcpState *state)
{
    return Kel_GetFileInfo(state->sockFile, nullptr);
}

// Sets or clears O_NONBLOCK; 0 or an error number.
int SetNonBlocking(int sock, bool on)
{
    int flags = fcntl(sock, F_GETFL);
    if (flags < 0 || fcntl(sock, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0) {
        return errno;
    }
    return 0;
}

// Finishes a pending connect; 0 when the socket is connected, else -1 with
// the error in *errorCodePtr and the error slot (EAGAIN while a
// non-blocking channel's connect is still pending).
int WaitForConnect(KelOS2TcpState *state, int *errorCodePtr)
{
    if (!(state->flags & KEL_TCP_CONNECTING)) {
        return 0;
    }
    bool blocking = !(state->flags & KEL_TCP_NONBLOCKING);
    int ready = KelWaitForFile(state->sockFile, KEL_WRITABLE | KEL_EXCEPTION, blocking ? -1 : 0);
    int sock = SocketOf(state);
    if (blocking) {
        SetNonBlocking(sock, false);
    }
    int error = 0;
    if (ready != 0) {
        socklen_t length = sizeof(error);
        if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) < 0) {
            error = errno;
        }
        state->flags &= ~KEL_TCP_CONNECTING;
    } else if (!blocking) {
        error = EAGAIN;
    }
    if (error != 0) {
        *errorCodePtr = error;
        Kel_SetErrno(error);
        return -1;
    }
    return 0;
}

int TcpBlockModeProc(ClientData instanceData, int mode)
{
    KelOS2TcpState *state = StateOf(instanceData);
    if (mode == 0) {
        state->flags &= ~KEL_TCP_NONBLOCKING;
    } else {
        state->flags |= KEL_TCP_NONBLOCKING;
    }
    return SetNonBlocking(SocketOf(state), mode != 0);
}

int TcpInputProc(ClientData instanceData, char *buf, int toRead, int *errorCodePtr)
{
    KelOS2TcpState *state = StateOf(instanceData);
    *errorCodePtr = 0;
    if (WaitForConnect(state, errorCodePtr) < 0) {
        return -1;
    }
    ssize_t count = recv(SocketOf(state), buf, static_cast<size_t>(toRead), 0);
    if (count >= 0) {
        return static_cast<int>(count);
    }
    if (errno == ECONNRESET) {
        return 0;
    }
    *errorCodePtr = errno;
    return -1;
}

// Writes never raise SIGPIPE: a peer that went away is an EPIPE error.
int TcpOutputProc(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr)
{
    KelOS2TcpState *state = StateOf(instanceData);
    *errorCodePtr = 0;
    if (WaitForConnect(state, errorCodePtr) < 0) {
        return -1;
    }
    ssize_t count = send(SocketOf(state), buf, static_cast<size_t>(toWrite), MSG_NOSIGNAL);
    if (count >= 0) {
        return static_cast<int>(count);
    }
    *errorCodePtr = errno;
    return -1;
}

int TcpCloseProc(ClientData instanceData, Kel_Interp *)
{
    KelOS2TcpState *state = StateOf(instanceData);
    Kel_File file = state->sockFile;
    int sock = SocketOf(state);
    Kel_DeleteFileHandler(file);
    Kel_Free(state);
    Kel_FreeFile(file);
    return close(sock) < 0 && errno != EINTR ? errno : 0;
}

// Appends {address host port} of one end of the socket as three elements;
// false when the socket cannot tell.
bool AppendAddress(int sock, bool peer, Kel_DString *ds)
{
    sockaddr_in address;
    socklen_t length = sizeof(address);
    int result = peer ? getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length)
                      : getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    if (result < 0 || address.sin_family != AF_INET) {
        return false;
    }
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    Kel_DStringAppendElement(ds, text);
    hostent *entry = gethostbyaddr(&address.sin_addr, sizeof(address.sin_addr), AF_INET);
    Kel_DStringAppendElement(ds, entry != nullptr ? entry->h_name : text);
    char port[16];
    snprintf(port, sizeof(port), "%d", ntohs(address.sin_port));
    Kel_DStringAppendElement(ds, port);
    return true;
}

// Whether name (at least two characters) abbreviates option.
bool Abbreviates(const char *name, size_t length, const char *option)
{
    return length >= 2 && name[1] == option[1] && strncmp(name, option, length) == 0;
}

// -peername and -sockname: with no name both, each as its name and a
// sublist {address host port}; with a name only that value.
int TcpGetOptionProc(ClientData instanceData, const char *optionName, Kel_DString *dsPtr)
{
    int sock = SocketOf(StateOf(instanceData));
    if (optionName == nullptr || optionName[0] == '\0') {
        for (const char *option : {"-peername", "-sockname"}) {
            Kel_DString value;
            Kel_DStringInit(&value);
            if (AppendAddress(sock, option[1] == 'p', &value)) {
                Kel_DStringAppendElement(dsPtr, option);
                Kel_DStringAppendElement(dsPtr, value.text);
            }
            Kel_DStringFree(&value);
        }
        return KEL_OK;
    }
    size_t length = strlen(optionName);
    bool peer = Abbreviates(optionName, length, "-peername");
    if ((peer || Abbreviates(optionName, length, "-sockname")) &&
        AppendAddress(sock, peer, dsPtr)) {
        return KEL_OK;
    }
    Kel_SetErrno(EINVAL);
    return KEL_ERROR;
}

void TcpWatchProc(ClientData instanceData, int mask)
{
    Kel_WatchFile(StateOf(instanceData)->sockFile, mask);
}

int TcpReadyProc(ClientData instanceData, int mask)
{
    return Kel_FileReady(StateOf(instanceData)->sockFile, mask);
}

Kel_File TcpGetFileProc(ClientData instanceData, int)
{
    return StateOf(instanceData)->sockFile;
}

// The channel name of a socket.
void SocketName(const KelOS2TcpState *state, char *name, size_t size)
{
    snprintf(name, size, "sock%d", SocketOf(state));
}

}  // namespace

extern "C" {

Kel_ChannelType KelOS2TcpChannelType = {
    "tcp",
    TcpBlockModeProc,
    TcpCloseProc,
    TcpInputProc,
    TcpOutputProc,
    nullptr,
    nullptr,
    TcpGetOptionProc,
    TcpWatchProc,
    TcpReadyProc,
    TcpGetFileProc,
};

Kel_Channel KelOS2MakeTcpChannel(Kel_Interp *interp, KelOS2TcpState *state)
{
    char name[32];
    SocketName(state, name, sizeof(name));
    Kel_Channel chan =
        Kel_CreateChannel(&KelOS2TcpChannelType, name, state, KEL_READABLE | KEL_WRITABLE);
    if (chan == nullptr) {
        TcpCloseProc(state, nullptr);
        return nullptr;
    }
    if (Kel_SetChannelOption(interp, chan, "-translation", "auto crlf") != KEL_OK) {
        Kel_Close(nullptr, chan);
        return nullptr;
    }
    return chan;
}

Kel_Channel Kel_OpenTcpClient(Kel_Interp *interp, int port, const char *host, const char *myaddr,
                              int myport, int async)
{
    KelOS2TcpState *state = KelOS2CreateSocket(interp, port, host, 0, myaddr, myport, async);
    return state != nullptr ? KelOS2MakeTcpChannel(interp, state) : nullptr;
}

Kel_Channel Kel_MakeTcpClientChannel(int sock)
{
    auto *state = static_cast<KelOS2TcpState *>(Kel_Alloc(sizeof(KelOS2TcpState)));
    *state = {0, Kel_GetFile(sock, KEL_OS2_SOCKET_HANDLE), nullptr, nullptr};
    return KelOS2MakeTcpChannel(nullptr, state);
}

Kel_Channel Kel_OpenTcpServer(Kel_Interp *interp, int port, const char *host,
                              Kel_TcpAcceptProc *acceptProc, ClientData acceptData)
{
    KelOS2TcpState *state = KelOS2CreateSocket(interp, port, host, 1, nullptr, 0, 0);
    if (state == nullptr) {
        return nullptr;
    }
    state->acceptProc = acceptProc;
    state->acceptData = acceptData;
    char name[32];
    SocketName(state, name, sizeof(name));
    Kel_Channel chan = Kel_CreateChannel(&KelOS2TcpChannelType, name, state, 0);
    if (chan == nullptr) {
        TcpCloseProc(state, nullptr);
        return nullptr;
    }
    Kel_CreateFileHandler(state->sockFile, KEL_READABLE, KelOS2TcpAcceptProc, state);
    return chan;
}

}  // extern "C"
