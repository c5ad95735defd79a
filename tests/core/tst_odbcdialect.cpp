// String literals on their way to SQL Server, and the complaint history's guarded
// write through the ODBC path. The SQLite ODBC driver stands in for the server's
// driver here. It reads no Unicode literals (to SQLite N'...' is a name followed by a
// text), so the gateway sends it plain ones; and it has no Unicode entry points, so
// the driver manager hands it the program's text narrowed to Latin-1. Text in other
// scripts is therefore carried to a server and back in tst_odbcserver, through the
// SQL Server driver.
#include "core/Database.h"
#include "core/OdbcDialect.h"
#include "core/SqlText.h"
#include "core/StatementCapture.h"
#include "screens/complaints/ComplaintHistory.h"
#include "support/TestApp.h"

using namespace k7t;
using k7t::test::TestApp;

namespace {

const QString kScripts = QStringLiteral("राम कुमार, चौक 'बाज़ार' -- /* [x] */ | திருச்சிராப்பள்ளி | 😀🇮🇳");
const QString kMarks = QStringLiteral("Ñandú O'Hara -- /* [x] ]] */ ''¡");

DatabaseConfig standInFor(TestApp& t)
{
    DatabaseConfig odbc = t.app().database();
    odbc.backend = DatabaseConfig::Backend::Odbc;
    odbc.odbcDriver = "SQLite3";
    odbc.catalog = t.databaseFile(); // the SQLite ODBC driver's database is a file
    return odbc;
}

} // namespace

class OdbcDialectTest : public QObject {
    Q_OBJECT
private slots:
    void unicodeLiterals_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << "select * from CRM where CRM_ID='98' and PASSWORD='pw'"
                               << "select * from CRM where CRM_ID=N'98' and PASSWORD=N'pw'";
        QTest::newRow("doubled quotes") << "values('O''BRIEN','''','a''')" << "values(N'O''BRIEN',N'''',N'a''')";
        QTest::newRow("empty literal") << "coalesce(description,'')=''" << "coalesce(description,N'')=N''";
        QTest::newRow("already Unicode") << "name=N'x' and n=n'y' and (N'z')" << "name=N'x' and n=n'y' and (N'z')";
        QTest::newRow("after a name") << "PASSWORD='a'WHERE CRM_ID='1'order by 1" << "PASSWORD=N'a'WHERE CRM_ID=N'1'order by 1";
        QTest::newRow("after a name ending in N") << "CASE WHEN'x'=a THEN'y' END" << "CASE WHEN N'x'=a THEN N'y' END";
        QTest::newRow("after a number") << "select 1'a'" << "select 1 N'a'";
        QTest::newRow("bracketed names") << "select [it's],[a]]'b] from t where [x']='c'"
                                         << "select [it's],[a]]'b] from t where [x']=N'c'";
        QTest::newRow("quoted names") << "select \"it's\" from t where a='b'" << "select \"it's\" from t where a=N'b'";
        QTest::newRow("line comment") << "select 1 -- don't\nwhere a='b' --'c'" << "select 1 -- don't\nwhere a=N'b' --'c'";
        QTest::newRow("nested block comment") << "/* it's /* 'x' */ still' */ select 'y'" << "/* it's /* 'x' */ still' */ select N'y'";
        QTest::newRow("comment and bracket marks inside a literal") << "a='-- [x] /* it''s' and b=']'"
                                                                    << "a=N'-- [x] /* it''s' and b=N']'";
        QTest::newRow("any script") << "name='" + sql::text(kScripts) + "'" << "name=N'" + sql::text(kScripts) + "'";
        QTest::newRow("unterminated") << "a='b" << "a=N'b";
        QTest::newRow("no literal") << "select * from engineer" << "select * from engineer";
        QTest::newRow("history guard") << complaint::unchangedHistory(kScripts)
                                       << " and coalesce(CAST(description AS NVARCHAR(MAX)),N'')=N'" + sql::text(kScripts) + "'";
    }

    void unicodeLiterals()
    {
        QFETCH(QString, statement);
        QFETCH(QString, sent);
        QCOMPARE(OdbcDialect::unicodeLiterals(statement), sent);
    }

    // A history holding quotes, comment and bracket marks is read and found again by
    // the guarded write through the ODBC path.
    void historyGuardThroughOdbc()
    {
        TestApp t;
        QStringList handed;
        StatementCapture::setDriverObserver([&](const QString& text) { handed << text; });
        Connection c(standInFor(t));
        const auto failure = c.attempt([&] {
            // The complaint's own columns; its date columns' ordering lives in the program, not in this driver.
            c.execute("create table history(ID integer primary key, name text, description text, status text)");
            c.execute("insert into history(name,description,status) values('" + sql::text(kMarks) + "','" + sql::text(kMarks) + "','OPEN')");
            const QString select = "SELECT * FROM history WHERE status='OPEN'";
            const complaint::Stored read = complaint::read(c, select);
            QCOMPARE(read.description, kMarks);
            const complaint::Stored written = complaint::writeOnStored(c, select, read, [&](const complaint::Stored& s) {
                return history::Write{"update history set description='" + sql::text(s.description + "@ok") + "' where ID=" + s.id
                                          + complaint::unchangedHistory(s.description),
                                      s.description + "@ok"};
            });
            QCOMPARE(c.affectedRows(), 1);
            QCOMPARE(written.description, kMarks);
            QCOMPARE(complaint::read(c, select).description, kMarks + "@ok");
        });
        StatementCapture::setDriverObserver({});
        QVERIFY2(!failure, qPrintable(failure ? failure->shown() : QString()));
        // The stand-in is sent the statements as written: it has no Unicode literals.
        QVERIFY(handed.size() >= 4);
        QVERIFY(handed.at(1).startsWith("insert into history(name,description,status) values('"));
    }
};

QTEST_GUILESS_MAIN(OdbcDialectTest)
#include "tst_odbcdialect.moc"
