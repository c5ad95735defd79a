#pragma once
// A failed step: the number and text that the database or component (a web page,
// a gateway, the mail transport) gave. Thrown under the errors-reported style.
#include <QString>

namespace k7t {

struct ActionError {
    int number = 0;
    QString text;
    // The service refused the request itself (an HTTP 4xx such as 400 or 404, an SMTP
    // 5xx): the same request would be refused again.
    bool lasting = false;
    QString shown() const { return QStringLiteral("Error %1: %2").arg(number).arg(text); }
};

} // namespace k7t
