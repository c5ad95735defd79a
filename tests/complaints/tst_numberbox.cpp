// Letters where a complaint number belongs: the embedded database refuses the text as
// the central server does (its conversion error), so the complaint screen and the
// board show the error instead of acting on a complaint that was never found.
#include "core/Database.h"
#include "widgets/HistoryBox.h"
#include "support/ComplaintRows.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace k7t;
using test::control;
using test::leave;

namespace {

// Builds the whole dialog text the screen tests expect for a refused box value, with the value
// quoted inside it; for "abc" it reads "...varchar value 'abc' to data type int." The comparisons
// are exact, so any change to the database's wording breaks every screen test here.
QString conversionError(const QString& value)
{
    return "Error 245: Conversion failed when converting the varchar value '" + value + "' to data type int.";
}

} // namespace

class NumberBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    // Complaint numbers as addComplaint returned them in init; they are set anew before each test,
    // so no test relies on a fixed number.
    QString open, closed; // complaint numbers

    // Types into a screen's box and leaves it, as the operator tabs on.
    void typeAndLeave(QWidget* screen, const char* box, const QString& text)
    {
        auto* field = control<QLineEdit>(screen, box);
        field->setText(text);
        leave(field);
    }

private slots:
    // QtTest calls init before every test function, so each test starts on a fresh fixture holding
    // exactly these two complaints, with op1 as the current user.
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->app().currentUser().set("op1");
        test::ComplaintRow c;
        // The comma operator chains the assignments; fields left unset keep the row's defaults.
        c.name = "OPEN ONE", c.status = "OPEN", c.user = "u1", c.description = "FIRST";
        open = test::addComplaint(*t, c);
        // The same row is reused, so the closed complaint keeps the description "FIRST" and every
        // other field not reassigned here.
        c.name = "CLOSED ONE", c.status = "CLOSED", c.cat = "CLOSED", c.user = "u2";
        closed = test::addComplaint(*t, c);
    }
    // Destroys the fixture after each test so no screen, dialog record or database row carries
    // over into the next one.
    void cleanup() { t.reset(); }

    // What the server converts and what it refuses, on the columns of numbers only.
    void statements_data()
    {
        // Each row pairs a statement with the error number the embedded database must raise, or 0
        // when the statement must run; the numbers are compared exactly.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("error");
        QTest::newRow("letters") << "select * from complain WHERE ID= 'abc'" << 245;
        QTest::newRow("a number and letters") << "SELECT * FROM COMPLAIN WHERE ID='12abc'" << 245;
        QTest::newRow("a decimal") << "select * from complain WHERE ID= '1.5'" << 245;
        QTest::newRow("too large") << "select * from complain WHERE ID= '99999999999'" << 248;
        QTest::newRow("text first") << "select * from complain where 'abc'=ID" << 245;
        QTest::newRow("by table") << "select * from complain where complain.[ID] <> 'x'" << 245;
        QTest::newRow("IN") << "select * from complain where ID in ('1', 'x')" << 245;
        QTest::newRow("BETWEEN") << "select * from complain where ID between '1' and 'z'" << 245;
        QTest::newRow("assigned") << "update complain  set Pending='many' where id='1'" << 245;
        QTest::newRow("another table's numbers") << "select * from BTS_FAULT where [fault id]='FT1'" << 245;
        QTest::newRow("by alias") << "select * from complain c where c.ID = 'x'" << 245;
        QTest::newRow("by alias after AS, joined") << "select * from cdata as d join complain as c on c.[user id] = d.id where c.id = 'x'" << 245;
        // These rows expect 0 because the quoted text meets a text column of another table, even
        // with complain's number columns in the same statement.
        QTest::newRow("a text column by its table, numbers beside") << "select * from bts_fault, complain where bts_fault.id = 'x'" << 0;
        QTest::newRow("alias of a text column in a list") << "select * from bts_fault f, complain c where f.id = 'x'" << 0;
        QTest::newRow("alias of a text column, joined") << "select * from complain c join cdata d on d.id = c.[user id] where d.ID='abc'" << 0;
        // Here the alias complain names the cdata table, so complain.ID is cdata's text column and
        // 'abc' must not be refused, while c.ID would be.
        QTest::newRow("alias named as another table") << "select * from cdata complain, complain c where complain.ID='abc'" << 0;
        QTest::newRow("alias in brackets") << "select * from bts_fault [f], complain where [f].[fault id]='FT1'" << 245;
        QTest::newRow("a number") << "select * from complain WHERE ID= '1'" << 0;
        QTest::newRow("a number in blanks, signed") << "select * from complain WHERE ID= ' +1 '" << 0;
        QTest::newRow("empty") << "select * from complain WHERE ID= ''" << 0;
        QTest::newRow("a text column named ID") << "select * from cdata WHERE ID='abc'" << 0;
        QTest::newRow("a text column") << "select * from complain WHERE [User ID]= 'abc'AND STATUS<>'CLOSED'" << 0;
        QTest::newRow("letters inside a literal") << "select * from complain where description='ID=''abc''' and ID='1'" << 0;
        QTest::newRow("in a comment") << "select * from complain where ID='1' -- or ID='abc'" << 0;
        QTest::newRow("inserted") << "insert into complain(pending, name) values('7', 'ID')" << 0;
    }
    void statements()
    {
        QFETCH(QString, statement);
        QFETCH(int, error);
        Connection c(t->app().database());
        // attempt runs the statement and yields a failure only when it raised one; a successful
        // run compares as error 0.
        const auto failure = c.attempt([&] { c.execute(statement); });
        QCOMPARE(failure ? failure->number : 0, error);
    }

    void complaintScreen()
    {
        QWidget* screen = t->open("complaintScreen");
        QVERIFY(screen);
        auto* update = control<QPushButton>(screen, "updateButton");
        auto* close = control<QPushButton>(screen, "closeButton");
        typeAndLeave(screen, "numberEdit", closed);
        // A closed complaint found by number leaves both actions disabled, and the refused lookup
        // that follows must not change that.
        QVERIFY(!update->isEnabled());
        QVERIFY(!close->isEnabled());

        // The lookup ends with the error and shows no complaint; UPDATE stays as the
        // closed complaint left it.
        typeAndLeave(screen, "numberEdit", "abc");
        // Exactly one dialog: the refused lookup shows the conversion error and no further message
        // of its own.
        QCOMPARE(t->dialogs().texts(), QStringList{conversionError("abc")});
        QVERIFY(!update->isEnabled());
        QCOMPARE(control<QLineEdit>(screen, "complaintNameEdit")->text(), QString());

        // After a complaint was found, letters end the lookup; the actions then refuse,
        // as no complaint is shown, and run no statement on the letters.
        typeAndLeave(screen, "numberEdit", open);
        // Finding the open complaint enables UPDATE, so it is the letters that follow that must
        // take the shown complaint away.
        QVERIFY(update->isEnabled());
        // "1O" begins with a digit but holds a letter, so it is refused like plain letters, as the
        // "a number and letters" statement row also expects.
        typeAndLeave(screen, "numberEdit", "1O");
        control<QPlainTextEdit>(screen, "updateTextEdit")->setPlainText("CALLED CUSTOMER");
        update->click();
        // CLOSE is clicked only after checking it is enabled, so its refusal comes from the screen
        // finding no complaint shown, not from a disabled button.
        QVERIFY(close->isEnabled());
        close->click();
        const QString refusal = "NO COMPLAINT IS SHOWN. LOOK THE COMPLAINT UP BY ITS NUMBER OR SEARCH FOR ITS CUSTOMER FIRST; NOTHING WAS STORED";
        // Four texts in order: the earlier error, the error for "1O", then one refusal for UPDATE
        // and one for CLOSE.
        QCOMPARE(t->dialogs().texts(), (QStringList{conversionError("abc"), conversionError("1O"), refusal, refusal}));
        // The open complaint's row is unchanged, still OPEN with description FIRST, so neither the
        // update text nor the close reached the database; the two columns come back joined by "|".
        QCOMPARE(t->value("select status, description from complain where ID=" + open), QString("OPEN|FIRST"));
    }

    void board()
    {
        QWidget* board = t->open("openComplaintBoard");
        QVERIFY(board);
        typeAndLeave(board, "numberEdit", open);
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("OPEN ONE"));
        // Letters end the lookup with the error; the details show no complaint.
        typeAndLeave(board, "numberEdit", "OPEN ONE");
        QCOMPARE(t->dialogs().texts(), QStringList{conversionError("OPEN ONE")});
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString());
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(board, "historyText")), QString());
        // The typed text stays in the number box; only the details were emptied.
        QCOMPARE(control<QLineEdit>(board, "numberEdit")->text(), QString("OPEN ONE"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(NumberBoxTest)
#include "tst_numberbox.moc"
