#include "widgets/HistoryBox.h"

#include <QPlainTextEdit>
#include <QVariant>
#include <algorithm>

namespace k7t::historyBox {

namespace {
// Characters of a line before a cut is looked for, and how far on a place to cut is
// looked for. A piece of a thousand characters lays out in a tenth of a millisecond; a
// view shows one to three.
constexpr qsizetype kPiece = 1000;
constexpr qsizetype kReach = 250;
// The property that keeps the history as given.
const char kGiven[] = "k7tHistory";

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
} // namespace

QString inPieces(const QString& history)
{
    const qsizetype n = history.size();
    QString out;
    qsizetype copied = 0, lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (isLineBreak(history[i])) {
            lineStart = i + 1;
            continue;
        }
        if (i - lineStart < kPiece) continue;
        // The line has grown to a piece: cut before the next "@" (where an entry
        // begins), else after the first blank, else here; a line that ends near
        // needs no cut.
        qsizetype at = -1, blank = -1, j = i;
        for (; j < std::min(n, i + kReach); ++j) {
            const QChar c = history[j];
            if (isLineBreak(c) || c == QLatin1Char('@')) break;
            if (c == QLatin1Char(' ') && blank < 0) blank = j + 1;
        }
        if (j < n && isLineBreak(history[j])) {
            i = j - 1; // the line break is read next
            continue;
        }
        at = j < n && history[j] == QLatin1Char('@') ? j : blank >= 0 ? blank : i;
        if (at >= n) break;
        if (out.isEmpty()) out.reserve(n + n / kPiece + 1);
        out += QStringView(history).mid(copied, at - copied);
        out += QLatin1Char('\n');
        copied = lineStart = at;
        i = at - 1;
    }
    if (copied == 0) return history;
    out += QStringView(history).mid(copied);
    return out;
}

void show(QPlainTextEdit* box, const QString& history)
{
    box->setProperty(kGiven, history);
    box->setPlainText(inPieces(history));
}

QString shown(const QPlainTextEdit* box)
{
    return box->document()->isEmpty() ? QString() : box->property(kGiven).toString();
}

} // namespace k7t::historyBox
