// The database file the settings name, as the program starts on it: the program never
// makes a database, and a file that is missing, a folder, no database or a database
// without the program's tables is named at the login with the reason, never reported
// as a wrong password; nothing on the disk changes. A database of the program logs in.
#include "app/StartDatabase.h"
#include "k7t-admin/Admin.h"
#include "shell/LoginScreen.h"
#include "shell/SessionFlow.h"
#include "support/Controls.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace k7t;

namespace {

// Every file and folder under `dir`, with its size, so that a test sees anything made or changed.
QStringList listing(const QString& dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + (it.fileInfo().isDir() ? "/" : QString(" %1").arg(it.fileInfo().size()));
    }
    entries.sort();
    return entries;
}

void write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class DatabaseFileTest : public QObject {
    Q_OBJECT
private slots:
    // What the login says for each kind of file the DatabaseFile setting may name;
    // %1 in a message stands for the file.
    void theLoginNamesTheFileAndWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        const QString unreachable = "THE DATABASE CANNOT BE REACHED (file %1): unable to open database file %1: ";
        QTest::newRow("missing") << "missing" << "demo123" << unreachable + "no such file";
        QTest::newRow("missing, in a folder that is missing too") << "missing folder" << "demo123" << unreachable + "no such file";
        QTest::newRow("a folder") << "folder" << "demo123" << unreachable + "it is a folder, not a file";
        QTest::newRow("a text file") << "text" << "demo123" << unreachable + "file is not a database";
        QTest::newRow("an empty file") << "empty" << "demo123"
                                       << "THE DATABASE CANNOT BE READ (file %1): Unable to execute statement: no such table: CRM";
        QTest::newRow("the program's database, wrong password") << "database" << "wrong" << "INVALID USER ID OR PASSWORD";
        QTest::newRow("the program's database") << "database" << "demo123" << "WELCOME DEMO TO K7T CRM PORTAL";
    }

    void theLoginNamesTheFileAndWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(kind == "missing folder" ? "data/k7t.sqlite" : "k7t.sqlite");
        if (kind == "folder") QVERIFY(QDir().mkpath(file));
        if (kind == "text") write(file, "CIRCLE;SSA\nNORTH;PUNE\n");
        if (kind == "empty") write(file, {});
        if (kind == "database") {
            DatabaseConfig made;
            made.sqliteFile = file;
            QCOMPARE(admin::init(made), QString());
            QCOMPARE(admin::addOperator(made, "DEMO", "9000000001", "demo123"), QString());
        }
        const QString settingsFile = dir.filePath("k7t-crm.ini");
        write(settingsFile, "[K7T]\nDatabaseFile=" + file.toUtf8() + "\nOutboxFile=" + dir.filePath("outbox.sqlite").toUtf8() + "\n");

        // As the program starts: its settings, the start of its database, the login.
        auto dialogs = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& boxes = *dialogs;
        AppContext app(Settings::load(settingsFile), std::move(dialogs));
        app.setLocalFolder(dir.filePath("local"));
        app.workstation().pin("AA:BB:CC:00:00:01", "10.20.30.40");
        const QStringList before = listing(dir.path());
        QVERIFY(startDatabase(app));
        QVERIFY(boxes.boxes().isEmpty());
        SessionFlow flow(app, {});
        LoginScreen* login = flow.showLogin();
        test::control<QLineEdit>(login, "userIdEdit")->setText("9000000001");
        test::control<QLineEdit>(login, "passwordEdit")->setText(password);
        QTest::mouseClick(test::control<QPushButton>(login, "loginButton"), Qt::LeftButton);

        QCOMPARE(boxes.texts(), QStringList{shown.arg(file)});
        if (kind != "database") {
            QCOMPARE(listing(dir.path()), before); // no database made, no file changed
            QVERIFY(login->isVisible());
            login->close();
        }
    }
};

QTEST_MAIN(DatabaseFileTest)
#include "tst_databasefile.moc"
