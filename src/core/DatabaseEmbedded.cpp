// The embedded database: a file opened and driven with the SQLite library the program
// links, and no other. Its handle never leaves this file.
#include "core/DatabaseBackend.h"
#include "core/SqliteDialect.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace k7t {

namespace {

// One prepared statement of the library, ended at the latest when its connection closes.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement() { finish(); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    void finish()
    {
        if (statement_) sqlite3_finalize(statement_);
        statement_ = nullptr;
    }

private:
    sqlite3_stmt* statement_;
};

// Rows straight from the library: values are read only when asked for, and as the
// text the library holds.
class SqliteCursor : public RowCursor {
public:
    explicit SqliteCursor(std::shared_ptr<SqliteStatement> statement) : statement_(std::move(statement))
    {
        const int n = sqlite3_column_count(statement_->get());
        for (int i = 0; i < n; ++i) names_ << QString::fromUtf8(sqlite3_column_name(statement_->get(), i)).remove(QLatin1Char('"'));
    }
    // Steps to the next row; the error code when the step failed.
    int step()
    {
        sqlite3_stmt* s = statement_->get();
        const int rc = s ? sqlite3_step(s) : SQLITE_DONE;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            failure_ = ActionError{rc, QStringLiteral("reading rows: ") + QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(s)))};
        if (rc != SQLITE_ROW) statement_->finish(); // the rows that remain are not read
        return rc;
    }
    std::optional<ActionError> failure() const override { return failure_; }
    bool next() override { return step() == SQLITE_ROW; }
    int columnCount() const override { return int(names_.size()); }
    QString columnName(int position) const override { return names_.value(position); }
    int indexOf(const QString& column) const override
    {
        for (int i = 0; i < names_.size(); ++i)
            if (names_.at(i).compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QString value(int position) const override
    {
        sqlite3_stmt* s = statement_->get();
        if (!s) return {};
        // The column's value object once, as appendRowUtf8 reads it.
        sqlite3_value* v = sqlite3_column_value(s, position);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return QString::number(sqlite3_value_double(v), 'g', 15);
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        }
    }
    void appendRowUtf8(QByteArray& out, qsizetype* ends) const override
    {
        sqlite3_stmt* s = statement_->get();
        const int n = int(names_.size());
        for (int i = 0; i < n; ++i) {
            // The column's value object once, rather than a column call (each looking
            // the column up anew) for its type, its text and its length. The connection
            // is used by this thread only.
            sqlite3_value* v = s ? sqlite3_column_value(s, i) : nullptr;
            switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
            case SQLITE_NULL:
                break;
            case SQLITE_FLOAT:
                out += value(i).toUtf8();
                break;
            default: { // integers read as text are their decimal digits
                const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const qsizetype bytes = sqlite3_value_bytes(v), at = out.size();
                // Made room for and copied: a third of what append() costs per value.
                out.resize(at + bytes);
                memcpy(out.data() + at, text, size_t(bytes));
            }
            }
            ends[i] = out.size();
        }
    }

private:
    std::shared_ptr<SqliteStatement> statement_;
    QStringList names_;
    std::optional<ActionError> failure_;
};

ActionError errorOf(sqlite3* h, int code, const QString& what)
{
    return {code, what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(h))};
}

// How long a statement waits for another program's write to the shared file.
constexpr int kBusyTimeoutMs = 10000;
const QString kExecuteFailed = QStringLiteral("Unable to execute statement");

class SqlitePrepared : public PreparedStatement {
public:
    SqlitePrepared(sqlite3* h, std::shared_ptr<SqliteStatement> statement) : h_(h), statement_(std::move(statement)) {}
    int run(const QStringList& values) override
    {
        sqlite3_stmt* s = statement_->get();
        if (!s) throw ActionError{-1, QStringLiteral("the connection is not open")};
        const int marks = sqlite3_bind_parameter_count(s);
        if (values.size() != marks)
            throw ActionError{-1, QStringLiteral("%1 values for a statement with %2 parameters").arg(values.size()).arg(marks)};
        // The texts stay alive until the step is done and are unbound after it.
        for (int i = 0; i < marks; ++i) {
            const QString& v = values.at(i);
            if (v.isNull()) sqlite3_bind_null(s, i + 1);
            else sqlite3_bind_text16(s, i + 1, v.constData(), int(v.size() * sizeof(QChar)), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw errorOf(h_, rc, kExecuteFailed);
        return sqlite3_changes(h_);
    }

private:
    sqlite3* h_;
    std::shared_ptr<SqliteStatement> statement_;
};

class EmbeddedBackend : public DatabaseBackend {
public:
    explicit EmbeddedBackend(const DatabaseConfig& config) : config_(config) {}
    ~EmbeddedBackend() override { close(); }

    void open(Connection::Missing missing) override
    {
        const bool create = missing == Connection::Missing::Create;
        // The program never makes a database: a file that is missing, a folder or a file
        // of something else is named with the reason (new files come from k7t-admin).
        const QFileInfo file(config_.sqliteFile);
        const auto refuse = [&](int code, const QString& why) {
            throw ActionError{code, QStringLiteral("unable to open database file %1: %2").arg(config_.sqliteFile, why)};
        };
        if (!create && !file.exists()) refuse(SQLITE_CANTOPEN, QStringLiteral("no such file"));
        if (file.isDir()) refuse(SQLITE_CANTOPEN, QStringLiteral("it is a folder, not a file"));
        if (file.exists() && !file.isReadable()) refuse(SQLITE_CANTOPEN, QStringLiteral("the file cannot be read (no permission)"));
        // A connection is used by one thread at a time: no lock around each call of the
        // library (reading a hundred thousand rows makes millions of them).
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        sqlite3* h = nullptr;
        int rc = sqlite3_open_v2(config_.sqliteFile.toUtf8().constData(), &h, flags, nullptr);
        // The library reads the file only at the first statement: the list of tables is
        // read now (the first statement would read it anyway), so that a file that is no
        // database fails the open, not some statement after it. Several programs share
        // the file: the reading waits for another's write as every statement does.
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(h, kBusyTimeoutMs);
            rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(h));
            const int code = sqlite3_extended_errcode(h);
            sqlite3_close(h);
            refuse(code ? code : rc, why);
        }
        sqlite3_extended_result_codes(h, 1);
        SqliteDialect::install(h, config_.clock);
        h_ = h;
    }

