#include "widgets/ResultGrid.h"

#include "core/Database.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace k7t {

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

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)), export_(new QAction("Export", this))
{
    setModel(model_);
    setItemDelegate(new OneLineCells(this));
    setAccessibleName("Results"); // screens name their grids
    // Tab leaves the grid for the next control; the arrows move between cells.
    setTabKeyNavigation(false);
    // No row numbers, as on the old grid. Fixed row heights: the view never measures a
    // hundred thousand rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* headings = horizontalHeader();
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->setResizeContentsPrecision(kMeasuredRows);
    headings->setSortIndicator(-1, Qt::AscendingOrder); // as bound until a heading is clicked
    headings->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* copy = new QAction("Copy", this);
    copy->setObjectName("copyCells");
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ResultGrid::copyChosen);
    export_->setObjectName("exportGrid");
    export_->setEnabled(false); // until a screen answers it
    connect(export_, &QAction::triggered, this, &ResultGrid::exportRequested);
    addAction(copy);
    addAction(export_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::bind(RowSet& rows)
{
    // The rows shown are compared with the new ones only when a reset would show the
    // same: the view at its top left, nothing chosen.
    const bool atStart = verticalScrollBar()->value() == 0 && horizontalScrollBar()->value() == 0 && !selectionModel()->hasSelection();
    const QStringList before = model_->headings();
    const bool hadRows = model_->rowCount() > 0;
    QList<int> shown;
    for (int c = 0; c < model_->columnCount(); ++c) shown << columnWidth(c);
    const bool reset = model_->load(rows, atStart);
    if (model_->sortColumn() < 0) horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The same columns bound again keep the widths the operator gave them.
    if (!hadRows || model_->headings() != before) {
        fitColumns();
    } else if (reset) {
        for (int c = 0; c < shown.size(); ++c) setColumnWidth(c, shown[c]);
    }
}

// Each column as wide as its heading and the cells of the first screenful of rows, up
// to forty characters; a width given by the screen is the least it starts with.
void ResultGrid::fitColumns()
{
    // The rows a screen can show at most, the rows in view first.
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    const QScreen* shownOn = screen();
    horizontalHeader()->setResizeContentsPrecision(qMax(kMeasuredRows, shownOn ? shownOn->availableGeometry().height() / rowHeight : 0));
    for (int c = 0; c < model_->columnCount(); ++c) fitColumn(c);
}

void ResultGrid::fitColumn(int col)
{
    const int widest = 40 * fontMetrics().averageCharWidth();
    resizeColumnToContents(col);
    setColumnWidth(col, qMax(qMin(columnWidth(col), widest), widths_.value(col, 0)));
}

void ResultGrid::clearGrid() { model_->clear(); }

int ResultGrid::rows() const { return model_->gridRows(); }

int ResultGrid::cols() const { return model_->columnCount(); }

QString ResultGrid::textAt(int row, int col) const { return model_->text(row, col); }

void ResultGrid::setColumnWidthTwips(int col, int twips)
{
    widths_.insert(col, twips / 15);
    if (col < model_->columnCount()) fitColumn(col);
}

QString ResultGrid::tabText() const { return model_->tabText(); }

QString ResultGrid::chosenText() const
{
    const QItemSelection chosen = selectionModel()->selection();
    const QModelIndex current = currentIndex();
    if (chosen.isEmpty()) return current.isValid() ? model_->text(current.row() + 1, current.column()) : QString();
    std::vector<bool> rowUsed(size_t(model_->rowCount())), colUsed(size_t(model_->columnCount()));
    for (const QItemSelectionRange& range : chosen) {
        for (int r = range.top(); r <= range.bottom(); ++r) rowUsed[size_t(r)] = true;
        for (int c = range.left(); c <= range.right(); ++c) colUsed[size_t(c)] = true;
    }
    QStringList lines;
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (!rowUsed[size_t(r)]) continue;
        QStringList cells;
        for (int c = 0; c < model_->columnCount(); ++c)
            if (colUsed[size_t(c)]) cells << (chosen.contains(model_->index(r, c)) ? model_->text(r + 1, c) : QString());
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

void ResultGrid::copyChosen() const { QGuiApplication::clipboard()->setText(chosenText()); }

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copyChosen();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultGrid::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&ResultGrid::exportRequested)) export_->setEnabled(true);
    QTableView::connectNotify(signal);
}

} // namespace k7t
