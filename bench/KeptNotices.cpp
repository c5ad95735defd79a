#include "KeptNotices.h"

#include "core/Clock.h"
#include "gateways/notify/Outbox.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>
#include <sqlite3.h>

namespace k7t::bench {

namespace {

// The program's statements for a notice written (its first attempt claimed) and taken.
const char* const kInsert = "insert into notice(reference,kind,recipient,method,url,headers,body,envelope_from,envelope_to,created,age_from,"
                            "next_attempt,state,first_attempt,lease_owner,lease_until) values(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?)";
const char* const kDelete = "delete from notice where id=?";
constexpr qint64 kLeaseMs = 30000;

// The file made by the program's outbox, so that both sides write the program's table.
void makeFile(const QString& file)
{
    const Clock clock;
    const Outbox outbox(file, clock, Outbox::Policy{});
    if (!outbox.isOpen()) std::fprintf(stderr, "%s\n", qPrintable(outbox.errorText()));
}

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

RawKept::RawKept(const QString& file)
{
    makeFile(file);
    sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db_, 10000);
    exec("pragma journal_mode=wal");
    exec("pragma synchronous=full");
}

RawKept::~RawKept() { sqlite3_close(db_); }

void RawKept::exec(const char* statement)
{
    if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) std::fprintf(stderr, "raw outbox: %s\n", sqlite3_errmsg(db_));
}

qint64 RawKept::add(const KeptNotice& n)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, kInsert, -1, &s, nullptr);
    const QByteArray reference = uuid().toLatin1(), owner = uuid().toLatin1();
    const QByteArray headers = "[[\"X-Client-Reference\",\"" + reference + "\"]]";
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int i = 0;
    for (const QByteArray* text : {&reference, &n.kind, &n.recipient, &n.method})
        sqlite3_bind_text(s, ++i, text->constData(), int(text->size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, ++i, n.url.constData(), int(n.url.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, ++i, headers.constData(), int(headers.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, ++i, n.body.constData(), int(n.body.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, ++i, "", 0, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, ++i, "", 0, SQLITE_TRANSIENT);
    for (int k = 0; k < 3; ++k) sqlite3_bind_int64(s, ++i, now);
    sqlite3_bind_text(s, ++i, "queued", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, ++i, owner.constData(), int(owner.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, ++i, now + kLeaseMs);
    if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "raw outbox: %s\n", sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    return sqlite3_last_insert_rowid(db_);
}

void RawKept::accepted(qint64 id)
{
    exec("pragma synchronous=normal");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, kDelete, -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "raw outbox: %s\n", sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    exec("pragma synchronous=full");
}

PlainKept::PlainKept(const QString& file) : connection_("bench-plain-outbox-" + uuid())
{
    makeFile(file);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("pragma journal_mode=wal"));
    q.exec(QStringLiteral("pragma synchronous=full"));
}

PlainKept::~PlainKept()
{
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

qint64 PlainKept::add(const KeptNotice& n)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QString::fromLatin1(kInsert));
    const QString reference = uuid();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QVariant& v : QList<QVariant>{reference, n.kind, n.recipient, n.method, n.url,
                                             QByteArray("[[\"X-Client-Reference\",\"" + reference.toLatin1() + "\"]]"), n.body,
                                             QByteArray(), QByteArray(), now, now, now, QStringLiteral("queued"), uuid(), now + kLeaseMs})
        q.addBindValue(v);
    if (!q.exec()) std::fprintf(stderr, "plain outbox: %s\n", qPrintable(q.lastError().text()));
    return q.lastInsertId().toLongLong();
}

void PlainKept::accepted(qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.exec(QStringLiteral("pragma synchronous=normal"));
    q.prepare(QString::fromLatin1(kDelete));
    q.addBindValue(id);
    if (!q.exec()) std::fprintf(stderr, "plain outbox: %s\n", qPrintable(q.lastError().text()));
    q.exec(QStringLiteral("pragma synchronous=full"));
}

} // namespace k7t::bench