    bool isOpen() const override { return h_ != nullptr; }

    void close() override
    {
        for (const auto& w : statements_)
            if (auto s = w.lock()) s->finish();
        statements_.clear();
        columnTypes_.forget();
        // The last connection to the file to close copies the write-ahead log into it.
        if (h_) sqlite3_close(h_);
        h_ = nullptr;
    }

    // A hundred thousand rows are read without a value object per cell.
    RowSet execute(const QString& statement, int* affected) override
    {
        auto prepared = prepareOne(statement);
        if (!prepared) return {}; // only blanks or a comment
        auto cursor = std::make_shared<SqliteCursor>(prepared);
        if (cursor->columnCount() == 0) {
            const int rc = cursor->step();
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw errorOf(h_, rc, kExecuteFailed);
            *affected = sqlite3_changes(h_);
            return {};
        }
        // A failing first step (a collation or a function that refuses a value) is the
        // statement's failure; later rows fail only by ending.
        const int rc = cursor->step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw errorOf(h_, rc, kExecuteFailed);
        return RowSet(std::move(cursor), rc == SQLITE_ROW);
    }

    // The row ID the library gave this handle's last insert: another connection's
    // inserts, and rows that triggers insert, leave it as it is.
    QString insert(const QString& statement, int* affected) override
    {
        execute(statement, affected);
        return *affected > 0 ? QString::number(sqlite3_last_insert_rowid(h_)) : QString();
    }

    std::shared_ptr<PreparedStatement> prepare(const QString& statement) override
    {
        auto prepared = prepareOne(statement);
        if (!prepared) throw ActionError{-1, QStringLiteral("no statement to prepare")};
        return std::make_shared<SqlitePrepared>(h_, std::move(prepared));
    }

    void transaction(Step step) override
    {
        static const char* const words[] = {"BEGIN", "COMMIT", "ROLLBACK"};
        static const char* const failures[] = {"Unable to begin transaction", "Unable to commit transaction",
                                               "Unable to rollback transaction"};
        const int i = int(step);
        if (const int rc = sqlite3_exec(h_, words[i], nullptr, nullptr, nullptr); rc != SQLITE_OK)
            throw errorOf(h_, rc, QString::fromLatin1(failures[i]));
    }

private:
    // Prepares one statement, in the dialect the embedded database speaks; null when
    // the text holds none. Kept to be ended at the close.
    std::shared_ptr<SqliteStatement> prepareOne(const QString& statement)
    {
        const QString rewritten = SqliteDialect::rewrite(statement);
        const QByteArray text = rewritten.toUtf8();
        const char* tail = nullptr;
        sqlite3_stmt* s = nullptr;
        if (changesSchema(rewritten)) columnTypes_.forget();
        SqliteDialect::NumberCheck numbers(h_, rewritten, columnTypes_);
        if (sqlite3_prepare_v2(h_, text.constData(), int(text.size()), &s, &tail) != SQLITE_OK)
            throw errorOf(h_, sqlite3_extended_errcode(h_), kExecuteFailed);
        if (!s) return nullptr;
        auto prepared = std::make_shared<SqliteStatement>(s);
        numbers.check();
        if (tail && !QByteArray(tail).trimmed().isEmpty())
            throw ActionError{-1, QStringLiteral("Unable to execute multiple statements at a time")};
        statements_.erase(std::remove_if(statements_.begin(), statements_.end(), [](const auto& w) { return w.expired(); }),
                          statements_.end());
        statements_.push_back(prepared);
        return prepared;
    }

    static bool changesSchema(const QString& statement)
    {
        static const QRegularExpression definition(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"), QRegularExpression::CaseInsensitiveOption);
        return definition.match(statement).hasMatch();
    }

    const DatabaseConfig config_;
    sqlite3* h_ = nullptr;
    std::vector<std::weak_ptr<SqliteStatement>> statements_;
    SqliteDialect::ColumnTypes columnTypes_; // what the number check read on this connection
};

} // namespace

std::unique_ptr<DatabaseBackend> makeEmbeddedBackend(const DatabaseConfig& config) { return std::make_unique<EmbeddedBackend>(config); }

} // namespace k7t
