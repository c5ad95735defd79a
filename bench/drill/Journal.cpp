#include "Journal.h"

#include <QDir>
#include <QJsonDocument>
#include <algorithm>

namespace drill {

Journal::Journal(const QString& file) : file_(file)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) qWarning("drill: cannot write the journal %s", qPrintable(file));
}

void Journal::write(const QJsonObject& line)
{
    file_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    file_.flush();
}

namespace {

QList<QJsonObject> linesOf(const QString& file)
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

} // namespace

QList<QJsonObject> Journal::readAll(const QString& folder)
{
    QList<QJsonObject> all;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"journal-*.jsonl"}, QDir::Files, QDir::Name)) all += linesOf(f.filePath());
    return all;
}

int Journal::lines(const QString& file)
{
    const QList<QJsonObject> all = linesOf(file);
    return int(std::count_if(all.cbegin(), all.cend(), [](const QJsonObject& line) { return !isBegun(line); }));
}

} // namespace drill
