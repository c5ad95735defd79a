#include "widgets/ResultGrid.h"

#include "core/Database.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <limits>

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

// A streamed result being read: its own connection and rows.
struct ResultGrid::Reading {
    std::unique_ptr<Connection> connection;
    RowSet rows;
};

namespace {
// Rows read between two looks at the clock. The first screenful is read at once and
// reading goes on for up to a frame more, so a listing that ends by then is shown and
// painted once, whole. Then blocks between events: the first of 40 ms, each one longer
// up to 100 ms, so that input waits no longer than that. The view learns of the rows
// read a few times a second (and at the end), so a long listing is not laid out and
// painted again for every block.
constexpr int kRowsPerLook = 256;
constexpr qint64 kFirstMs = 16;
constexpr qint64 kBlockMs = 40;
constexpr qint64 kLongestBlockMs = 100;
constexpr qint64 kShowEveryMs = 250;
} // namespace

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)), export_(new QAction("Export", this))
{
    setModel(model_);
    model_->setBeforeWholeResult([this] { readToEnd(); });
    nextBlock_.setSingleShot(true);
    nextBlock_.setInterval(0);
    connect(&nextBlock_, &QTimer::timeout, this, &ResultGrid::readBlock);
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

ResultGrid::~ResultGrid() { stopReading(); }

void ResultGrid::bind(RowSet& rows)
{
    stopReading();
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

void ResultGrid::clearGrid()
{
    stopReading();
    model_->clear();
}

void ResultGrid::stream(const DatabaseConfig& config, const QString& statement)
{
    stopReading();
    readFailure_.clear();
    auto reading = std::make_unique<Reading>();
    reading->connection = std::make_unique<Connection>(config);
    reading->connection->setStyle(Connection::Style::ReportErrors);
    reading->connection->open();
    reading->rows = reading->connection->execute(statement);
    reading_ = std::move(reading);
    const QStringList before = model_->headings();
    const bool hadRows = model_->rowCount() > 0;
    QList<int> shown;
    for (int c = 0; c < model_->columnCount(); ++c) shown << columnWidth(c);
    model_->start(reading_->rows);
    if (model_->sortColumn() < 0) horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The first screenful now; the same columns again keep the widths the operator
    // gave them, others are sized to it.
    QElapsedTimer first;
    first.start();
    bool ended = readSome(screenfulRows(), std::numeric_limits<qint64>::max());
    if (!ended && first.elapsed() < kFirstMs) ended = readSome(std::numeric_limits<int>::max(), kFirstMs - first.elapsed());
    model_->showReadRows();
    shownAt_.start();
    blockMs_ = kBlockMs;
    if (!hadRows || model_->headings() != before) {
        fitColumns();
    } else {
        for (int c = 0; c < shown.size(); ++c) setColumnWidth(c, shown[c]);
    }
    if (ended) {
        endReading();
        return;
    }
    emit rowsRead(rows() - 1);
    nextBlock_.start();
}

// As many rows as the tallest screen shows, at least enough to size the columns by.
int ResultGrid::screenfulRows() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    const QScreen* shownOn = screen();
    return qMax(kMeasuredRows, shownOn ? shownOn->availableGeometry().height() / rowHeight + 1 : 0);
}

void ResultGrid::readBlock()
{
    if (!reading_) return;
    const bool ended = readSome(std::numeric_limits<int>::max(), blockMs_);
    blockMs_ = qMin(kLongestBlockMs, blockMs_ * 3 / 2);
    if (ended) {
        endReading();
        return;
    }
    if (shownAt_.elapsed() >= kShowEveryMs) {
        model_->showReadRows();
        shownAt_.restart();
    }
    emit rowsRead(rows() - 1);
    nextBlock_.start();
}

bool ResultGrid::readSome(int most, qint64 budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    RowSet& rs = reading_->rows;
    while (most > 0 && !rs.atEnd()) {
        most -= model_->readRows(rs, qMin(most, kRowsPerLook));
        if (clock.elapsed() >= budgetMs) break;
    }
    return rs.atEnd();
}

// The last row has come, or the read failed: the connection closes, a sorting that
// holds is applied, and the screen is told.
void ResultGrid::endReading()
{
    nextBlock_.stop();
    if (const auto failure = reading_->rows.failure()) readFailure_ = failure->shown();
    reading_->rows = RowSet();
    reading_->connection->close();
    reading_.reset();
    model_->sortRead();
    emit readEnded(readFailure_);
}

bool ResultGrid::readToEnd(const std::function<bool(int rows)>& progress)
{
    if (!reading_) return true;
    nextBlock_.stop();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    bool ended = false;
    while (!(ended = readSome(std::numeric_limits<int>::max(), kBlockMs))) {
        if (progress && !progress(rows() - 1)) break;
    }
    QApplication::restoreOverrideCursor();
    if (ended) {
        endReading();
        return readFailure_.isEmpty();
    }
    model_->showReadRows();
    emit rowsRead(rows() - 1);
    nextBlock_.start();
    return false;
}

void ResultGrid::stopReading()
{
    if (!reading_) return;
    nextBlock_.stop();
    reading_->rows = RowSet();
    reading_->connection->close();
    reading_.reset();
    model_->sortRead();
}

void ResultGrid::selectAll()
{
    readToEnd();
    QTableView::selectAll();
}

int ResultGrid::rows() const { return model_->gridRows(); }

int ResultGrid::cols() const { return model_->columnCount(); }

QString ResultGrid::textAt(int row, int col) const { return model_->text(row, col); }

void ResultGrid::setColumnWidthTwips(int col, int twips)
{
    widths_.insert(col, twips / 15);
    if (col < model_->columnCount()) fitColumn(col);
}

QString ResultGrid::tabText()
{
    readToEnd();
    return model_->tabText();
}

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
