// TCP channels at the C level: channels over connected sockets, writes to a
// peer that went away, and asynchronous connects that fail.
#include "kelOS2Tcp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port on the loopback address on which nothing listens.
int ClosedPort()
{
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    close(sock);
    return ntohs(address.sin_port);
}

// A channel over a connected socket writes CR LF line ends and reads any.
TEST(TcpChannel, ConnectedSocketTranslatesLineEnds)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Kel_Channel chan = Kel_MakeTcpClientChannel(pair[0]);
    ASSERT_NE(chan, nullptr);
    EXPECT_EQ(std::string(Kel_GetChannelName(chan)), "sock" + std::to_string(pair[0]));
    EXPECT_EQ(Kel_Write(chan, "hi\n", -1), 3);
    EXPECT_EQ(Kel_Flush(chan), KEL_OK);
    char buf[16];
    ssize_t n = read(pair[1], buf, sizeof(buf));
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "hi\r\n");
    ASSERT_EQ(write(pair[1], "a\r\nb\n", 5), 5);
    Kel_DString line;
    Kel_DStringInit(&line);
    EXPECT_EQ(Kel_Gets(chan, &line), 1);
    EXPECT_EQ(std::string(line.text), "a");
    Kel_DStringFree(&line);
    EXPECT_EQ(Kel_Close(nullptr, chan), KEL_OK);
    close(pair[1]);
}

// Writing to a peer that closed is an error of the write, never a signal
// that ends the process.
TEST(TcpChannel, WriteToClosedPeerIsAnError)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Kel_Channel chan = Kel_MakeTcpClientChannel(pair[0]);
    ASSERT_NE(chan, nullptr);
    close(pair[1]);
    int code = KEL_OK;
    for (int i = 0; i < 10 && code == KEL_OK; i++) {
        Kel_Write(chan, "data\n", -1);
        code = Kel_Flush(chan);
    }
    EXPECT_EQ(code, KEL_ERROR);
    EXPECT_EQ(Kel_GetErrno(), EPIPE);
    Kel_Close(nullptr, chan);
}

// A background connect to a port nobody listens on reports the refusal,
// at the open or at the first read.
TEST(TcpChannel, FailedAsyncConnectReportsItsError)
{
    Kel_Interp *interp = Kel_CreateInterp();
    Kel_Channel chan = Kel_OpenTcpClient(interp, ClosedPort(), "127.0.0.1", nullptr, 0, 1);
    if (chan == nullptr) {
        EXPECT_EQ(std::string(interp->result), "couldn't open socket: connection refused");
    } else {
        char buf[8];
        EXPECT_EQ(Kel_Read(chan, buf, sizeof(buf)), -1);
        EXPECT_EQ(Kel_GetErrno(), ECONNREFUSED);
        Kel_Close(nullptr, chan);
    }
    Kel_DeleteInterp(interp);
}

// Unknown hosts and the address of the local host.
TEST(TcpAddress, HostNames)
{
    sockaddr_in address;
    ASSERT_EQ(KelOS2CreateSocketAddress(&address, "127.0.0.1", 80), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ntohs(address.sin_port), 80);
    ASSERT_EQ(KelOS2CreateSocketAddress(&address, nullptr, 70000), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(address.sin_port), 70000 & 0xFFFF);
    ASSERT_EQ(KelOS2CreateSocketAddress(&address, "localhost", 1), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(KelOS2CreateSocketAddress(&address, "no.such.host.invalid", 1), 0);
    EXPECT_EQ(Kel_GetErrno(), EHOSTUNREACH);
}

}  // namespace
