/*
 * kelOS2Tcp.h -- the "tcp" channel driver: TCP client connections, channels
 * over connected sockets, and listening servers whose connections become
 * new channels handed to an accept procedure.
 *
 * The modules:
 *   kelOS2TcpSocket.cpp    addresses, socket set-up, accepting connections
 *   kelOS2TcpChannel.cpp   the driver entries and the three openers
 *
 * Invariant: every socket is close-on-exec and registered as a handle of
 * kind KEL_OS2_SOCKET_HANDLE; the listening socket is non-blocking, so an
 * accept never blocks the process.
 */
#ifndef KEL_OS2_TCP_H
#define KEL_OS2_TCP_H

#include "kelInt.h"

struct sockaddr_in;

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of KelOS2TcpState.flags. */
#define KEL_TCP_NONBLOCKING 0x1 /* the channel asked for non-blocking mode */
#define KEL_TCP_CONNECTING 0x2  /* an asynchronous connect is still pending */

/* The instance data of a "tcp" channel. */
typedef struct KelOS2TcpState {
    int flags;
    Kel_File sockFile;            /* the socket's handle record (kind 11) */
    Kel_TcpAcceptProc *acceptProc; /* servers: called for each connection */
    ClientData acceptData;
} KelOS2TcpState;

extern Kel_ChannelType KelOS2TcpChannelType;

/* Fills an IPv4 address of host (NULL: any) and port; 1, or 0 with
 * EHOSTUNREACH for an unknown host. */
int KelOS2CreateSocketAddress(struct sockaddr_in *address, const char *host, int port);
/* Makes, binds and (for a server) listens on or (for a client) connects a
 * socket; a new state, or NULL with "couldn't open socket: " and the POSIX
 * message in the interpreter (when given). */
KelOS2TcpState *KelOS2CreateSocket(Kel_Interp *interp, int port, const char *host, int server,
                                   const char *myaddr, int myport, int async);
/* The readable file handler of a listening socket. */
void KelOS2TcpAcceptProc(ClientData clientData, int mask);
/* A channel over an accepted or connected socket, named "sock%d", with
 * -translation "auto crlf"; NULL (socket closed) when that fails. */
Kel_Channel KelOS2MakeTcpChannel(Kel_Interp *interp, KelOS2TcpState *state);

/* Raises a socket's send and receive buffers to at least size; returns 0. */
int KelSockMinimumBuffers(int sock, int size);

#ifdef __cplusplus
}
#endif

#endif /* KEL_OS2_TCP_H */
