#pragma once
// The demo database as k7t-admin's seed-demo makes it, small (30 customers, 10
// complaints), as of `now`, with the program's clock set to it: the outages of the last
// days and a month of them before, for the fault desk and the AVAILABILITY window.
#include "k7t-admin/Admin.h"
#include "support/TestApp.h"

#include <QDateTime>

namespace k7t::test {

// The seed's error text, empty when the demo data are in.
inline QString seedSmallDemo(TestApp& t, const QDateTime& now)
{
    t.app().clock().set(now);
    admin::SeedOptions seed;
    seed.customers = 30;
    seed.complaints = 10;
    seed.now = now;
    return admin::seedDemo(t.app().database(), seed);
}

} // namespace k7t::test
