#include "ConnectionReset.h"

namespace nocsim {

// The server's socket is out of reach here; the caller closes after the headers instead.
bool resetConnection(const httplib::Request&)
{
    return false;
}

} // namespace nocsim
