#pragma once
// A history of any length shown in a read-only QPlainTextEdit, quick to show. The box
// lays a line out whole, and a complaint's history of megabytes is one line (its
// entries are joined by "@"): shown as it is, it takes seconds. A line longer than a
// thousand characters or so is shown in pieces instead, each ending before an "@" or
// after a blank where there is one near; a piece starts on a new line, the only mark of
// the cut, and the box lays out only the pieces in view. The box scrolls, selects,
// copies (the cuts as line breaks) and finds as any QPlainTextEdit.
#include <QString>

class QPlainTextEdit;

namespace k7t::historyBox {

// Shows `history` in `box`, kept as given for shown().
void show(QPlainTextEdit* box, const QString& history);
// The history that show() last put into `box`, as given; empty when the box is empty.
QString shown(const QPlainTextEdit* box);
// The text the box holds for `history`: the history with a line break at each cut.
QString inPieces(const QString& history);

} // namespace k7t::historyBox
