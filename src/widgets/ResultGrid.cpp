#include "widgets/ResultGrid.h"

#include "core/Database.h"
#include "widgets/GridLine.h"
#include "widgets/GridStore.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <vector>

namespace k7t {

// The grid's rows for the view. A result bound again while the view shows its top,
// with nothing chosen, is compared with the rows shown: rows added or removed at the
// end and rows that changed are told to the view as such, so the view repaints only
// what changed in view, as a reset (which scrolls to the top and drops the choice)
// would have shown it. Larger results are simply reset.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : store_.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : store_.cols(); }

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
        if (row < 0 || row >= store_.rows() || col < 0 || col >= store_.cols()) return {};
        return QString::fromUtf8(store_.cell(row, col));
    }

    void load(RowSet& rs, bool compare)
    {
        if (!compare || store_.rows() == 0 || store_.rows() > kComparedRows || rs.columnCount() != store_.cols()) {
            beginResetModel();
            store_.fill(rs);
            endResetModel();
            return;
        }
        GridStore next;
        next.fill(rs);
        const int common = qMin(store_.rows(), next.rows());
        if (!store_.sameRow(next, 0)) { // other columns
            beginResetModel();
            store_.swap(next);
            endResetModel();
            return;
        }
        int first = 1;
        while (first < common && store_.sameRow(next, first)) ++first;
        int last = common - 1;
        while (last >= first && store_.sameRow(next, last)) --last;
        if (next.rows() > store_.rows()) {
            beginInsertRows({}, store_.rows(), next.rows() - 1);
            store_.swap(next);
            endInsertRows();
        } else if (next.rows() < store_.rows()) {
            beginRemoveRows({}, next.rows(), store_.rows() - 1);
            store_.swap(next);
            endRemoveRows();
        } else {
            store_.swap(next);
        }
        if (first <= last) emit dataChanged(index(first, 0), index(last, store_.cols() - 1));
    }

    void clear()
    {
        beginResetModel();
        store_.clear();
        endResetModel();
    }

    QString tabText() const
    {
        QByteArray out;
        for (int r = 0; r < store_.rows(); ++r) {
            if (r) out += '\n';
            for (int c = 0; c < store_.cols(); ++c) {
                if (c) out += '\t';
                out += store_.cell(r, c);
            }
        }
        return QString::fromUtf8(out);
    }

private:
    // Beyond this many rows shown, a new result is not built beside them to be compared.
    static constexpr int kComparedRows = 50000;
    GridStore store_;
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
    // The rows shown are compared with the new ones only when a reset would show the
    // same: the view at its top left, nothing chosen.
    const bool atStart = verticalScrollBar()->value() == 0 && horizontalScrollBar()->value() == 0 && !selectionModel()->hasSelection();
    model_->load(rows, atStart);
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
