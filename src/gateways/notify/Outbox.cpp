/*
 * Keeps notices in a SQLite file so that none is lost between its first attempt and its
 * acceptance. A sender inserts each notice with add, holding a claim on it for leaseMs, and
 * reports the attempt's end through attemptEnded: accepted deletes the row, failed reschedules it
 * with a doubling wait or gives it up, and refused parks it. A retry loop takes due notices with
 * claimNext, whose conditional update lets only one of several programs sharing the file claim a
 * notice. waiting and counts show what is left; sendAgain and discard act only on given-up or
 * refused notices. Every method reaches the database through the connection name the constructor
 * registered.
 */
#include "gateways/notify/Outbox.h"

#include "core/AppContext.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace k7t {

namespace {

// The position of each name is its Notice::Kind value: kindName indexes by the kind and readNotice
// converts the index back, so the order must follow the enum's.
const char* const kKinds[] = {"SMS", "WHATSAPP", "MAIL", "HOOK"};
// The state column's values; the SQL in claimNext, sendAgain, discard and retryNow spells the same
// words literally, so a change must be made in both places.
const QString kQueued = QStringLiteral("queued");
const QString kGivenUp = QStringLiteral("given up");
const QString kRefused = QStringLiteral("refused");

// Times are milliseconds since the epoch (UTC), so they compare as numbers.
QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

// Headers are stored as a JSON array of [name, value] pairs, e.g.
// [["Content-type","application/json"]], which keeps their order and any repeated names.
QByteArray headersText(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QJsonArray list;
    for (const auto& [name, value] : headers) list.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Text that is not a JSON array reads as no headers.
QList<QPair<QByteArray, QByteArray>> headersFrom(const QByteArray& text)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QJsonValue& v : QJsonDocument::fromJson(text).array())
        headers.append({v.toArray().at(0).toString().toLatin1(), v.toArray().at(1).toString().toUtf8()});
    return headers;
}

// One notice, read by column name; `now`: the time it is read at.
Notice readNotice(const QSqlQuery& q, qint64 now)
{
    Notice n;
    n.id = q.value("id").toLongLong();
    n.reference = q.value("reference").toString();
    const QString kind = q.value("kind").toString();
    // A kind name not in kKinds leaves the notice's default kind.
    for (int i = 0; i < 4; ++i)
        if (kind == QLatin1String(kKinds[i])) n.kind = Notice::Kind(i);
    n.recipient = q.value("recipient").toString();
    n.method = q.value("method").toByteArray();
    n.url = q.value("url").toByteArray();
    n.headers = headersFrom(q.value("headers").toByteArray());
    n.body = q.value("body").toByteArray();
    n.envelopeFrom = q.value("envelope_from").toByteArray();
    // The list is stored joined by newlines; splitting empty text yields one empty item, which
    // removeAll drops, so no recipients read back as an empty list.
    n.envelopeTo = q.value("envelope_to").toByteArray().split('\n');
    n.envelopeTo.removeAll(QByteArray());
    n.created = fromMs(q.value("created").toLongLong());
    n.attempts = q.value("attempts").toInt();
    n.lastError = q.value("last_error").toString();
    n.nextAttempt = fromMs(q.value("next_attempt").toLongLong());
    const QString state = q.value("state").toString();
    // Any state other than the two named reads as queued.
    n.state = state == kGivenUp ? Notice::State::GivenUp : state == kRefused ? Notice::State::Refused : Notice::State::Queued;
    // A claim lasting up to and including `now` counts as sending, matching claimNext, which only
    // takes claims with lease_until below now.
    n.sending = n.state == Notice::State::Queued && q.value("lease_until").toLongLong() >= now;
    return n;
}

