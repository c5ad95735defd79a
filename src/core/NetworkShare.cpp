#include "core/NetworkShare.h"

#include "core/platform/RemoteDrive.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace k7t::NetworkShare {

namespace {

// File systems that reach another machine's disk, as Linux and macOS name them; a FUSE
// file system is named "fuse." and its own name.
const char* const kNetworkFileSystems[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "smb2", "ncpfs", "afs", "afpfs", "webdav", "davfs",
                                           "9p", "ceph", "ceph-fuse", "glusterfs", "lustre", "gpfs", "beegfs", "sshfs", "s3fs"};

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// \\server\share\..., also written with forward slashes, and the long form
// \\?\UNC\server\share\...; not \\?\C:\... nor a device (\\.\...).
bool isUncPath(const QString& path)
{
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
    if (path.size() >= 4 && (path[2] == QLatin1Char('?') || path[2] == QLatin1Char('.')) && isSeparator(path[3]))
        return path.size() >= 8 && path.mid(4, 3).compare(QLatin1String("UNC"), Qt::CaseInsensitive) == 0 && isSeparator(path[7]);
    return !isSeparator(path[2]);
}

} // namespace

Place locate(const QString& path)
{
    Place place;
    place.path = path;
    const QFileInfo file(path);
    // The file may not exist yet: its nearest folder that does lies on the same disk.
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) break;
        folder = parent;
    }
    const QStorageInfo storage(folder);
    if (storage.isValid()) place.fileSystemType = QString::fromUtf8(storage.fileSystemType());
    place.remoteDrive = platform::isRemoteDrive(QDir::toNativeSeparators(file.absoluteFilePath()).toStdWString());
    return place;
}

bool isNetworkShare(const Place& place)
{
    if (place.remoteDrive || isUncPath(place.path)) return true;
    QString type = place.fileSystemType.trimmed().toLower();
    if (type.startsWith(QLatin1String("fuse."))) type = type.mid(5);
    for (const char* network : kNetworkFileSystems)
        if (type == QLatin1String(network)) return true;
    return false;
}

QString refusal(const DatabaseConfig& config)
{
    if (config.backend != DatabaseConfig::Backend::Sqlite || !isNetworkShare(locate(config.sqliteFile))) return {};
    return QStringLiteral("The database file %1 is on a network share. The embedded database serves the programs of one machine "
                          "only; for several machines use SQL Server (DatabaseBackend=mssql).")
        .arg(QDir::toNativeSeparators(config.sqliteFile));
}

} // namespace k7t::NetworkShare
