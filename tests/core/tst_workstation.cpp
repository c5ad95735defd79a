// The workstation's identity and the keyboard conventions of the screens.
#include "core/Dialogs.h"
#include "widgets/FieldKeys.h"
#include "core/Workstation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

using namespace k7t;
using Adapter = Workstation::Adapter;

class WorkstationTest : public QObject {
    Q_OBJECT
private slots:
    void lastQualifyingAdapter_data()
    {
        // The rows show that macOf takes the MAC of the last adapter that qualifies, even one with
        // the third flag cleared. ipOf takes the first address of the last qualifying adapter that
        // has one, IPv6 included, and skips the down adapter, which also lists no address. When
        // nothing qualifies, both give empty text.
        QTest::addColumn<QList<Adapter>>("adapters");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");
        const Adapter lo{"lo", "00:00:00:00:00:00", true, false, true, {"127.0.0.1"}};
        const Adapter eth{"eth0", "AA:AA:AA:AA:AA:01", false, false, true, {"10.0.0.5", "fe80::1"}};
        const Adapter wifi{"wlan0", "AA:AA:AA:AA:AA:02", false, false, true, {"192.168.1.7"}};
        const Adapter down{"eth1", "AA:AA:AA:AA:AA:03", false, false, false, {}};
        // Its flags match eth's, yet the "left out" row expects it ignored, so it is excluded by
        // something other than the three flags.
        const Adapter bridge{"docker0", "02:42:00:00:00:01", false, false, true, {"172.17.0.1"}};
        // The tunnel has the second flag set and no MAC at all.
        const Adapter tunnel{"wg0", "", false, true, true, {"10.9.0.1"}};
        const Adapter v6only{"eth2", "AA:AA:AA:AA:AA:04", false, false, true, {"fe80::4"}};
        QTest::newRow("two adapters: the last one") << QList<Adapter>{eth, wifi} << "AA:AA:AA:AA:AA:02" << "192.168.1.7";
        QTest::newRow("loopback and virtual left out") << QList<Adapter>{eth, lo, bridge, tunnel} << "AA:AA:AA:AA:AA:01" << "10.0.0.5";
        QTest::newRow("a down adapter gives its MAC, not an address") << QList<Adapter>{eth, down} << "AA:AA:AA:AA:AA:03" << "10.0.0.5";
        QTest::newRow("first address of the list") << QList<Adapter>{v6only} << "AA:AA:AA:AA:AA:04" << "fe80::4";
        QTest::newRow("nothing qualifies") << QList<Adapter>{lo, tunnel} << "" << "";
    }
    void lastQualifyingAdapter()
    {
        QFETCH(QList<Adapter>, adapters);
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        QCOMPARE(Workstation::macOf(adapters), mac);
        QCOMPARE(Workstation::ipOf(adapters), ip);
    }

