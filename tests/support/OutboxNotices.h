#pragma once
// Notices put straight into a workstation's outbox, as a send that is under way leaves
// them: for tests of what shows the outbox (the status bar, the notices window, the wall).
#include "gateways/notify/Outbox.h"

namespace k7t::test {

// A notice of `kind` to `to` kept in `outbox` and claimed by a sender; its id.
inline qint64 addNotice(Outbox& outbox, const QString& to, Notice::Kind kind = Notice::Kind::Sms)
{
    Notice n;
    n.kind = kind;
    n.recipient = to;
    n.method = "GET";
    n.url = "http://sms.example/api?to=" + to.toLatin1();
    outbox.add(n, Outbox::newOwner(), 0);
    return n.id;
}

} // namespace k7t::test
