#pragma once
// What the screen benchmarks share: a generated database cached under the build
// folder, the same statements timed straight through the sqlite3 library, medians
// printed as
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y>
// and the controls of real screens driven offscreen.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace k7t {
class Clock;
struct DatabaseConfig;
}

namespace k7t::bench {

double msSince(const QElapsedTimer& t);
double median(std::vector<double> v);

// The statements of an action straight through the sqlite3 library: a connection
// opened for the action, as the screens do, every value of every row read as text.
class RawDb {
public:
    RawDb(const QString& file, const Clock* clock);
    double run(const QStringList& statements);
    // Prints how the database runs `statement` (its query plan) on stderr.
    void explain(const QString& statement);

private:
    QByteArray file_;
    const Clock* clock_;
    quint64 sink_ = 0;
};

struct Result {
    explicit Result(const QString& action) : name(action) {}
    QString name;
    std::vector<double> app, raw;
    std::vector<double> handler; // the part of app before layout and painting, when timed apart
};
// The ACTION line on stdout; the median handler time, when there is one, on stderr.
void print(const Result& r);

// Sets the platform up for screens offscreen (before the application object exists).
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
// Makes `file` when it is missing, by running this executable with "--seed FILE" in a
// process of its own, so the memory that the generation takes is not counted here.
bool ensureGenerated(const QString& file);

} // namespace k7t::bench
