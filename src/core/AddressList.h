#pragma once
// Lists of addresses as people write them: entries separated by ";" (or "," where a
// list allows it), a display name in double quotes kept whole ("Patil; SDE" <p@zeza.in>).
#include <QString>
#include <QStringList>
#include <QStringView>

namespace k7t::addressList {

// The entries of `list`, split at each of `separators` that stands outside double
// quotes; each entry trimmed, empty ones left out.
QStringList entries(const QString& list, QStringView separators = u";");

} // namespace k7t::addressList
