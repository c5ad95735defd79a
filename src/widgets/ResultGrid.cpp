#include "widgets/ResultGrid.h"

#include "core/Database.h"
#include "widgets/GridStore.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>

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

// Qt's own item painting (style, eliding, text direction, font fallback, the current
// cell's focus frame), on one line: a cell shows line breaks, tabs and other control
// characters as blanks, as a one-line label does, so a history stays on its row. A
// text of kilobytes is cut before it is laid out to what the cell can show at most
// (every character is at least half a pixel wide); Qt elides the rest.
class OneLineCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->rect.width() > 0) option->text.truncate(2 * option->rect.width() + 1);
        for (QChar& c : option->text)
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    }
};

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    setItemDelegate(new OneLineCells(this));
    // Tab leaves the grid for the next control; the arrows move between cells.
    setTabKeyNavigation(false);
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
