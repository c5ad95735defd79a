#pragma once
// Resetting the connection a request came on, before any answer: the client sees the
// connection reset by its peer, as when a gateway's process dies or a firewall drops it.
namespace httplib {
struct Request;
}

namespace nocsim {

// Resets the request's connection at once; the server's later writes to it fail and are
// lost. False when this platform cannot do it (the caller then closes after the headers).
bool resetConnection(const httplib::Request& request);

} // namespace nocsim
