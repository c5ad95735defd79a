#include "widgets/GridStore.h"

#include "core/Database.h"

#include <algorithm>
#include <utility>

namespace k7t {

namespace {

constexpr qsizetype kBlock = 1 << 20;

} // namespace

void GridStore::fill(RowSet& rs)
{
    clear();
    cols_ = rs.columnCount();
    if (cols_ <= 0) {
        cols_ = 0;
        return;
    }
    std::vector<qsizetype> ends(static_cast<size_t>(cols_));
    openBlock();
    for (int c = 0; c < cols_; ++c) {
        blocks_.back().starts.push_back(quint32(blocks_.back().text.size()));
        blocks_.back().text += rs.columnName(c).toUtf8();
    }
    rows_ = 1;
    for (; !rs.atEnd(); rs.next()) {
        // A row's cells go in one block, after one another.
        if (blocks_.back().text.size() >= kBlock) openBlock();
        Block& block = blocks_.back();
        block.starts.push_back(quint32(block.text.size()));
        rs.appendRowUtf8(block.text, ends.data());
        for (int c = 0; c + 1 < cols_; ++c) block.starts.push_back(quint32(ends[size_t(c)]));
        ++rows_;
    }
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

// A new block sized as the last one turned out, so its cells' starts are not moved as
// it fills.
void GridStore::openBlock()
{
    const size_t cells = blocks_.empty() ? 0 : blocks_.back().starts.size();
    Block& block = blocks_.emplace_back();
    block.firstRow = rows_;
    block.text.reserve(kBlock + 4096);
    block.starts.reserve(cells + cells / 8);
}

const GridStore::Block& GridStore::blockOf(int row) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row, [](int r, const Block& b) { return r < b.firstRow; });
    return *(after - 1);
}

} // namespace k7t
