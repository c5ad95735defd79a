#include "BenchSupport.h"

#include "k7t-admin/Admin.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqliteDialect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace k7t::bench {

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0) return 0;
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

RawDb::RawDb(const QString& file, const Clock* clock) : file_(QFile::encodeName(file)), clock_(clock) {}

double RawDb::run(const QStringList& statements)
{
    QElapsedTimer t;
    t.start();
    sqlite3* h = nullptr;
    sqlite3_open_v2(file_.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 10000);
    SqliteDialect::install(h, clock_);
    for (const QString& statement : statements) {
        const QByteArray text = SqliteDialect::rewrite(statement).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s in %s\n", sqlite3_errmsg(h), text.constData());
            continue;
        }
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c) sink_ += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return msSince(t);
}

void RawDb::fill(const QStringList& statements, QTableWidget* table)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(file_.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 10000);
    SqliteDialect::install(h, clock_);
    for (int i = 0; i < statements.size(); ++i) {
        const QByteArray text = SqliteDialect::rewrite(statements.at(i)).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) continue;
        const int cols = sqlite3_column_count(st);
        QList<QStringList> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < cols; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            rows << row;
        }
        if (i == 0) {
            QStringList names;
            for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(st, c));
            table->setColumnCount(cols);
            table->setHorizontalHeaderLabels(names);
            table->setRowCount(int(rows.size()));
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < cols; ++c) table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
}

double plainListWindow(RawDb& raw, QMdiArea* area, const QStringList& statements)
{
    settle();
    QElapsedTimer t;
    t.start();
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* counter = new QLabel(window);
    auto* table = new QTableWidget(window);
    layout->addWidget(counter);
    layout->addWidget(table);
    raw.fill(statements, table);
    counter->setText(QStringLiteral("OPEN FAULT: %1").arg(table->rowCount()));
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    settle();
    const double ms = msSince(t);
    sub->close();
    settle();
    return ms;
}

void RawDb::explain(const QString& statement)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(file_.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    SqliteDialect::install(h, clock_);
    const QByteArray text = "EXPLAIN QUERY PLAN " + SqliteDialect::rewrite(statement).toUtf8();
    sqlite3_stmt* st = nullptr;
    std::fprintf(stderr, "plan of %s\n", qPrintable(statement));
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) std::fprintf(stderr, "  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(h);
}

void print(const Result& r)
{
    const double a = median(r.app), b = median(r.raw);
    std::printf("ACTION %s app_ms=%.2f raw_ms=%.2f ratio=%.2f\n", qPrintable(r.name), a, b, b > 0 ? a / b : 0.0);
    std::fflush(stdout);
    if (!r.handler.empty())
        std::fprintf(stderr, "  %s: the action %.2f ms, then layout and painting %.2f ms\n", qPrintable(r.name), median(r.handler), a - median(r.handler));
}

void timed(Result& r, const std::function<void()>& act)
{
    settle(); // what the steps before the action left to lay out and paint is not its time
    QElapsedTimer t;
    t.start();
    act();
    r.handler.push_back(msSince(t));
    settle();
    r.app.push_back(msSince(t));
}

void choose(QComboBox* box, const QString& item)
{
    const int i = box->findText(item);
    if (i < 0) qFatal("no item %s in %s", qPrintable(item), qPrintable(box->objectName()));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

void prepareOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void settle()
{
    // Several rounds: what one posts is done in the next (a layout asks for a repaint,
    // a view's deferred layout runs on a zero timer and moves its scroll bars, which
    // asks for another), and none of it is left to the next action's time.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void closeScreen(QWidget* w)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
    else w->close();
    settle();
}

int seedInto(const QString& file, const std::function<QString(const DatabaseConfig&)>& seed)
{
    const QString partial = file + QStringLiteral(".partial");
    for (const QString& f : {partial, partial + "-wal", partial + "-shm"}) QFile::remove(f);
    DatabaseConfig config;
    config.sqliteFile = partial;
    QElapsedTimer t;
    t.start();
    const QString error = seed(config);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "seed failed: %s\n", qPrintable(error));
        return 1;
    }
    {
        // Fold the write-ahead log into the file, then hand the file over.
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(partial).constData(), &h);
        sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) return 1;
    QFile::remove(partial + "-wal");
    QFile::remove(partial + "-shm");
    std::fprintf(stderr, "seeded %s in %.1f s\n", qPrintable(file), t.elapsed() / 1000.0);
    return 0;
}

bool prepareDatabase(const QString& file, const QString& reset)
{
    return prepareDatabase(file, QStringList{reset});
}

bool prepareDatabase(const QString& file, const QStringList& resets)
{
    DatabaseConfig config;
    config.sqliteFile = file;
    Connection c(config);
    const auto failure = c.attempt([&] {
        Schema::create(c);
        for (const QString& reset : resets) c.execute(reset);
    });
    if (failure) std::fprintf(stderr, "schema: %s\n", qPrintable(failure->shown()));
    return !failure;
}

std::optional<int> seedWhenAsked(int& argc, char** argv, int (*seed)(const QString&))
{
    if (argc != 3 || qstrcmp(argv[1], "--seed") != 0) return std::nullopt;
    QCoreApplication app(argc, argv);
    return seed(QString::fromLocal8Bit(argv[2]));
}

bool ensureGenerated(const QString& file)
{
    if (QFileInfo::exists(file)) return true;
    std::fprintf(stderr, "generating %s (some minutes, once)\n", qPrintable(file));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QProcess seeder;
    seeder.setProcessChannelMode(QProcess::ForwardedChannels);
    seeder.start(QCoreApplication::applicationFilePath(), {"--seed", file});
    return seeder.waitForFinished(-1) && seeder.exitCode() == 0;
}

namespace customers {

QDateTime seedNow()
{
    return QDateTime(QDate(2026, 1, 15), QTime(10, 0));
}

QString databaseFile()
{
    return QDir(QStringLiteral(K7T_BENCH_DATA)).filePath(QStringLiteral("complaints-%1-%2-%3.sqlite").arg(kCustomers).arg(kComplaints).arg(kOpen));
}

int seed(const QString& file)
{
    return seedInto(file, [](const DatabaseConfig& config) {
        admin::SeedOptions options;
        options.customers = kCustomers;
        options.complaints = kComplaints;
        options.openComplaints = kOpen;
        options.now = seedNow();
        return admin::seedDemo(config, options);
    });
}

bool prepare(const QString& file)
{
    return ensureGenerated(file) && prepareDatabase(file, QStringLiteral("delete from complain where ID > %1").arg(kComplaints));
}

} // namespace customers

} // namespace k7t::bench
