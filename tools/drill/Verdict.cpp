/*
 * Turns a drill's evidence into counts and findings. judge opens the shared database read-only,
 * runs its integrity check and names what each killed worker had begun. It then reads every
 * completed journal line, sorting shown texts into error counts. Each fact is checked against the
 * database directly (rows, closings) or gathered by key first (history entries, VLAN pairs, voice
 * IPs) and checked once per key. readNotices collects the notices each outbox noted and still
 * holds, plus every arrival in the simulator and mail logs; judgeNotices then counts notices taken
 * twice and notices never taken.
 */
#include "Verdict.h"

#include "Journal.h"

#include "core/SqliteDialect.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <optional>
#include <sqlite3.h>

namespace drill {

namespace {

// A bare SQLite handle with k7t::SqliteDialect installed, so the checks can run the program's SQL;
// it is closed when the object goes out of scope.
class Db {
public:
    explicit Db(const QString& file, int flags = SQLITE_OPEN_READONLY)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &h_, flags, nullptr);
        // A 30-second busy timeout lets a check wait for a writer still holding the file instead
        // of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(h_, 30000);
        k7t::SqliteDialect::install(h_, nullptr);
    }
    ~Db() { sqlite3_close(h_); }
    // The first column of every row of `query` with `args` bound as text; nothing when
    // the query failed, the failure then counted and told in `v`.
    std::optional<QStringList> column(Verdict& v, const QString& query, const QStringList& args = {})
    {
        QStringList values;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h_, query.toUtf8().constData(), -1, &st, nullptr);
        // Arguments bind to placeholders 1, 2, … in order; SQLITE_TRANSIENT makes SQLite copy each
        // value, since the byte array a lives only for this iteration.
        for (int i = 0; rc == SQLITE_OK && i < args.size(); ++i) {
            const QByteArray a = args[i].toUtf8();
            sqlite3_bind_text(st, i + 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        // A failed prepare or a failed step both end here; failedChecks is among the counts, so
        // any failed check makes the verdict unclean.
        if (rc == SQLITE_OK || rc == SQLITE_DONE) return values;
        ++v.failedChecks;
        v.findings << QStringLiteral("check failed: %1 [%2]: %3").arg(query, args.join(", "), QString::fromUtf8(sqlite3_errmsg(h_)));
        return std::nullopt;
    }

private:
    sqlite3* h_ = nullptr;
};

// Joins the chosen fields with the unit separator U+001F so judge can split the key back into its
// parts; e.g. site A, outer 100, inner 5 gives A, 100 and 5 separated by U+001F.
QString key(const QJsonObject& f, std::initializer_list<const char*> fields)
{
    QStringList parts;
    for (const char* name : fields) parts << f.value(QLatin1String(name)).toString();
    return parts.join(QChar(0x1f));
}

// The boxes the program shows for a failure start so (ActionError::shown).
bool isError(const QString& text) { return text.startsWith(QLatin1String("Error ")); }

// Texts mentioning locked or busy, in any case, are counted as lock errors; every other error box
// is counted as other.
bool isLockedError(const QString& text)
{
    return text.contains("locked", Qt::CaseInsensitive) || text.contains("busy", Qt::CaseInsensitive);
}

// The mail server did not take a notice (MailTransport's words; "The mail was not sent"
// is a mail the program could not form).
bool isNoticeRefused(const QString& text) { return text.contains(QLatin1String("The mail could not be sent through ")); }

// Only texts starting with "Error " count. A refused notice only raises noticeErrorsShown, which
// is not among counts() and so leaves the verdict clean. Every other error also becomes a finding
// naming the action.
void countShown(Verdict& v, const QJsonObject& line)
{
    for (const QJsonValue& value : line.value("shown").toArray()) {
        const QString shown = value.toString();
        if (!isError(shown)) continue;
        if (isNoticeRefused(shown)) {
            ++v.noticeErrorsShown;
            continue;
        }
        ++(isLockedError(shown) ? v.lockedErrorsShown : v.otherErrorsShown);
        v.findings << QStringLiteral("shown to an operator during %1: %2").arg(line.value("action").toString(), shown);
    }
}

// What a killed worker was doing: the action it had begun and not journaled as done.
QString whatWasCut(const QList<QJsonObject>& journal, const Kill& kill)
{
    // Walks the whole journal in order for this worker and generation. A begun line records its
    // action and number n, and a later line with the same n clears it. What is left is the last
    // action begun without its done line; e.g. begun n=41 with no later line n=41 reads as killed
    // mid-action.
    QString begun;
    int begunN = -1;
    for (const QJsonObject& line : journal) {
        if (line.value("worker").toInt() != kill.worker || line.value("generation").toInt() != kill.generation) continue;
        if (Journal::isBegun(line)) {
            begun = line.value("begun").toString();
            begunN = line.value("n").toInt();
        } else if (line.value("n").toInt() == begunN) {
            begun.clear();
        }
    }
    return begun.isEmpty() ? QStringLiteral("killed between actions") : "killed mid-action: " + begun;
}

} // namespace

