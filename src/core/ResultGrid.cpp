#include "core/ResultGrid.h"

#include "core/Database.h"
#include "core/GridLine.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <vector>

namespace k7t {

namespace {
// Blocks and position lists of grids that were cleared, kept for the next grid: a
// screen that lists a hundred thousand rows again and again then reuses its memory
// instead of asking the system for tens of megabytes each time.
constexpr size_t kSpareBlocks = 64;
std::vector<QByteArray>& spareBlocks()
{
    static std::vector<QByteArray> spare;
    return spare;
}
std::vector<quint64>& spareStarts()
{
    static std::vector<quint64> spare;
    return spare;
}
} // namespace

// Cells as UTF-8 text in blocks of about a megabyte, so a large result is not moved
// as it grows (a row goes whole into one block, which a long row may enlarge).
// starts_[i] places cell i of the grid (row-major, header row first) as
// block << 32 | offset; a cell ends where the next one starts in its block, or at the
// block's end.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}
    ~GridModel() override { clearStore(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The header row looks like the fixed row it stands for.
        if (role == Qt::FontRole && index.row() == 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::BackgroundRole && index.row() == 0) return QGuiApplication::palette().button();
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        return text(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? QVariant(QString()) : QVariant(section == 0 ? QString() : QString::number(section));
    }

    QString text(int row, int col) const
    {
        if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return {};
        return QString::fromUtf8(cell(size_t(row) * size_t(cols_) + size_t(col)));
    }

    void load(RowSet& rs)
    {
        beginResetModel();
        clearStore();
        takeSpareStarts();
        cols_ = rs.columnCount();
        if (cols_ > 0) {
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
        endResetModel();
    }

    void clear()
    {
        beginResetModel();
        clearStore();
        endResetModel();
    }

    QString tabText() const
    {
        QByteArray out;
        for (int r = 0; r < rows_; ++r) {
            if (r) out += '\n';
            for (int c = 0; c < cols_; ++c) {
                if (c) out += '\t';
                out += cell(size_t(r) * size_t(cols_) + size_t(c));
            }
        }
        return QString::fromUtf8(out);
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;

    void openBlock()
    {
        if (!spareBlocks().empty()) {
            blocks_.push_back(std::move(spareBlocks().back()));
            spareBlocks().pop_back();
        } else {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock + 4096);
        }
    }

    // Where a cell that starts at `offset` of the last block starts in the store.
    quint64 position(qsizetype offset) const { return quint64(blocks_.size() - 1) << 32 | quint64(offset); }

    QByteArrayView cell(size_t i) const
    {
        const quint64 from = starts_[i];
        const size_t block = size_t(from >> 32);
        const qsizetype begin = qsizetype(from & 0xffffffffu);
        qsizetype end = blocks_[block].size();
        if (i + 1 < starts_.size() && size_t(starts_[i + 1] >> 32) == block) end = qsizetype(starts_[i + 1] & 0xffffffffu);
        return QByteArrayView(blocks_[block].constData() + begin, end - begin);
    }

    void clearStore()
    {
        for (QByteArray& b : blocks_) {
            if (spareBlocks().size() >= kSpareBlocks) break;
            b.truncate(0); // keeps its memory
            spareBlocks().push_back(std::move(b));
        }
        blocks_.clear();
        starts_.clear();
        if (starts_.capacity() > spareStarts().capacity()) std::swap(starts_, spareStarts()); // the larger list waits
        rows_ = cols_ = 0;
    }

    void takeSpareStarts()
    {
        if (spareStarts().capacity() > starts_.capacity()) std::swap(starts_, spareStarts());
    }

    std::vector<QByteArray> blocks_;
    std::vector<quint64> starts_;
    int rows_ = 0;
    int cols_ = 0;
};

// Draws each cell straight with the painter: the grid holds plain text only, and a
// maximised grid paints some hundreds of cells at every repaint, which the style's full
// item drawing (icons, check boxes, decorations, layout per cell) makes several times
// slower. Each cell also draws its own grid lines (its right and bottom pixel) as
// filled rectangles: the view's own grid goes through the line stroker, a row at a
// time, at several times the cost.
class PlainCells : public QStyledItemDelegate {
public:
    PlainCells(QColor gridColor, QObject* parent) : QStyledItemDelegate(parent), gridColor_(gridColor) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect.adjusted(0, 0, -1, -1);
        const bool selected = option.state & QStyle::State_Selected;
        const QVariant background = index.data(Qt::BackgroundRole);
        if (selected)
            painter->fillRect(cell, option.palette.brush(QPalette::Highlight));
        else if (background.canConvert<QBrush>())
            painter->fillRect(cell, background.value<QBrush>());
        painter->fillRect(QRect(option.rect.right(), option.rect.top(), 1, option.rect.height()), gridColor_);
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width() - 1, 1), gridColor_);
        const QVariant font = index.data(Qt::FontRole);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        lines_.draw(painter, font.isValid() ? font.value<QFont>() : option.font, cell.adjusted(kMargin, 0, -kMargin, 0),
                    index.data(Qt::DisplayRole).toString());
    }

private:
    static constexpr int kMargin = 3;
    QColor gridColor_;
    mutable GridLine lines_;
};

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    setItemDelegate(new PlainCells(QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))), this));
    setShowGrid(false); // the cells draw it
    // The header row is the grid's first row, as on the old grid; no view headers.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed row heights: the view never measures a hundred thousand rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::bind(RowSet& rows)
{
    model_->load(rows);
    applyWidths();
}

// Widths given by the screen hold for every result bound later, as on the old grid.
void ResultGrid::applyWidths()
{
    for (auto it = widths_.cbegin(); it != widths_.cend(); ++it)
        if (it.key() < model_->columnCount()) setColumnWidth(it.key(), it.value());
}

void ResultGrid::clearGrid() { model_->clear(); }

int ResultGrid::rows() const { return model_->rowCount(); }

int ResultGrid::cols() const { return model_->columnCount(); }

QString ResultGrid::textAt(int row, int col) const { return model_->text(row, col); }

void ResultGrid::setColumnWidthTwips(int col, int twips)
{
    widths_.insert(col, twips / 15);
    applyWidths();
}

QString ResultGrid::tabText() const { return model_->tabText(); }

} // namespace k7t
