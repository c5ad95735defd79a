// The database gateway: row sets, the two failure styles, literals, and the embedded
// database behaving as the central server does for the program's statements.
#include "core/Database.h"
#include "core/GrowingHistory.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "core/SqliteDialect.h"
#include "support/TestApp.h"
#include "OpenFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QUuid>
#include <sqlite3.h>

using namespace k7t;
using k7t::test::TestApp;

// Each slot builds its own TestApp and opens Connection objects on its database, so rows written
// in one slot are not seen by another.
class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void rowSetReadsByNameAnyCaseAndPosition()
    {
        TestApp t;
        // The name is padded at both ends so that value() and trimmed() give different results.
        t.addOperator("  ASHA RAO ", "9800000001", "pw", "AA:BB:CC:00:00:09");
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select * from CRM where CRM_ID='9800000001'");
        QVERIFY(!rs.atEnd());
        // value() returns the text as stored, blanks included; trimmed() strips both ends.
        QCOMPARE(rs.value(0), QString("  ASHA RAO "));
        QCOMPARE(rs.trimmed(0), QString("ASHA RAO"));
        // Position 5 is the MAC column in CRM's column order.
        QCOMPARE(rs.value(5), QString("AA:BB:CC:00:00:09"));
        // Column names are looked up without regard to case.
        QCOMPARE(rs.value("mac"), rs.value("MAC"));
        QCOMPARE(rs.value("Crm_Id"), QString("9800000001"));
        // An unknown column name reads as an empty text rather than failing.
        QCOMPARE(rs.value("no such column"), QString());
        rs.next();
        QVERIFY(rs.atEnd());
        // After next() passes the last row, reads by position return an empty text.
        QCOMPARE(rs.value(0), QString()); // past the end reads nothing
    }

    // Screens tell a missing value from an empty text (a subscriber without a policy is
    // counted apart), and read numbers as their text.
    void rowSetReadsEachKindOfValue_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("null");
        // NULL reads as a null QString, kept apart from the empty text of the next row.
        QTest::newRow("NULL") << "NULL" << QString() << true;
        QTest::newRow("empty text") << "''" << "" << false;
        QTest::newRow("text in any script") << "'नमस्ते'" << "नमस्ते" << false;
        // This is 2^53 + 1, which a double cannot hold exactly, so the integer must reach its text
        // without passing through a double.
        QTest::newRow("integer") << "9007199254740993" << "9007199254740993" << false;
        QTest::newRow("real") << "2.5" << "2.5" << false;
        // A real with no fraction reads without the ".0".
        QTest::newRow("real with no fraction") << "3.0" << "3" << false;
    }

    // The null flag is compared on its own, because QCOMPARE treats a null and an empty QString as
    // equal.
    void rowSetReadsEachKindOfValue()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QFETCH(bool, null);
        TestApp t;
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select " + expression + " as v");
        QVERIFY(!rs.atEnd());
        QCOMPARE(rs.value(0), expected);
        QCOMPARE(rs.value(0).isNull(), null);
    }

    void lastRowWinsAndNoRowKeepsValues()
    {
        TestApp t;
        // Two operators share the CRM_ID 'dup'; with no ORDER BY the loop's last assignment takes
        // the row read last, here SECOND.
        t.addOperator("FIRST", "dup", "a");
        t.addOperator("SECOND", "dup", "b");
        Connection c(t.app().database());
        c.open();
        QString name = "unchanged";
        for (RowSet rs = c.execute("select * from CRM where CRM_ID='dup'"); !rs.atEnd(); rs.next()) name = rs.trimmed(0);
        QCOMPARE(name, QString("SECOND"));
        // No row matches, so the loop body never runs and the earlier value stays.
        for (RowSet rs = c.execute("select * from CRM where CRM_ID='nobody'"); !rs.atEnd(); rs.next()) name = rs.trimmed(0);
        QCOMPARE(name, QString("SECOND"));
    }

    void literalsStayLiterals_data()
    {
        QTest::addColumn<QString>("value");
        // Each value would change the statement's meaning if pasted between quotes as it stands;
        // sql::text escapes it for a quoted literal.
        QTest::newRow("apostrophe") << "D'Souza";
        QTest::newRow("injection") << "' or '1'='1";
        QTest::newRow("comment") << "x'; drop table CRM; --";
        QTest::newRow("two quotes") << "''";
    }
    void literalsStayLiterals()
    {
        QFETCH(QString, value);
        TestApp t;
        t.addOperator("OTHER", "other", "pw");
        Connection c(t.app().database());
        c.open();
        // The engineer table takes three columns, Engineer, Phone and AREA, in that order.
        c.execute("insert into engineer values('" + sql::text(value) + "','1','A')");
        QStringList found;
        for (RowSet rs = c.execute("select * from engineer where Engineer='" + sql::text(value) + "'"); !rs.atEnd(); rs.next())
            found << rs.value(0);
        // Exactly one row, equal to the value as typed, shows that the escaping survives both the
        // insert and the comparison.
        QCOMPARE(found, QStringList{value}); // stored and compared as typed
        // The same literal against CRM matches no row, and the count of one shows the table still
        // holds only the operator added above.
        RowSet none = c.execute("select * from CRM where CRM_ID='" + sql::text(value) + "'");
        QVERIFY(none.atEnd());
        QCOMPARE(t.value("select count(*) from CRM"), QString("1"));
    }

    // IgnoreErrors skips each failing statement and the lambda runs on; run reports false when any
    // statement failed.
    void ignoredErrorsGoOnToTheEnd()
    {
        TestApp t;
        Connection c(t.app().database());
        bool reachedEnd = false;
        QString kept = "kept";
        const bool clean = c.run(Connection::Style::IgnoreErrors, t.dialogs(), [&] {
            c.execute("insert into engineer values('A','1','X')");
            // The failed select yields an empty row set, so the loop body never runs and kept is
            // left as it was.
            for (RowSet rs = c.execute("select * from no_such_table"); !rs.atEnd(); rs.next()) kept = rs.value(0);
            c.execute("insert into engineer values('B','2','X')");
            reachedEnd = true;
        });
        QVERIFY(reachedEnd);
        QVERIFY(!clean);
        QCOMPARE(kept, QString("kept"));
        QVERIFY(t.dialogs().boxes().isEmpty());
        // The inserts on both sides of the failure are kept.
        QCOMPARE(t.rows("select Engineer from engineer order by Engineer"), (QStringList{"A", "B"}));
        // c was never opened here, so run opened it itself, and it closes it when the lambda
        // returns.
        QVERIFY(!c.isOpen());
    }

    // ReportErrors ends the lambda at the first failure and shows one message box, and run returns
    // false.
    void reportedErrorEndsTheAction()
    {
        TestApp t;
        Connection c(t.app().database());
        bool afterFailure = false;
        const bool ok = c.run(Connection::Style::ReportErrors, t.dialogs(), [&] {
            c.execute("insert into engineer values('A','1','X')");
            c.execute("insert into no_such_table values('B')");
            afterFailure = true;
        });
        QVERIFY(!ok);
        QVERIFY(!afterFailure);
        QCOMPARE(t.dialogs().boxes().size(), 1);
        // The message takes the form "Error <code>: <text>", with code 1 for this failure.
        QVERIFY2(t.dialogs().last().text.startsWith("Error 1: "), qPrintable(t.dialogs().last().text));
        QVERIFY(t.dialogs().last().text.contains("no such table"));
        QCOMPARE(t.dialogs().last().title, QString("K7T CRM"));
        // The insert that ran before the failure is not undone.
        QCOMPARE(t.value("select count(*) from engineer"), QString("1")); // what ran stays
    }

    void unreachableDatabaseFailsAtOpen()
    {
        TestApp t;
        DatabaseConfig gone = t.app().database();
        // The folder does not exist, so opening the file must fail.
        gone.sqliteFile = t.dir() + "/missing/none.sqlite";
        Connection c(gone);
        bool reachedEnd = false;
        c.run(Connection::Style::IgnoreErrors, t.dialogs(), [&] {
            // With IgnoreErrors, the failed open leaves execute returning an empty row set and the
            // lambda goes on.
            QVERIFY(c.execute("select * from CRM").atEnd());
            reachedEnd = true;
        });
        QVERIFY(reachedEnd);
        QVERIFY(t.dialogs().boxes().isEmpty());
        // Opening must not create the file, which would leave an empty database in its place.
        QVERIFY(!QFile::exists(gone.sqliteFile)); // no empty file made by accident
        // Under ReportErrors the open fails before the lambda runs, so reachedEnd keeps the true
        // it had and the lambda never sets it false.
        QVERIFY(!c.run(Connection::Style::ReportErrors, t.dialogs(), [&] { reachedEnd = false; }));
        QVERIFY(reachedEnd);
        QCOMPARE(t.dialogs().boxes().size(), 1);
        // The message carries code 14 and the path of the missing file.
        QCOMPARE(t.dialogs().last().text, "Error 14: unable to open database file " + gone.sqliteFile + ": no such file");
        QVERIFY(!QFile::exists(gone.sqliteFile));
    }

    void textComparesWithoutCase()
    {
        TestApp t;
        t.exec("insert into cdata(id,name,mobile,status) values('K7T0000001','Ravi','9100000000','active')");
        // Table, column and value in other cases, bracketed names, spacing as the screens write it.
        QCOMPARE(t.value("select name FROM CDATA WHERE ID='k7t0000001'"), QString("Ravi"));
        QCOMPARE(t.value("select [NAME] from cdata where [Mobile]='9100000000' and STATUS='ACTIVE'"), QString("Ravi"));
        // The missing space before where is how the screens write their statements, and it must
        // still parse.
        t.exec("update cdata  set name='Ravi K'where id='K7T0000001'");
        QCOMPARE(t.value("select name from cdata"), QString("Ravi K"));
        // The phone written as a number literal lands as the same text.
        t.exec("update cdata set Mobile=9200000000 where id='k7t0000001'");
        QCOMPARE(t.value("select id from cdata where mobile='9200000000'"), QString("K7T0000001"));
    }

    void identityAndNumbersFromQuotedText()
    {
        TestApp t;
        for (int i = 0; i < 3; ++i)
            t.exec("insert into complain(name,status,pending,[issue date]) values('N" + QString::number(i) + "','NEW','" + QString::number(i * 5) + "','4-Jan-23 9:5 PM')");
        // IDs are assigned 1, 2 and 3 in insert order.
        QCOMPARE(t.rows("select ID from complain order by ID"), (QStringList{"1", "2", "3"}));
        // The quoted '2' matches the integer ID 2, the second row, N1.
        QCOMPARE(t.value("select name from complain where ID='2'"), QString("N1"));
        t.exec("insert into complain(name,pending) values('N3','12')");
        // Sorted as numbers, not as texts.
        QCOMPARE(t.rows("select pending from complain order by pending desc"), (QStringList{"12", "10", "5", "0"}));
    }

    void dateTimesCompareByInstant()
    {
        TestApp t;
        // The same instants are written in several formats, with and without leading zeros.
        const QStringList dates = {"4-Jan-23 9:5 PM", "4-Jan-23 10:15 AM", "12/31/2022 11:59 PM", "2023-01-05 00:00:00", "4/4/1990 12:00:00 AM", "5-Jan-23 12:0 PM"};
        for (int i = 0; i < dates.size(); ++i)
            t.exec("insert into complain(name,[issue date],[close date],status) values('c" + QString::number(i) + "','" + dates[i] + "','" + dates[i] + "','NEW')");
        // By instant: c4 (1990), c2 (31 Dec 2022 23:59), c1 (4 Jan 10:15), c0 (4 Jan 21:05), c3 (5
        // Jan 00:00), c5 (5 Jan 12:00).
        QCOMPARE(t.rows("select name from complain order by [issue date]"), (QStringList{"c4", "c2", "c1", "c0", "c3", "c5"}));
        QCOMPARE(t.rows("select name from complain where [ISSUE DATE] between '2023-01-04 00:00:01' and '2023-01-04 23:59:59' order by ID"),
                 (QStringList{"c0", "c1"}));
        // A date without a time means midnight, so '5-Jan-23' includes c3 at exactly 00:00 but not
        // c5 at noon.
        QCOMPARE(t.rows("select name from complain where [issue date] between '4-Jan-23' and '5-Jan-23' order by ID"), (QStringList{"c0", "c1", "c3"}));
        // The month comes first, so '1/4/2023' is 4 January at midnight; only c4 and c2 are
        // earlier, giving 2.
        QCOMPARE(t.value("select count(id) from complain where [ISSUE DATE] < '1/4/2023'"), QString("2"));
        // '4/4/1990 12:00:00 AM' is midnight, the same instant as the bare date.
        QCOMPARE(t.value("select count(id) from complain where [close date] = '1990-04-04'"), QString("1"));
        // '9:05 PM' written with zeros is the same instant as the stored '9:5 PM'.
        QCOMPARE(t.value("select name from complain where [issue date] = '01/04/2023 9:05 PM'"), QString("c0"));
    }

    void dateDiffAndGetDate()
    {
        TestApp t;
        // GETDATE reads the application's clock, here fixed at 5 January 00:10.
        t.app().clock().set(QDateTime(QDate(2023, 1, 5), QTime(0, 10)));
        t.exec("insert into olt_status(status,down_time,up_time,equipment) values('open','4-Jan-23 11:30 PM',NULL,'A')");
        t.exec("insert into olt_status(status,down_time,up_time,equipment) values('CLOSED','2-Jan-23 9:0 AM','3-Jan-23 1:0 AM','B')");
        t.exec("insert into olt_status(status,down_time,up_time,equipment) values('CLOSED','5-Jan-23 12:1 AM','5-Jan-23 12:5 AM','C')");
        // For A, down at 23:30 on 4 Jan gives one day boundary to 00:10; B's dates lie 2 and 3
        // days back and it is closed; C's lie on the same day, so only A qualifies.
        const QString sla = "select * from olt_status where (DATEDIFF(day,down_time ,GETDATE()) = 1 or DATEDIFF(day,up_time ,GETDATE()) = 1) or (DATEDIFF(day,down_time ,GETDATE()) <> 0 AND status='open')";
        QStringList equipment;
        Connection c(t.app().database());
        c.open();
        for (RowSet rs = c.execute(sla); !rs.atEnd(); rs.next()) equipment << rs.value("equipment");
        QCOMPARE(equipment, QStringList{"A"}); // 23:30 to 00:10 crosses one day boundary
        // Two minutes apart, but crossing 11:00 counts as one hour.
        QCOMPARE(t.value("select DATEDIFF(hour, '4-Jan-23 10:59 AM', '4-Jan-23 11:1 AM')"), QString("1"));
        // The first 16 characters are the ISO date and time down to the minute.
        QCOMPARE(t.value("select GETDATE()").left(16), QString("2023-01-05 00:10"));
    }

    // DATEDIFF counts the boundaries of its unit passed from one instant to the other.
    void dateDiffUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("count");
        QTest::newRow("day across midnight") << "day" << "4-Jan-23 11:59 PM" << "5-Jan-23 12:0 AM" << "1";
        // Counting backwards gives a negative number: 5 to 2 January is -3.
        QTest::newRow("dd backwards") << "dd" << "5-Jan-23" << "2-Jan-23" << "-3";
        QTest::newRow("hh within the hour") << "hh" << "4-Jan-23 10:0 AM" << "4-Jan-23 10:59 AM" << "0";
        // One second apart, but 11:00:00 is a minute boundary.
        QTest::newRow("minute") << "minute" << "2023-01-04 10:59:59" << "2023-01-04 11:00:00" << "1";
        // 10:00 to 12:30 is 150 minutes.
        QTest::newRow("mi") << "mi" << "2023-01-04 10:00:00" << "2023-01-04 12:30:00" << "150";
        // 10:59:59 to 11:00:01 crosses two second boundaries.
        QTest::newRow("second") << "second" << "2023-01-04 10:59:59" << "2023-01-04 11:00:01" << "2";
        // Weeks begin on Sunday: 7 January 2023 is a Saturday and 8 January a Sunday, so one
        // boundary lies between.
        QTest::newRow("week, Saturday to Sunday") << "week" << "2023-01-07 12:00:00" << "2023-01-08 12:00:00" << "1";
        // Sunday 8 to Saturday 14 January lie in one week.
        QTest::newRow("wk within the week") << "wk" << "2023-01-08 00:00:00" << "2023-01-14 23:59:59" << "0";
        QTest::newRow("month at its end") << "month" << "31-Jan-23 11:59 PM" << "1-Feb-23 12:0 AM" << "1";
        // From December 2022 to March 2024: 2 years times 12, minus 9 months, gives 15.
        QTest::newRow("mm over a year") << "mm" << "12/31/2022 11:59 PM" << "3/1/2024 12:00 AM" << "15";
        QTest::newRow("year") << "year" << "12/31/2022 11:59 PM" << "1/1/2023 12:00 AM" << "1";
        QTest::newRow("yyyy within the year") << "yyyy" << "1-Jan-23" << "31-Dec-23" << "0";
        // A NULL argument gives a NULL result, which reads as a null text.
        QTest::newRow("no date") << "day" << QString() << "4-Jan-23" << QString();
    }
    void dateDiffUnits()
    {
        QFETCH(QString, unit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, count);
        // A null text becomes the keyword NULL; any other value is written between quotes.
        const auto literal = [](const QString& v) { return v.isNull() ? QString("NULL") : "'" + v + "'"; };
        TestApp t;
        QCOMPARE(t.value(QString("select DATEDIFF(%1, %2, %3)").arg(unit, literal(from), literal(to))), count);
    }

    void dateDiffRefusesAnUnknownUnit()
    {
        TestApp t;
        Connection c(t.app().database());
        // attempt catches the failure and returns it; an empty result means the lambda ran without
        // one.
        const auto failure = c.attempt([&] { c.execute("select DATEDIFF(fortnight, '4-Jan-23', '5-Jan-23')"); });
        QVERIFY(failure);
        QCOMPARE(failure->shown(), QString("Error 1: Unable to execute statement: 'fortnight' is not a recognized datediff option."));
    }

    void rewriteLeavesLiteralsAlone()
    {
        // Only the unit of the DATEDIFF outside the literal becomes the quoted 'day'; the text
        // inside description's literal stays as it is.
        const QString s = "update complain set description='DATEDIFF(day, x) noted' where DATEDIFF( day ,[issue date],GETDATE())>1";
        QCOMPARE(SqliteDialect::rewrite(s),
                 QString("update complain set description='DATEDIFF(day, x) noted' where DATEDIFF( 'day' ,[issue date],GETDATE())>1"));
        // The doubled quote keeps the DATEDIFF text inside the literal, so nothing is changed.
        const QString quoted = "select 'it''s DATEDIFF(day,' from x";
        QCOMPARE(SqliteDialect::rewrite(quoted), quoted);
        // A type of any length, which the library does not read, only outside literals and names.
        QCOMPARE(SqliteDialect::rewrite("select CAST(a AS NVARCHAR( max )), cast(b as varchar(MAX)), 'NVARCHAR(MAX)', [NVARCHAR(MAX)] from x"),
                 QString("select CAST(a AS NVARCHAR), cast(b as varchar), 'NVARCHAR(MAX)', [NVARCHAR(MAX)] from x"));
    }

    // The guarded history write finds the history as it was read, and only that: never
    // written (NULL) reads as empty; quotes, line breaks and any script are compared
    // whole; a history changed by a letter's case or a blank is another history.
    void historyGuardOnTheEmbeddedDatabase_data()
    {
        QTest::addColumn<QString>("stored"); // null: NULL
        QTest::addColumn<QString>("asRead");
        // written is the number of rows the guarded update must report.
        QTest::addColumn<int>("written");
        // A NULL never written must match a history read as empty.
        QTest::newRow("never written") << QString() << "" << 1;
        QTest::newRow("empty") << "" << "" << 1;
        QTest::newRow("the same") << "4-Jan-23 9:5 PM it's done\r\nनमस्ते" << "4-Jan-23 9:5 PM it's done\r\nनमस्ते" << 1;
        QTest::newRow("long") << QString(100000, 'x') << QString(100000, 'x') << 1;
        QTest::newRow("changed since") << "first\r\nsecond" << "first" << 0;
        QTest::newRow("case") << "Done" << "done" << 0;
        QTest::newRow("blank at the end") << "done " << "done" << 0;
        QTest::newRow("written since it was empty") << "first" << "" << 0;
    }
    void historyGuardOnTheEmbeddedDatabase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asRead);
        QFETCH(int, written);
        TestApp t;
        // A null row value inserts NULL; any other is escaped into a literal.
        t.exec("insert into complain(name,description) values('H'," + (stored.isNull() ? QString("NULL") : "'" + sql::text(stored) + "'") + ")");
        Connection c(t.app().database());
        QVERIFY(!c.attempt([&] {
            // The row inserted above has ID 1; unchanged adds a condition on description, so the
            // update touches the row only when the history is still as read.
            c.execute("update complain set status='SEEN' where ID=1" + history::unchanged("description", asRead));
            QCOMPARE(c.affectedRows(), written);
        }));
    }

    // The number check reads a table's column types once per connection: five
    // statements of one action on the same table read them once, the next action
    // (another connection) reads them anew, and a table changed by the connection
    // itself is read again.
    void numberCheckReadsColumnTypesOncePerConnection()
    {
        TestApp t;
        // The trace callback is a lambda without captures passed as a C function pointer, so it
        // can reach only static state; the count is reset because a static keeps its value across
        // runs.
        static int tableInfo = 0;
        tableInfo = 0;
        // For SQLITE_TRACE_STMT the last argument is the statement's text, so each table_info
        // statement the connection runs is counted.
        const auto count = [](unsigned, void*, void*, void* x) {
            if (QByteArray(static_cast<const char*>(x)).contains("table_info")) ++tableInfo;
            return 0;
        };
        static int (*counter)(unsigned, void*, void*, void*) = count;
        // An auto extension is called for each new SQLite connection in the process, so every
        // connection the gateway opens gets the tracer.
        const auto traceEach = [](sqlite3* h, char**, const sqlite3_api_routines*) {
            sqlite3_trace_v2(h, SQLITE_TRACE_STMT, counter, nullptr);
            return SQLITE_OK;
        };
        static int (*tracer)(sqlite3*, char**, const sqlite3_api_routines*) = traceEach;
        // sqlite3_auto_extension takes a plain void function pointer, hence the cast.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(tracer));
        // The guard removes the extension when the slot ends, so connections in later tests are
        // not traced.
        const auto untrace = qScopeGuard([] { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(tracer)); });

        Connection c(t.app().database());
        // Each attempt is one action on its own connection; five statements in each read the types
        // once, giving 2 in all.
        for (int action = 0; action < 2; ++action)
            QVERIFY(!c.attempt([&] {
                for (const QString name : {"a", "b", "c", "d", "e"})
                    c.execute("select * from complain where name='" + name + "' and pending='1'");
            }));
        QCOMPARE(tableInfo, 2);

        QVERIFY(!c.attempt([&] {
            c.execute("create table tally(who text)");
            c.execute("select * from tally where who='x'");
            // After the connection itself adds a column, the types read for tally are out of date
            // and must be read again for n to be checked.
            c.execute("alter table tally add column n integer");
            for (const QString column : {"n", "N"}) // named in any letter case
                try {
                    c.execute("select * from tally where " + column + "='x'");
                    QFAIL("a text compared with the new column of numbers passed");
                } catch (const ActionError& e) {
                    // The check's failure is caught inside the lambda, so the attempt itself still
                    // succeeds.
                    QCOMPARE(e.number, 245);
                }
        }));
    }

    // An insert that returns its identity is recorded for the T-SQL check as every
    // other statement is.
    void insertsAreCaptured()
    {
        const QString file = qEnvironmentVariable("K7T_CAPTURE_SQL");
        // The capture file is named only under ctest, so the slot is skipped elsewhere.
        if (file.isEmpty()) QSKIP("run under ctest, which names the capture file");
        TestApp t;
        // The UUID makes the statement unique, so a capture left by an earlier run cannot satisfy
        // the check.
        const QString insert = "insert into engineer(Engineer,Phone,AREA) values('Captured " + QUuid::createUuid().toString(QUuid::WithoutBraces) + "','1','c')";
        Connection c(t.app().database());
        // executeInsert returns the new row's identity as a text, empty when there is none.
        QVERIFY(!c.attempt([&] { QVERIFY(!c.executeInsert(insert).isEmpty()); }));
        QFile captured(file);
        QVERIFY(captured.open(QIODevice::ReadOnly));
        // A compact JSON array of the statement, minus its brackets, leaves the statement as a
        // quoted and escaped JSON string, the form searched for in the file.
        QVERIFY(captured.readAll().contains(QJsonDocument(QJsonArray{insert}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
    }

    void sharedFileBetweenConnections()
    {
        TestApp t;
        // The WAL journal lets one connection read while another writes.
        QCOMPARE(t.value("PRAGMA journal_mode"), QString("wal"));
        Connection a(t.app().database()), b(t.app().database());
        a.open();
        b.open();
        // b's row set stays open while a inserts.
        RowSet reading = b.execute("select * from CRM"); // a reader open while the other writes
        a.execute("insert into CRM(NAME,CRM_ID,PASSWORD,MAC) values('X','1','p','NA')");
        QCOMPARE(a.affectedRows(), 1);
        // b sees a's committed row on its next statement.
        QVERIFY(!b.execute("select * from CRM where CRM_ID='1'").atEnd());
    }

    // A closed connection leaves the next connection to the file no transaction, no lock
    // and no clock of its own, it leaves the file whole, and a file removed and made
    // again is read anew.
    void aClosedConnectionLeavesNothingToTheNext()
    {
        TestApp t;
        const DatabaseConfig config = t.app().database();
        const QString insert = "insert into CRM(NAME,CRM_ID,PASSWORD,MAC) values('X','%1','p','NA')";
        {
            Connection c(config);
            c.open();
            // The transaction begins but is never committed, so closing must roll it back.
            c.begin();
            c.execute(insert.arg(1));
            c.close(); // never committed
        }
        QCOMPARE(t.value("select count(*) from CRM where CRM_ID='1'"), QString("0"));
        // This runs on a new connection, which would wait on any lock the closed one had left.
        t.exec(insert.arg(2)); // a lock left behind would keep this waiting, then fail

        // Only the main file is copied, without its -wal file; finding row 2 in the copy shows the
        // write reached the file itself.
        QVERIFY(QFile::copy(config.sqliteFile, t.dir() + "/copy.sqlite"));
        DatabaseConfig copy = config;
        copy.sqliteFile = t.dir() + "/copy.sqlite";
        {
            Connection c(copy);
            c.open();
            QCOMPARE(c.execute("select count(*) from CRM where CRM_ID='2'").value(0), QString("1"));
        }

        Clock later;
        later.set(QDateTime(QDate(2031, 7, 9), QTime(8, 0)));
        DatabaseConfig other = config;
        other.clock = &later;
        // Each connection takes the clock of its own config; the third, on the original config
        // again, must read 2023, so the clock is not carried over from the connection before it.
        for (const auto& [with, year] : {std::pair{config, QString("2023")}, std::pair{other, QString("2031")}, std::pair{config, QString("2023")}}) {
            Connection c(with);
            c.open();
            QCOMPARE(c.execute("select GETDATE()").value(0).left(4), year);
        }

        // The file is removed together with its WAL and shared-memory files; ensureEmbedded makes
        // it again and returns an empty text when it succeeds.
        for (const QString& f : {config.sqliteFile, config.sqliteFile + "-wal", config.sqliteFile + "-shm"}) QFile::remove(f);
        QVERIFY(Schema::ensureEmbedded(config).isEmpty());
        // The new file is empty, so the count of 0 shows it is read afresh.
        QCOMPARE(t.value("select count(*) from CRM"), QString("0"));
    }

    // After an action nothing holds the file open, so that it can be removed or replaced
    // (Windows refuses both while a handle is open).
    void anActionLeavesTheFileClosed()
    {
#ifndef Q_OS_LINUX
        // Handles are counted from the process's entries under /proc, which exist on Linux only.
        QSKIP("open files are counted through /proc");
#endif
        TestApp t;
        const auto openOnTheFile = [&] { return test::handlesOpenOn(t.databaseFile()); };
        t.exec("insert into CRM(NAME,CRM_ID,PASSWORD,MAC) values('X','1','p','NA')");
        QCOMPARE(openOnTheFile(), 0);
        {
            Connection c(t.app().database());
            c.open();
            // A positive count shows the check can see an open handle, so the zero afterwards
            // means something.
            QVERIFY(openOnTheFile() > 0); // the check sees an open connection
        }
        // The connection's destruction at the end of the block released the file.
        QCOMPARE(openOnTheFile(), 0);
        QCOMPARE(t.value("select count(*) from CRM where CRM_ID='1'"), QString("1"));
    }

    // The central-server path: statements sent unchanged through ODBC. Here the SQLite
    // ODBC driver stands in for the server's driver; the catalogue "test" is the file
    // "test" in the working folder.
    void odbcPath()
    {
        TestApp t;
        const QString previous = QDir::currentPath();
        // The driver finds the catalogue "test" in the working folder, which is restored at the
        // end.
        QDir::setCurrent(t.dir());
        DatabaseConfig file = t.app().database();
        file.sqliteFile = t.dir() + "/test";
        // The schema is made in the file "test" that the ODBC connection will reach.
        QVERIFY(Schema::ensureEmbedded(file).isEmpty());

        // The settings file does not exist, so every setting not set here keeps its default.
        Settings s = Settings::load(t.dir() + "/none.ini");
        s.set(Setting::DatabaseBackend, "mssql");
        s.set(Setting::OdbcDriver, "SQLite3");
        s.set(Setting::DatabaseServer, "db.noc.local");
        DatabaseConfig odbc = DatabaseConfig::fromSettings(s);
        // Parts of the text not set above, such as the catalogue and the user, come from the
        // defaults.
        QCOMPARE(odbc.odbcConnectionText(),
                 QString("DRIVER={SQLite3};SERVER=db.noc.local;DATABASE=test;UID=sa;PWD=trozvel482;APP=K7T CRM"));
        {
            Connection c(odbc);
            QVERIFY(c.run(Connection::Style::ReportErrors, t.dialogs(), [&] {
                // The doubled apostrophe stores one quote, and the name is padded at both ends, so
                // trimmed() gives O'BRIEN.
                c.execute("insert into CRM(NAME,CRM_ID,PASSWORD,MAC,STATUS) values(' O''BRIEN ','98','pw','NA','INACTIVE')");
                c.execute("UPDATE CRM SET STATUS='ACTIVE',MAC='AA:BB',crm_ip='10.0.0.1' WHERE CRM_ID='98'");
                RowSet rs = c.execute("select * from CRM where CRM_ID='98' and PASSWORD='pw'");
                QVERIFY(!rs.atEnd());
                QCOMPARE(rs.trimmed(0), QString("O'BRIEN"));
                QCOMPARE(rs.value("mac"), QString("AA:BB"));
            }));
            QVERIFY(t.dialogs().boxes().isEmpty());
            QVERIFY(!c.run(Connection::Style::ReportErrors, t.dialogs(), [&] { c.execute("select * from no_such_table"); }));
            QCOMPARE(t.dialogs().boxes().size(), 1);
            QVERIFY(t.dialogs().last().text.contains("no such table"));

            // Prepared rows and transactions through the driver.
            QVERIFY(!c.attempt([&] {
                {
                    // kept commits at the end of its inner block; dropped is never committed, and
                    // the rows read below show that ODBC 3 was undone.
                    Transaction kept(c);
                    Statement insert = c.prepareInsert("engineer");
                    // Values go in the table's column order; a null QString is stored as NULL.
                    insert.run({"ODBC 1", "1", "o"});
                    insert.run({"ODBC 2", QString(), "o"});
                    kept.commit();
                }
                Transaction dropped(c);
                // With a column list, values follow that list; Phone is left out.
                c.prepareInsert("engineer", {"Engineer", "AREA"}).run({"ODBC 3", "o"});
            }));
            QStringList rows;
            QVERIFY(!c.attempt([&] {
                // coalesce turns NULL into the text 'NULL' so that it shows apart from an empty
                // phone.
                for (RowSet rs = c.execute("select Engineer, coalesce(Phone, 'NULL') from engineer where AREA='o' order by 1"); !rs.atEnd(); rs.next())
                    rows << rs.value(0) + "|" + rs.value(1);
            }));
            QCOMPARE(rows, (QStringList{"ODBC 1|1", "ODBC 2|NULL"}));
        }
        QDir::setCurrent(previous);
    }

    // An insert's identity is the row this connection inserted: not another
    // connection's later row, not a row a trigger added, not the table's highest. On
    // the embedded database and through ODBC (the SQLite ODBC driver in the server's
    // place, reaching the file "test" in the working folder).
    void insertedIdIsThisConnections_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    void insertedIdIsThisConnections()
    {
        QFETCH(bool, odbc);
        TestApp t;
        const QString previous = QDir::currentPath();
        // The ODBC driver finds "test" in the working folder.
        QDir::setCurrent(t.dir());
        DatabaseConfig config = t.app().database();
        config.sqliteFile = t.dir() + "/test";
        Connection setup(config);
        // Missing::Create lets open make the file, unlike the missing file in
        // unreachableDatabaseFailsAtOpen.
        setup.open(Connection::Missing::Create);
        QVERIFY(!setup.attempt([&] {
            setup.execute("create table tally(ID integer primary key autoincrement, who text)");
            // The trigger adds a second row after each insert of 'a', so the table's highest ID
            // after that insert is the echo, not 'a'.
            setup.execute("create trigger echo after insert on tally when NEW.who='a' begin insert into tally(who) values('echo of a'); end");
        }));
        if (odbc) {
            config.backend = DatabaseConfig::Backend::Odbc;
            config.odbcDriver = "SQLite3";
        }

        Connection a(config), b(config);
        QString first, second, again, none;
        QVERIFY(!a.attempt([&] {
            b.open();
            // 'a' takes ID 1 and its echo 2; the identity returned must be 1.
            first = a.executeInsert("insert into tally(who) values('a')");
            QCOMPARE(a.affectedRows(), 1);
            // b's insert comes between a's two inserts, so a's next identity must not be b's.
            second = b.executeInsert("insert into tally(who) values('b')");
            again = a.executeInsert("insert into tally(who) values('a again')");
            // The select yields no row, so nothing is inserted and the identity is empty, not an
            // earlier one.
            none = b.executeInsert("insert into tally(who) select 'x' where 1=0");
            b.close();
        }));
        // Reads go through the setup connection, apart from a and b.
        const auto who = [&](const QString& id) {
            QString name;
            setup.attempt([&] { name = setup.execute("select who from tally where ID=" + id).value(0); });
            return name;
        };
        QCOMPARE(who(first), QString("a"));
        QCOMPARE(who(second), QString("b"));
        QCOMPARE(who(again), QString("a again"));
        QCOMPARE(none, QString());

        // A failed insert under IgnoreErrors has no identity.
        QString failed = "?";
        // The failed insert leaves no identity, replacing "?" with an empty text.
        a.run(Connection::Style::IgnoreErrors, t.dialogs(), [&] { failed = a.executeInsert("insert into no_such_table(who) values('c')"); });
        QCOMPARE(failed, QString());
        QDir::setCurrent(previous);
    }

    // "No row written" is said only when the rows are not there: a count that shows
    // none is checked by reading the rows back. A driver that counts no rows that a
    // view's trigger writes, or cannot count at all (-1, here an update that returns
    // rows), is not taken at its word. On the embedded database and through ODBC (the
    // SQLite ODBC driver in the server's place, on the file "test" in the working folder).
    void executeAndConfirmReadsBackWhatTheCountHides_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("update");
        QTest::addColumn<int>("counted"); // affectedRows() after a plain execute()
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("phone"); // RAVI's phone afterwards
        // No space before where, as the screens write their statements.
        const QString plain = "UPDATE engineer set Phone='2'where Engineer='RAVI'";
        const QString none = "UPDATE engineer set Phone='2'where Engineer='NOBODY'";
        const QString viaView = "UPDATE engineer_view set Phone='2'where Engineer='RAVI'";
        const QString noneViaView = "UPDATE engineer_view set Phone='2'where Engineer='NOBODY'";
        for (const bool odbc : {false, true}) {
            const char* path = odbc ? "odbc: " : "embedded: ";
            QTest::addRow("%scounted", path) << odbc << plain << 1 << 1 << "2";
            QTest::addRow("%snothing to write", path) << odbc << none << 0 << 0 << "1";
            // The view's instead-of trigger writes the engineer row, yet the driver counts no row
            // for the update on the view.
            QTest::addRow("%sa trigger's write counted as none", path) << odbc << viaView << 0 << 1 << "2";
            QTest::addRow("%snothing for the trigger", path) << odbc << noneViaView << 0 << 0 << "1";
        }
        // The returning clause makes the update return rows, and the count then reads -1.
        QTest::addRow("embedded: count unknown") << false << plain + " returning Engineer" << -1 << 1 << "2";
        QTest::addRow("embedded: count unknown, nothing written") << false << none + " returning Engineer" << -1 << 0 << "1";
    }
    void executeAndConfirmReadsBackWhatTheCountHides()
    {
        QFETCH(bool, odbc);
        QFETCH(QString, update);
        QFETCH(int, counted);
        QFETCH(int, written);
        QFETCH(QString, phone);
        TestApp t;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(t.dir());
        // The guard restores the working folder even when a failed check returns from the slot
        // early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        DatabaseConfig config = t.app().database();
        config.sqliteFile = t.dir() + "/test";
        QVERIFY(Schema::ensureEmbedded(config).isEmpty());
        // RAVI starts with phone '1'; updates through the view reach the table only through the
        // instead-of trigger.
        const QString setup[] = {
            "insert into engineer values('RAVI','1','PUNE')",
            "create view engineer_view as select * from engineer",
            "create trigger engineer_view_update instead of update on engineer_view begin update engineer set Phone=NEW.Phone where "
            "Engineer=OLD.Engineer; end",
        };
        // The setup runs on the embedded file before config is switched to ODBC.
        Connection direct(config);
        QVERIFY(!direct.attempt([&] {
            for (const QString& statement : setup) direct.execute(statement);
        }));
        if (odbc) {
            config.backend = DatabaseConfig::Backend::Odbc;
            config.odbcDriver = "SQLite3";
        }
        // The read back finds the row the update would leave; executeAndConfirm uses it when the
        // count shows none.
        const QString readBack = "select * from engineer where Engineer='RAVI' and Phone='2'";
        // The phone is read through the direct connection, apart from c.
        const auto phoneNow = [&] {
            QString now;
            direct.attempt([&] { now = direct.execute("select Phone from engineer where Engineer='RAVI'").value(0); });
            return now;
        };
        Connection c(config);
        // What the driver says of the update alone, on a copy of the row.
        QVERIFY(!c.attempt([&] {
            // undone is never committed, so the update is rolled back when the lambda ends; the
            // phone is still '1' afterwards.
            Transaction undone(c);
            c.execute(update);
            QCOMPARE(c.affectedRows(), counted);
        }));
        QCOMPARE(phoneNow(), QString("1"));
        int confirmed = -2;
        QVERIFY(!c.attempt([&] {
            confirmed = c.executeAndConfirm(update, readBack);
            // After executeAndConfirm, affectedRows reports the confirmed count, not the driver's
            // own.
            QCOMPARE(c.affectedRows(), confirmed);
        }));
        QCOMPARE(confirmed, written);
        QCOMPARE(phoneNow(), phone);

        // A failed update wrote nothing and is not read back, whatever the rows hold.
        QVERIFY(c.run(Connection::Style::IgnoreErrors, t.dialogs(), [&] {
            // The read back here would find RAVI's row, so the 0 shows that a failed update is
            // never read back.
            QCOMPARE(c.executeAndConfirm("UPDATE no_such_table set Phone='2'", "select * from engineer"), 0);
        }) == false);
        QVERIFY(t.dialogs().boxes().isEmpty());
    }
};

// QTEST_GUILESS_MAIN creates no GUI application object; these tests open no screens.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
