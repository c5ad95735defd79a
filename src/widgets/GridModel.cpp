/*
 * Serves a GridStore's rows to a Qt view, reaching the store's rows, which keep the order they
 * were bound in, through order_. sort() and load() rebuild order_ with sortRows(), which compares
 * by number, by instant or by collation, according to what every cell of the column holds. load()
 * either resets the view or compares a new store with the old one row by row and reports only the
 * rows inserted, removed and changed. For a result read in steps, start(), readRows(),
 * showReadRows() and sortRead() run in that order, and holdRows_ and shownRows_ decide what
 * rowCount() reports meanwhile.
 */
#include "widgets/GridModel.h"

#include "core/Database.h"
#include "core/SqlText.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace k7t {

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The model's row 0 is text()'s row 1, since text() counts the header row as row 0.
    return text(index.row() + 1, index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return orientation == Qt::Horizontal ? text(0, section) : QString::number(section + 1);
}

QString GridModel::text(int row, int col) const
{
    // rows() counts the header row, so the check is on the shown row before storeRow() maps it to
    // where it is kept.
    if (row < 0 || row >= store_.rows() || col < 0 || col >= store_.cols()) return {};
    return QString::fromUtf8(store_.cell(storeRow(row), col));
}

QStringList GridModel::headings() const
{
    QStringList names;
    for (int c = 0; c < store_.cols(); ++c) names << text(0, c);
    return names;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= store_.cols()) column = -1;
    // An out-of-range column means as bound, so asking for as bound again, or the same column in
    // the same order, changes nothing; otherwise the whole result is read first, so the sorting
    // covers every row.
    if (column == sortColumn_ && (column < 0 || order == sortOrder_)) return;
    if (beforeWhole_) beforeWhole_();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The chosen cells and the current one stay on their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> kept;
    // Each persistent index is remembered by the store row it shows, which sorting does not move.
    for (const QModelIndex& i : before) kept.push_back(storeRow(i.row() + 1));
    sortColumn_ = column;
    sortOrder_ = order;
    // Kept so that a later load() or start() with the same headings keeps this sorting.
    sortHeadings_ = headings();
    sortRows();
    if (!before.isEmpty()) {
        std::vector<int> shownAt(size_t(store_.rows()));
        // shownAt maps a store row to the grid row (header = 0) that shows it after sorting, so
        // index() takes it less one.
        for (int row = 1; row < store_.rows(); ++row) shownAt[size_t(storeRow(row))] = row;
        QModelIndexList after;
        for (qsizetype k = 0; k < before.size(); ++k) after << index(shownAt[size_t(kept[size_t(k)])] - 1, before[k].column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Rows equal in the sorted column keep the order they were bound in.
void GridModel::sortRows()
{
    order_.clear();
    // Fewer than two store rows is a header alone, and order_ stays empty: as bound.
    if (sortColumn_ < 0 || store_.rows() < 2) return;
    const int count = store_.rows() - 1;
    order_.resize(size_t(count));
    std::iota(order_.begin(), order_.end(), 1);
    // order_ holds store rows from 1 while the keys below are indexed from 0, hence a - 1;
    // descending swaps the arguments rather than negating the result, so equal rows still keep
    // their bound order.
    const auto sortBy = [&](auto before) {
        if (sortOrder_ == Qt::AscendingOrder)
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return before(a - 1, b - 1); });
        else
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return before(b - 1, a - 1); });
    };

    std::vector<double> numbers;
    numbers.reserve(size_t(count));
    for (int row = 1; row < store_.rows(); ++row) {
        const QByteArrayView cell = store_.cell(row, sortColumn_);
        bool ok = true;
        // Empty cells take -HUGE_VAL, so they come first in ascending order. A cell that is not a
        // number, is NaN or spells out an infinity ends the loop early, and the short vector sends
        // the column on to dates. Example: "9", "10" and "" sort as "", "9", "10".
        const double value = cell.trimmed().isEmpty() ? -HUGE_VAL : QByteArray::fromRawData(cell.data(), cell.size()).toDouble(&ok);
        if (!ok || std::isnan(value) || (std::isinf(value) && !cell.trimmed().isEmpty())) break;
        numbers.push_back(value);
    }
    if (numbers.size() == size_t(count)) {
        sortBy([&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
        return;
    }
    // Dates and times in any pattern the program writes or the server reads back
    // ("4-Jan-23 9:5 PM", "4-Jan-23", "01/04/2023 9:5 PM", "1/4/2023 9:05:00 PM", ISO)
    // by the instant they name: "10/1/2023" after "9/30/2023".
    std::vector<qint64> instants;
    instants.reserve(size_t(count));
    for (int row = 1; row < store_.rows(); ++row) {
        const QByteArrayView cell = store_.cell(row, sortColumn_);
        if (cell.trimmed().isEmpty()) {
            // An empty cell comes before any date.
            instants.push_back(std::numeric_limits<qint64>::min());
            continue;
        }
        const std::optional<qint64> instant = sql::parseInstant(cell.data(), int(cell.size()));
        if (!instant) break;
        instants.push_back(*instant);
    }
    if (instants.size() == size_t(count)) {
        sortBy([&](int a, int b) { return instants[size_t(a)] < instants[size_t(b)]; });
        return;
    }
    QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(count));
    // One sort key per cell is built up front, so the sort compares keys instead of collating
    // strings at each comparison.
    for (int row = 1; row < store_.rows(); ++row) keys.push_back(collator.sortKey(QString::fromUtf8(store_.cell(row, sortColumn_))));
    sortBy([&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
}

bool GridModel::load(RowSet& rs, bool compare)
{
    // Reset when comparing is not asked for or cannot apply: a sorted view, an empty store, too
    // many rows to build a second store beside them, or another column count.
    if (!compare || sortColumn_ >= 0 || store_.rows() == 0 || store_.rows() > kComparedRows || rs.columnCount() != store_.cols()) {
        beginResetModel();
        store_.fill(rs);
        if (headings() != sortHeadings_) sortColumn_ = -1; // other columns: as bound
        sortRows();
        endResetModel();
        return true;
    }
    GridStore next;
    next.fill(rs);
    const int common = qMin(store_.rows(), next.rows());
    // Another header row means other columns, so the rows are not compared.
    if (!store_.sameRow(next, 0)) { // other columns
        beginResetModel();
        store_.swap(next);
        endResetModel();
        return true;
    }
    // Store rows from 1 are the model's rows from 0.
    int first = 1;
    while (first < common && store_.sameRow(next, first)) ++first;
    // first is the first data row that differs and last the last one, both among the rows the two
    // stores share; rows beyond common are inserted or removed below.
    int last = common - 1;
    while (last >= first && store_.sameRow(next, last)) --last;
    if (next.rows() > store_.rows()) {
        // Example: 10 rows shown (11 store rows) and 12 coming (13): model rows 10 and 11 are
        // inserted.
        beginInsertRows({}, store_.rows() - 1, next.rows() - 2);
        store_.swap(next);
        endInsertRows();
    } else if (next.rows() < store_.rows()) {
        beginRemoveRows({}, next.rows() - 1, store_.rows() - 2);
        store_.swap(next);
        endRemoveRows();
    } else {
        store_.swap(next);
    }
    if (first <= last) emit dataChanged(index(first - 1, 0), index(last - 1, store_.cols() - 1));
    return false;
}

void GridModel::start(RowSet& rs)
{
    beginResetModel();
    store_.start(rs);
    order_.clear();
    if (headings() != sortHeadings_) sortColumn_ = -1; // other columns: as bound
    // While a sorting holds, rowCount() stays 0 until sortRead(), so the view never shows rows
    // that are about to move.
    holdRows_ = sortColumn_ >= 0;
    shownRows_ = -1;
    endResetModel();
}

int GridModel::readRows(RowSet& rs, int most)
{
    if (holdRows_) return store_.readRows(rs, most);
    // The rows go straight into the store; the view goes on seeing the rows it knows
    // until showReadRows() tells it of the new ones.
    if (shownRows_ < 0) shownRows_ = rowCount();
    return store_.readRows(rs, most);
}

void GridModel::showReadRows()
{
    if (shownRows_ < 0) return;
    const int shown = shownRows_;
    const int all = store_.rows() - 1;
    // beginInsertRows() needs rowCount() to still give the old count, so shownRows_ returns to -1
    // only between the begin and the end. Example: 100 rows shown and 250 read inserts rows 100 to
    // 249.
    if (all > shown) beginInsertRows({}, shown, all - 1);
    shownRows_ = -1;
    if (all > shown) endInsertRows();
}

void GridModel::sortRead()
{
    showReadRows();
    if (!holdRows_) return;
    // Inside the reset, rowCount() moves from 0 to every row read, now in sorted order.
    beginResetModel();
    holdRows_ = false;
    sortRows();
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    store_.clear();
    order_.clear();
    holdRows_ = false;
    shownRows_ = -1;
    endResetModel();
}

QString GridModel::tabText() const
{
    QByteArray out;
    for (int r = 0; r < store_.rows(); ++r) {
        if (r) out += '\n';
        // Row 0 maps to itself, so the header comes first, then the rows in the order shown.
        const int kept = storeRow(r);
        for (int c = 0; c < store_.cols(); ++c) {
            if (c) out += '\t';
            out += store_.cell(kept, c);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace k7t
