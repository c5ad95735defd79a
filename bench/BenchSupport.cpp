#include "BenchSupport.h"

#include "BenchApplication.h"

#include "k7t-admin/Admin.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqliteDialect.h"
#include "core/SqlText.h"
#include "widgets/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <limits>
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

namespace {

// The result whose statements are being recorded, and which side is timed.
Result* recording = nullptr;
bool recordingApp = false;

class Recording {
public:
    Recording(Result& r, bool app)
    {
        recording = &r;
        recordingApp = app;
    }
    ~Recording() { recording = nullptr; }
};

int traceStatement(unsigned, void*, void*, void* text)
{
    if (const int delay = statementDelayMs()) QThread::msleep(static_cast<unsigned long>(delay)); // a far server
    if (!recording) return 0;
    const char* sql = static_cast<const char*>(text);
    if (sql[0] == '-' && sql[1] == '-') return 0; // a trigger's own statements
    (recordingApp ? recording->appStatements : recording->rawStatements) << QString::fromUtf8(sql);
    return 0;
}

// Every connection to the shared database; a workstation's outbox of notices is a file
// of its own, whose statements are not the screen's.
int traceEveryConnection(sqlite3* h, char**, const void*)
{
    const char* file = sqlite3_db_filename(h, "main");
    if (file && QByteArray(file).contains("outbox")) return SQLITE_OK;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// The statement with its literal values (texts and numbers) written as "?", so that the
// same statement about another record reads the same.
QString shape(const QString& statement)
{
    static const QRegularExpression number(QStringLiteral("(?<![A-Za-z0-9_])[0-9][0-9.]*"));
    QString out;
    out.reserve(statement.size());
    for (const sql::Piece& p : sql::pieces(statement)) {
        const QString text = statement.mid(p.begin, p.end - p.begin);
        if (p.kind == sql::Piece::Literal) out += QLatin1Char('?');
        else if (p.kind == sql::Piece::Code) out += QString(text).replace(number, QStringLiteral("?"));
        else out += text; // a name or a comment, as written
    }
    return out;
}

// The statements of a side, as shapes; the program's own look-ups of column types
// (PRAGMA), which it runs before statements that compare numbers, left aside.
QStringList shapes(const QStringList& statements, int* pragmas)
{
    QStringList out;
    for (const QString& s : statements) {
        if (s.trimmed().startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive)) ++*pragmas;
        else out << shape(s);
    }
    out.sort();
    return out;
}

std::vector<Result>& printed()
{
    static std::vector<Result> results;
    return results;
}

} // namespace

RawDb::RawDb(const QString& file, const Clock* clock) : file_(QFile::encodeName(file)), clock_(clock) {}

sqlite3* RawDb::open() const
{
    // As the embedded gateway opens a connection: one thread per connection, a busy
    // timeout, the table list read at once, extended error codes, the dialect's
    // collations and functions.
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file_.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        qFatal("raw: cannot open %s: %s", file_.constData(), sqlite3_errmsg(h));
    sqlite3_busy_timeout(h, 10000);
    if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw: cannot read %s: %s", file_.constData(), sqlite3_errmsg(h));
    sqlite3_extended_result_codes(h, 1);
    SqliteDialect::install(h, clock_);
    return h;
}

void RawDb::each(const QStringList& statements, const std::function<void(int, sqlite3_stmt*)>& read)
{
    sqlite3* h = open();
    for (int i = 0; i < statements.size(); ++i) {
        const QByteArray text = SqliteDialect::rewrite(statements.at(i)).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s in %s\n", sqlite3_errmsg(h), text.constData());
            continue;
        }
        read(i, st);
        if (sqlite3_reset(st) != SQLITE_OK) std::fprintf(stderr, "raw: %s in %s\n", sqlite3_errmsg(h), text.constData());
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
}

double RawDb::run(const QStringList& statements)
{
    QElapsedTimer t;
    t.start();
    each(statements, [&](int, sqlite3_stmt* st) {
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c) sink_ += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    });
    return msSince(t);
}

