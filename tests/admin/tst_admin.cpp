// k7t-admin: CSV import of the tables kept outside the program, demo data, operators.
#include "core/Schema.h"
#include "k7t-admin/Admin.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <memory>

using namespace k7t;
using k7t::test::TestApp;

namespace {
// Writes the bytes into a file named name in the test's own folder and returns its full path; the
// QFile closes when it goes out of scope, so the text is on disk before a caller reads the path.
QString writeFile(const TestApp& t, const QString& name, const QByteArray& text)
{
    const QString path = t.dir() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}
} // namespace

// Drives the administrators' library (CSV parsing and import, demo seeding, init) and, in
// commandLine, its executable, each against a database kept by a TestApp.
class AdminTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> demo_; // the demo data whose references are checked

private slots:
    // Drops the demo database that demoRowsReferToRowsThatExist seeded once and kept across its
    // data rows.
    void cleanupTestCase() { demo_.reset(); }

    void csvRecords()
    {
        QList<admin::CsvRecord> r;
        QVERIFY(admin::parseCsv("a,b,c\r\n1,\"x, \"\"y\"\"\",\n\n\"multi\nline\",2,3", &r).isEmpty());
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[1].fields, (QStringList{"1", "x, \"y\"", ""}));
        QCOMPARE(r[2].line, 4);
        QCOMPARE(r[2].fields, (QStringList{"multi\nline", "2", "3"}));
        QVERIFY(admin::parseCsv("a\n\"open", &r).contains("line 2"));
    }

    void importFillsTable()
    {
        TestApp t;
        // The second row quotes a plain value and a value holding a comma; both must arrive
        // unquoted.
        const QString file = writeFile(t, "olt.csv",
                                       "circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN\n"
                                       "GOA,PANAJI,PANAJI-OLT-01,FTTH,2100,1001,NA,NA,SN1\n"
                                       "GOA,PANAJI,\"PANAJI-OLT-01\",FTTH,2100,1002,NA,NA,\"SN, 2\"\n");
        int n = 0;
        // The lower-case table name reaches the OLT table; an empty string is success, and n
        // receives the rows written.
        QCOMPARE(admin::importCsv(t.app().database(), "olt", file, &n), QString());
        QCOMPARE(n, 2);
        QCOMPARE(t.rows("select IN_VLAN, SN from OLT where  ID='NA' order by IN_VLAN"), (QStringList{"1001|SN1", "1002|SN, 2"}));
    }

    void badImportsKeepNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::newRow("short row") << "FE" << QByteArray("circle,ssa,CLUSTER,name,mobile\nA,B,C,D,E\nA,B,C,D\n") << "line 3: 4 values where the header names 5";
        QTest::newRow("unknown column") << "FE" << QByteArray("circle,ssa,TEAM\nA,B,C\n") << "line 1: FE has no column \"TEAM\"";
        QTest::newRow("unclosed quote") << "FE" << QByteArray("circle,ssa\nA,\"B\n") << "line 2: a quoted value is not closed";
        // complain is refused by name before any row is read.
        QTest::newRow("table of the program") << "complain" << QByteArray("name\nA\n") << "complain is not a table kept outside the program";
    }
    void badImportsKeepNothing()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        TestApp t;
        const QString message = admin::importCsv(t.app().database(), table, writeFile(t, "bad.csv", csv));
        QVERIFY2(message.contains(error), qPrintable(message));
        // FE is counted in every row: after a failed import it holds none of the file's rows.
        QCOMPARE(t.value("select count(*) from FE"), QString("0"));
    }

    void failingInsertNamesLineAndRollsBack()
    {
        TestApp t;
        t.exec("CREATE TRIGGER refuse BEFORE INSERT ON VOIP WHEN NEW.IP = 'bad' BEGIN SELECT RAISE(ABORT, 'address refused'); END");
        const QString file = writeFile(t, "voip.csv", "CIRCLE,SERVICE,BNG,IP,ID\nA,FTTH,B1,1.1.1.1,NA\nA,FTTH,B1,bad,NA\n");
        const QString message = admin::importCsv(t.app().database(), "VOIP", file);
        QVERIFY2(message.contains("line 3") && message.contains("address refused") && message.contains("nothing imported"), qPrintable(message));
        QCOMPARE(t.value("select count(*) from VOIP"), QString("0"));
    }

    // The central-server path: prepared rows and the transaction through ODBC. The SQLite
    // ODBC driver stands in for the server's; the catalogue "test" is the file "test" in
    // the working folder.
    void importThroughOdbc()
    {
        TestApp t;
        const QString previous = QDir::currentPath();
        // The ODBC catalogue "test" is looked up in the working folder, so it must be the test
        // folder while this runs.
        QDir::setCurrent(t.dir());
        // Restores the working folder however the test returns, a failed QCOMPARE included.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        DatabaseConfig file = t.app().database();
        file.sqliteFile = t.dir() + "/test";
        // Makes the schema in the file first, so the ODBC connection finds the tables.
        QVERIFY(Schema::ensureEmbedded(file).isEmpty());
        DatabaseConfig odbc = file;
        odbc.backend = DatabaseConfig::Backend::Odbc;
        odbc.odbcDriver = "SQLite3";
        odbc.server = "db.noc.local";
        // Counts through the embedded file, not through ODBC, so what the ODBC import wrote is
        // checked by another path.
        auto count = [&](const QString& table) {
            QString n;
            admin::withDatabase(file, [&](Connection& c) {
                n = c.execute("select count(*) from " + table).value(0);
                return QString();
            });
            return n;
        };

        int imported = 0;
        // Header "rfo" and table "ap_rfo" in lower case; the second value holds a comma inside
        // quotes.
        QCOMPARE(admin::importCsv(odbc, "ap_rfo", writeFile(t, "rfo.csv", "rfo\nFIBER CUT\n\"POWER, MAINS\"\n"), &imported), QString());
        QCOMPARE(imported, 2);
        QCOMPARE(count("AP_RFO"), QString("2"));

        // The refusing trigger is made through the file connection; the import below meets it
        // through ODBC.
        QCOMPARE(admin::withDatabase(file, [](Connection& c) {
            c.execute("CREATE TRIGGER refuse BEFORE INSERT ON VOIP WHEN NEW.IP = 'bad' BEGIN SELECT RAISE(ABORT, 'address refused'); END");
            return QString();
        }), QString());
        const QString message = admin::importCsv(odbc, "VOIP", writeFile(t, "voip.csv", "CIRCLE,SERVICE,BNG,IP,ID\nA,FTTH,B1,1.1.1.1,NA\nA,FTTH,B1,bad,NA\n"));
        QVERIFY2(message.contains("line 3") && message.contains("address refused") && message.contains("nothing imported"), qPrintable(message));
        QCOMPARE(count("VOIP"), QString("0"));
    }

    void demoDataServesEveryScreen()
    {
        TestApp t;
        admin::SeedOptions o;
        o.customers = 300;
        o.complaints = 120;
        o.openComplaints = 25;
        // A fixed "now" makes the seed's stamps predictable; the check at the end expects every
        // issue date between 2022-01-01 and the end of that day.
        o.now = QDateTime(QDate(2023, 1, 4), QTime(21, 15));
        QCOMPARE(admin::seedDemo(t.app().database(), o), QString());
        // The demo operator that the seed writes, with its known password.
        QCOMPARE(t.value("select count(*) from CRM where CRM_ID='9000000001' and PASSWORD='demo123' and MAC='NA'"), QString("1"));
        QCOMPARE(t.value("select count(*) from cdata"), QString("300"));
        QCOMPARE(t.value("select count(*) from complain"), QString("120"));
        QCOMPARE(t.value("select count(*) from complain where status<>'CLOSED'"), QString("25"));
        // At most one complaint that is not closed per customer.
        QCOMPARE(t.value("select count(*) from (select [user id] from complain where status<>'CLOSED' group by [user id] having count(*) > 1)"), QString("0"));
        // Every reference table the screens read gets at least one row; the table's name is the
        // failure text.
        for (const char* table : {"circle", "ssa", "FE", "domain", "engineer", "af_site", "OLT", "VOIP", "BTS", "NGN", "AP_RFO", "olt_status", "offline_user"})
            QVERIFY2(t.value(QString("select count(*) from %1").arg(table)).toInt() > 0, table);
        // Rows with ID or SITE_NAME 'NA' must exist too, alongside the ones tied to customers and
        // sites.
        QVERIFY(t.value("select count(*) from OLT where ID='NA'").toInt() > 0);
        QVERIFY(t.value("select count(*) from BTS where SITE_NAME='NA'").toInt() > 0);
        // Stamps written by the seed read back as date-times.
        QCOMPARE(t.value("select count(*) from complain where [issue date] between '2022-01-01 00:00:01' and '2023-01-04 23:59:59'"), QString("120"));
    }

    // Every demo row that names another names one that exists: a customer's site,
    // circle, SSA, cluster and voice provider; a complaint's customer (as the customer
    // record has them), place and field engineer; a VLAN pair's site (with its outer
    // VLAN) and the customer it is given to; the equipment of each site, found by the
    // tunnel ID that is the site's outer VLAN. Each row counts the rows whose reference
    // finds nothing.
    void demoRowsReferToRowsThatExist_data()
    {
        // Each row is a query that counts rows whose reference finds nothing; every one must come
        // to 0.
        QTest::addColumn<QString>("orphans");
        const QString customerPlace = "select count(*) from cdata c where not exists (select 1 from af_site s where s.site=c.AP and s.circle=c.circle "
                                      "and s.ssa=c.ssa and s.SERVICE=c.SERVICE)";
        QTest::newRow("customer's site") << customerPlace;
        QTest::newRow("customer's circle") << "select count(*) from cdata c where not exists (select 1 from circle x where x.circle=c.circle)";
        QTest::newRow("customer's SSA") << "select count(*) from cdata c where not exists (select 1 from ssa x where x.SSA=c.ssa and x.circle=c.circle)";
        QTest::newRow("customer's cluster") << "select count(*) from cdata c where not exists (select 1 from FE f where f.circle=c.circle and f.CLUSTER=c.CLUSTER)";
        // A customer's nas_ip must equal the provider's sip_domain, a slash, and its voip_vlan
        // joined.
        QTest::newRow("customer's voice provider")
            << "select count(*) from cdata c where not exists (select 1 from NGN n where n.circle=c.circle and c.nas_ip=n.sip_domain || '/' || n.voip_vlan)";
        // Counting matching pairs and asking for other than 1 catches both a customer with no pair
        // and one with two.
        QTest::newRow("customer's VLAN pair")
            << "select count(*) from cdata c where (select count(*) from OLT o where o.ID=c.id and o.SITE=c.AP and o.circle=c.circle and o.SSA=c.ssa "
               "and o.SERVICE=c.SERVICE and o.MAC<>'NA') <> 1";
        // Pairs with ID 'NA' belong to no customer and are left out.
        QTest::newRow("pair's customer") << "select count(*) from OLT o where o.ID<>'NA' and not exists (select 1 from cdata c where c.id=o.ID)";
        QTest::newRow("pair's site and outer VLAN")
            << "select count(*) from OLT o where not exists (select 1 from af_site s where s.site=o.SITE and s.circle=o.circle and s.ssa=o.SSA "
               "and s.SERVICE=o.SERVICE and s.VLAN=o.OUT_VLAN)";
        // The complaint's ssa column is matched against the customer's CLUSTER.
        QTest::newRow("complaint's customer")
            << "select count(*) from complain k where not exists (select 1 from cdata c where c.id=k.[user id] and c.name=k.name and c.mobile=k.mobile "
               "and c.address=k.address and c.circle=k.circle and c.AP=k.ap and c.SERVICE=k.srv and c.CLUSTER=k.ssa)";
        QTest::newRow("complaint's site") << "select count(*) from complain k where not exists (select 1 from af_site s where s.site=k.ap and s.circle=k.circle)";
        QTest::newRow("complaint's SSA") << "select count(*) from complain k where not exists (select 1 from ssa x where x.SSA=k.ssa and x.circle=k.circle)";
        QTest::newRow("complaint's engineer")
            << "select count(*) from complain k where not exists (select 1 from FE f where f.circle=k.circle and f.CLUSTER=k.ssa and f.name=k.fe "
               "and f.mobile=k.[fe mob])";
        QTest::newRow("site's SSA") << "select count(*) from af_site s where not exists (select 1 from ssa x where x.SSA=s.ssa and x.circle=s.circle)";
        // The site's VLAN must equal the equipment's ID, on the same site name, address, circle
        // and SSA.
        QTest::newRow("site's equipment by its outer VLAN")
            << "select count(*) from af_site s where not exists (select 1 from BTS b where b.ID=s.VLAN and b.SITE_NAME=s.site and b.IP=s.ip "
               "and b.circle=s.circle and b.SSA=s.ssa)";
        QTest::newRow("equipment's site") << "select count(*) from BTS b where b.SITE_NAME<>'NA' and not exists (select 1 from af_site s where s.site=b.SITE_NAME)";
        QTest::newRow("equipment's SSA") << "select count(*) from BTS b where not exists (select 1 from ssa x where x.SSA=b.SSA and x.circle=b.circle)";
        // Counts tunnel IDs held by more than one equipment row.
        QTest::newRow("one equipment per tunnel ID") << "select count(*) from (select ID from BTS group by ID having count(*) > 1)";
        QTest::newRow("outage's site")
            << "select count(*) from olt_status o where not exists (select 1 from af_site s where s.site=o.equipment and s.ip=o.IP and s.circle=o.circle "
               "and s.ssa=o.ssa)";
        QTest::newRow("offline customer") << "select count(*) from offline_user u where not exists (select 1 from cdata c where c.id=u.id)";
        QTest::newRow("voice address's BNG")
            << "select count(*) from VOIP v where not exists (select 1 from BTS b where b.BNG=v.BNG and b.circle=v.CIRCLE)";
    }
    void demoRowsReferToRowsThatExist()
    {
        QFETCH(QString, orphans);
        // Seeds on the first data row only; later rows reuse demo_, which cleanupTestCase drops.
        if (!demo_) {
            // Seeded once for every row.
            demo_ = std::make_unique<TestApp>();
            admin::SeedOptions o;
            o.customers = 150;
            o.complaints = 200; // more than the customers: some have several
            o.openComplaints = 20;
            o.now = QDateTime(QDate(2023, 1, 4), QTime(21, 15));
            QCOMPARE(admin::seedDemo(demo_->app().database(), o), QString());
        }
        QCOMPARE(demo_->value(orphans), QString("0"));
    }

    // A database with operators is in use or seeded already: no demo operator with its
    // known password, no second set of demo rows, unless forced.
    void seedRefusesADatabaseWithOperators()
    {
        TestApp t;
        admin::SeedOptions o;
        o.customers = 20;
        o.complaints = 5;
        // One operator is enough for the database to count as in use.
        t.addOperator("RITA D'SOUZA", "9811111111", "s3cret");
        QString message = admin::seedDemo(t.app().database(), o);
        // The refusal names the database file, how many operators it holds, and the option that
        // overrides it.
        QVERIFY2(message.contains(t.databaseFile()) && message.contains("1 operator(s)") && message.contains("--force"), qPrintable(message));
        QCOMPARE(t.value("select count(*) from CRM where CRM_ID='9000000001'"), QString("0"));
        QCOMPARE(t.value("select count(*) from cdata"), QString("0"));

        o.force = true;
        QCOMPARE(admin::seedDemo(t.app().database(), o), QString());
        // Three operators: the one added above plus the two the forced seed wrote.
        QCOMPARE(t.value("select count(*) from CRM"), QString("3"));

        o.force = false;
        message = admin::seedDemo(t.app().database(), o);
        QVERIFY2(message.contains("3 operator(s)"), qPrintable(message));
        // Still 20 customers and one demo operator: the refused second seed added no second set.
        QCOMPARE(t.value("select count(*) from cdata"), QString("20"));
        QCOMPARE(t.value("select count(*) from CRM where CRM_ID='9000000001'"), QString("1"));
    }

    // The administrators' tool makes and fills no embedded file on a network share.
    void refusesAFileOnANetworkShare()
    {
        TestApp t;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(t.dir()); // where the share's path would land on this machine
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        DatabaseConfig share = t.app().database();
        // In C++ escapes this is a UNC path; the check below asks for the same string, so where it
        // reads as a relative name it is looked for in the test folder.
        share.sqliteFile = "\\\\fileserver\\noc\\k7t.sqlite";
        const QString message = admin::init(share);
        QVERIFY2(message.contains(share.sqliteFile) && message.contains("network share"), qPrintable(message));
        QVERIFY(!QFileInfo::exists(share.sqliteFile));
    }

    void commandLine()
    {
        TestApp t;
        // The settings file the command-line runs share: its database is cli.sqlite in the test
        // folder.
        const QString settings = writeFile(t, "k7t.ini", QString("[K7T]\nDatabaseFile=%1/cli.sqlite\n").arg(t.dir()).toUtf8());
        // Starts the admin executable on a settings file, waits up to two minutes, puts its
        // standard output followed by its error output into out when asked, and returns the exit
        // code.
        auto runOn = [&](const QString& ini, const QStringList& args, QString* out = nullptr) {
            QProcess p;
            p.start(K7T_ADMIN_EXE, QStringList{"--settings", ini} + args);
            p.waitForFinished(120000);
            if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        auto run = [&](const QStringList& args, QString* out = nullptr) { return runOn(settings, args, out); };
        QString out;
        // A first start (scripts/run): the file is made and seeded.
        const QString fresh = writeFile(t, "fresh.ini", QString("[K7T]\nDatabaseFile=%1/fresh/k7t.sqlite\n").arg(t.dir()).toUtf8());
        QCOMPARE(runOn(fresh, {"seed-demo", "--customers", "20", "--complaints", "5"}, &out), 0);
        QVERIFY2(out.contains("demo data ready"), qPrintable(out));

        QCOMPARE(run({"init"}, &out), 0);
        // An apostrophe in the name and in the password must pass through as plain text.
        QCOMPARE(run({"add-operator", "--name", "RITA D'SOUZA", "--id", "9811111111", "--password", "x'y"}, &out), 0);
        // Same operator ID again: exit code 1 and an "exists already" message.
        QCOMPARE(run({"add-operator", "--name", "AGAIN", "--id", "9811111111", "--password", "z"}, &out), 1);
        QVERIFY(out.contains("exists already"));
        // Header "RFO" in capitals for the AP_RFO table; two data rows.
        QCOMPARE(run({"import", "AP_RFO", writeFile(t, "rfo.csv", "RFO\nFIBER CUT\nPOWER\n")}, &out), 0);
        QVERIFY(out.contains("2 rows imported into AP_RFO"));
        QCOMPARE(run({"seed-demo", "--customers", "20", "--complaints", "5"}, &out), 1); // RITA is an operator
        QVERIFY2(out.contains("holds 1 operator(s) already") && out.contains("--force"), qPrintable(out));
        QCOMPARE(run({"seed-demo", "--customers", "20", "--complaints", "5", "--force"}, &out), 0);

        DatabaseConfig cli = t.app().database();
        cli.sqliteFile = t.dir() + "/cli.sqlite";
        // Opens cli.sqlite directly to read what the runs above wrote.
        Connection c(cli);
        c.open();
        // The doubled quote in SQL matches the password x'y as it was given.
        RowSet rs = c.execute("select * from CRM where CRM_ID='9811111111' and PASSWORD='x''y'");
        QVERIFY(!rs.atEnd());
        QCOMPARE(rs.trimmed(0), QString("RITA D'SOUZA"));
        // A customer id that the forced seed with --customers 20 wrote.
        QVERIFY(!c.execute("select * from cdata where id='k7t0000020'").atEnd());
    }
};

// Runs without a GUI application: nothing here makes widgets.
QTEST_GUILESS_MAIN(AdminTest)
#include "tst_admin.moc"