bool Verdict::clean(qint64 waitLimitMs) const
{
    for (const auto& [name, count] : counts())
        if (count != 0) return false;
    // The integrity check must have answered exactly "ok", and the longest wait may exceed the
    // limit only by kTimerSlackMs.
    return integrity == "ok" && longestWaitMs <= waitLimitMs + kTimerSlackMs;
}

QList<std::pair<QString, int>> Verdict::counts() const
{
    // duplicateNotices and noticeErrorsShown are printed separately and are not listed here, so
    // clean does not test them.
    return {{"lost_rows", lostRows},
            {"lost_history_entries", lostHistoryEntries},
            {"double_given_pairs", doubleGivenPairs},
            {"double_given_ips", doubleGivenIps},
            {"errors_shown_locked", lockedErrorsShown},
            {"errors_shown_other", otherErrorsShown},
            {"failed_checks", failedChecks},
            {"lost_notices", lostNotices}};
}

Verdict judge(const QString& databaseFile, const QList<QJsonObject>& journal, const QList<Kill>& kills)
{
    Verdict v;
    Db db(databaseFile);
    // A sound file answers "ok" in the first row; a failed query gives an empty list, and so "no
    // answer", which fails clean.
    v.integrity = db.column(v, "PRAGMA integrity_check").value_or(QStringList()).value(0, "no answer");
    for (const Kill& kill : kills) v.kills << QStringLiteral("worker %1 generation %2 %3").arg(kill.worker).arg(kill.generation).arg(whatWasCut(journal, kill));

    QHash<QString, int> entriesAcknowledged;       // table, id, entry -> times
    QHash<QString, QSet<QString>> pairHolders;     // site, outer, inner -> holders told
    QHash<QString, QSet<QString>> ipHolders;       // ip -> holders told
    // Begun lines are skipped, so v.actions counts only actions whose done line was written.
    for (const QJsonObject& line : journal) {
        if (Journal::isBegun(line)) continue;
        ++v.actions;
        v.longestWaitMs = qMax(v.longestWaitMs, qint64(line.value("longest_wait_ms").toDouble()));
        countShown(v, line);
        for (const QJsonValue& value : line.value("facts").toArray()) {
            const QJsonObject f = value.toObject();
            const QString kind = f.value("kind").toString();
            const QString table = f.value("table").toString(), column = f.value("column").toString(), wanted = f.value("value").toString();
            if (kind == "row") {
                // Table and column come from the fact and are bracket-quoted; the value is bound.
                // A count of "0" is a row an operator was told about that the database lacks.
                const auto found = db.column(v, "select count(*) from [" + table + "] where [" + column + "]=?", {wanted});
                if (found && found->value(0) == "0") {
                    ++v.lostRows;
                    v.findings << QStringLiteral("lost row: %1 %2=%3").arg(table, column, wanted);
                }
            } else if (kind == "closed") {
                const auto status = db.column(v, "select status from [" + table + "] where [" + column + "]=?", {wanted});
                // Trimmed so a padded status still compares equal to CLOSED; a fault_id with no
                // row gives an empty status and counts as lost.
                if (status && status->value(0).trimmed() != "CLOSED") {
                    ++v.lostRows;
                    v.findings << QStringLiteral("closing lost: %1 %2=%3").arg(table, column, wanted);
                }
            } else if (kind == "history") {
                // History entries are counted rather than checked at once, because an entry
                // acknowledged twice must appear twice in the stored text.
                ++entriesAcknowledged[key(f, {"table", "id", "entry"})];
            } else if (kind == "pair") {
                // Holders form a set per pair, so one user told the same pair twice counts once,
                // while two different users make it double-given.
                pairHolders[key(f, {"site", "outer", "inner"})].insert(f.value("holder").toString());
            } else if (kind == "ip") {
                ipHolders[f.value("ip").toString()].insert(f.value("holder").toString());
            }
        }
    }

    // Counts occurrences of the entry text in the complaint's description, or in BTS_FAULT's FAULT
    // for any other table; e.g. acknowledged 3 times but found once adds 2 lost entries.
    for (auto it = entriesAcknowledged.cbegin(); it != entriesAcknowledged.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1f));
        const QString sql = k[0] == "complain" ? "select description from complain where ID=?" : "select FAULT from BTS_FAULT where [fault id]=?";
        const auto history = db.column(v, sql, {k[1]});
        if (!history) continue;
        const int found = int(history->value(0).count(k[2]));
        if (found < it.value()) {
            v.lostHistoryEntries += it.value() - found;
            v.findings << QStringLiteral("lost history: %1 %2 holds \"%3\" %4 times, acknowledged %5").arg(k[0], k[1], k[2]).arg(found).arg(it.value());
        }
    }
    for (auto it = pairHolders.cbegin(); it != pairHolders.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1f));
        // The key's three parts bind in order to SITE, OUT_VLAN and IN_VLAN. A pair is
        // double-given when more than one holder was told it, or when the one told is not the
        // row's ID (empty when no row matches).
        const auto held = db.column(v, "select ID from OLT where SITE=? and OUT_VLAN=? and IN_VLAN=?", k);
        if (!held) continue;
        const QString holder = held->value(0);
        if (it.value().size() > 1 || !it.value().contains(holder)) {
            ++v.doubleGivenPairs;
            v.findings << QStringLiteral("pair %1 told to %2, held by %3").arg(k.join('/'), QStringList(it.value().values()).join(','), holder);
        }
    }
    for (auto it = ipHolders.cbegin(); it != ipHolders.cend(); ++it) {
        const auto held = db.column(v, "select ID from VOIP where IP=?", {it.key()});
        if (!held) continue;
        const QString holder = held->value(0);
        // The same rule as for pairs: several holders told one address, or a told holder other
        // than the VOIP row's ID, is one double-given address.
        if (it.value().size() > 1 || !it.value().contains(holder)) {
            ++v.doubleGivenIps;
            v.findings << QStringLiteral("voice IP %1 told to %2, held by %3").arg(it.key(), QStringList(it.value().values()).join(','), holder);
        }
    }
    return v;
}

} // namespace drill

