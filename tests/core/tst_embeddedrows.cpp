// The embedded database, driven with the SQLite library alone: value forms, failures at
// the first row, one statement at a time, row sets after the close, prepared rows and
// transactions.
#include "core/SqlText.h"
#include "support/TestApp.h"

#include <QSqlDatabase>

using namespace k7t;

class EmbeddedRowsTest : public QObject {
    Q_OBJECT
    test::TestApp t;

private slots:
    void valuesReadAsText()
    {
        t.exec("insert into engineer values('A',NULL,'x')");
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select Engineer, Phone, 42, 2.5, 'rāvi' as \"Name\" from engineer");
        QCOMPARE(rs.columnCount(), 5);
        QCOMPARE(rs.columnName(4), QString("Name"));
        QCOMPARE(rs.value("ENGINEER"), QString("A"));
        QCOMPARE(rs.value(1), QString());
        QCOMPARE(rs.value(2), QString("42"));
        QCOMPARE(rs.value(3), QString("2.5"));
        QCOMPARE(rs.value("name"), QString("rāvi"));
        QByteArray utf8 = "x";
        qsizetype ends[5] = {};
        rs.appendRowUtf8(utf8, ends);
        QCOMPARE(QString::fromUtf8(utf8), QString("xA422.5rāvi"));
        QCOMPARE(QList<qsizetype>(ends, ends + 5), (QList<qsizetype>{2, 2, 4, 7, 12}));
        rs.next();
        QVERIFY(rs.atEnd());
        QCOMPARE(rs.value(0), QString());
    }

    void failuresAreTheStatements()
    {
        Connection c(t.app().database());
        c.open();
        // A function that refuses its value fails the statement, not a later read.
        try {
            c.execute("select DATEDIFF(day, 'not a date', '4-Jan-23') from engineer union all select 1");
            QFAIL("no error");
        } catch (const ActionError& e) {
            QVERIFY2(e.text.contains("Conversion failed"), qPrintable(e.text));
        }
        try {
            c.execute("insert into engineer values('B','1','y'); delete from engineer");
            QFAIL("no error");
        } catch (const ActionError& e) {
            QVERIFY(e.text.contains("multiple statements"));
        }
        QCOMPARE(t.value("select count(*) from engineer where Engineer='B'"), QString("0"));
        c.execute("update engineer set AREA='z' where Engineer='nobody'");
        QCOMPARE(c.affectedRows(), 0);
    }

    void rowSetsEndWithTheClose()
    {
        for (int i = 0; i < 3; ++i) t.exec(QString("insert into engineer values('R%1','1','r')").arg(i));
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select Engineer from engineer where AREA='r' order by Engineer");
        QCOMPARE(rs.value(0), QString("R0"));
        c.close();
        QVERIFY(!c.isOpen());
        rs.next();
        QVERIFY(rs.atEnd());
        // The file is free again: another connection writes at once.
        t.exec("insert into engineer values('after','1','r')");
        c.open();
        QCOMPARE(c.execute("select count(*) from engineer where AREA='r'").value(0), QString("4"));
    }

    void preparedRowsInTransactions()
    {
        Connection c(t.app().database());
        c.open();
        {
            Transaction kept(c);
            Statement insert = c.prepareInsert("engineer");
            QVERIFY(insert.run({"P1", "1", "bulk"}));
            QVERIFY(insert.run({"P2", QString(), "bulk"})); // a null text is NULL
            QCOMPARE(c.affectedRows(), 1);
            c.prepareInsert("complain", {"name", "issue date", "status"}).run({"P3", "4-Jan-23 9:5 PM", "NEW"});
            kept.commit();
        }
        QCOMPARE(t.rows("select Engineer, coalesce(Phone, 'NULL') from engineer where AREA='bulk' order by Engineer"), (QStringList{"P1|1", "P2|NULL"}));
        QCOMPARE(t.value("select [issue date] from complain where name='P3'"), QString("4-Jan-23 9:5 PM"));
        {
            Transaction dropped(c);
            c.prepare("insert into engineer values(?,?,?)").run({"P4", "4", "bulk"});
            c.execute("update engineer set AREA='gone' where AREA='bulk'");
        }
        QCOMPARE(t.value("select count(*) from engineer where AREA='bulk'"), QString("2"));
        // A failure thrown through a transaction leaves nothing, and a wrong number of
        // values is refused before anything runs.
        Statement insert = c.prepareInsert("engineer");
        try {
            Transaction failing(c);
            insert.run({"P5", "5", "bulk"});
            insert.run({"P6", "6"});
            QFAIL("no error");
        } catch (const ActionError& e) {
            QCOMPARE(e.text, QString("2 values for a statement with 3 parameters"));
        }
        QCOMPARE(t.value("select count(*) from engineer where AREA='bulk'"), QString("2"));
    }

    // The program's own library opens and drives the file; Qt's SQLite plugin, which
    // carries a copy of its own on some platforms, takes no part.
    void noQtSqliteConnection()
    {
        Connection c(t.app().database());
        c.open();
        QCOMPARE(c.execute("select * from CRM").columnCount(), 8);
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
        c.close();
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }
};

QTEST_MAIN(EmbeddedRowsTest)
#include "tst_embeddedrows.moc"
