/*
 * Keeps a drill worker's journal as one compact JSON object per line, and reads journals back for
 * the verdict. readAll joins every journal-*.jsonl in the folder in name order. Lines that do not
 * parse as objects, such as the empty one after the last newline, are dropped. noteNoticesWritten
 * adds a table and trigger to a worker's outbox database, so every notice inserted, except HOOK
 * ones, leaves its reference and kind there.
 */
#include "Journal.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "gateways/notify/Outbox.h"

#include <QDir>
#include <QJsonDocument>
#include <algorithm>
#include <sqlite3.h>

namespace drill {

Journal::Journal(const QString& file) : file_(file)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) qWarning("drill: cannot write the journal %s", qPrintable(file));
}

void Journal::write(const QJsonObject& line)
{
    file_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    // Flushing after each line hands it to the system at once, so a worker killed later does not
    // lose it.
    file_.flush();
}

QList<QJsonObject> Journal::linesOf(const QString& file)
{
    QList<QJsonObject> list;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return list;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonDocument d = QJsonDocument::fromJson(line);
        if (d.isObject()) list.append(d.object());
    }
    return list;
}

QList<QJsonObject> Journal::readAll(const QString& folder)
{
    QList<QJsonObject> all;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"journal-*.jsonl"}, QDir::Files, QDir::Name)) all += linesOf(f.filePath());
    return all;
}

int Journal::lines(const QString& file)
{
    const QList<QJsonObject> all = linesOf(file);
    // Entries that isBegun marks are left out of the count.
    return int(std::count_if(all.cbegin(), all.cend(), [](const QJsonObject& line) { return !isBegun(line); }));
}

bool noteNoticesWritten(k7t::AppContext& app)
{
    const QString file = k7t::Outbox::fileFor(app.settings());
    {
        // The outbox's own table first, as the program creates it.
        const k7t::Outbox outbox(file, app.clock(), k7t::Outbox::Policy::from(app.settings()));
        // The block closes the Outbox object before sqlite opens the same file directly. A failed
        // open returns false before anything is added.
        if (!outbox.isOpen()) return false;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // The 10-second busy timeout lets the schema change wait while another connection holds the
    // file.
    sqlite3_busy_timeout(db, 10000);
    // "if not exists" makes repeated calls harmless, and "insert or ignore" keeps the first kind
    // recorded for a duplicate reference.
    ok = ok && sqlite3_exec(db,
                            "create table if not exists drill_written(reference text primary key, kind text not null);"
                            // The complaint-closed notification is a page the view
                            // loads: it carries no client reference to find it by.
                            "create trigger if not exists drill_note after insert on notice when new.kind <> 'HOOK' "
                            "begin insert or ignore into drill_written(reference, kind) values(new.reference, new.kind); end;",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    // The error message is read before the handle is closed, and the handle is closed on success
    // and failure alike.
    if (!ok) qWarning("drill: the outbox %s cannot note its notices: %s", qPrintable(file), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

} // namespace drill
