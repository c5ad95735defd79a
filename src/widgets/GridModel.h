#pragma once
// The rows of a result grid for its view. The store's first row, the result's column
// names, is the view's horizontal header; the model's rows are the result's rows, in the
// order shown: as bound, or sorted by a column (sort()). text(row, col) counts the
// header row as row 0, as the grid's callers do, and then the rows as shown.
//
// A result bound again while the view shows its top, with nothing chosen and no
// sorting, is compared with the rows shown: rows added or removed at the end and rows
// that changed are told to the view as such, so the view repaints only what changed in
// view, as a reset (which scrolls to the top and drops the choice) would have shown it.
// Larger or sorted results are simply reset; a sorting holds for a result of the same
// columns bound later.
#include "widgets/GridStore.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

namespace k7t {

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || store_.rows() == 0 || holdRows_ ? 0 : shownRows_ >= 0 ? shownRows_ : store_.rows() - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : store_.cols(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Numbers by their value when every cell of the column is a number (or empty),
    // dates by the instant they name when every cell is a date (or empty), otherwise
    // texts as the operator's language orders them; -1: as bound.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }

    int gridRows() const { return store_.rows(); } // the header row included
    QString text(int row, int col) const;          // row 0 = the header row, then as shown
    QStringList headings() const;
    // True when the view was reset (rather than told of rows added, removed or changed).
    bool load(RowSet& rs, bool compare);
    // A result shown while it is read: start() resets the view to the result's headings
    // and no rows, readRows() adds up to `most` rows of `rs` at the end and returns how
    // many; the view learns of them at showReadRows(). A sorting chosen for the same columns holds:
    // then the rows wait until the last has come (sortRead()) and are shown sorted.
    void start(RowSet& rs);
    int readRows(RowSet& rs, int most);
    // Tells the view of the rows read since it was last told (one insertion for a block).
    void showReadRows();
    // After the last row: a sorting that holds is applied to the rows read.
    void sortRead();
    // Runs before the model needs every row (a heading clicked to sort): the grid
    // reads the rest of a result still coming.
    void setBeforeWholeResult(std::function<void()> f) { beforeWhole_ = std::move(f); }
    void clear();
    // The header row, then the rows as shown: cells joined by tab, rows by line breaks.
    QString tabText() const;

private:
    // Where the grid's row `row` (0 = the header row) is kept in the store.
    int storeRow(int row) const { return row == 0 || order_.empty() ? row : order_[size_t(row - 1)]; }
    void sortRows();

    // Beyond this many rows shown, a new result is not built beside them to be compared.
    static constexpr int kComparedRows = 50000;
    GridStore store_;
    std::vector<int> order_; // the store's rows from 1 in the order shown; empty: as bound
    int sortColumn_ = -1;
    bool holdRows_ = false; // rows read are not shown until the last has come (a sorting holds)
    int shownRows_ = -1; // while rows are added: the rows the view knows of; -1: all
    std::function<void()> beforeWhole_;
    QStringList sortHeadings_; // the columns the sorting was chosen on
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace k7t
