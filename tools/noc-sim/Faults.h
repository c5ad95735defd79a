#pragma once
// Fault modes: the simulator can misbehave on chosen paths, for a share of their requests,
// the way real services fail a NOC: slow answers, answers that never come, HTTP 500,
// connections reset before any answer, and bodies cut short; and the error answers a
// gateway gives a request it refuses (400, 404, 429...).
//
// A rule is "PATH=MODE[,share=S][,delay_ms=N][,short_by=B]": PATH a regular expression
// that must match the whole decoded path, MODE one of slow, hang, reset, truncate or an
// HTTP error status from 400 to 599 (500, 503, 404, 429...), S
// the share of matching requests that fail (0 to 1, default 1), N the delay of slow
// (default 3000 ms) or how long hang holds the request before it resets the connection
// (default 30000 ms; at most 120 s either way), B the bytes that truncate withholds at
// the body's end (default: its second half). Requests to /sim/ never fail. The choice of
// which requests fail comes from one seeded generator, so a run with the same seed and
// the same order of requests fails the same ones.
#include <QJsonArray>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <random>
#include <vector>

namespace nocsim {

enum class FaultMode { Slow, Hang, ServerError, Reset, Truncate };

struct FaultRule {
    QString path; // the expression as given
    QRegularExpression pattern;
    FaultMode mode = FaultMode::ServerError;
    int status = 500; // ServerError: the status answered
    double share = 1.0;
    int delayMs = 0;
    int shortBy = -1; // truncate: bytes withheld at the end; -1: half of the body
    int applied = 0;  // requests failed so far by this rule
};

// What befalls one request.
struct Fault {
    FaultMode mode;
    int delayMs;
    int shortBy = -1;
    int status = 500;
};

// "slow", "hang", "reset", "truncate" or the status answered ("500", "404").
QString faultModeName(FaultMode mode, int status = 500);

class Faults {
public:
    explicit Faults(unsigned seed = 1) : random_(seed) {}

    // Parses "PATH=MODE[,share=S][,delay_ms=N][,short_by=B]"; false with `error` when it
    // is not one.
    static bool parse(const QString& text, FaultRule* rule, QString* error);
    // Adds the rule, or replaces the one with the same path.
    void set(FaultRule rule);
    // Removes the rule of `path`; false when there is none.
    bool remove(const QString& path);
    void clear();
    void reseed(unsigned seed);

    // The fault for a request to `path`, if one befalls it: the first rule whose pattern
    // matches decides, by its share.
    std::optional<Fault> pick(const QString& path);
    // The rules, with how often each has failed a request.
    QJsonArray describe() const;

private:
    mutable QMutex mutex_;
    std::vector<FaultRule> rules_;
    std::mt19937 random_;
};

} // namespace nocsim
