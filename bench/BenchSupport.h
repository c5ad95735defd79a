#pragma once
// What the screen benchmarks share: a generated database cached under the build
// folder; each action timed three ways in the same run (the real screen, its
// statements straight through the sqlite3 library, and the plainest Qt way of the same
// screen); one line per action
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// and, for an action whose listing was still coming in after its first screenful,
//   FIRST <name> app_ms=<x> raw_ms=<y>
// (the time until the first screenful was painted; raw: the same statements through
// sqlite3, each read only as far as that screenful's rows), then, at the end, a GOAL
// line per action, the peak memory and the check that the screen and the raw side ran
// the same statements; and the controls of real screens driven offscreen.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QTableWidget;
struct sqlite3;
struct sqlite3_stmt;

namespace k7t {
class Clock;
struct DatabaseConfig;
}

namespace k7t::bench {

double msSince(const QElapsedTimer& t);
double median(std::vector<double> v);

// The times of one action on each side, and the statements that reached the sqlite3
// library on the screen's side and on the raw side while they were timed.
struct Result {
    explicit Result(const QString& action, double limit = 100) : name(action), limitMs(limit) {}
    QString name;
    std::vector<double> app, raw, plain;
    std::vector<double> handler; // the part of app until the screen's handler returned, when timed apart
    std::vector<double> own;     // app less the layout and painting done meanwhile (BenchApplication)
    double limitMs;              // the goal's ceiling for the screen, unless the statements alone take longer
    bool limitHoldsAlways = false; // the ceiling holds even when the statements alone take longer
    bool plainTooLarge = false;  // the plain table would have held more rows than kPlainRows
    bool sendsOnly = false;      // runs no statement on the database: no statements to compare
    QStringList appStatements, rawStatements;
    std::vector<QStringList> rawRounds; // the raw side's statements of each round, as run
    // A listing streamed: the time until its first screenful was painted (app) and the
    // raw side's statements read as far as that many rows (firstRaw); app then holds
    // the time until its last row had come. firstRows: the rows of that screenful.
    std::vector<double> first, firstRaw;
    int firstRows = 0;
    // Connections the screen's side opened beside the action's own (a listing reads on
    // one of its own), which the raw side then opens and closes too.
    int extraOpens = 0;
};

// A time nobody sees: within one frame of a 60 Hz screen an action holds its goal.
constexpr double kOneFrameMs = 16.7;
// The goal of a listing's first screenful, and with a far server (a delay per statement).
constexpr double kFirstGoalMs = 100;
constexpr double kFirstGoalFarMs = 150;
// The delay per statement that K7T_BENCH_STATEMENT_DELAY_MS asks for (a far server), on
// every connection of both sides; 0 when none.
int statementDelayMs();

// The statements of an action straight through the sqlite3 library: a connection
// opened for the action and closed after it, as the program's gateway opens and closes
// one for each action (the same flags, the same collations and functions registered,
// the same dialect rewrite), every value of every row read as text.
class RawDb {
public:
    RawDb(const QString& file, const Clock* clock);
    // Timed: opening, the statements, closing.
    double run(const QStringList& statements);
    // The same, each statement read only as far as `rows` rows (a listing's first screenful).
    double runFirst(const QStringList& statements, int rows);
    // The same as a round of `r`'s raw side: its time and its statements go into `r`.
    // Returns the time.
    double run(Result& r, const QStringList& statements);
    // The same, each statement prepared handed to `read` (as each() does): for actions
    // whose program works on the rows (the availability's merge), done here alike.
    double run(Result& r, const QStringList& statements, const std::function<void(int, sqlite3_stmt*)>& read);
    // Opens the connection, hands each statement prepared to `read` (its position in
    // `statements` and the statement, to be stepped through) and closes it.
    void each(const QStringList& statements, const std::function<void(int, sqlite3_stmt*)>& read);
    // Prints how the database runs `statement` (its query plan) on stderr.
    void explain(const QString& statement);

private:
    sqlite3* open() const;
    QByteArray file_;
    const Clock* clock_;
    quint64 sink_ = 0;
};

// Beyond this many rows a list is not put into a plain QTableWidget (an item object
// per cell: a million rows would take gigabytes); its plain_ms is shown as "-".
constexpr int kPlainRows = 200000;

// The plainest Qt way of a screen: a plain window maximised in the main window's area,
// a counter label over a QTableWidget and a plain QLineEdit per value shown, filled
// from the same statements through the sqlite3 library (RawDb::each).
class PlainScreen {
public:
    PlainScreen(RawDb& raw, QMdiArea* area);
    ~PlainScreen();
    PlainScreen(const PlainScreen&) = delete;
    PlainScreen& operator=(const PlainScreen&) = delete;
    // Runs `statements` as a round of `r`'s plain side, timed until the window has been
    // painted: the rows of statement `listed` go into the table cell by cell (its column
    // names as the header) and are counted on the label; the first row of every other
    // statement that returns rows goes into line edits, one per column; the other rows
    // are read as text.
    void show(Result& r, const QStringList& statements, int listed = -1);
    // The raw side's rounds of `r` run again this way (for actions that only read).
    void replay(Result& r, int listed = -1);
    // A round of `r`'s plain side for an action whose list is worked out from its
    // statements' rows: `work` runs them (through RawDb::each) and returns the list's
    // column names and rows, which go into the table; timed until painted.
    using Table = std::pair<QStringList, std::vector<QStringList>>;
    void show(Result& r, const std::function<Table()>& work);

private:
    friend void plainOpen(Result&, RawDb&, QMdiArea*, const QStringList&, int);
    bool fill(const QStringList& statements, int listed);
    void setTable(const QStringList& names, const QList<QStringList>& rows);
    RawDb& raw_;
    QMdiSubWindow* frame_;
    QLabel* counter_;
    QTableWidget* table_;
    QWidget* fields_;
    std::vector<QLineEdit*> edits_;
};

// The plainest Qt way of opening a screen that lists statement `listed`: a PlainScreen
// made, shown and closed, timed from its making until it has been painted.
void plainOpen(Result& r, RawDb& raw, QMdiArea* area, const QStringList& statements, int listed);

// The ACTION line on stdout; the median handler time and own work, when timed apart, on stderr.
// The result is kept for finish().
void print(const Result& r);
// At the end of a benchmark: PEAK_RSS_MB=<peak>, a GOAL line per action printed so far
// and one for the peak memory, and the check that the screen and the raw side ran the
// same statements (literal values aside) for every action. An action whose whole time
// misses its goal against raw and plain, while its own work (the time less the layout
// and painting of Qt's widgets) holds it against raw, is met apart from painting: a
// time that only painting could lower is not a goal. The exit code: 0, or 1 when the
// statements differ (named on stdout as STATEMENTS ... DIFFER lines).
int finish(long peakMB);

// Runs the action that `act` starts on the screen and times it until the window has
// been laid out and painted, into `r`; the part until the handler returned goes to
// r.handler, the time less the layout and painting meanwhile to r.own; the statements it
// sends go to r.appStatements. The steps that prepared
// the action (choices, typed texts) are laid out and painted before the clock starts.
// A listing that is still coming in after the action (its grid streams) is timed twice:
// until its first screenful is painted (r.first) and until its last row has come (r.app).
void timed(Result& r, const std::function<void()>& act);
// The rows shown so far of the listings still coming in (the largest), 0 when none is.
int rowsOfListingsComing();
// Paints every window now, as it is.
void paintNow();
// Chooses `item` in `box` as the operator does, its choice action run.
void choose(QComboBox* box, const QString& item);

// Sets the platform up for screens offscreen (before the application object exists),
// and has the statements that reach the sqlite3 library on every connection opened
// from then on recorded while a side of an action is timed.
void prepareOffscreen();
// Posted events and deferred deletes done: the screen has been laid out and painted.
void settle();
// Closes a screen, with its frame inside the main window.
void closeScreen(QWidget* w);

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// `seed` fills a side file, which becomes `file` when complete, so a broken run
// leaves no cache. 0 on success.
int seedInto(const QString& file, const std::function<QString(const DatabaseConfig&)>& seed);
// Brings the generated database `file` to the schema of today (indexes added since it
// was generated) and runs `reset`, which undoes what an earlier run wrote, so every
// run starts alike. False when that failed (and said why on stderr).
bool prepareDatabase(const QString& file, const QString& reset);
// The same with several statements, run in their order.
bool prepareDatabase(const QString& file, const QStringList& resets);
// The exit code when this executable was started as "--seed FILE" (by ensureGenerated)
// and has run `seed` on FILE; nothing when it was started to measure.
std::optional<int> seedWhenAsked(int& argc, char** argv, int (*seed)(const QString&));
// Makes `file` when it is missing, by running this executable with "--seed FILE" in a
// process of its own, so the memory that the generation takes is not counted here.
bool ensureGenerated(const QString& file);

// The database of the complaint desk, the ONU search and provisioning: 1,000,000
// customers and 2,000,000 complaints, 100,000 of them open, generated by seed-demo.
namespace customers {
constexpr int kCustomers = 1000000;
constexpr int kComplaints = 2000000;
constexpr int kOpen = 100000;
QDateTime seedNow(); // the "now" it was generated at
QString databaseFile();
int seed(const QString& file); // 0 on success
// Generated when missing, brought to today's schema, and rid of the complaints that
// earlier runs registered. False when that failed.
bool prepare(const QString& file);
} // namespace customers

} // namespace k7t::bench