// Notices, gateway passwords included, are for this user's eyes only: the file and its
// journals are readable and writable by the user alone (on Windows the file lies in
// the user's own profile, whose folder only the user can read).
void keepPrivate(const QString& file)
{
    // In WAL mode SQLite keeps the "-wal" and "-shm" files beside the database; each is narrowed
    // if present.
    for (const QString& name : {file, file + "-wal", file + "-shm"})
        if (QFileInfo::exists(name)) QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Times are milliseconds. age_from is where the give-up age starts (sendAgain resets it);
// first_attempt is 1 from add until the first claimNext, failed or refused, so a notice in its
// first attempt is not listed as waiting; lease_owner and lease_until hold the current claim.
const char* const kSchema = R"(create table if not exists notice(
    id integer primary key autoincrement,
    reference text not null unique,
    kind text not null,
    recipient text,
    method text,
    url blob not null,
    headers blob,
    body blob,
    envelope_from blob,
    envelope_to blob,
    created integer not null,
    age_from integer not null,
    attempts integer not null default 0,
    last_error text not null default '',
    next_attempt integer not null,
    state text not null,
    first_attempt integer not null default 0,
    lease_owner text not null default '',
    lease_until integer not null default 0))";

// A notice is waiting once its first attempt is over: it failed, or the claim of the
// program that tried it ran out.
const char* const kWaiting = "(first_attempt=0 or lease_until<:now)";

// A write that a crash of the machine may take back without losing a notice (a claim
// or an attempt's outcome: taken back, the notice is sent once more) is committed
// without waiting for the disk.
class Unsynced {
public:
    // Lowers durability for this object's scope only; the destructor restores full, so add's
    // insert, which makes no Unsynced, is committed to disk.
    explicit Unsynced(const QString& connection) : db_(QSqlDatabase::database(connection, false))
    {
        QSqlQuery(db_).exec(QStringLiteral("pragma synchronous=normal"));
    }
    ~Unsynced() { QSqlQuery(db_).exec(QStringLiteral("pragma synchronous=full")); }

private:
    QSqlDatabase db_;
};

} // namespace

QString Notice::kindName(Kind kind) { return QString::fromLatin1(kKinds[int(kind)]); }

Outbox::Policy Outbox::Policy::from(const Settings& s)
{
    // Each retry interval is at least one second. With 0 give-up hours, giveUpSeconds is 0 and
    // failed gives a notice up at its first failure, since now - ageFrom >= 0 always holds.
    return {qMax(1, s.outboxFirstRetrySeconds()), qMax(1, s.outboxLongestRetrySeconds()), qint64(qMax(0, s.outboxGiveUpHours())) * 3600};
}

QString Outbox::fileFor(const Settings& settings)
{
    if (!settings.outboxFile().isEmpty()) return settings.outboxFile();
    // Without a configured file, the outbox lies in the user's local application data folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath("k7t-crm-outbox.sqlite");
}

std::unique_ptr<Outbox> Outbox::open(AppContext& app)
{
    return std::make_unique<Outbox>(fileFor(app.settings()), app.clock(), Policy::from(app.settings()));
}

QString Outbox::newOwner() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A connection name unique to each instance lets several Outboxes in one process (the one opened
// by open and each notifier's own) use the file without sharing a connection.
Outbox::Outbox(const QString& file, const Clock& clock, Policy policy)
    : connection_("k7t-outbox-" + newOwner()), clock_(clock), policy_(policy)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Created private before SQLite writes to it; SQLite gives its journals the file's mode.
    if (!QFileInfo::exists(file)) QFile(file).open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    keepPrivate(file);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file);
    // Another program of this workstation may be writing: wait for it a while.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    // On failure the object stays usable but closed: isOpen is false, add throws, and claimNext,
    // waiting and counts return nothing.
    if (!db.open()) {
        error_ = "the outbox " + file + " cannot be opened: " + db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    // Committed means on disk: a notice written survives a crash of the program or the machine.
    for (const char* statement : {"pragma journal_mode=wal", "pragma synchronous=full", kSchema,
                                  "create index if not exists notice_due on notice(state, next_attempt)"})
        if (!q.exec(QString::fromLatin1(statement))) error_ = "the outbox " + file + " cannot be used: " + q.lastError().text();
}

