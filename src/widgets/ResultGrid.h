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
#include <QHash>
#include <QTableView>

class QAction;

namespace k7t {

class RowSet;
class GridModel;

class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);
    ~ResultGrid() override;

    // The result's column names as headings, then every row (reads the row set to its end).
    void bind(RowSet& rows);
    void clearGrid();
    int rows() const;                 // counts the header row
    int cols() const;
    QString textAt(int row, int col) const; // row 0 = the header row, then the rows as shown
    // The least width the column starts with, pixels = twips / 15: wider where its
    // heading or its first screenful of cells need it.
    void setColumnWidthTwips(int col, int twips);
    // The whole grid, header row first, rows as shown: cells joined by tab, rows by line breaks.
    QString tabText() const;
    // The chosen cells (the current one when none is chosen), rows and columns in the
    // order shown: cells joined by tab, rows by line breaks; a cell between chosen
    // ones that is not chosen itself stays empty.
    QString chosenText() const;
    void copyChosen() const; // chosenText() to the clipboard

    // Rows whose cells size the columns of a new result, at least: as many as the
    // screen can show, when more.
    static constexpr int kMeasuredRows = 40;

signals:
    // The operator chose Export from the context menu.
    void exportRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void fitColumns();
    void fitColumn(int col);
    GridModel* model_;
    QAction* export_;
    QHash<int, int> widths_; // column -> the least pixels it starts with
};

} // namespace k7t