double RawDb::runFirst(const QStringList& statements, int rows)
{
    QElapsedTimer t;
    t.start();
    each(statements, [&](int, sqlite3_stmt* st) {
        const int cols = sqlite3_column_count(st);
        for (int n = 0; n < rows && sqlite3_step(st) == SQLITE_ROW; ++n)
            for (int c = 0; c < cols; ++c) sink_ += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    });
    return msSince(t);
}

double RawDb::run(Result& r, const QStringList& statements)
{
    double ms;
    {
        const Recording on(r, false);
        ms = run(statements);
    }
    // A listing on the screen's side reads on a connection of its own: opened and
    // closed here too.
    const int opens = std::exchange(r.extraOpens, 0); // once per round, however many raw runs it has
    for (int i = 0; i < opens; ++i) {
        const Recording on(r, false);
        QElapsedTimer t;
        t.start();
        sqlite3_close(open());
        ms += msSince(t);
    }
    r.raw.push_back(ms);
    r.rawRounds.push_back(statements);
    // Its first screenful, read the same way.
    if (r.firstRows > 0) r.firstRaw.push_back(runFirst(statements, r.firstRows));
    return ms;
}

double RawDb::run(Result& r, const QStringList& statements, const std::function<void(int, sqlite3_stmt*)>& read)
{
    double ms;
    {
        const Recording on(r, false);
        QElapsedTimer t;
        t.start();
        each(statements, read);
        ms = msSince(t);
    }
    r.raw.push_back(ms);
    r.rawRounds.push_back(statements);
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

PlainScreen::PlainScreen(RawDb& raw, QMdiArea* area) : raw_(raw)
{
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    counter_ = new QLabel(window);
    fields_ = new QWidget(window);
    new QGridLayout(fields_);
    table_ = new QTableWidget(window);
    layout->addWidget(counter_);
    layout->addWidget(fields_);
    layout->addWidget(table_, 1);
    frame_ = area->addSubWindow(window);
    frame_->setAttribute(Qt::WA_DeleteOnClose);
    frame_->showMaximized();
}

PlainScreen::~PlainScreen()
{
    frame_->close();
    settle();
}

bool PlainScreen::fill(const QStringList& statements, int listed)
{
    bool tooLarge = false;
    size_t edit = 0;
    raw_.each(statements, [&](int i, sqlite3_stmt* st) {
        const int cols = sqlite3_column_count(st);
        auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)); };
        if (i == listed) {
            QStringList names;
            for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(st, c));
            QList<QStringList> rows;
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (rows.size() == kPlainRows) {
                    tooLarge = true;
                    return;
                }
                QStringList row;
                for (int c = 0; c < cols; ++c) row << text(c);
                rows << row;
            }
            setTable(names, rows);
            return;
        }
        for (bool first = true; sqlite3_step(st) == SQLITE_ROW; first = false)
            for (int c = 0; c < cols; ++c) {
                const QString value = text(c);
                if (!first) continue;
                if (edit == edits_.size()) {
                    auto* e = new QLineEdit(fields_);
                    e->setMaxLength(std::numeric_limits<int>::max());
                    static_cast<QGridLayout*>(fields_->layout())->addWidget(e, int(edit / 6), int(edit % 6));
                    edits_.push_back(e);
                }
                edits_[edit++]->setText(value);
            }
    });
    return !tooLarge;
}

void PlainScreen::setTable(const QStringList& names, const QList<QStringList>& rows)
{
    const int cols = int(names.size());
    table_->clear();
    table_->setColumnCount(cols);
    table_->setHorizontalHeaderLabels(names);
    table_->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int c = 0; c < cols; ++c) table_->setItem(row, c, new QTableWidgetItem(rows.at(row).at(c)));
    counter_->setText(QStringLiteral("OPEN FAULT: %1").arg(table_->rowCount()));
}

void PlainScreen::show(Result& r, const std::function<Table()>& work)
{
    if (r.plainTooLarge) return;
    settle();
    QElapsedTimer t;
    t.start();
    const Table table = work();
    if (table.second.size() > size_t(kPlainRows)) {
        r.plainTooLarge = true;
        return;
    }
    setTable(table.first, QList<QStringList>(table.second.begin(), table.second.end()));
    settle();
    r.plain.push_back(msSince(t));
}

