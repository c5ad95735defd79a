// Opening per action through ODBC with the driver manager's connection pool: a closed
// connection stays with the driver manager and serves the next one. unixODBC pools
// when its odbcinst.ini says "Pooling = Yes"; this test runs with an odbcinst.ini of its
// own (ODBCSYSINI, read at the first ODBC call of the process), in which the SQLite
// ODBC driver stands in for the server's driver, and sees the pool through the file
// handles the driver's connections hold on the database file.
#include "core/Database.h"
#include "core/Schema.h"
#include "support/TestApp.h"
#include "OpenFiles.h"

#include <QDir>

using namespace k7t;
using k7t::test::TestApp;

class OdbcPoolTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir ini_;

private slots:
    void initTestCase()
    {
#ifndef Q_OS_LINUX
        QSKIP("open files are counted through /proc");
#endif
        QFile f(ini_.filePath("odbcinst.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ODBC]\nPooling = Yes\n\n[SQLite3]\nDriver = libsqlite3odbc.so\nCPTimeout = 60\n");
        f.close();
        qputenv("ODBCSYSINI", ini_.path().toLocal8Bit());
    }

    // Three actions, each opening and closing its connection, use one driver
    // connection; the embedded backend, which has no pool, leaves the file closed.
    void closedConnectionsServeTheNextAction()
    {
        TestApp t;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(t.dir());
        DatabaseConfig config = t.app().database();
        config.sqliteFile = t.dir() + "/test";
        QVERIFY(Schema::ensureEmbedded(config).isEmpty());
        QCOMPARE(test::handlesOpenOn(config.sqliteFile), 0);

        DatabaseConfig odbc = config;
        odbc.backend = DatabaseConfig::Backend::Odbc;
        odbc.odbcDriver = "SQLite3";
        for (int action = 0; action < 3; ++action) {
            Connection c(odbc);
            QVERIFY(!c.attempt([&] {
                c.execute(QString("insert into engineer(Engineer,AREA) values('E%1','p')").arg(action));
                QCOMPARE(test::handlesOpenOn(config.sqliteFile), 1); // the pooled connection, not a second one
            }));
            QCOMPARE(test::handlesOpenOn(config.sqliteFile), 1); // kept by the driver manager
        }
        Connection embedded(config);
        QVERIFY(!embedded.attempt([&] { QCOMPARE(embedded.execute("select count(*) from engineer where AREA='p'").value(0), QString("3")); }));
        QDir::setCurrent(previous);
    }
};

QTEST_GUILESS_MAIN(OdbcPoolTest)
#include "tst_odbcpool.moc"
