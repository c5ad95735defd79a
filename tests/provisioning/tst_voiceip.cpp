// The voice IP screen: its lists, giving an address to a number, finding the address
// of a number, and an address that never goes to a second number, however the
// workstations giving it out meet.
#include "screens/provisioning/VoiceIpScreen.h"
#include "shell/MainWindow.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <tuple>

using namespace k7t;
using test::control;

namespace {

const QString kTitle = "K7T VOIP";

// The pool as the screens find it: two BNGs of one circle for FTTH, a BNG of its own
// for the other service, another circle; free addresses stored out of order.
const QStringList kPool = {
    "'MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.3','NA'",
    "'MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.1','NA'",
    "'MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.2','9100000001'",
    "'MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.4','Ab77 '", // a number stored with a blank
    "'MAHARASHTRA','FTTH','BNG-MUMBAI ','10.2.0.1 ','NA'",
    "'MAHARASHTRA','BBOWIFI','BNG-PUNE-WIFI','10.9.0.1','NA'",
    "'GOA','FTTH','BNG-GOA','10.3.0.1','NA'",
};

} // namespace

class VoiceIpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    using Where = std::source_location;
    QComboBox* list(const char* name, const Where& where = Where::current()) { return control<QComboBox>(screen, name, where); }
    QLineEdit* number(const Where& where = Where::current()) { return control<QLineEdit>(screen, "numberEdit", where); }
    void click(const char* name, const Where& where = Where::current()) { control<QPushButton>(screen, name, where)->click(); }
    QString holderOf(const QString& ip) { return t->value("select ID from VOIP where IP='" + ip + "'"); }

    // Gives `ip` to `n` on `on` as the operator does: address typed or chosen, number, UPDATE.
    void give(QWidget* on, const QString& ip, const QString& n)
    {
        control<QComboBox>(on, "addressCombo")->setEditText(ip);
        control<QLineEdit>(on, "numberEdit")->setText(n);
        control<QPushButton>(on, "updateButton")->click();
    }
    void expectBox(MessageKind kind, const QString& text)
    {
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QCOMPARE(t->dialogs().last().kind, kind);
        QCOMPARE(t->dialogs().last().text, text);
        QCOMPARE(t->dialogs().last().title, kTitle);
    }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        for (const char* circle : {" MAHARASHTRA ", "GOA", "DELHI"}) t->exec("insert into circle(circle) values('" + QString(circle) + "')");
        for (const QString& row : kPool) t->exec("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values(" + row + ")");
        t->app().currentUser().set("op1");
        QAction* item = control<QAction>(&t->mainWindow(), "openVoiceIpAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        screen = t->screen("voiceIpScreen");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

    void opensCentredInAWindowOfItsOwn()
    {
        QCOMPARE(screen->windowTitle(), QString("VOIP IP"));
        QVERIFY(screen->isWindow());
        QVERIFY(screen->isVisible());
        // Centred over the main window; the frame the windowing system adds shifts it by a few pixels.
        const QPoint off = screen->frameGeometry().center() - t->mainWindow().frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 8, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));

        const QList<std::tuple<const char*, const char*, QString>> captions = {{"serviceCombo", "serviceCaption", "SERVICE"},
                                                                              {"circleCombo", "circleCaption", "CIRCLE"},
                                                                              {"bngCombo", "bngCaption", "BNG"},
                                                                              {"addressCombo", "addressCaption", "IP ADDRESS"},
                                                                              {"numberEdit", "numberCaption", "NUMBER"}};
        for (const auto& [field, name, caption] : captions) {
            auto* label = control<QLabel>(screen, name);
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->buddy()->objectName(), QString(field));
        }
        QCOMPARE(control<QPushButton>(screen, "updateButton")->text(), QString("UPDATE"));
        QCOMPARE(control<QPushButton>(screen, "searchButton")->text(), QString("SEARCH"));

        QCOMPARE(test::items(list("serviceCombo")), QStringList({"BBOWIFI", "FTTH"}));
        QCOMPARE(list("serviceCombo")->currentText(), QString());
        QCOMPARE(test::items(list("circleCombo")), QStringList({"DELHI", "GOA", "MAHARASHTRA"}));
        QVERIFY(t->dialogs().boxes().isEmpty());

        // Chosen again: the same screen comes to the front with what was typed.
        number()->setText("typed");
        control<QAction>(&t->mainWindow(), "openVoiceIpAction")->trigger();
        QCOMPARE(t->screen("voiceIpScreen"), screen);
        QCOMPARE(number()->text(), QString("typed"));
    }

    void circleBeforeServiceFindsNoBng()
    {
        test::choose(list("circleCombo"), "MAHARASHTRA");
        QCOMPARE(list("bngCombo")->count(), 0);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void choicesListBngsThenFreeAddresses()
    {
        list("bngCombo")->setEditText("typed BNG");
        test::choose(list("serviceCombo"), "FTTH");
        test::choose(list("circleCombo"), "MAHARASHTRA");
        // Those of the circle and the service only, trimmed.
        QCOMPARE(test::items(list("bngCombo")), QStringList({"BNG-MUMBAI", "BNG-PUNE"}));
        QCOMPARE(list("bngCombo")->currentText(), QString("typed BNG"));

        test::choose(list("bngCombo"), "BNG-PUNE");
        QCOMPARE(test::items(list("addressCombo")), QStringList({"10.1.0.1", "10.1.0.3"}));
        test::choose(list("bngCombo"), "BNG-MUMBAI");
        QCOMPARE(test::items(list("addressCombo")), QStringList({"10.2.0.1"}));

        // The other service has a BNG of its own.
        test::choose(list("serviceCombo"), "BBOWIFI");
        test::choose(list("circleCombo"), "GOA");
        test::choose(list("circleCombo"), "MAHARASHTRA");
        QCOMPARE(test::items(list("bngCombo")), QStringList({"BNG-PUNE-WIFI"}));
        test::choose(list("bngCombo"), "BNG-PUNE-WIFI");
        QCOMPARE(test::items(list("addressCombo")), QStringList({"10.9.0.1"}));

        // Another circle empties the BNGs of the first.
        test::choose(list("circleCombo"), "DELHI");
        QCOMPARE(list("bngCombo")->count(), 0);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void updateGivesAFreeAddress()
    {
        test::choose(list("serviceCombo"), "FTTH");
        test::choose(list("circleCombo"), "MAHARASHTRA");
        test::choose(list("bngCombo"), "BNG-PUNE");
        test::choose(list("addressCombo"), "10.1.0.3");
        number()->setText("91000'42");
        click("updateButton");
        expectBox(MessageKind::Information, "VOICE IP UPDATED");
        QCOMPARE(holderOf("10.1.0.3"), QString("91000'42"));
        QCOMPARE(t->value("select count(*) from VOIP where ID='NA'"), QString("4"));
    }

    // A number that holds an address keeps it: the box shows it and nothing is written.
    // Compared exactly, a number stored in other letters or with a blank is another
    // number: it gets the address it holds written again, and no other.
    void updateWithANumberThatHoldsAnAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("same number") << "9100000001" << "10.1.0.2" << "ID ALREADY PRESENT" << "9100000001";
        QTest::newRow("other letters, blank") << "AB77" << "10.1.0.4" << "VOICE IP UPDATED" << "AB77";
    }
    void updateWithANumberThatHoldsAnAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        give(screen, "10.1.0.1", typed);
        expectBox(MessageKind::Information, message);
        QCOMPARE(list("addressCombo")->currentText(), held);
        QCOMPARE(holderOf(held), stored);
        QCOMPARE(holderOf("10.1.0.1"), QString("NA"));
    }

    // The list was read before another number got the address, or the address is none
    // of the pool's: nothing is written and the operator is told why.
    void updateNeverTakesAnAddressFromItsHolder_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("message");
        QTest::newRow("given to another") << "10.1.0.2" << "VOICE IP 10.1.0.2 IS ALREADY GIVEN TO 9100000001. NOTHING WAS UPDATED.";
        QTest::newRow("not in the pool") << "10.7.7.7" << "VOICE IP 10.7.7.7 IS NOT IN THE POOL OF FREE ADDRESSES. NOTHING WAS UPDATED.";
        QTest::newRow("none chosen") << "" << "NO VOICE IP ADDRESS IS CHOSEN. NOTHING WAS UPDATED.";
    }
    void updateNeverTakesAnAddressFromItsHolder()
    {
        QFETCH(QString, ip);
        QFETCH(QString, message);
        const QStringList before = t->rows("select IP, ID from VOIP order by IP");
        give(screen, ip, "9100000555");
        expectBox(MessageKind::Exclamation, message);
        QCOMPARE(t->rows("select IP, ID from VOIP order by IP"), before);
    }

    // Two screens list the same free address; the first to update gets it.
    void twoScreensWithOneList()
    {
        VoiceIpScreen other(t->app());
        for (QWidget* s : {screen, static_cast<QWidget*>(&other)}) {
            test::choose(control<QComboBox>(s, "serviceCombo"), "FTTH");
            test::choose(control<QComboBox>(s, "circleCombo"), "MAHARASHTRA");
            test::choose(control<QComboBox>(s, "bngCombo"), "BNG-PUNE");
            test::choose(control<QComboBox>(s, "addressCombo"), "10.1.0.1");
        }
        give(screen, "10.1.0.1", "9100000111");
        give(&other, "10.1.0.1", "9100000222");
        QCOMPARE(t->dialogs().texts(),
                 QStringList({"VOICE IP UPDATED", "VOICE IP 10.1.0.1 IS ALREADY GIVEN TO 9100000111. NOTHING WAS UPDATED."}));
        QCOMPARE(t->rows("select ID from VOIP where IP='10.1.0.1'"), QStringList({"9100000111"}));
        QCOMPARE(t->value("select count(*) from VOIP where ID='9100000222'"), QString("0"));
    }

    // Another workstation's write of the address is under way (its transaction holds the
    // database) when this screen checks the number and writes. The other commits while
    // this write waits: the address has one holder, and this screen names it.
    void twoWorkstationsAtOneMoment()
    {
        const QString otherWrite = "update VOIP  set ID='9100000777' where IP='10.1.0.1' and (ID='NA' or ID='9100000777')";
        const auto otherFailed = t->whileAnotherWrites(otherWrite, [&] { give(screen, "10.1.0.1", "9100000555"); });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(t->rows("select ID from VOIP where IP='10.1.0.1'"), QStringList({"9100000777"}));
        expectBox(MessageKind::Exclamation, "VOICE IP 10.1.0.1 IS ALREADY GIVEN TO 9100000777. NOTHING WAS UPDATED.");
    }

    void searchShowsTheAddressOfTheNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("holds one") << "9100000001" << "10.1.0.2";
        QTest::newRow("other letters") << "ab77" << "10.1.0.4";
        QTest::newRow("stored with blanks, shown trimmed") << "9100000888" << "10.2.0.1";
    }
    void searchShowsTheAddressOfTheNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        t->exec("update VOIP set ID='9100000888' where IP='10.2.0.1 '");
        list("addressCombo")->setEditText("kept");
        number()->setText(typed);
        click("searchButton");
        QCOMPARE(list("addressCombo")->currentText(), shown);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // After every SEARCH the address box shows only what it found: a number without an
    // address empties it (and is said so), another number's address replaces the first
    // one's. UPDATE then never gives the first number's address: after a search for
    // nobody, or with another number typed over a shown address, it refuses.
    void searchReplacesOrClearsTheAddress_data()
    {
        QTest::addColumn<QString>("second"); // the number typed after the first search
        QTest::addColumn<bool>("searched");  // and searched
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("messages"); // of the search and UPDATE
        QTest::newRow("A then nobody")
            << "9199999999" << true << ""
            << QStringList{"NO VOICE IP ADDRESS IS GIVEN TO NUMBER 9199999999.",
                           "NO VOICE IP ADDRESS IS LOADED: NUMBER 9199999999 HOLDS NONE. CHOOSE AN ADDRESS FROM THE LIST. NOTHING WAS UPDATED."};
        QTest::newRow("A then B") << "9100000002" << true << "10.1.0.3" << QStringList{"ID ALREADY PRESENT"};
        QTest::newRow("A, then nobody typed")
            << "9199999999" << false << "10.1.0.2"
            << QStringList{"THE SCREEN SHOWS THE VOICE IP ADDRESS OF NUMBER 9100000001. SEARCH NUMBER 9199999999 FIRST. NOTHING WAS UPDATED."};
    }
    void searchReplacesOrClearsTheAddress()
    {
        QFETCH(QString, second);
        QFETCH(bool, searched);
        QFETCH(QString, address);
        QFETCH(QStringList, messages);
        t->exec("update VOIP set ID='9100000002' where IP='10.1.0.3'");
        const QStringList before = t->rows("select IP, ID from VOIP order by IP");
        number()->setText("9100000001");
        click("searchButton");
        QCOMPARE(list("addressCombo")->currentText(), QString("10.1.0.2"));
        number()->setText(second);
        if (searched) click("searchButton");
        QCOMPARE(list("addressCombo")->currentText(), address);
        click("updateButton");
        QCOMPARE(t->dialogs().texts(), messages);
        QCOMPARE(t->dialogs().last().title, kTitle);
        QCOMPARE(t->rows("select IP, ID from VOIP order by IP"), before);
    }

    // After a search for nobody, an address chosen from the list is the operator's: it is given.
    void anAddressChosenAfterASearchForNobodyIsGiven()
    {
        number()->setText("9100000001");
        click("searchButton");
        number()->setText("9199999999");
        click("searchButton");
        test::choose(list("serviceCombo"), "FTTH");
        test::choose(list("circleCombo"), "MAHARASHTRA");
        test::choose(list("bngCombo"), "BNG-PUNE");
        test::choose(list("addressCombo"), "10.1.0.1");
        click("updateButton");
        QCOMPARE(t->dialogs().last().text, QString("VOICE IP UPDATED"));
        QCOMPARE(holderOf("10.1.0.1"), QString("9199999999"));
    }

    // A logged-out workstation is given no address.
    void nothingIsGivenAfterTheLogout()
    {
        t->app().currentUser().endSession();
        give(screen, "10.1.0.1", "9100000555");
        expectBox(MessageKind::Exclamation, "NO OPERATOR IS LOGGED IN. PLEASE LOG IN FIRST.");
        QCOMPARE(holderOf("10.1.0.1"), QString("NA"));
    }

    void aFailingStatementEndsTheActionWithItsNumber()
    {
        t->exec("drop table VOIP");
        give(screen, "10.1.0.1", "9100000555");
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY(t->dialogs().last().text.startsWith("Error "));
        QVERIFY(t->dialogs().last().text.contains("VOIP"));
    }
};

QTEST_MAIN(VoiceIpTest)
#include "tst_voiceip.moc"
