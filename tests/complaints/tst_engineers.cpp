// The engineer register: the list, choosing, searching, adding, changing a phone
// number and clearing, with the messages of each path.
#include "shell/MainWindow.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace k7t;
using test::control;

// Each test gets a fresh fixture holding three engineers, with op1 logged in and the register
// opened from the main window's menu action; cleanup drops the fixture, so no row or message
// carries over between tests.
class EngineersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    // Set again in each init from the window found by the object name "engineerRegister"; every
    // lookup below searches inside it.
    QWidget* screen = nullptr;

    using Where = std::source_location;
    // The defaulted source location is captured at the caller, so a failed lookup of a control is
    // reported at the test line that asked for it.
    QLineEdit* box(const char* name, const Where& where = Where::current()) { return control<QLineEdit>(screen, name, where); }
    void click(const char* button, const Where& where = Where::current())
    {
        QTest::mouseClick(control<QPushButton>(screen, button, where), Qt::LeftButton);
    }

private slots:
    // The rows are inserted and the user set before the action fires, so the action is enabled and
    // the list loads all three engineers when the screen opens.
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->exec("insert into engineer values('RAVI KUMAR','9800000001','PUNE')");
        // Stored with blanks on both sides; the list shows it trimmed, and a search typed without
        // the blanks still finds it.
        t->exec("insert into engineer values('  ANIL  ','9800000002','NASHIK')");
        // The doubled quote is SQL escaping, so the stored name is D'SOUZA.
        t->exec("insert into engineer values('D''SOUZA','9800000003','GOA')");
        t->app().currentUser().set("op1");
        QAction* item = control<QAction>(&t->mainWindow(), "openEngineerAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        screen = t->screen("engineerRegister");
        QVERIFY(screen);
    }

    void cleanup() { t.reset(); }

    void opensWithTheListAsStored()
    {
        QCOMPARE(screen->windowTitle(), QString("ADD ENGINEER"));
        QVERIFY(screen->isWindow()); // a window of its own, not inside the main window
        auto* list = control<QComboBox>(screen, "engineerListCombo");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(0), QString("RAVI KUMAR"));
        QCOMPARE(list->itemText(1), QString("ANIL"));
        // The form's initial text is a placeholder: choosing nothing matches no engineer.
        QCOMPARE(list->currentText(), QString());
        QCOMPARE(list->lineEdit()->placeholderText(), QString("Engineer List"));
        // Checks that the name label's buddy is the name box itself.
        QCOMPARE(control<QLabel>(screen, "labelName")->buddy(), box("nameEdit"));
    }

    void choosingFillsNameAndPhoneOnly()
    {
        // The area is filled first so the test can show that choosing an engineer leaves it alone.
        box("areaEdit")->setText("kept");
        test::choose(control<QComboBox>(screen, "engineerListCombo"), "ANIL");
        QCOMPARE(box("nameEdit")->text(), QString("ANIL"));
        QCOMPARE(box("phoneEdit")->text(), QString("9800000002"));
        QCOMPARE(box("areaEdit")->text(), QString("kept"));
    }

    void searchComparesExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("exact") << "RAVI KUMAR" << "9800000001";
        QTest::newRow("quote") << "D'SOUZA" << "9800000003";
        QTest::newRow("stored with blanks, typed without") << "ANIL" << "9800000002";
        QTest::newRow("other capitals") << "ravi kumar" << "unchanged";
        // A leading blank in the typed name finds nothing, even though stored blanks are ignored,
        // as the ANIL row shows.
        QTest::newRow("surrounding blanks") << " RAVI KUMAR" << "unchanged";
    }
    void searchComparesExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        box("nameEdit")->setText(name);
        // A marker phone value makes a missed search visible: a miss leaves "unchanged" in place.
        box("phoneEdit")->setText("unchanged");
        click("searchButton");
        QCOMPARE(box("phoneEdit")->text(), phone);
        // A search that finds nothing shows no message, and neither does one that succeeds.
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void addRefusesEmptyFieldsAndStoresEveryAdd()
    {
        box("nameEdit")->setText("NEW ONE");
        // The phone box is still empty here, so the add is refused and no row is written.
        click("addButton");
        QCOMPARE(t->dialogs().last().text, QString("Please insert all data"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->value("select count(*) from engineer where Engineer='NEW ONE'"), QString("0"));

        box("phoneEdit")->setText("9811111111");
        click("addButton");
        // A second identical add is stored again as a second row, with no check for duplicates.
        click("addButton");
        QCOMPARE(t->dialogs().last().text, QString("DATA SUBMITED SUCCESSFULY"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        // Rows come back as fields joined by '|'; the area box was never filled, so each row ends
        // in an empty field.
        QCOMPARE(t->rows("select Engineer, Phone, AREA from engineer where Engineer='NEW ONE'"),
                 QStringList({"NEW ONE|9811111111|", "NEW ONE|9811111111|"}));
        // The list shows the new name only when the screen is opened again.
        QCOMPARE(control<QComboBox>(screen, "engineerListCombo")->count(), 3);
    }

    void updateChangesEveryRowOfTheNameAndSaysWhenThereIsNone()
    {
        // A second row with the same name shows that an update changes every row of that name.
        t->exec("insert into engineer values('RAVI KUMAR','9800000009','MUMBAI')");
        box("nameEdit")->setText("RAVI KUMAR");
        box("phoneEdit")->setText("9822222222");
        click("updateButton");
        QCOMPARE(t->dialogs().last().text, QString("DATA UPDATED SUCCESSFULY"));
        QCOMPARE(t->rows("select Phone from engineer where Engineer='RAVI KUMAR'"), QStringList({"9822222222", "9822222222"}));

        box("nameEdit")->setText("NOBODY");
        click("updateButton");
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().text, QString("NO ENGINEER NAMED NOBODY IS REGISTERED. NOTHING WAS UPDATED."));
        // Still two rows with the new phone, so the update for NOBODY changed nothing.
        QCOMPARE(t->value("select count(*) from engineer where Phone='9822222222'"), QString("2"));
    }

    // Nothing is written while no operator is logged in (the main window closed).
    void nothingIsWrittenAfterTheLogout()
    {
        // Only the session ends; the register window stays open and its buttons can still be
        // clicked.
        t->app().currentUser().endSession();
        const QStringList before = t->rows("select * from engineer order by Engineer");
        box("nameEdit")->setText("RAVI KUMAR");
        box("phoneEdit")->setText("9811111111");
        click("addButton");
        click("updateButton");
        // One message for each click: the add and the update are each refused.
        QCOMPARE(t->dialogs().texts(), QStringList(2, "NO OPERATOR IS LOGGED IN. PLEASE LOG IN FIRST."));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->rows("select * from engineer order by Engineer"), before);
    }

    void clearKeepsTheArea()
    {
        box("nameEdit")->setText("A");
        box("phoneEdit")->setText("B");
        box("areaEdit")->setText("C");
        click("clearButton");
        QCOMPARE(box("nameEdit")->text(), QString());
        QCOMPARE(box("phoneEdit")->text(), QString());
        QCOMPARE(box("areaEdit")->text(), QString("C"));
    }

    void aFailingStatementIsShownWithItsNumber()
    {
        // With the table gone, the insert fails and its error is shown.
        t->exec("drop table engineer");
        box("nameEdit")->setText("X");
        box("phoneEdit")->setText("1");
        click("addButton");
        // Exactly one box appears, so the failed add shows no success message after the error.
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY(t->dialogs().last().text.startsWith("Error "));
        QVERIFY(t->dialogs().last().text.contains("engineer"));
    }
};

QTEST_MAIN(EngineersTest)
#include "tst_engineers.moc"
