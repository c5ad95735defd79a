#include "widgets/GridStore.h"

#include "core/Database.h"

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
        starts_.push_back(position(blocks_.back().size()));
        blocks_.back() += rs.columnName(c).toUtf8();
    }
    rows_ = 1;
    for (; !rs.atEnd(); rs.next()) {
        // A row's cells go in one block, after one another.
        if (blocks_.back().size() >= kBlock) openBlock();
        QByteArray& block = blocks_.back();
        starts_.push_back(position(block.size()));
        rs.appendRowUtf8(block, ends.data());
        for (int c = 0; c + 1 < cols_; ++c) starts_.push_back(position(ends[size_t(c)]));
        ++rows_;
    }
}

void GridStore::clear()
{
    blocks_.clear();
    starts_.clear();
    rows_ = cols_ = 0;
}

void GridStore::swap(GridStore& other) noexcept
{
    std::swap(blocks_, other.blocks_);
    std::swap(starts_, other.starts_);
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
}

QByteArrayView GridStore::cell(int row, int col) const { return cellAt(size_t(row) * size_t(cols_) + size_t(col)); }

bool GridStore::sameRow(const GridStore& other, int row) const
{
    if (cols_ != other.cols_) return false;
    for (int c = 0; c < cols_; ++c)
        if (cell(row, c) != other.cell(row, c)) return false;
    return true;
}

void GridStore::openBlock()
{
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock + 4096);
}

QByteArrayView GridStore::cellAt(size_t i) const
{
    const quint64 from = starts_[i];
    const size_t block = size_t(from >> 32);
    const qsizetype begin = qsizetype(from & 0xffffffffu);
    qsizetype end = blocks_[block].size();
    if (i + 1 < starts_.size() && size_t(starts_[i + 1] >> 32) == block) end = qsizetype(starts_[i + 1] & 0xffffffffu);
    return QByteArrayView(blocks_[block].constData() + begin, end - begin);
}

} // namespace k7t