Outbox::~Outbox()
{
    // The handle returned here is a temporary gone by the next line, so no handle is still open
    // when removeDatabase drops the connection.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

bool Outbox::isOpen() const { return error_.isEmpty(); }

qint64 Outbox::nowMs() const { return clock_.now().toMSecsSinceEpoch(); }

void Outbox::run(const QString& statement, const QList<QVariant>& values) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(statement);
    for (const QVariant& v : values) q.addBindValue(v);
    // Any failed statement reaches the caller as ActionError with code -1.
    if (!q.exec()) throw ActionError{-1, "the outbox: " + q.lastError().text()};
}

// Inserts the notice as queued and due now, with first_attempt 1 and a claim by `owner` until now
// + leaseMs, so claimNext skips it while its sender is trying. Throws when the outbox is closed or
// the insert fails, e.g. on a reference already stored, since the column is unique.
void Outbox::add(Notice& notice, const QString& owner, qint64 leaseMs)
{
    if (!isOpen()) throw ActionError{-1, error_};
    // A notice without a reference gets a fresh UUID, stored back into it.
    if (notice.reference.isEmpty()) notice.reference = newOwner();
    const qint64 now = nowMs();
    notice.created = notice.nextAttempt = fromMs(now);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("insert into notice(reference,kind,recipient,method,url,headers,body,envelope_from,envelope_to,created,age_from,"
              "next_attempt,state,first_attempt,lease_owner,lease_until) values(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?)");
    for (const QVariant& v : QList<QVariant>{notice.reference, Notice::kindName(notice.kind), notice.recipient, notice.method, notice.url,
                                             headersText(notice.headers), notice.body, notice.envelopeFrom, notice.envelopeTo.join('\n'),
                                             now, now, now, kQueued, owner, now + leaseMs})
        q.addBindValue(v);
    if (!q.exec()) throw ActionError{-1, "the outbox: " + q.lastError().text()};
    notice.id = q.lastInsertId().toLongLong();
}

// Takes up to 8 due, unclaimed notices, earliest due first and then by id, and returns the first
// it manages to claim. The claim clears first_attempt, so a notice whose first attempt stalled
// counts as waiting from then on.
std::optional<Notice> Outbox::claimNext(const QString& owner, qint64 leaseMs)
{
    if (!isOpen()) return std::nullopt;
    const Unsynced unsynced(connection_);
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const qint64 now = nowMs();
    QSqlQuery due(db);
    due.prepare("select id from notice where state='queued' and next_attempt<=? and lease_until<? order by next_attempt, id limit 8");
    due.addBindValue(now);
    due.addBindValue(now);
    if (!due.exec()) return std::nullopt;
    QList<qint64> ids;
    while (due.next()) ids << due.value(0).toLongLong();
    // Releases the select before the updates below write to the same table.
    due.finish();
    for (const qint64 id : ids) {
        // The claim is taken only while nobody holds it: of two senders, one wins.
        QSqlQuery claim(db);
        claim.prepare("update notice set lease_owner=?, lease_until=?, first_attempt=0 where id=? and state='queued' and lease_until<?");
        for (const QVariant& v : QList<QVariant>{owner, now + leaseMs, id, now}) claim.addBindValue(v);
        // No row changed means another sender claimed the notice after the select; the next
        // candidate is tried.
        if (!claim.exec() || claim.numRowsAffected() != 1) continue;
        QSqlQuery read(db);
        read.prepare("select * from notice where id=?");
        read.addBindValue(id);
        if (read.exec() && read.next()) return readNotice(read, now);
    }
    return std::nullopt;
}

void Outbox::accepted(qint64 id)
{
    const Unsynced unsynced(connection_);
    run("delete from notice where id=?", {id});
}

