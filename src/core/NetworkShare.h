#pragma once
// The embedded database file is used only from a local disk. Its write-ahead log keeps
// an index in memory shared by the programs that have the file open, and memory is
// shared only on one machine: programs on two machines writing one file on a share
// corrupt it. Several machines share one SQL Server instead.
#include "core/Database.h"

#include <QString>

namespace k7t::NetworkShare {

// What the machine tells about a file's place.
struct Place {
    QString path;             // as configured
    QString fileSystemType;   // of the nearest folder that exists, as the system names it ("ext4", "nfs4", "cifs" ...)
    bool remoteDrive = false; // on a drive letter mapped to a share
};
Place locate(const QString& path);

// Whether a file there lies on a share that other machines reach too: a UNC path
// (\\server\share\...), a mapped network drive, or a network file system.
bool isNetworkShare(const Place& place);

// The message refusing the configured embedded database file when it lies on a network
// share; empty when it may be used, and always for the server backend.
QString refusal(const DatabaseConfig& config);

} // namespace k7t::NetworkShare