    // Windows: the instrumentation service's answers, the adapters that do not count
    // already left out by its query.
    void serviceAnswers_data()
    {
        // An answer holds rows of values and an error text; an answer whose error text is set
        // counts as failed. On success the last non-empty row decides and its first value is
        // returned; an empty row stands for a null value and is skipped.
        QTest::addColumn<wmi::Answer>("answer");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QStringList>("shown");
        using Rows = std::vector<std::vector<std::wstring>>;
        QTest::newRow("the last adapter")
            << wmi::Answer{Rows{{L"AA:AA:AA:AA:AA:01"}, {L"AA:AA:AA:AA:AA:02"}}, {}} << "AA:AA:AA:AA:AA:02" << "AA:AA:AA:AA:AA:02" << QStringList{};
        QTest::newRow("a null value does not count")
            << wmi::Answer{Rows{{L"AA:AA:AA:AA:AA:01"}, {}}, {}} << "AA:AA:AA:AA:AA:01" << "AA:AA:AA:AA:AA:01" << QStringList{};
        QTest::newRow("the first address of the last list")
            << wmi::Answer{Rows{{L"10.0.0.5", L"fe80::1"}, {L"192.168.1.7", L"fe80::2"}, {}}, {}} << "192.168.1.7" << "192.168.1.7" << QStringList{};
        QTest::newRow("no adapter") << wmi::Answer{} << "" << "" << QStringList{};
        // A failed answer gives empty results even though it carries a row. Only macOfService
        // reports the failure to the operator.
        QTest::newRow("the service cannot be asked")
            << wmi::Answer{Rows{{L"AA:AA:AA:AA:AA:01"}}, "IWbemLocator::ConnectServer failed (0x80041003)"} << "" << ""
            << QStringList{"Error! WMI not found!"};
    }
    void serviceAnswers()
    {
        QFETCH(wmi::Answer, answer);
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        QFETCH(QStringList, shown);
        ScriptedDialogs dialogs;
        // QTest also fails the row if the expected warning is not logged, so a failed answer must
        // log one mentioning management instrumentation.
        if (answer.failed()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("management instrumentation"));
        QCOMPARE(Workstation::macOfService(answer, &dialogs), mac);
        QCOMPARE(dialogs.texts(), shown);
        if (!shown.isEmpty()) {
            QCOMPARE(dialogs.last().kind, MessageKind::Plain);
            QCOMPARE(dialogs.last().title, Dialogs::applicationTitle()); // no title of its own
        }
        // The recorded boxes are cleared so that the check below sees only what ipOfService shows.
        dialogs.clear();
        QCOMPARE(Workstation::ipOfService(answer), ip); // its failures pass silently
        QVERIFY(dialogs.boxes().isEmpty());
    }

    // Here, without the service, the network interfaces answer and nothing is shown.
    void thisMachineGivesTheMacForm()
    {
        ScriptedDialogs dialogs;
        const QString mac = Workstation(&dialogs).MACAddressWMI();
        // When a MAC is found, it is six upper-case hex pairs joined by colons. Empty text is
        // allowed for a machine with no qualifying adapter.
        QVERIFY2(mac.isEmpty() || QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(mac).hasMatch(), qPrintable(mac));
        // Even without an answer from the service, nothing is shown to the operator.
        QVERIFY(dialogs.boxes().isEmpty());
    }

    // Return in the first field moves focus to the combo and runs the first field's focus-loss
    // action once. Keypad Enter in the combo skips the disabled field and lands on the button
    // without clicking it.
    void enterMovesOnAndFocusLossActs()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit;
        auto* combo = new QComboBox;
        combo->setEditable(true);
        auto* disabled = new QLineEdit;
        disabled->setEnabled(false);
        auto* button = new QPushButton("GO");
        int pressed = 0, lost = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(combo), static_cast<QWidget*>(disabled), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        FieldKeys::enterMovesNext({first, combo});
        FieldKeys::onFocusLost(first, [&] { ++lost; });
        form.show();
        // Focus only reaches widgets of an active window; QTRY_VERIFY waits because focus changes
        // arrive through the event loop.
        QApplication::setActiveWindow(&form);
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Return);
        QTRY_VERIFY(combo->hasFocus());
        QCOMPARE(lost, 1);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Enter);
        QTRY_VERIFY(button->hasFocus()); // the disabled field is passed over
        QCOMPARE(combo->count(), 0);     // Enter added nothing to the list
        QCOMPARE(pressed, 0);

        // Leaving for another application, or the window closing, is not the operator moving on.
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        // The ActiveWindowFocusReason focus-out stands for switching to another application. The
        // focus-loss action must not run for it, nor when the form closes.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(first, &away);
        QCOMPARE(lost, 1);
        form.close();
        QCOMPARE(lost, 1);
    }
};

// QTEST_MAIN creates the QApplication that the widget test needs.
QTEST_MAIN(WorkstationTest)
#include "tst_workstation.moc"