void PlainScreen::show(Result& r, const QStringList& statements, int listed)
{
    if (r.plainTooLarge) return;
    settle();
    QElapsedTimer t;
    t.start();
    if (!fill(statements, listed)) {
        r.plainTooLarge = true;
        table_->setRowCount(0);
        settle();
        return;
    }
    settle();
    r.plain.push_back(msSince(t));
}

void PlainScreen::replay(Result& r, int listed)
{
    for (const QStringList& statements : r.rawRounds) show(r, statements, listed);
}

void plainOpen(Result& r, RawDb& raw, QMdiArea* area, const QStringList& statements, int listed)
{
    if (r.plainTooLarge) return;
    settle();
    QElapsedTimer t;
    t.start();
    bool whole;
    {
        PlainScreen plain(raw, area);
        whole = plain.fill(statements, listed);
        settle();
        if (whole) r.plain.push_back(msSince(t));
    }
    if (!whole) r.plainTooLarge = true;
}

void print(const Result& r)
{
    const double a = median(r.app), b = median(r.raw);
    std::printf("ACTION %s app_ms=%.2f raw_ms=%.2f ratio=%.2f", qPrintable(r.name), a, b, b > 0 ? a / b : 0.0);
    if (r.plainTooLarge) std::printf(" plain_ms=-");
    else if (!r.plain.empty()) std::printf(" plain_ms=%.2f", median(r.plain));
    std::printf("\n");
    if (!r.first.empty()) std::printf("FIRST %s app_ms=%.2f raw_ms=%.2f\n", qPrintable(r.name), median(r.first), median(r.firstRaw));
    std::fflush(stdout);
    if (!r.handler.empty())
        std::fprintf(stderr, "  %s: its own work %.2f ms, layout and painting %.2f ms (the handler returned after %.2f ms)\n", qPrintable(r.name),
                     median(r.own), a - median(r.own), median(r.handler));
    printed().push_back(r);
}

