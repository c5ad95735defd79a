// The schema of the two backends: the embedded file and the central server hold the
// same tables with the same columns in the same order, and a new embedded file is made
// with exactly the tables of its schema file.
#include "core/Schema.h"
#include "support/TestApp.h"

#include <QRegularExpression>

using namespace k7t;

namespace {

struct Table {
    QString name;
    QStringList columns;
};

// The tables that the schema's CREATE TABLE statements make, in the file's order.
QList<Table> tablesOf(DatabaseConfig::Backend backend)
{
    static const QRegularExpression create(QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?(\\w+) \\((.*)\\)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral("^\\s*(\\[[^\\]]+\\]|\\w+)"));
    QList<Table> tables;
    for (const QString& statement : Schema::statements(backend)) {
        const auto m = create.match(statement);
        if (!m.hasMatch()) continue;
        Table t{m.captured(1), {}};
        for (const QString& line : m.captured(2).split('\n', Qt::SkipEmptyParts))
            if (const auto c = column.match(line); c.hasMatch()) t.columns << c.captured(1).remove('[').remove(']');
        tables << t;
    }
    return tables;
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void backendsHoldTheSameTables()
    {
        const QList<Table> embedded = tablesOf(DatabaseConfig::Backend::Sqlite);
        const QList<Table> server = tablesOf(DatabaseConfig::Backend::Odbc);
        QVERIFY(embedded.size() > 10);
        QCOMPARE(embedded.size(), server.size());
        for (int i = 0; i < embedded.size(); ++i) {
            QCOMPARE(embedded[i].name, server[i].name);
            QVERIFY2(embedded[i].columns.size() > 0, qPrintable(embedded[i].name));
            QCOMPARE(embedded[i].columns, server[i].columns);
        }

        // The file made at first start has these tables and columns.
        test::TestApp t;
        Connection c(t.app().database());
        QVERIFY(!c.attempt([&] {
            for (const Table& table : embedded) QCOMPARE(c.columns(table.name), table.columns);
        }));
    }
};

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
