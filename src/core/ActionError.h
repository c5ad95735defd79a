#pragma once
// A failed step: the number and text that the database or component (a web page,
// a gateway, the mail transport) gave. Thrown under the errors-reported style.
#include <QString>

namespace k7t {

struct ActionError {
    int number = 0;
    QString text;
    QString shown() const { return QStringLiteral("Error %1: %2").arg(number).arg(text); }
};

} // namespace k7t
