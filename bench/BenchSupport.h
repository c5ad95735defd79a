#pragma once
// What the benchmarks share: the generated 1,000,000-customer database (made once and
// kept under the build folder), the same statements run straight through the sqlite3
// library for comparison, medians and the ACTION lines, and driving screens offscreen.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace k7t {
class Clock;
class Connection;
}

namespace k7t::bench {

constexpr int kCustomers = 1000000;
constexpr int kComplaints = 2000000;
constexpr int kOpen = 100000;
// The "now" the data was generated at.
QDateTime seedNow();

// The generated database under K7T_BENCH_DATA.
QString databaseFile();
// The run "<benchmark> --seed FILE" generates the data into FILE: its exit code;
// nothing for any other run.
std::optional<int> seedRun(int argc, char** argv);
// Generates the database when it is missing, in a process of its own (so the memory
// that takes is not counted), by running this program with --seed. Then makes the
// indexes added to the schema since the data was generated, and runs `then` on the
// same connection. False, with the failure printed, when any of it failed.
bool prepareDatabase(const QString& file, const std::function<void(Connection&)>& then = {});
// Offscreen, and the web engine without sandbox and GPU, unless set otherwise.
void useOffscreenDefaults();

double msSince(const QElapsedTimer& t);
double median(std::vector<double> v);

// The statements of an action straight through the sqlite3 library: a connection
// opened for the action, as the screens do, every value of every row read as text.
class RawDb {
public:
    RawDb(const QString& file, const Clock* clock);
    double run(const QStringList& statements); // milliseconds

private:
    QByteArray file_;
    const Clock* clock_;
    quint64 sink_ = 0;
};

struct Result {
    QString name;
    std::vector<double> app, raw;
};
// "ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y>", medians.
void print(const Result& r);

// Runs what the last action posted: deletions and the repaint.
void settle();
// The control `name` of `w`; ends the run when there is none.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}
void closeScreen(QWidget* w);

} // namespace k7t::bench
