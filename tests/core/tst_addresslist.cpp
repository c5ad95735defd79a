// Address lists: the one splitting of a list of addresses or numbers, and its callers
// (the copy lists of the settings, the mail's To and Cc) taking the same entries.
#include "core/AddressList.h"
#include "core/Settings.h"
#include "gateways/notify/MailTransport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace k7t;

class AddressListTest : public QObject {
    Q_OBJECT

private slots:
    void entries_data()
    {
        // Each row gives a list, the characters that separate entries in it, and the expected
        // entries, each trimmed of blanks, tabs and line breaks, with empty places dropped.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("one") << "a@x.in" << ";" << QStringList{"a@x.in"};
        QTest::newRow("empty") << "" << ";" << QStringList{};
        QTest::newRow("separators and blanks only") << " ; ;; " << ";" << QStringList{};
        QTest::newRow("blanks and empty places") << " a@x.in ;; b@y.in ; " << ";" << QStringList{"a@x.in", "b@y.in"};
        QTest::newRow("line breaks at the ends") << "a@x.in\r\n;\tb@y.in" << ";" << QStringList{"a@x.in", "b@y.in"};
        // Separators inside double quotes do not split, so the quoted name stays one entry with
        // its address.
        QTest::newRow("names in quotes stay whole") << "\"Patil; SDE, BB\" <p@zeza.in>;Asha <a@zeza.in>" << ";"
                                                    << QStringList{"\"Patil; SDE, BB\" <p@zeza.in>", "Asha <a@zeza.in>"};
        QTest::newRow("a comma where only ; separates") << "a@x.in, b@y.in;c@z.in" << ";" << QStringList{"a@x.in, b@y.in", "c@z.in"};
        QTest::newRow("a comma where it separates") << "a@x.in, b@y.in;c@z.in" << ";," << QStringList{"a@x.in", "b@y.in", "c@z.in"};
        QTest::newRow("names in quotes, comma separating") << "\"Patil; SDE, BB\" <p@zeza.in>, c@z.in" << ";,"
                                                           << QStringList{"\"Patil; SDE, BB\" <p@zeza.in>", "c@z.in"};
        // A quote left unclosed makes the rest of the list one entry, quote included.
        QTest::newRow("a quote left open keeps the rest") << "a@x.in;\"Patil; p@zeza.in" << ";" << QStringList{"a@x.in", "\"Patil; p@zeza.in"};
        QTest::newRow("mobile numbers") << "9800000001;9800000002 ; " << ";" << QStringList{"9800000001", "9800000002"};
    }
    void entries()
    {
        QFETCH(QString, list);
        QFETCH(QString, separators);
        QFETCH(QStringList, entries);
        QCOMPARE(addressList::entries(list, separators), entries);
    }

    // A copy list written in the settings file with ";" and "," reaches the mail's
    // recipients entry by entry: the settings keep each entry, the mail takes each.
    void settingsAndMailTakeTheSameEntries()
    {
        // Mixes ";" and "," with blanks and empty places, and the quoted name holds both
        // separators.
        const QString raw = "\"Patil; SDE, BB\" <p@zeza.in>, ;Asha <a@zeza.in>;; c@z.in ,d@z.in";
        QTemporaryDir dir;
        QFile ini(dir.filePath("k7t.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[K7T]\nFaultOpenMailCc=" + raw + "\n").toUtf8());
        ini.close();
        const Settings s = Settings::load(ini.fileName());
        // Splitting on ";" and "," drops the two empty places and keeps four entries, with the
        // quoted name whole.
        const QStringList kept = addressList::entries(raw, u";,");
        QCOMPARE(kept, (QStringList{"\"Patil; SDE, BB\" <p@zeza.in>", "Asha <a@zeza.in>", "c@z.in", "d@z.in"}));
        // The settings keep the same entries joined again with ";", the form the mail reads back.
        QCOMPARE(s.faultOpenMailCc(), kept.join(';'));
        // Splitting the stored value again gives back the same four entries.
        QCOMPARE(MailMessage::addresses(s.faultOpenMailCc()), kept);
        const MailMessage m = MailMessage::compose("noc@k7t.in", "x@y.in;;", s.faultOpenMailCc(), "S", "<p>b</p>", QDateTime::currentDateTime());
        QCOMPARE(m.envelopeTo, (QByteArrayList{"x@y.in", "p@zeza.in", "a@zeza.in", "c@z.in", "d@z.in"}));
    }
};

QTEST_MAIN(AddressListTest)
#include "tst_addresslist.moc"
