#include "Verdict.h"

#include "core/SqliteDialect.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <sqlite3.h>

namespace drill {

namespace {

class Db {
public:
    explicit Db(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &h_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(h_, 30000);
        k7t::SqliteDialect::install(h_, nullptr);
    }
    ~Db() { sqlite3_close(h_); }
    // The first column of every row of `query` with `args` bound as text.
    QStringList column(const char* query, const QStringList& args = {})
    {
        QStringList values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, query, -1, &st, nullptr) != SQLITE_OK) {
            values << QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(h_)));
            return values;
        }
        for (int i = 0; i < args.size(); ++i) {
            const QByteArray a = args[i].toUtf8();
            sqlite3_bind_text(st, i + 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(st) == SQLITE_ROW) values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return values;
    }

private:
    sqlite3* h_ = nullptr;
};

QString key(const QJsonObject& f, std::initializer_list<const char*> fields)
{
    QStringList parts;
    for (const char* name : fields) parts << f.value(QLatin1String(name)).toString();
    return parts.join(QChar(0x1f));
}

bool isLockedError(const QString& text)
{
    return text.contains("locked", Qt::CaseInsensitive) || text.contains("busy", Qt::CaseInsensitive);
}

} // namespace

bool Verdict::clean(qint64 waitLimitMs) const
{
    return lostRows == 0 && lostHistoryEntries == 0 && doubleGivenPairs == 0 && doubleGivenIps == 0 && lockedErrorsShown == 0 && integrity == "ok"
           && longestWaitMs <= waitLimitMs + kTimerSlackMs;
}

Verdict judge(const QString& databaseFile, const QList<QJsonObject>& journal)
{
    Verdict v;
    Db db(databaseFile);
    v.integrity = db.column("PRAGMA integrity_check").value(0, "no answer");

    QHash<QString, int> entriesAcknowledged;       // table, id, entry -> times
    QHash<QString, QSet<QString>> pairHolders;     // site, outer, inner -> holders told
    QHash<QString, QSet<QString>> ipHolders;       // ip -> holders told
    for (const QJsonObject& line : journal) {
        ++v.actions;
        v.longestWaitMs = qMax(v.longestWaitMs, qint64(line.value("longest_wait_ms").toDouble()));
        for (const QJsonValue& shown : line.value("shown").toArray()) {
            if (!isLockedError(shown.toString())) continue;
            ++v.lockedErrorsShown;
            v.findings << "shown to an operator: " + shown.toString();
        }
        for (const QJsonValue& value : line.value("facts").toArray()) {
            const QJsonObject f = value.toObject();
            const QString kind = f.value("kind").toString();
            if (kind == "row") {
                const QString table = f.value("table").toString(), column = f.value("column").toString();
                const QString sql = "select count(*) from [" + table + "] where [" + column + "]=?";
                if (db.column(sql.toUtf8().constData(), {f.value("value").toString()}).value(0) == "0") {
                    ++v.lostRows;
                    v.findings << QStringLiteral("lost row: %1 %2=%3").arg(table, column, f.value("value").toString());
                }
            } else if (kind == "closed") {
                const QString table = f.value("table").toString(), column = f.value("column").toString();
                const QString sql = "select status from [" + table + "] where [" + column + "]=?";
                if (db.column(sql.toUtf8().constData(), {f.value("value").toString()}).value(0).trimmed() != "CLOSED") {
                    ++v.lostRows;
                    v.findings << QStringLiteral("closing lost: %1 %2=%3").arg(table, column, f.value("value").toString());
                }
            } else if (kind == "history") {
                ++entriesAcknowledged[key(f, {"table", "id", "entry"})];
            } else if (kind == "pair") {
                pairHolders[key(f, {"site", "outer", "inner"})].insert(f.value("holder").toString());
            } else if (kind == "ip") {
                ipHolders[f.value("ip").toString()].insert(f.value("holder").toString());
            }
        }
    }

    for (auto it = entriesAcknowledged.cbegin(); it != entriesAcknowledged.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1f));
        const QString sql = k[0] == "complain" ? "select description from complain where ID=?" : "select FAULT from BTS_FAULT where [fault id]=?";
        const QString history = db.column(sql.toUtf8().constData(), {k[1]}).value(0);
        const int found = int(history.count(k[2]));
        if (found < it.value()) {
            v.lostHistoryEntries += it.value() - found;
            v.findings << QStringLiteral("lost history: %1 %2 holds \"%3\" %4 times, acknowledged %5").arg(k[0], k[1], k[2]).arg(found).arg(it.value());
        }
    }
    for (auto it = pairHolders.cbegin(); it != pairHolders.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1f));
        const QString holder = db.column("select ID from OLT where SITE=? and OUT_VLAN=? and IN_VLAN=?", k).value(0);
        if (it.value().size() > 1 || !it.value().contains(holder)) {
            ++v.doubleGivenPairs;
            v.findings << QStringLiteral("pair %1 told to %2, held by %3").arg(k.join('/'), QStringList(it.value().values()).join(','), holder);
        }
    }
    for (auto it = ipHolders.cbegin(); it != ipHolders.cend(); ++it) {
        const QString holder = db.column("select ID from VOIP where IP=?", {it.key()}).value(0);
        if (it.value().size() > 1 || !it.value().contains(holder)) {
            ++v.doubleGivenIps;
            v.findings << QStringLiteral("voice IP %1 told to %2, held by %3").arg(it.key(), QStringList(it.value().values()).join(','), holder);
        }
    }
    return v;
}

} // namespace drill