namespace drill {

namespace {

// What a request's fault did to the notice's sender, for the names of duplicates.
QString whatBefell(const QString& fault)
{
    static const QHash<QString, QString> told = {
        {"", "answered (its sender was killed or stopped waiting before it noted the answer)"},
        {"slow", "slow answer"},
        {"truncate", "answer cut short"},
        {"500", "HTTP 500"},
        {"reset", "connection reset before any answer"},
        {"hang", "no answer within the wait"},
        {"451", "451 after DATA"},
        {"drop", "connection dropped after the message was kept"}};
    // A fault missing from the table is shown as its own code.
    return told.value(fault, fault);
}

// The outboxes are written by the program while it runs; read them as it does (WAL).
constexpr int kOutboxFlags = SQLITE_OPEN_READWRITE;

} // namespace

// Only requests carrying an X-Client-Reference header, matched case-insensitively, count. The
// arrival is marked not taken for the 500, reset and hang faults, and taken for any other fault or
// none.
std::optional<Arrival> arrivalOfRequest(const QJsonObject& logLine)
{
    const QJsonObject headers = logLine.value("headers").toObject();
    QString reference;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(QLatin1String("X-Client-Reference"), Qt::CaseInsensitive) == 0) reference = it.value().toString();
    if (reference.isEmpty()) return std::nullopt;
    const QString fault = logLine.value("fault").toString();
    static const QSet<QString> keptFromService = {"500", "reset", "hang"};
    return Arrival{reference, fault, !keptFromService.contains(fault)};
}

