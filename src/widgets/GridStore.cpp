#include "widgets/GridStore.h"

#include "core/Database.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace k7t {

namespace {

// Small enough that the heap serves a block from memory the process keeps. A larger
// piece (from 128 KB with the C library of Linux, from about 1 MB in a 64-bit Windows
// process) is mapped from the system on its own and given back when it is freed: a
// grid of such pieces takes all its memory anew, page by page, each time it is filled.
constexpr qsizetype kBlock = 64 * 1024;

} // namespace

void GridStore::fill(RowSet& rs)
{
    start(rs);
    readRows(rs, std::numeric_limits<int>::max());
}

void GridStore::start(RowSet& rs)
{
    clear();
    cols_ = rs.columnCount();
    if (cols_ <= 0) {
        cols_ = 0;
        return;
    }
    openBlock();
    for (int c = 0; c < cols_; ++c) {
        Block& block = blocks_.back();
        block.starts.push_back(quint32(block.text.size()));
        block.text += rs.columnName(c).toUtf8();
    }
    rows_ = 1;
}

int GridStore::readRows(RowSet& rs, int most)
{
    if (cols_ == 0) return 0;
    std::vector<qsizetype> ends(static_cast<size_t>(cols_));
    int added = 0;
    for (; added < most && !rs.atEnd(); rs.next()) {
        // A row's cells go in one block, after one another.
        if (blocks_.back().text.size() >= kBlock) openBlock();
        Block& block = blocks_.back();
        block.starts.push_back(quint32(block.text.size()));
        rs.appendRowUtf8(block.text, ends.data());
        for (int c = 0; c + 1 < cols_; ++c) block.starts.push_back(quint32(ends[size_t(c)]));
        ++rows_;
        ++added;
    }
    return added;
}

void GridStore::clear()
{
    blocks_.clear();
    rows_ = cols_ = 0;
}

void GridStore::swap(GridStore& other) noexcept
{
    std::swap(blocks_, other.blocks_);
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
}

QByteArrayView GridStore::cell(int row, int col) const
{
    const Block& block = blockOf(row);
    const size_t i = size_t(row - block.firstRow) * size_t(cols_) + size_t(col);
    const qsizetype begin = block.starts[i];
    const qsizetype end = i + 1 < block.starts.size() ? qsizetype(block.starts[i + 1]) : block.text.size();
    return QByteArrayView(block.text.constData() + begin, end - begin);
}

bool GridStore::sameRow(const GridStore& other, int row) const
{
    if (cols_ != other.cols_) return false;
    for (int c = 0; c < cols_; ++c)
        if (cell(row, c) != other.cell(row, c)) return false;
    return true;
}

// A new block for the rows from the next one on, with room for as many cells as the
// block before took.
void GridStore::openBlock()
{
    const size_t cells = blocks_.empty() ? 0 : blocks_.back().starts.size();
    Block& block = blocks_.emplace_back();
    block.text.reserve(kBlock + 4096);
    block.starts.reserve(cells);
    block.firstRow = rows_;
}

const GridStore::Block& GridStore::blockOf(int row) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row, [](int r, const Block& b) { return r < b.firstRow; });
    return *(after - 1);
}

} // namespace k7t
