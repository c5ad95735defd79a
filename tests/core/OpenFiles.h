#pragma once
// How many handles this process holds open on a file, counted through /proc (Linux).
#include <QDir>
#include <QFileInfo>

namespace k7t::test {

inline int handlesOpenOn(const QString& file)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == path) ++n;
    return n;
}

} // namespace k7t::test