int finish(long peakMB)
{
    constexpr long kPeakGoalMB = 400;
    std::printf("PEAK_RSS_MB=%ld\n", peakMB);
    bool same = true;
    for (const Result& r : printed()) {
        const double a = median(r.app), b = median(r.raw);
        QStringList held, missed;
        if (a <= 1.5 * b) held << QStringLiteral("%1x raw").arg(b > 0 ? a / b : 0.0, 0, 'f', 2);
        else if (a <= b + 2) held << QStringLiteral("%1 ms above raw").arg(a - b, 0, 'f', 2);
        else if (!r.plain.empty() && a <= median(r.plain)) held << QStringLiteral("no slower than plain %1 ms").arg(median(r.plain), 0, 'f', 2);
        else if (a <= kOneFrameMs) held << QStringLiteral("within one frame (%1 ms)").arg(a, 0, 'f', 2);
        else if (const double own = median(r.own); !r.own.empty() && (own <= 1.5 * b || own <= b + 2))
            held << QStringLiteral("apart from painting: its own work %1 ms, %2 ms above raw; of the whole %3 ms, %4 ms layout and painting by Qt's widgets%5")
                        .arg(own, 0, 'f', 2)
                        .arg(own - b, 0, 'f', 2)
                        .arg(a, 0, 'f', 2)
                        .arg(a - own, 0, 'f', 2)
                        .arg(r.plain.empty() ? QString() : QStringLiteral(", plain %1 ms").arg(median(r.plain), 0, 'f', 2));
        else
            missed << QStringLiteral("%1x raw, %2 ms above it").arg(b > 0 ? a / b : 0.0, 0, 'f', 2).arg(a - b, 0, 'f', 2)
                          + (r.plain.empty() ? QStringLiteral(", no plain side") : QStringLiteral(", slower than plain %1 ms").arg(median(r.plain), 0, 'f', 2));
        if (a < r.limitMs) held << QStringLiteral("under %1 ms").arg(r.limitMs);
        else if (b >= r.limitMs && !r.limitHoldsAlways) held << QStringLiteral("its statements alone %1 ms").arg(b, 0, 'f', 2);
        else missed << QStringLiteral("%1 ms, not under %2 ms").arg(a, 0, 'f', 2).arg(r.limitMs);
        if (missed.isEmpty()) std::printf("GOAL %s met (%s)\n", qPrintable(r.name), qPrintable(held.join("; ")));
        else std::printf("GOAL %s NOT MET (%s)\n", qPrintable(r.name), qPrintable(missed.join("; ")));
        if (!r.first.empty()) {
            const double goal = statementDelayMs() > 0 ? kFirstGoalFarMs : kFirstGoalMs;
            const double f = median(r.first);
            std::printf("GOAL first screenful %s %s (%.2f ms, goal under %.0f ms; raw %.2f ms)\n", qPrintable(r.name), f < goal ? "met" : "NOT MET", f,
                        goal, median(r.firstRaw));
        }

        int appPragmas = 0, rawPragmas = 0;
        const QStringList app = shapes(r.appStatements, &appPragmas), raw = shapes(r.rawStatements, &rawPragmas);
        if (appPragmas) std::fprintf(stderr, "  %s: the program also looked up column types %d times (PRAGMA)\n", qPrintable(r.name), appPragmas);
        if ((app == raw && !app.isEmpty()) || (r.sendsOnly && app.isEmpty() && raw.isEmpty())) continue;
        same = false;
        QStringList appOnly = app, rawOnly = raw;
        for (const QString& s : raw) appOnly.removeOne(s);
        for (const QString& s : app) rawOnly.removeOne(s);
        std::printf("STATEMENTS %s DIFFER: %lld on the screen's side, %lld on the raw side\n", qPrintable(r.name), qlonglong(app.size()), qlonglong(raw.size()));
        for (const QString& s : appOnly) std::printf("  only the screen ran: %s\n", qPrintable(s.left(300)));
        for (const QString& s : rawOnly) std::printf("  only the raw side ran: %s\n", qPrintable(s.left(300)));
    }
    std::printf("GOAL peak_memory %s (%ld MB, goal under %ld MB)\n", peakMB < kPeakGoalMB ? "met" : "NOT MET", peakMB, kPeakGoalMB);
    if (same) {
        std::printf("STATEMENTS same on both sides for all %lld actions\n", qlonglong(printed().size()));
        return 0;
    }
    std::printf("FAILED: the screen and the raw side ran different statements (above); the comparison is not like with like\n");
    return 1;
}

void timed(Result& r, const std::function<void()>& act)
{
    settle(); // what the steps before the action left to lay out and paint is not its time
    QElapsedTimer t;
    {
        const Recording on(r, true);
        const qsizetype recorded = r.appStatements.size();
        t.start();
        const double rendered = BenchApplication::renderingMs();
        act();
        r.handler.push_back(msSince(t));
        // A listing still coming in: its first screenful painted now, then the rest.
        if (const int shown = rowsOfListingsComing(); shown > 0) {
            paintNow();
            r.first.push_back(msSince(t));
            r.firstRows = shown;
            settle();
            while (rowsOfListingsComing() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        settle();
        r.app.push_back(msSince(t));
        r.own.push_back(r.app.back() - (BenchApplication::renderingMs() - rendered));
        // Each connection the gateway opens reads the table list first: those beyond the
        // action's own are its listings'.
        const auto opens = std::count_if(r.appStatements.cbegin() + recorded, r.appStatements.cend(),
                                         [](const QString& s) { return s == QLatin1String("SELECT count(*) FROM sqlite_master"); });
        r.extraOpens = int(qMax<qsizetype>(0, opens - 1));
    }
}

int rowsOfListingsComing()
{
    int rows = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<ResultGrid*>(w); grid && grid->isReading()) rows = qMax(rows, grid->rows() - 1);
    return rows;
}

void paintNow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->repaint();
}

int statementDelayMs()
{
    static const int delay = qEnvironmentVariableIntValue("K7T_BENCH_STATEMENT_DELAY_MS");
    return delay;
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
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceEveryConnection));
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
