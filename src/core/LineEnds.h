#pragma once
// Line ends as the program stores and reads texts: CR LF. A multi-line box gives bare
// LFs, a page's text may bring CR LF or a lone CR; each becomes one CR LF.
#include <QString>

namespace k7t {

QString crLfLineEnds(QString text);

} // namespace k7t
