#pragma once
// The result grid of every screen: bound to a statement's rows, it shows
// the column names as its headings, which stay in view while the rows scroll, and one
// line per row. For its callers the headings are row 0: rows() counts them, textAt(0, c)
// is a column's name, and tabText() and the export start with them. The rows after it
// are the rows as shown: clicking a heading sorts them by that column (numbers by their
// value, dates by the day and time they name, other texts as texts; a second click the
// other way round, a third as bound), and textAt(), tabText() and the export follow.
// The cells are kept in one compact store (one text and offsets), so a grid of a
// hundred thousand complaints stays small and quick.
//
// Columns are sized to their headings and the first screenful of rows when a result of
// other columns is bound, at least as wide as the screen gave them; the operator drags
// them wider or narrower, or double-clicks a heading's edge to fit the rows in view.
// Ctrl+C copies the chosen cells; the context menu offers Copy and Export
// (exportRequested(), which the screen answers with its export).
//
// A large listing is streamed: stream() runs its statement on a connection of its own,
// shows the headings and the first screenful at once and reads the rest in blocks
// between events, so the operator reads, scrolls and types while the rows come in
// (rowsRead() after each block, readEnded() at the end). What needs the whole result
// (sorting by a heading, select-all, tabText(), the export through readToEnd()) reads
// the rest first. A new result, clearGrid(), stopReading() or the grid going away end
// the read at once and close its connection; rows of an old read never land in a new
// one. A read that fails half-way keeps the rows shown and ends with the driver's
// message.
#include <QHash>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;

namespace k7t {

class Connection;
class RowSet;
class GridModel;
struct DatabaseConfig;

class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);
    ~ResultGrid() override;

    // The result's column names as headings, then every row (reads the row set to its end).
    void bind(RowSet& rows);
    void clearGrid();

    // Runs `statement` on a new connection to `config`'s database (an open or a
    // statement that fails throws ActionError, as the screen's own statements do), shows
    // its headings and first screenful of rows before it returns, and reads the rest
    // between events. Ends a read still running first.
    void stream(const DatabaseConfig& config, const QString& statement);
    bool isReading() const { return reading_ != nullptr; }
    // Reads the rest of a streamed result now, under the busy cursor; `progress` (if
    // any) is told the rows so far after each block and ends the reading by answering
    // false (the rest then still comes between events). True when the whole result is
    // in the grid.
    bool readToEnd(const std::function<bool(int rows)>& progress = {});
    // Ends a read still running; the rows read stay. readEnded() is not sent.
    void stopReading();
    // Why the last streamed read ended early (the driver's message); empty when it
    // read every row or was stopped.
    QString readFailure() const { return readFailure_; }
    int rows() const;                 // counts the header row
    int cols() const;
    QString textAt(int row, int col) const; // row 0 = the header row, then the rows as shown
    // The least width the column starts with, pixels = twips / 15: wider where its
    // heading or its first screenful of cells need it.
    void setColumnWidthTwips(int col, int twips);
    // The whole grid, header row first, rows as shown: cells joined by tab, rows by line
    // breaks (a streamed result is read to its end first).
    QString tabText();
    // The chosen cells (the current one when none is chosen), rows and columns in the
    // order shown: cells joined by tab, rows by line breaks; a cell between chosen
    // ones that is not chosen itself stays empty.
    QString chosenText() const;
    void copyChosen() const; // chosenText() to the clipboard

    // Rows whose cells size the columns of a new result, at least: as many as the
    // screen can show, when more.
    static constexpr int kMeasuredRows = 40;

    void selectAll() override; // the whole result: reads the rest first

signals:
    // The operator chose Export from the context menu.
    void exportRequested();
    // A streamed result: `rows` rows are in the grid so far (the header row not
    // counted) and more are coming.
    void rowsRead(int rows);
    // A streamed result has ended: every row is in the grid (`failure` empty) or the
    // read failed half-way with the driver's message.
    void readEnded(const QString& failure);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    struct Reading;
    void readBlock();
    // Reads up to `most` rows or until `budgetMs` has passed; true when the result ended.
    bool readSome(int most, qint64 budgetMs);
    void endReading();
    int screenfulRows() const;
    void fitColumns();
    void fitColumn(int col);
    GridModel* model_;
    QAction* export_;
    QHash<int, int> widths_; // column -> the least pixels it starts with
    std::unique_ptr<Reading> reading_;
    QTimer nextBlock_;
    qint64 blockMs_ = 0; // how long the next block between events may read
    QElapsedTimer shownAt_; // since the view last learnt of the rows read
    QString readFailure_;
};

} // namespace k7t
