#pragma once
// The cells of a result grid: a header row of the result's column names, then its rows,
// as UTF-8 text in blocks, so a large result is not moved as it grows (a row goes whole
// into one block, which a long row may enlarge). Each block keeps where its cells
// start. A hundred thousand complaints take about 30 MB.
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
    // The same in steps, for a result read while it is shown: start() clears the store
    // and keeps the header row; readRows() adds up to `most` rows of `rs` and returns
    // how many it added.
    void start(RowSet& rs);
    int readRows(RowSet& rs, int most);
    void clear();
    void swap(GridStore& other) noexcept;

    int rows() const { return rows_; } // the header row included
    int cols() const { return cols_; }
    QByteArrayView cell(int row, int col) const; // both in range
    // True when row `row` holds the same texts here and in `other` (both have it).
    bool sameRow(const GridStore& other, int row) const;

private:
    struct Block {
        QByteArray text;             // the block's cells, one after another
        std::vector<quint32> starts; // where each cell starts in `text`; it ends where the next starts
        int firstRow = 0;            // the row of the block's first cell
    };
    void openBlock();
    const Block& blockOf(int row) const;

    std::vector<Block> blocks_;
    int rows_ = 0;
    int cols_ = 0;
};

} // namespace k7t
