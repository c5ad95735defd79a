// Settings: which file is read, where keys may stand in it, keys the program does not
// know, and the page host that follows the database server unless set.
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace k7t;

namespace {

void write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString userFile_;

private slots:
    void initTestCase()
    {
        // The per-user file of this test, apart from the operator's own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("k7t"));
        QCoreApplication::setApplicationName(QStringLiteral("k7t-crm"));
        // The file the README names and scripts/run writes: ~/.config/k7t/k7t-crm.ini.
        userFile_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("k7t/k7t-crm.ini");
        QVERIFY(dir_.isValid());
    }
    void cleanup()
    {
        QFile::remove(userFile_);
        qunsetenv("K7T_SETTINGS");
    }

    // --settings FILE, else $K7T_SETTINGS, else the per-user file; a named file that is
    // missing gives the defaults, not the next file.
    void resolutionOrder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("env");
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("server");
        QTest::newRow("--settings before all") << "given.ini" << true << true << "given.example";
        QTest::newRow("$K7T_SETTINGS before the per-user file") << "" << true << true << "env.example";
        QTest::newRow("the per-user file") << "" << false << true << "user.example";
        QTest::newRow("no file: the defaults") << "" << false << false << "127.0.0.1";
        QTest::newRow("--settings naming no file: the defaults") << "missing.ini" << true << true << "127.0.0.1";
    }
    void resolutionOrder()
    {
        QFETCH(QString, given);
        QFETCH(bool, env);
        QFETCH(bool, user);
        QFETCH(QString, server);
        write(dir_.filePath("given.ini"), "DatabaseServer=given.example\n");
        write(dir_.filePath("env.ini"), "DatabaseServer=env.example\n");
        if (user) write(userFile_, "DatabaseServer=user.example\n");
        if (env) qputenv("K7T_SETTINGS", dir_.filePath("env.ini").toLocal8Bit());
        const Settings s = Settings::load(given.isEmpty() ? QString() : dir_.filePath(given));
        QCOMPARE(s.databaseServer(), server);
    }

    // Keys may stand at the top or under [K7T]; typed settings read as their type.
    void keysInTheFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("waitSeconds");
        QTest::newRow("at the top") << QByteArray("DatabaseServer=top.example\nPageWaitSeconds=7\n") << "top.example" << 7;
        QTest::newRow("under [K7T]") << QByteArray("[K7T]\nDatabaseServer=group.example\nPageWaitSeconds=12\n") << "group.example" << 12;
        QTest::newRow("both places") << QByteArray("PageWaitSeconds=3\n[K7T]\nDatabaseServer=group.example\n") << "group.example" << 3;
        QTest::newRow("empty file: defaults") << QByteArray() << "127.0.0.1" << 30;
    }
    void keysInTheFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, server);
        QFETCH(int, waitSeconds);
        const QString file = dir_.filePath("keys.ini");
        write(file, ini);
        const Settings s = Settings::load(file);
        QCOMPARE(s.databaseServer(), server);
        QCOMPARE(s.pageWaitSeconds(), waitSeconds);
        QVERIFY(s.unknownKeys().isEmpty());
    }

    // A key the program does not know is reported and changes nothing; code can only
    // name settings that exist, and every one has a key of its own.
    void unknownKeys()
    {
        const QString file = dir_.filePath("unknown.ini");
        write(file, "DatabaseServr=typo.example\n[K7T]\nDatabaseServer=known.example\nPageHostname=x\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keys that name no setting, ignored: .*DatabaseServr"));
        const Settings s = Settings::load(file);
        QCOMPARE(s.databaseServer(), QString("known.example"));
        const QStringList unknown = s.unknownKeys();
        QCOMPARE(QSet<QString>(unknown.begin(), unknown.end()), (QSet<QString>{"DatabaseServr", "K7T/PageHostname"}));
        QCOMPARE(s.pageHost(), QString("known.example"));

        QVERIFY(!Settings::find("DatabaseServr"));
        QVERIFY(!Settings::find("databaseserver")); // keys are written as listed
        QSet<QString> keys;
        for (Setting setting : Settings::all()) {
            const QString key = Settings::key(setting);
            QVERIFY2(!keys.contains(key), qPrintable(key + " names two settings"));
            keys << key;
            QCOMPARE(Settings::find(key), std::optional<Setting>(setting));
        }
        QCOMPARE(Settings::key(Setting::PageHost), QString("PageHost"));
    }

    // Copy lists written by hand: quoted, bare with ";" (which the INI reader takes for a
    // comment) or with ","; every address is kept. Any other value cut at a bare ";" is
    // named in a warning with its line; a bare "," keeps the value as written.
    void listsAndCutLines_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("phones");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("cut"); // the line named in a warning, if any
        // Blanks around each ";" and an empty place between two: read whole, the list
        // would keep them; split at each ";", it comes out as three clean addresses.
        QTest::newRow("quoted") << QByteArray("FaultOpenMailCc=\"a@x.in ; b@y.in;;c@z.in\"\n") << "a@x.in;b@y.in;c@z.in" << "" << "" << "";
        QTest::newRow("bare ;") << QByteArray("[K7T]\nFaultOpenMailCc=a@x.in ;b@y.in; ;c@z.in\n") << "a@x.in;b@y.in;c@z.in" << "" << "" << "";
        QTest::newRow("commas") << QByteArray("FaultOpenMailCc = a@x.in, b@y.in,c@z.in\n") << "a@x.in;b@y.in;c@z.in" << "" << "" << "";
        QTest::newRow("byte-order mark, empty places") << QByteArray("\xEF\xBB\xBF" "FaultOpenMailCc=a@x.in;;b@y.in; c@z.in;\n")
                                                         << "a@x.in;b@y.in;c@z.in" << "" << "" << "";
        QTest::newRow("names with ; and , in quotes") << QByteArray("FaultOpenMailCc=\"Patil; SDE, BB\" <p@zeza.in>; Asha <a@zeza.in>,c@z.in\n")
                                                      << "\"Patil; SDE, BB\" <p@zeza.in>;Asha <a@zeza.in>;c@z.in" << "" << "" << "";
        QTest::newRow("phones with commas") << QByteArray("NocPhoneNumbers=0771 1, 0771 2\n") << "" << "0771 1, 0771 2" << "" << "";
        QTest::newRow("password cut at ;") << QByteArray("[K7T]\nMailFrom=noc@k7t.in\nSmtpPassword=se;cret\n") << "" << "" << "se" << ":3: K7T/SmtpPassword";
        QTest::newRow("password quoted") << QByteArray("SmtpPassword=\"se;cret\"\n") << "" << "" << "se;cret" << "";
    }
    void listsAndCutLines()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, copies);
        QFETCH(QString, phones);
        QFETCH(QString, password);
        QFETCH(QString, cut);
        const QString file = dir_.filePath("lists.ini");
        write(file, ini);
        if (!cut.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(cut) + " is read up to its first"));
        const Settings s = Settings::load(file);
        QCOMPARE(s.faultOpenMailCc(), copies);
        QCOMPARE(s.nocPhoneNumbers(), phones);
        QCOMPARE(s.smtpPassword(), password);
        QCOMPARE(s.cutLines().size(), cut.isEmpty() ? 0 : 1);
        if (!cut.isEmpty()) QVERIFY2(s.cutLines().first().startsWith(file + cut), qPrintable(s.cutLines().first()));
    }

    // The policy and AP pages come from the database server's host unless a page host
    // is set; an empty page host counts as none.
    void pageHost_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("pageHost");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("follows"); // the page host follows the database server
        QTest::newRow("neither set") << QByteArray() << "127.0.0.1" << "127.0.0.1" << true;
        QTest::newRow("database server only") << QByteArray("DatabaseServer=db.noc.local\n") << "db.noc.local" << "db.noc.local" << true;
        QTest::newRow("page host only") << QByteArray("PageHost=127.0.0.1:8765\n") << "127.0.0.1:8765" << "127.0.0.1" << false;
        QTest::newRow("both") << QByteArray("[K7T]\nDatabaseServer=db.noc.local\nPageHost=web.noc.local\n") << "web.noc.local" << "db.noc.local"
                              << false;
        QTest::newRow("page host empty") << QByteArray("DatabaseServer=db.noc.local\nPageHost=\n") << "db.noc.local" << "db.noc.local" << true;
    }
    void pageHost()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, pageHost);
        QFETCH(QString, server);
        QFETCH(bool, follows);
        const QString file = dir_.filePath("pagehost.ini");
        write(file, ini);
        Settings s = Settings::load(file);
        QCOMPARE(s.pageHost(), pageHost);
        QCOMPARE(s.databaseServer(), server);
        // A database server set later in memory still carries an unset page host along.
        s.set(Setting::DatabaseServer, "moved.noc.local");
        QCOMPARE(s.pageHost(), follows ? QString("moved.noc.local") : pageHost);
    }
};

QTEST_APPLESS_MAIN(SettingsTest)
#include "tst_settings.moc"