Arrival arrivalOfMail(const QJsonObject& logLine)
{
    // The sink's stored flag decides taken, so a 451 refusal is not taken while hang and drop are.
    return {logLine.value("reference").toString(), logLine.value("fault").toString(), logLine.value("stored").toBool()};
}

QStringList unsentNotices(const QString& outboxFile)
{
    // A missing outbox file gives an empty list; query failures are dropped with the throwaway
    // verdict.
    if (!QFile::exists(outboxFile)) return {};
    Verdict ignored;
    return Db(outboxFile, kOutboxFlags).column(ignored, "select reference from notice").value_or(QStringList());
}

NoticeEvidence readNotices(const QString& folder)
{
    NoticeEvidence e;
    // Outboxes are read in name order. Each drill_written row splits at its first space into
    // reference and kind, e.g. "abc mail" gives reference abc and kind mail; a reference noted
    // twice keeps only one entry.
    for (const QFileInfo& f : QDir(folder).entryInfoList({"outbox-w*.sqlite"}, QDir::Files, QDir::Name)) {
        Verdict ignored;
        Db db(f.filePath(), kOutboxFlags);
        const QStringList written = db.column(ignored, "select reference || ' ' || kind from drill_written").value_or(QStringList());
        for (const QString& w : written) e.written.insert(w.section(' ', 0, 0), w.section(' ', 1));
        for (const QString& r : unsentNotices(f.filePath())) e.unsent.insert(r);
    }
    for (const QJsonObject& line : Journal::linesOf(QDir(folder).filePath("noc-sim.jsonl")))
        if (const auto a = arrivalOfRequest(line)) e.arrivals << *a;
    for (const QJsonObject& line : Journal::linesOf(QDir(folder).filePath("mail.jsonl"))) e.arrivals << arrivalOfMail(line);
    return e;
}

void judgeNotices(Verdict& v, const NoticeEvidence& e)
{
    // Notices are the distinct references noted across all outboxes.
    v.notices = int(e.written.size());
    QHash<QString, QStringList> before; // reference -> faults of its requests, in order
    QHash<QString, int> taken;
    // Arrivals are scanned in log order, simulator lines before mail lines, and references never
    // noted are ignored. Only the second taken arrival of a reference adds a duplicate, listing
    // the faults of every arrival before it; e.g. mail "drop" then "" reads as taken again after
    // "connection dropped after the message was kept".
    for (const Arrival& a : e.arrivals) {
        if (!e.written.contains(a.reference)) continue;
        if (a.taken && ++taken[a.reference] == 2) {
            ++v.duplicateNotices;
            QStringList told;
            for (const QString& fault : before.value(a.reference)) told << whatBefell(fault);
            v.duplicates << QStringLiteral("duplicate notice %1 (%2), taken again after: %3").arg(a.reference, e.written.value(a.reference), told.join(", "));
        }
        before[a.reference] << a.fault;
    }
    // A noted notice with no taken arrival is lost; the finding tells whether it still sits in its
    // outbox after the drain.
    for (auto it = e.written.cbegin(); it != e.written.cend(); ++it) {
        if (taken.value(it.key()) > 0) continue;
        ++v.lostNotices;
        v.findings << QStringLiteral("lost notice %1 (%2): %3").arg(it.key(), it.value(),
                                                                    e.unsent.contains(it.key()) ? QStringLiteral("still in its outbox after the drain")
                                                                                                : QStringLiteral("gone from its outbox, never taken by its gateway"));
    }
}

} // namespace drill
