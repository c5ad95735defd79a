// The embedded database file on a network share: which places count as one, and the
// program refusing to start on such a file before anything is made there.
#include "app/StartDatabase.h"
#include "core/NetworkShare.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using namespace k7t;
using Place = NetworkShare::Place;

namespace {
DatabaseConfig embeddedAt(test::TestApp& t, const QString& file)
{
    DatabaseConfig config = t.app().database();
    config.sqliteFile = file;
    return config;
}
} // namespace

class NetworkShareTest : public QObject {
    Q_OBJECT
private slots:
    void whichPlacesAreShares_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("share");
        const QString local = "/var/lib/k7t/k7t.sqlite";
        QTest::newRow("local disk") << Place{local, "ext4", false} << false;
        QTest::newRow("NFS") << Place{local, "nfs", false} << true;
        QTest::newRow("NFS 4") << Place{local, "nfs4", false} << true;
        QTest::newRow("SMB, cifs") << Place{local, "cifs", false} << true;
        QTest::newRow("SMB 3") << Place{local, "smb3", false} << true;
        QTest::newRow("SMB on macOS") << Place{local, "smbfs", false} << true;
        QTest::newRow("over ssh, FUSE") << Place{local, "fuse.sshfs", false} << true;
        QTest::newRow("a host's folder in a VM") << Place{local, "9p", false} << true;
        QTest::newRow("letter case") << Place{local, "NFS4", false} << true;
        QTest::newRow("local FUSE") << Place{local, "fuse.gvfsd-fuse", false} << false;
        QTest::newRow("memory") << Place{local, "tmpfs", false} << false;
        QTest::newRow("unknown") << Place{local, "", false} << false;
        QTest::newRow("Windows local drive") << Place{"C:/ProgramData/k7t/k7t.sqlite", "NTFS", false} << false;
        QTest::newRow("Windows mapped drive") << Place{"S:/k7t/k7t.sqlite", "NTFS", true} << true;
        QTest::newRow("UNC") << Place{"\\\\fileserver\\noc\\k7t.sqlite", "", false} << true;
        QTest::newRow("UNC, forward slashes") << Place{"//fileserver/noc/k7t.sqlite", "", false} << true;
        QTest::newRow("UNC, long form") << Place{"\\\\?\\UNC\\fileserver\\noc\\k7t.sqlite", "NTFS", false} << true;
        QTest::newRow("long local path") << Place{"\\\\?\\C:\\k7t\\k7t.sqlite", "NTFS", false} << false;
        QTest::newRow("one leading slash") << Place{"/fileserver/noc/k7t.sqlite", "ext4", false} << false;
    }
    void whichPlacesAreShares()
    {
        QFETCH(Place, place);
        QFETCH(bool, share);
        QCOMPARE(NetworkShare::isNetworkShare(place), share);
    }

    // A file not made yet lies on the disk of its nearest folder that exists.
    void thisMachinesDiskIsNoShare()
    {
        test::TestApp t;
        const QString file = t.dir() + "/not/made/yet/k7t.sqlite";
        const Place place = NetworkShare::locate(file);
        QCOMPARE(place.path, file);
        QVERIFY(!place.fileSystemType.isEmpty());
        QVERIFY(!place.remoteDrive);
        QVERIFY2(!NetworkShare::isNetworkShare(place), qPrintable(place.fileSystemType));
        QCOMPARE(NetworkShare::refusal(embeddedAt(t, file)), QString());
    }

    // The start of the program: refused with the file named and the way out, and
    // nothing made, neither the file nor its folder.
    void programRefusesToStartOnAShare()
    {
        test::TestApp t;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(t.dir()); // where the share's path would land on this machine
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        const QStringList before = QDir(t.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QString file = "\\\\fileserver\\noc\\k7t.sqlite";
        t.app().setDatabase(embeddedAt(t, file));
        QVERIFY(!startDatabase(t.app()));
        QCOMPARE(t.dialogs().boxes().size(), 1);
        QCOMPARE(t.dialogs().last().kind, MessageKind::Exclamation);
        const QString text = t.dialogs().last().text;
        QVERIFY2(text.contains(file) && text.contains("network share") && text.contains("several machines use SQL Server"), qPrintable(text));
        QCOMPARE(QDir(t.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

        // The server backend has no file, whatever DatabaseFile says.
        DatabaseConfig server = embeddedAt(t, file);
        server.backend = DatabaseConfig::Backend::Odbc;
        QCOMPARE(NetworkShare::refusal(server), QString());
    }

    void programStartsOnALocalFile()
    {
        test::TestApp t;
        const QString file = t.dir() + "/data/k7t.sqlite";
        t.app().setDatabase(embeddedAt(t, file));
        QVERIFY(startDatabase(t.app()));
        QVERIFY(t.dialogs().boxes().isEmpty());
        // A missing file is not made: the login names it.
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(NetworkShareTest)
#include "tst_networkshare.moc"
