#include "ConnectionReset.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nocsim {

namespace {

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The descriptor of the accepted connection between the two ports, or -1.
int connectionSocket(int localPort, int remotePort)
{
    constexpr int kHighestDescriptor = 16384;
    for (int fd = 3; fd < kHighestDescriptor; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (portOf(local) == localPort && portOf(peer) == remotePort) return fd;
    }
    return -1;
}

} // namespace

bool resetConnection(const httplib::Request& request)
{
    const int fd = connectionSocket(request.local_port, request.remote_port);
    if (fd < 0) return false;
    // With a zero linger, closing a connection resets it. The server still holds the
    // descriptor's number, so an unconnected socket takes its place in one step (dup2
    // closes the connection), and the server's writes and close go to that one.
    const linger abort{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort) != 0) return false;
    const int spare = socket(AF_INET, SOCK_STREAM, 0);
    if (spare < 0) return false;
    const bool replaced = dup2(spare, fd) == fd;
    close(spare);
    return replaced;
}

} // namespace nocsim
