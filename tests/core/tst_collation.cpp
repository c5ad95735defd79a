// Text on the embedded database compares as on the central server: without case, for
// letters beyond ASCII too, and without the blanks at the end, in the login, the
// searches by user ID and the board's filters; and the screens' searches still use
// their indexes.
#include "core/SqliteDialect.h"
#include "widgets/ResultGrid.h"
#include "shell/LoginScreen.h"
#include "shell/SessionFlow.h"
#include "support/ComplaintRows.h"
#include "support/QueryPlans.h"
#include "support/ScreenFixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace k7t;
using test::control;

namespace {

// Reduces a comparison result to -1, 0 or 1, so each row states only the direction, whatever
// magnitude compareText returns.
int sign(int n) { return (n > 0) - (n < 0); }

} // namespace

// Qt Test runs each slot once per row of its _data partner, fetching the columns by name; each run
// builds its own TestApp or ScreenFixture, so no rows carry over from one row or slot to the next.
class CollationTest : public QObject {
    Q_OBJECT
private slots:
    void textsCompareAsOnTheServer_data()
    {
        // x and y are raw UTF-8 bytes and order is the expected sign of comparing x with y.
        QTest::addColumn<QByteArray>("x");
        QTest::addColumn<QByteArray>("y");
        QTest::addColumn<int>("order");
        // Rows are kept as QByteArray, so bytes that are not valid UTF-8 reach compareText
        // unchanged instead of being replaced by a QString conversion.
        auto row = [](const char* name, const char* x, const char* y, int order) { QTest::newRow(name) << QByteArray(x) << QByteArray(y) << order; };
        row("case", "k7t0001", "K7T0001", 0);
        // Blanks at the end are dropped before comparing, so "PUNE   " and "pune" are equal once
        // case is folded too.
        row("trailing blanks", "PUNE   ", "pune", 0);
        // A text made only of blanks trims down to nothing and so equals the empty text.
        row("only blanks and empty", "   ", "", 0);
        // Only the end is trimmed: the leading blank stays, and a space (0x20) sorts below 'P'
        // (0x50), giving -1.
        row("leading blanks count", " PUNE", "PUNE", -1);
        // Only blanks are trimmed, so the tab stays and the longer text sorts after its prefix.
        row("a tab at the end counts", "PUNE\t", "PUNE", 1);
        // The case fold reaches Latin letters beyond ASCII, and the blank after the second word is
        // a trailing one.
        row("Latin letters", "ÉCOLE ÄRZTE", "école ärzte ", 0);
        row("Greek final sigma", "ΟΔΟΣ", "οδο\xCF\x82", 0);
        row("Cyrillic", "МУМБАИ", "мумбаи", 0);
        row("Kelvin sign folds into ASCII", "\xE2\x84\xAA" "a", "ka", 0);
        row("Devanagari has no case", "पुणे", "पुणे  ", 0);
        // Accents are not folded away: é stays a letter beyond ASCII and so sorts after e, as the
        // row for z and é also requires.
        row("accents count", "école", "ecole", 1);
        // After folding, "pune" is a prefix of "pune east", and the shorter text sorts first.
        row("shorter first", "PUNE", "pune east", -1);
        row("letters in order, without case", "apple", "BANANA", -1);
        // Capitals fold to lower case, so "AB" compares as "ab": '_' (0x5F) is below 'b' (0x62),
        // giving -1. Compared unfolded, 'B' (0x42) is below '_' and the sign would flip.
        row("capitals fold down, after the underscore", "a_", "AB", -1);
        row("ASCII before the rest", "z", "é", -1);
        // 0xFF cannot begin a UTF-8 sequence; such bytes must still order consistently, here after
        // the letter é.
        row("broken UTF-8 orders after letters", "\xFF", "é", 1);
    }
    // Both directions are checked: compare(y, x) must give the opposite sign, so a comparison that
    // depends on the order of its arguments fails.
    void textsCompareAsOnTheServer()
    {
        QFETCH(QByteArray, x);
        QFETCH(QByteArray, y);
        QFETCH(int, order);
        // The lengths are passed explicitly, so the comparison uses the given sizes rather than
        // stopping at a terminator.
        QCOMPARE(sign(SqliteDialect::compareText(x.constData(), int(x.size()), y.constData(), int(y.size()))), order);
        QCOMPARE(sign(SqliteDialect::compareText(y.constData(), int(y.size()), x.constData(), int(x.size()))), -order);
    }

