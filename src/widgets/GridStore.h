#pragma once
// The cells of a result grid: a header row of the result's column names, then its rows,
// as UTF-8 text in blocks of about a megabyte, so a large result is not moved as it
// grows (a row goes whole into one block, which a long row may enlarge). A hundred
// thousand complaints take about 30 MB.
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace k7t {

class RowSet;

class GridStore {
public:
    GridStore() = default;
    GridStore(const GridStore&) = delete;
    GridStore& operator=(const GridStore&) = delete;

    // The header row of the columns' names, then every row (reads `rs` to its end);
    // what the store held before is cleared first.
    void fill(RowSet& rs);
    void clear();
    void swap(GridStore& other) noexcept;

    int rows() const { return rows_; } // the header row included
    int cols() const { return cols_; }
    QByteArrayView cell(int row, int col) const; // both in range
    // True when row `row` holds the same texts here and in `other` (both have it).
    bool sameRow(const GridStore& other, int row) const;

private:
    void openBlock();
    // Where a cell that starts at `offset` of the last block starts in the store.
    quint64 position(qsizetype offset) const { return quint64(blocks_.size() - 1) << 32 | quint64(offset); }
    QByteArrayView cellAt(size_t i) const;

    std::vector<QByteArray> blocks_;
    // Cell i (row-major) starts at block << 32 | offset; it ends where the next one
    // starts in its block, or at the block's end.
    std::vector<quint64> starts_;
    int rows_ = 0;
    int cols_ = 0;
};

} // namespace k7t
