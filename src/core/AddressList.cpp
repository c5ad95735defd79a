#include "core/AddressList.h"

namespace k7t::addressList {

QStringList entries(const QString& list, QStringView separators)
{
    QStringList out;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        if (i < list.size()) {
            if (list[i] == QLatin1Char('"')) quoted = !quoted;
            if (quoted || !separators.contains(list[i])) continue;
        }
        const QString entry = list.mid(start, i - start).trimmed();
        if (!entry.isEmpty()) out << entry;
        start = i + 1;
    }
    return out;
}

} // namespace k7t::addressList
