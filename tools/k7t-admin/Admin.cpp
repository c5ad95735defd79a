#include "k7t-admin/Admin.h"

#include "core/NetworkShare.h"
#include "core/Schema.h"
#include "core/SqlText.h"

#include <QFile>
#include <algorithm>

namespace k7t::admin {

QStringList importableTables()
{
    return {"OLT", "VOIP", "BTS", "af_site", "olt_status", "AP_RFO", "NGN", "FE", "CRM", "circle", "ssa", "offline_user", "domain"};
}

QString withDatabase(const DatabaseConfig& config, const std::function<QString(Connection&)>& work)
{
    if (QString e = NetworkShare::refusal(config); !e.isEmpty()) return e;
    if (QString e = Schema::ensureEmbedded(config); !e.isEmpty()) return e;
    Connection c(config);
    QString result;
    const auto failure = c.attempt([&] { result = work(c); });
    return failure ? failure->shown() : result;
}

QString init(const DatabaseConfig& config)
{
    return withDatabase(config, [](Connection& c) {
        Schema::create(c);
        return QString();
    });
}

QString addOperator(const DatabaseConfig& config, const QString& name, const QString& id, const QString& password)
{
    return withDatabase(config, [&](Connection& c) {
        if (!c.execute("select * from CRM where CRM_ID='" + sql::text(id) + "'").atEnd())
            return QStringLiteral("an operator with user ID %1 exists already").arg(id);
        c.execute("insert into CRM(NAME,CRM_ID,ROLE,PASSWORD,EMAIL,MAC,STATUS,crm_ip) values('" + sql::text(name) + "','"
                  + sql::text(id) + "','NOC','" + sql::text(password) + "','','NA','INACTIVE','')");
        return QString();
    });
}

QString parseCsv(const QString& text, QList<CsvRecord>* records)
{
    records->clear();
    CsvRecord current;
    QString field;
    bool quoted = false, fieldStarted = false, recordStarted = false;
    int line = 1;
    current.line = 1;
    auto endField = [&] {
        current.fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records->append(current);
        current = CsvRecord{};
        recordStarted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!recordStarted) {
            current.line = line;
            recordStarted = true;
        }
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) { field += c; ++i; }
                else quoted = false;
            } else {
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted && field.isEmpty()) { quoted = true; fieldStarted = true; }
        else if (c == QLatin1Char(',')) endField();
        else if (c == QLatin1Char('\r')) continue;
        else if (c == QLatin1Char('\n')) {
            ++line;
            if (current.fields.isEmpty() && field.isEmpty() && !fieldStarted) { recordStarted = false; continue; } // blank line
            endRecord();
        } else { field += c; fieldStarted = true; }
    }
    if (quoted) return QStringLiteral("line %1: a quoted value is not closed").arg(current.line);
    if (recordStarted && (fieldStarted || !field.isEmpty() || !current.fields.isEmpty())) endRecord();
    return {};
}

QString importCsv(const DatabaseConfig& config, const QString& table, const QString& file, int* imported)
{
    QString canonical;
    for (const QString& t : importableTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) canonical = t;
    if (canonical.isEmpty())
        return QStringLiteral("%1 is not a table kept outside the program; importable: %2").arg(table, importableTables().join(", "));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("%1: %2").arg(file, f.errorString());
    QList<CsvRecord> records;
    if (QString e = parseCsv(QString::fromUtf8(f.readAll()), &records); !e.isEmpty()) return file + ": " + e;
    if (records.isEmpty()) return file + QStringLiteral(": no header row");

    const QStringList header = records.first().fields;
    return withDatabase(config, [&](Connection& c) {
        const QStringList columns = c.columns(canonical);
        QStringList names;
        for (const QString& h : header) {
            const QString name = h.trimmed();
            const auto known = std::find_if(columns.begin(), columns.end(), [&](const QString& column) { return column.compare(name, Qt::CaseInsensitive) == 0; });
            if (known == columns.end())
                return QStringLiteral("%1: line %2: %3 has no column \"%4\"").arg(file).arg(records.first().line).arg(canonical, name);
            names << *known;
        }
        const QString nothing = QStringLiteral(" (nothing imported)");
        Transaction transaction(c); // a row that fails leaves it rolled back
        Statement insert = c.prepareInsert(canonical, names);
        for (int r = 1; r < records.size(); ++r) {
            const CsvRecord& rec = records.at(r);
            const QString line = QStringLiteral("%1: line %2: ").arg(file).arg(rec.line);
            if (rec.fields.size() != header.size())
                return line + QStringLiteral("%1 values where the header names %2").arg(rec.fields.size()).arg(header.size()) + nothing;
            try {
                insert.run(rec.fields);
            } catch (const ActionError& e) {
                return line + e.text + nothing;
            }
        }
        transaction.commit();
        if (imported) *imported = int(records.size()) - 1;
        return QString();
    });
}

} // namespace k7t::admin
