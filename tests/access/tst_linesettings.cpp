// The line settings the screens compose: the customer screen's SIP accounts and Wi-Fi
// defaults, the MTNL voice domain, and the packed customer columns split at their
// first "/". (The ONU screen's accounts are checked on the screen itself.)
#include "core/Settings.h"
#include "gateways/olt/LineSettings.h"

#include <QtTest/QTest>

using namespace k7t;

// One Settings object serves every test; initTestCase() fills it once, before the first test runs.
class LineSettingsTest : public QObject {
    Q_OBJECT
    Settings settings;

private slots:
    void initTestCase()
    {
        // Each provider gets a different password, so each row shows whose setting was used.
        settings.set(Setting::NewSipPassword, "1111");
        settings.set(Setting::ZteSipPassword, "222");
        settings.set(Setting::UtsterSipPassword, "3333");
        settings.set(Setting::MtnlSipDomain, "mtnl.example");
    }

    void customerSipAccounts_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("packed");
        // NEW packs "91" and the number without a plus, ZTE and UTSTER packs "+91"; any other
        // name, also "utster" in lower case, uses "91" and the number as the password.
        QTest::newRow("NEW") << "NEW" << "2025550101" << "912025550101/1111";
        QTest::newRow("ZTE") << "ZTE" << "2025550101" << "+912025550101/222";
        QTest::newRow("UTSTER") << "UTSTER" << "2025550101" << "+912025550101/3333";
        QTest::newRow("utster in lower case is any other") << "utster" << "2025550101" << "912025550101/912025550101";
        QTest::newRow("CDOT is any other here") << "CDOT" << "2025550101" << "912025550101/912025550101";
        // With no number the account is only the prefix, "+91", and the password is still the
        // provider's.
        QTest::newRow("no number yet") << "ZTE" << "" << "+91/222";
    }
    void customerSipAccounts()
    {
        QFETCH(QString, provider);
        QFETCH(QString, number);
        QFETCH(QString, packed);
        QCOMPARE(olt::customerSipAccount(provider, number, settings).packed(), packed);
    }

    void customerWifiAndMtnlDomain()
    {
        // The name is the fixed prefix followed by the number and the password is the number; an
        // empty number leaves both parts empty.
        QCOMPARE(olt::customerWifi("2025550101").packed(), QString("K7T-ZEZA-2025550101/2025550101"));
        QCOMPARE(olt::customerWifi("").packed(), QString("K7T-ZEZA-/"));
        // The domain setting is joined by "/" to the tail of the OLT name: "0107" here, and all of
        // "M7" for the short name.
        QCOMPARE(olt::mtnlVoiceDomain("MUMBAI-OLT-0107", settings), QString("mtnl.example/0107"));
        QCOMPARE(olt::mtnlVoiceDomain("M7", settings), QString("mtnl.example/M7"));
    }

    void packedColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("hasFirst");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("two values") << "ims.local/3000" << true << "ims.local" << "3000";
        QTest::newRow("split at the first slash") << "HOME/pa/ss" << true << "HOME" << "pa/ss";
        // A lone "/" gives a first half that is present but empty, unlike a column without "/",
        // whose first half is absent.
        QTest::newRow("empty halves") << "/" << true << "" << "";
        QTest::newRow("no slash") << "912025550101" << false << "" << "912025550101";
        QTest::newRow("empty") << "" << false << "" << "";
    }
    void packedColumns()
    {
        QFETCH(QString, column);
        QFETCH(bool, hasFirst);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const olt::Halves halves = olt::splitPacked(column);
        QCOMPARE(halves.first.has_value(), hasFirst);
        // The first half is read only when it exists, since it is an optional.
        if (hasFirst) QCOMPARE(*halves.first, first);
        QCOMPARE(halves.second, second);
    }
};

QTEST_GUILESS_MAIN(LineSettingsTest)
#include "tst_linesettings.moc"
