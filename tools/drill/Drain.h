#pragma once
// After the workers, the outboxes drain: what the program kept goes out once the
// services have recovered.
#include <QString>

namespace drill {

// Sends what is left in the outboxes (outbox-w*.sqlite in `folder`) through the
// program's retry loop, one loop per outbox, every notice due at once, until all are
// empty or `limitMs` has passed; the notices left. `waited` gets those there before.
int drainOutboxes(const QString& folder, int pageWaitSeconds, int limitMs, int* waited);

} // namespace drill
