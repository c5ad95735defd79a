#include "core/DatabaseBackend.h"

namespace k7t {

namespace {

// Rows the program made itself, read like a statement's rows.
class TableCursor : public RowCursor {
public:
    TableCursor(QStringList columns, std::vector<QStringList> rows) : columns_(std::move(columns)), rows_(std::move(rows)) {}
    bool next() override { return ++row_ < rows_.size(); }
    int columnCount() const override { return int(columns_.size()); }
    QString columnName(int position) const override { return columns_.value(position); }
    int indexOf(const QString& column) const override
    {
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QString value(int position) const override { return row_ < rows_.size() ? rows_[row_].value(position) : QString(); }

private:
    QStringList columns_;
    std::vector<QStringList> rows_;
    size_t row_ = 0;
};

} // namespace

RowSet tableRows(const QStringList& columns, std::vector<QStringList> rows)
{
    const bool onRow = !rows.empty();
    return RowSet(std::make_shared<TableCursor>(columns, std::move(rows)), onRow);
}

} // namespace k7t
