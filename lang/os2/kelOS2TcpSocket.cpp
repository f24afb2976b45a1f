// TCP sockets: IPv4 addresses from host names, the set-up of client and
// server sockets, and the accepting of connections on a server.
#include "kelOS2Tcp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections a server keeps waiting before it accepts them.
constexpr int kListenBacklog = 100;

// Adds or removes O_NONBLOCK on a descriptor; 0 or -1 with errno.
int SetNonBlocking(int sock, bool on)
{
    int flags = fcntl(sock, F_GETFL);
    if (flags < 0) {
        return -1;
    }
    return fcntl(sock, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

int ReuseAddress(int sock)
{
    int on = 1;
    return setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}

int Bind(int sock, const sockaddr_in &address)
{
    return bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
}

// Leaves "couldn't open socket: " and the message of the current error.
void ReportOpenFailure(Kel_Interp *interp)
{
    if (interp != nullptr) {
        KelAppendMessage(interp, "couldn't open socket: ", Kel_PosixError(interp), nullptr);
    }
}

// Listens on a new socket at address; 0 or -1 with errno.
int StartServer(int sock, const sockaddr_in &address)
{
    if (ReuseAddress(sock) < 0 || Bind(sock, address) < 0 || listen(sock, kListenBacklog) < 0) {
        return -1;
    }
    return SetNonBlocking(sock, true);
}

// Binds a client socket when a local address or port is asked for and
// connects it; 0 (connected or, with async, pending) or -1 with errno.
int StartClient(int sock, const sockaddr_in &address, const sockaddr_in *local, bool async,
                bool *pendingOut)
{
    *pendingOut = false;
    if (local != nullptr && (ReuseAddress(sock) < 0 || Bind(sock, *local) < 0)) {
        return -1;
    }
    if (async && SetNonBlocking(sock, true) < 0) {
        return -1;
    }
    if (connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) < 0) {
        if (!async || errno != EINPROGRESS) {
            return -1;
        }
        *pendingOut = true;
        return 0;
    }
    return async ? SetNonBlocking(sock, false) : 0;
}

}  // namespace

extern "C" {

int KelSockMinimumBuffers(int sock, int size)
{
    for (int option : {SO_SNDBUF, SO_RCVBUF}) {
        int current = 0;
        socklen_t length = sizeof(current);
        if (getsockopt(sock, SOL_SOCKET, option, &current, &length) == 0 && current < size) {
            setsockopt(sock, SOL_SOCKET, option, &size, sizeof(size));
        }
    }
    return 0;
}

int KelOS2CreateSocketAddress(sockaddr_in *address, const char *host, int port)
{
    memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    if (host == nullptr) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return 1;
    }
    in_addr_t numeric = inet_addr(host);
    if (numeric != INADDR_NONE) {
        address->sin_addr.s_addr = numeric;
        return 1;
    }
    hostent *entry = gethostbyname(host);
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr ||
        entry->h_length <= 0) {
        Kel_SetErrno(EHOSTUNREACH);
        return 0;
    }
    size_t length = std::min(static_cast<size_t>(entry->h_length), sizeof(address->sin_addr));
    memcpy(&address->sin_addr, entry->h_addr_list[0], length);
    return 1;
}

KelOS2TcpState *KelOS2CreateSocket(Kel_Interp *interp, int port, const char *host, int server,
                                   const char *myaddr, int myport, int async)
{
    sockaddr_in address, local;
    bool hasLocal = myaddr != nullptr || myport != 0;
    if (!KelOS2CreateSocketAddress(&address, host, port) ||
        (hasLocal && !KelOS2CreateSocketAddress(&local, myaddr, myport))) {
        ReportOpenFailure(interp);
        return nullptr;
    }
    int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        ReportOpenFailure(interp);
        return nullptr;
    }
    KelSockMinimumBuffers(sock, 4096);
    bool pending = false;
    int started = server ? StartServer(sock, address)
                         : StartClient(sock, address, hasLocal ? &local : nullptr, async, &pending);
    if (started < 0) {
        int error = errno;
        close(sock);
        Kel_SetErrno(error);
        ReportOpenFailure(interp);
        return nullptr;
    }
    auto *state = static_cast<KelOS2TcpState *>(Kel_Alloc(sizeof(KelOS2TcpState)));
    state->flags = pending ? KEL_TCP_CONNECTING : 0;
    state->sockFile = Kel_GetFile(sock, KEL_OS2_SOCKET_HANDLE);
    state->acceptProc = nullptr;
    state->acceptData = nullptr;
    return state;
}

// Accepts one connection and hands its new channel to the server's accept
// procedure.  Failures drop the connection silently; the server listens on.
void KelOS2TcpAcceptProc(ClientData clientData, int)
{
    auto *server = static_cast<KelOS2TcpState *>(clientData);
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    int sock = accept4(Kel_GetFileInfo(server->sockFile, nullptr),
                       reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
    if (sock < 0) {
        return;
    }
    auto *state = static_cast<KelOS2TcpState *>(Kel_Alloc(sizeof(KelOS2TcpState)));
    *state = {0, Kel_GetFile(sock, KEL_OS2_SOCKET_HANDLE), nullptr, nullptr};
    Kel_Channel chan = KelOS2MakeTcpChannel(nullptr, state);
    if (chan == nullptr) {
        return;
    }
    if (server->acceptProc == nullptr) {
        Kel_Close(nullptr, chan); // nobody would ever own it
        return;
    }
    char address[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &peer.sin_addr, address, sizeof(address));
    (*server->acceptProc)(server->acceptData, chan, address, ntohs(peer.sin_port));
}

}  // extern "C"