    // The program's statements on values stored padded or in another case, as rows
    // written by another program or imported from the server arrive.
    void statementsCompareAsOnTheServer_data()
    {
        // rows lists the expected result rows in order, as t.rows returns them; a row of several
        // columns is joined with '|', as in the DISTINCT row.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("rows");
        // The stored CRM_ID "RAVI01   " and password "pässwort " must match 'ravi01' and
        // 'PÄSSWORT', which needs both the fold beyond ASCII and trailing blanks ignored.
        QTest::newRow("login") << "select NAME from CRM where CRM_ID='ravi01' and PASSWORD='PÄSSWORT'" << QStringList{"RAVI"};
        // AND binds tighter than OR, so status='active' limits only the MOBILE test; the row is
        // found through id against the stored 'K7T0009  '.
        QTest::newRow("customer by user ID") << "select name from cdata where id = 'k7t0009' OR indicator='k7t0009' OR BA='k7t0009'OR MOBILE='k7t0009' and status='active'"
                                             << QStringList{"ÉMILE"};
        // The stored 'élan42' is found by 'ÉLAN42', so the fold applies to letters beyond ASCII in
        // a WHERE as well.
        QTest::newRow("customer by user ID, other case") << "select name from cdata where id = 'ÉLAN42' OR indicator='ÉLAN42'" << QStringList{"ÉLAN"};
        // 'K7T0009' matches both 'k7t0009 ' and 'K7T0009'; the stored 'CLOSED  ' equals 'CLOSED',
        // so STATUS<>'CLOSED' leaves out that complaint.
        QTest::newRow("open complaint of the customer") << "select name from complain WHERE [User ID]= 'K7T0009'AND STATUS<>'CLOSED'" << QStringList{"ÉMILE OPEN"};
        // Both complaints of the user match; ID desc lists ÉMILE OPEN, added after ÉMILE CLOSED,
        // first.
        QTest::newRow("history of the customer") << "select name from complain WHERE [User ID]= 'k7t0009'order by ID desc"
                                                 << QStringList{"ÉMILE OPEN", "ÉMILE CLOSED"};
        // OPEN (pending 5) and NEW (pending 1) remain, in descending pending order.
        QTest::newRow("board: not closed") << "select name from complain where Status <>'CLOSED' order by pending desc" << QStringList{"ÉMILE OPEN", "ÉLAN OPEN"};
        // 'closed' equals the stored 'CLOSED  ' only with both case and trailing blanks ignored.
        QTest::newRow("board: status") << "select name from complain where Status='closed' order by pending desc" << QStringList{"ÉMILE CLOSED"};
        QTest::newRow("board: circle") << "select name from complain where Status<>'CLOSED'and CIRCLE= 'ÎLE'order by pending desc" << QStringList{"ÉLAN OPEN"};
        // SSA 'pune' matches both 'PUNE ' and 'pune', and so does the circle, so only the status
        // filter leaves ÉMILE CLOSED out.
        QTest::newRow("board: SSA and circle") << "select name from complain where Status<>'CLOSED'and SSA='pune' AND CIRCLE='maharashtra' order by pending desc "
                                               << QStringList{"ÉMILE OPEN"};
        // IN applies the same comparison to each listed value: 'île' matches the stored 'Île '.
        QTest::newRow("IN") << "select name from complain where circle in ('île', 'x') order by name" << QStringList{"ÉLAN OPEN"};
        // With both bounds 'PUNE', BETWEEN keeps a row only when both bound checks compare as
        // equal, which holds for 'PUNE ' and 'pune' but not 'PARIS'.
        QTest::newRow("BETWEEN") << "select name from complain where ssa between 'PUNE' and 'PUNE' order by name" << QStringList{"ÉMILE CLOSED", "ÉMILE OPEN"};
        // DISTINCT groups under the collation: 'MAHARASHTRA' and 'maharashtra  ' count as one
        // circle and 'Île ' as another, giving 2; 'PUNE ' and 'pune' against 'PARIS' give 2 too.
        QTest::newRow("DISTINCT") << "select count(distinct circle), count(distinct ssa) from complain" << QStringList{"2|2"};
        // The two Maharashtra complaints are one circle and sort before 'Île ' because ASCII comes
        // before the rest; within that circle pending ascends, so OPEN (5) precedes CLOSED (9).
        QTest::newRow("ORDER BY") << "select name from complain order by circle, pending" << QStringList{"ÉMILE OPEN", "ÉMILE CLOSED", "ÉLAN OPEN"};
    }
    void statementsCompareAsOnTheServer()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, rows);
        test::TestApp t;
        // The operator is stored with a padded ID and a password in other case with a trailing
        // blank, as rows written elsewhere arrive.
        t.addOperator("RAVI", "RAVI01   ", "pässwort ");
        t.exec("insert into cdata(id,name,status) values('K7T0009  ','ÉMILE','active')");
        t.exec("insert into cdata(id,name,status) values('élan42','ÉLAN','active')");
        // The lambda fills only the fields the statements read; the others keep ComplaintRow's
        // defaults.
        auto add = [&](const QString& name, const QString& status, const QString& user, const QString& circle, const QString& ssa, int pending) {
            test::ComplaintRow c;
            c.name = name, c.status = status, c.user = user, c.circle = circle, c.ssa = ssa, c.pending = pending;
            test::addComplaint(t, c);
        };
        add("ÉMILE CLOSED", "CLOSED  ", "k7t0009 ", "MAHARASHTRA", "PUNE ", 9);
        add("ÉMILE OPEN", "OPEN", "K7T0009", "maharashtra  ", "pune", 5);
        add("ÉLAN OPEN", "NEW", "élan42", "Île ", "PARIS", 1);
        QCOMPARE(t.rows(statement), rows);
    }

    void loginWithStoredValuesPaddedByBlanks()
    {
        test::ScreenFixture t;
        // Stored "ravi01   " and "Secret  " must match the typed "RAVI01" and "secret".
        t.addOperator("RAVI", "ravi01   ", "Secret  ");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        control<QLineEdit>(login, "userIdEdit")->setText("RAVI01");
        control<QLineEdit>(login, "passwordEdit")->setText("secret");
        control<QPushButton>(login, "loginButton")->click();
        // The welcome text is shown only when the login query found the row, so this proves the
        // match.
        QCOMPARE(t.dialogs().texts(), QStringList{"WELCOME RAVI TO K7T CRM PORTAL"});
        QCOMPARE(t.value("select STATUS from CRM"), QString("ACTIVE")); // the session's update found the row too
        // QTRY_VERIFY keeps processing events until the main window exists or the timeout passes.
        QTRY_VERIFY(flow.mainWindow());
        // Closing the main window ends the session; the MAC read afterwards checks that this write
        // also reached the padded row.
        flow.mainWindow()->close();
        QCOMPARE(t.value("select MAC from CRM"), QString("NA"));
    }

    void boardFiltersLeaveOutPaddedClosedComplaints()
    {
        test::ScreenFixture t;
        // The circle row gives the circle filter a value to choose.
        t.exec("insert into circle(circle) values('MAHARASHTRA')");
        test::ComplaintRow c;
        // The comma operator chains the assignments into one statement.
        c.name = "STILL OPEN", c.status = "open", c.circle = "Maharashtra ";
        test::addComplaint(t, c);
        // c is reused, so only the fields set here change from the first complaint.
        c.name = "CLOSED LONG AGO", c.status = "CLOSED   ", c.circle = "MAHARASHTRA";
        test::addComplaint(t, c);
        QWidget* board = t.open("openComplaintBoard");
        auto* grid = control<ResultGrid>(board, "complaintsGrid");
        // Column 1 of the grid holds the name; the unfiltered board already leaves out the
        // complaint stored as 'CLOSED   '.
        QCOMPARE(test::column(grid, 1), QStringList{"STILL OPEN"});
        // The filter value 'MAHARASHTRA' must match the stored 'Maharashtra '.
        test::choose(control<QComboBox>(board, "circleFilterCombo"), "MAHARASHTRA");
        QCOMPARE(test::column(grid, 1), QStringList{"STILL OPEN"});
        test::choose(control<QComboBox>(board, "statusFilterCombo"), "OPEN");
        QCOMPARE(test::column(grid, 1), QStringList{"STILL OPEN"});
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 1"));
        // Choosing CLOSED brings back the padded closed complaint, so the status filter also
        // compares under the collation.
        test::choose(control<QComboBox>(board, "statusFilterCombo"), "CLOSED");
        QCOMPARE(test::column(grid, 1), QStringList{"CLOSED LONG AGO"});
        // No message box means none of the board's queries failed.
        QVERIFY(t.dialogs().boxes().isEmpty());
    }

    // An index serves a comparison only under its column's collation: the searches the
    // screens send go through their indexes. The screens' actions are driven, the
    // statements they sent are taken at the gateway, and each one named below is planned
    // as it was sent, so that a changed statement is planned as changed.
    void searchesUseTheirIndexes()
    {
        test::ScreenFixture t;
        t.addOperator("RAVI", "ravi01", "secret");
        // These rows give each screen's search something to find: the circle for the board, the
        // customer for the complaint search, and the VOIP row for the chain of choices.
        t.exec("insert into circle(circle) values('MAHARASHTRA')");
        t.exec("insert into cdata(id,name,status) values('k7t1','ÉMILE','active')");
        t.exec("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values('MAHARASHTRA','FTTH','BNG-PUNE','10.0.0.1','NA')");
        // Constructed before any action, so every statement the screens send from here on is
        // recorded.
        const test::SentStatements sent;

        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        control<QLineEdit>(login, "userIdEdit")->setText("ravi01");
        control<QLineEdit>(login, "passwordEdit")->setText("secret");
        control<QPushButton>(login, "loginButton")->click();
        QTRY_VERIFY(flow.mainWindow());

        // Opening the board sends its list of complaints that are not closed.
        t.open("openComplaintBoard"); // the board
        QWidget* complaints = t.open("complaintScreen");
        control<QLineEdit>(complaints, "userIdEdit")->setText("k7t1");
        control<QPushButton>(complaints, "searchButton")->click();
        QWidget* voice = t.open("voiceIpScreen");
        // Each choice leads the screen to query the next combo's values, such as the BNG by circle
        // and the address by service, before the update writes the number.
        test::choose(control<QComboBox>(voice, "serviceCombo"), "FTTH");
        test::choose(control<QComboBox>(voice, "circleCombo"), "MAHARASHTRA");
        test::choose(control<QComboBox>(voice, "bngCombo"), "BNG-PUNE");
        test::choose(control<QComboBox>(voice, "addressCombo"), "10.0.0.1");
        control<QLineEdit>(voice, "numberEdit")->setText("k7t1");
        control<QPushButton>(voice, "updateButton")->click();
        // The update found its row and wrote the typed number into ID.
        QCOMPARE(t.value("select ID from VOIP"), QString("k7t1"));
        // Exactly these two messages show that no error box appeared along the way.
        QCOMPARE(t.dialogs().texts(), (QStringList{"WELCOME RAVI TO K7T CRM PORTAL", "VOICE IP UPDATED"}));
        flow.mainWindow()->close(); // the logout

        // Each pair is a pattern for the start of a sent statement and the index its plan must
        // use; the open-list pattern is anchored at both ends, so only that exact list statement
        // is planned.
        const QList<QPair<QString, QString>> searches = {
            {"^select \\* from CRM where CRM_ID=", "ix_crm_id"},
            {"^select \\* from cdata where id =", "ix_cdata_id"},
            {"^select \\* from complain WHERE \\[User ID\\]=", "ix_complain_user"},
            {"^select \\*\\s+from complain where Status\\s*<>'CLOSED' order by pending desc$", "ix_complain_open_list"},
            {"^select \\* from VOIP where\\s+ID=", "ix_voip_id"},
            {"^select DISTINCT BNG from VOIP WHERE CIRCLE=", "ix_voip_circle"},
            {"^select IP FROM VOIP WHERE SERVICE=", "ix_voip_bng"},
            {"^update VOIP\\s+set ID=", "ix_voip_ip"},
        };
        // The recorded statements are planned against the database file; the result describes each
        // search that missed its index and is empty when none did, so QVERIFY2 prints what went
        // wrong.
        const QString miss = test::indexMisses(sent, t.databaseFile(), searches);
        QVERIFY2(miss.isEmpty(), qPrintable(miss));
    }
};

// QTEST_MAIN provides the application object the screens' widgets need.
QTEST_MAIN(CollationTest)
#include "tst_collation.moc"