// With a first interval of 30 s and a longest of 600 s, attempts 1, 2, 3 wait 30, 60, 120 s;
// attempt 6 doubles to 960 and is capped at 600.
void Outbox::failed(qint64 id, const QString& error)
{
    const Unsynced unsynced(connection_);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("select attempts, age_from from notice where id=?");
    q.addBindValue(id);
    // A row discarded meanwhile leaves nothing to update.
    if (!q.exec() || !q.next()) return; // discarded meanwhile
    const int attempts = q.value(0).toInt() + 1;
    const qint64 ageFrom = q.value(1).toLongLong();
    q.finish();
    const qint64 now = nowMs();
    // The first retry's interval, doubled after each failure, up to the longest.
    qint64 wait = policy_.firstRetrySeconds;
    for (int i = 1; i < attempts && wait < policy_.longestRetrySeconds; ++i) wait *= 2;
    wait = qMin(wait, policy_.longestRetrySeconds);
    // Age counts from age_from, not created, so a notice sent again gets a full give-up period
    // once more.
    const bool giveUp = now - ageFrom >= policy_.giveUpSeconds * 1000;
    run("update notice set attempts=?, last_error=?, next_attempt=?, state=?, first_attempt=0, lease_owner='', lease_until=0 where id=?",
        {attempts, error, now + wait * 1000, giveUp ? kGivenUp : kQueued, id});
}

// A refused notice is never claimed again; it stays until sendAgain or discard.
void Outbox::refused(qint64 id, const QString& reply)
{
    const Unsynced unsynced(connection_);
    run("update notice set attempts=attempts+1, last_error=?, state=?, first_attempt=0, lease_owner='', lease_until=0 where id=?",
        {reply, kRefused, id});
}

// A lasting error means refused, any other error failed, none accepted. Write errors are only
// logged, so a completion callback calling this never throws.
void Outbox::attemptEnded(qint64 id, const std::optional<ActionError>& error)
{
    try {
        if (error && error->lasting) refused(id, error->text);
        else if (error) failed(id, error->text);
        else accepted(id);
    } catch (const ActionError& e) {
        qWarning("%s", qPrintable(e.text));
    }
}

// Only the due time changes; a notice under someone's claim still waits for the claim to run out.
void Outbox::retryNow(qint64 id) { run("update notice set next_attempt=? where id=? and state='queued'", {nowMs(), id}); }

void Outbox::sendAgain(qint64 id)
{
    const qint64 now = nowMs();
    // Only given-up or refused rows change; attempts and age restart, so the retry waits begin at
    // the first interval again.
    run("update notice set state='queued', attempts=0, age_from=?, next_attempt=? where id=? and state in ('given up','refused')", {now, now, id});
}

// Only a given-up or refused notice can be deleted; queued ones stay.
void Outbox::discard(qint64 id) { run("delete from notice where id=? and state in ('given up','refused')", {id}); }

// Lists every notice whose first attempt is over, given-up and refused ones included, oldest id
// first; empty when closed.
QList<Notice> Outbox::waiting() const
{
    QList<Notice> list;
    if (!isOpen()) return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("select * from notice where %1 order by id").arg(QLatin1String(kWaiting)));
    const qint64 now = nowMs();
    q.bindValue(":now", now);
    if (q.exec())
        while (q.next()) list << readNotice(q, now);
    return list;
}

int Outbox::waitingCount() const
{
    const Counts c = counts();
    return c.queued + c.needAttention;
}

Outbox::Counts Outbox::counts() const
{
    Counts c;
    if (!isOpen()) return c;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // The first column is 1 for queued rows and 0 for given-up or refused ones, which count as
    // needing attention.
    q.prepare(QStringLiteral("select state='queued', count(*) from notice where %1 group by 1").arg(QLatin1String(kWaiting)));
    q.bindValue(":now", nowMs());
    if (q.exec())
        while (q.next()) (q.value(0).toBool() ? c.queued : c.needAttention) = q.value(1).toInt();
    return c;
}

} // namespace k7t
