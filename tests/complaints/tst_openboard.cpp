// The open-complaint board: the list and its counter, the filters, the lookups, BACK
// and the export, driven on the real screen over a real database.
#include "screens/ScreenCatalog.h"
#include "shell/MainWindow.h"
#include "widgets/HistoryBox.h"
#include "widgets/ResultGrid.h"
#include "support/ComplaintRows.h"
#include "support/ScreenFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace k7t;
using test::choose;
using test::column;
using test::control;
using test::items;
using test::leave;

class OpenBoardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    // Maps each customer name added in init to the complaint number addComplaint returned, so
    // tests pick complaints by name rather than by number.
    QMap<QString, QString> ids; // name -> complaint number

    // Opens the board by its screen name; opening it a second time returns the same widget, as the
    // first test checks.
    QWidget* openBoard() { return t->open("openComplaintBoard"); }

private slots:
    // Fills the lists the board's boxes draw on: three circles, and three engineers with their
    // phone numbers, two of them in PUNE and one in NASHIK.
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        for (const char* c : {"MAHARASHTRA", "GUJARAT", "KARNATAKA"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        t->exec("insert into FE values('MAHARASHTRA','PUNE','PUNE','FE ONE','9700000001')");
        t->exec("insert into FE values('MAHARASHTRA','PUNE','PUNE','FE TWO','9700000002')");
        t->exec("insert into FE values('MAHARASHTRA','NASHIK','NASHIK','FE THREE','9700000003')");
        // Each call starts from a fresh row, so fields not passed keep the row's defaults, and
        // records the new number under the customer's name.
        auto add = [&](const QString& name, const QString& status, int pending, const QString& circle, const QString& ssa, const QString& srv,
                       const QString& user) {
            test::ComplaintRow c;
            c.name = name, c.status = status, c.pending = pending, c.circle = circle, c.ssa = ssa, c.srv = srv, c.user = user;
            c.description = name + " HISTORY";
            ids[name] = test::addComplaint(*t, c);
        };
        // The pending values set the list order: of the four complaints not closed, OPEN NASHIK
        // has 30, OPEN PUNE 12, FE SURAT 5 and NEW PUNE 0.
        add("NEW PUNE", "NEW", 0, "MAHARASHTRA", "PUNE", "FTTH", "u1");
        add("OPEN PUNE", "OPEN", 12, "MAHARASHTRA", "PUNE", "AF", "u2");
        add("OPEN NASHIK", "OPEN", 30, "MAHARASHTRA", "NASHIK", "FTTH", "u3");
        add("FE SURAT", "OPEN-FE", 5, "GUJARAT", "SURAT", "MTNL", "u4");
        // The closed complaint has the largest pending, 99, so it would head the list if closed
        // complaints were not left out; the counter of 4 confirms they are.
        add("CLOSED PUNE", "CLOSED", 99, "MAHARASHTRA", "PUNE", "FTTH", "u2");
    }

    void cleanup() { t.reset(); }

    void opensWithEveryComplaintNotClosedLargestPendingFirst()
    {
        QWidget* board = openBoard();
        QVERIFY(board);
        QCOMPARE(board->objectName(), QString("openComplaintBoard"));
        QCOMPARE(board->windowTitle(), QString(" OPEN COMPLAIN"));
        auto* grid = control<ResultGrid>(board, "complaintsGrid");
        // Row 0 of the grid is the header row, which is why rows() counts one more than the
        // complaints listed, e.g. 5 for four complaints.
        QCOMPARE(grid->textAt(0, 0), QString("ID"));
        QCOMPARE(grid->cols(), 18);
        QCOMPARE(column(grid, 1), QStringList({"OPEN NASHIK", "OPEN PUNE", "FE SURAT", "NEW PUNE"}));
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 4"));
        // Integer division gives 800/15 = 53 and 3000/15 = 200, so the widths must come from the
        // same truncating division.
        QCOMPARE(grid->columnWidth(0), 800 / 15);
        QCOMPARE(grid->columnWidth(11), 3000 / 15);
        // Sorted lists; the boxes' prompts are placeholders, the boxes empty.
        auto* status = control<QComboBox>(board, "statusFilterCombo");
        // The status list is alphabetical with ALL at its head; the service list is compared in
        // the order the board gives it.
        QCOMPARE(items(status), QStringList({"ALL", "CLOSED", "NEW", "OPEN", "OPEN-FE", "VOIP"}));
        QCOMPARE(items(control<QComboBox>(board, "circleFilterCombo")), QStringList({"GUJARAT", "KARNATAKA", "MAHARASHTRA"}));
        QCOMPARE(items(control<QComboBox>(board, "serviceFilterCombo")), QStringList({"FTTH", "BBOWIFI", "AF", "MTNL"}));
        QCOMPARE(items(control<QComboBox>(board, "statusCombo")), QStringList({"OPEN", "OPEN-FE", "SITE-DOWN"}));
        const QList<QPair<const char*, QString>> prompts = {{"statusFilterCombo", "SELECT STATUS"},  {"circleFilterCombo", "SELECT CIRCLE"},
                                                            {"ssaFilterCombo", "Combo5"},           {"serviceFilterCombo", "SERVICE"},
                                                            {"engineerCombo", "SELECT ENGINEER"},   {"statusCombo", "SELECT STATUS"}};
        // Every box starts with empty text and shows its prompt only as a placeholder, so no
        // prompt can be read back as a chosen value; the prompts Combo5 and Text4 are compared as
        // they stand.
        for (const auto& [name, prompt] : prompts) {
            auto* box = control<QComboBox>(board, name);
            QCOMPARE(box->currentText(), QString());
            QCOMPARE(box->lineEdit()->placeholderText(), prompt);
        }
        const QList<QPair<const char*, QString>> boxPrompts = {{"startDateEdit", "START DATE"}, {"endDateEdit", "END DATE"}, {"engineerPhoneEdit", "Text4"}};
        for (const auto& [name, prompt] : boxPrompts) {
            QCOMPARE(control<QLineEdit>(board, name)->text(), QString());
            QCOMPARE(control<QLineEdit>(board, name)->placeholderText(), prompt);
        }
        // Opening it again brings the same board.
        QCOMPARE(openBoard(), board);
    }

    void statusFilter_data()
    {
        // Each row names the status to choose and the customers expected in grid order; the
        // counter must equal the number of names, so CLOSED gives "OPEN FAULT: 1" and VOIP gives
        // "OPEN FAULT: 0" whatever the label's wording.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("closed are counted") << "CLOSED" << QStringList{"CLOSED PUNE"};
        QTest::newRow("one status") << "OPEN" << QStringList{"OPEN NASHIK", "OPEN PUNE"};
        // ALL lists every status except CLOSED, in the same largest-pending-first order the board
        // opens with.
        QTest::newRow("all but closed") << "ALL" << QStringList{"OPEN NASHIK", "OPEN PUNE", "FE SURAT", "NEW PUNE"};
        QTest::newRow("none") << "VOIP" << QStringList{};
    }
    void statusFilter()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, names);
        QWidget* board = openBoard();
        choose(control<QComboBox>(board, "statusFilterCombo"), status);
        QCOMPARE(column(control<ResultGrid>(board, "complaintsGrid"), 1), names);
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), "OPEN FAULT: " + QString::number(names.size()));
    }

    void circleThenSsaThenService()
    {
        QWidget* board = openBoard();
        auto* grid = control<ResultGrid>(board, "complaintsGrid");
        auto* ssa = control<QComboBox>(board, "ssaFilterCombo");
        // The circle alone leaves out FE SURAT of GUJARAT, so three of the four complaints not
        // closed remain.
        choose(control<QComboBox>(board, "circleFilterCombo"), "MAHARASHTRA");
        QCOMPARE(column(grid, 1), QStringList({"OPEN NASHIK", "OPEN PUNE", "NEW PUNE"}));
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 3"));
        // The SSA list is sorted before comparing, so only its contents, filled from the chosen
        // circle, are checked and not its order.
        QStringList clusters = items(ssa);
        clusters.sort();
        QCOMPARE(clusters, QStringList({"NASHIK", "PUNE"}));
        QCOMPARE(ssa->currentText(), QString());

        // The SSA filter goes with the circle box's text.
        choose(ssa, "PUNE");
        QCOMPARE(column(grid, 1), QStringList({"OPEN PUNE", "NEW PUNE"}));
        // Only the circle box's text changes and nothing is chosen; the SSA filter still reads
        // that text, so GUJARAT with PUNE matches nothing and the grid keeps only its header row.
        control<QComboBox>(board, "circleFilterCombo")->setEditText("GUJARAT");
        choose(ssa, "PUNE");
        QCOMPARE(grid->rows(), 1);
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 0"));

        // The service filter stands alone.
        choose(control<QComboBox>(board, "serviceFilterCombo"), "FTTH");
        // The service filter ignores the circle and SSA boxes still set: FTTH brings back OPEN
        // NASHIK and NEW PUNE, while the closed FTTH complaint stays out.
        QCOMPARE(column(grid, 1), QStringList({"OPEN NASHIK", "NEW PUNE"}));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void serviceFilterIgnoresErrorsTheOthersShowThem()
    {
        QWidget* board = openBoard();
        // Renaming the table makes every later query on complain fail.
        t->exec("alter table complain rename to complain_elsewhere");
        choose(control<QComboBox>(board, "serviceFilterCombo"), "AF");
        // Five rows are the header plus the four complaints from before the failure, and no error
        // box appears.
        QCOMPARE(control<ResultGrid>(board, "complaintsGrid")->rows(), 5); // the list stays as it was
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 4"));
        QVERIFY(t->dialogs().boxes().isEmpty());
        // The status filter hits the same failure but reports it: one box whose text starts with
        // "Error " and names the missing table.
        choose(control<QComboBox>(board, "statusFilterCombo"), "OPEN");
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY(t->dialogs().last().text.startsWith("Error "));
        QVERIFY(t->dialogs().last().text.contains("complain"));
        QCOMPARE(control<QLabel>(board, "counterLabel")->text(), QString("OPEN FAULT: 4"));
    }

    void lookupByNumberAndByUser()
    {
        QWidget* board = openBoard();
        auto* number = control<QLineEdit>(board, "numberEdit");
        auto* user = control<QLineEdit>(board, "userIdEdit");
        // The action text typed before the lookup must be empty afterwards, so a lookup clears
        // what was typed for the previous complaint.
        control<QLineEdit>(board, "actionTakenEdit")->setText("called customer");
        number->setText(ids["OPEN PUNE"]);
        leave(number);
        // One lookup by number fills every detail: customer name, status, engineer and engineer
        // phone, user ID, customer phone and history.
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("OPEN PUNE"));
        QCOMPARE(control<QComboBox>(board, "statusCombo")->currentText(), QString("OPEN"));
        QCOMPARE(control<QComboBox>(board, "engineerCombo")->currentText(), QString("FE ONE"));
        QCOMPARE(control<QLineEdit>(board, "engineerPhoneEdit")->text(), QString("9700000001"));
        QCOMPARE(user->text(), QString("u2"));
        QCOMPARE(control<QLabel>(board, "customerPhoneLabel")->text(), QString("9100000001"));
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(board, "historyText")), QString("OPEN PUNE HISTORY"));
        QCOMPARE(control<QLineEdit>(board, "actionTakenEdit")->text(), QString());

        // By user: every complaint of the customer, the last one returned stays,
        // closed or not, with its own history.
        user->setText("u2");
        leave(user);
        // u2 holds both OPEN PUNE and CLOSED PUNE; the number box now holds CLOSED PUNE's number,
        // replacing the OPEN PUNE number typed before.
        QCOMPARE(number->text(), ids["CLOSED PUNE"]);
        QCOMPARE(control<QComboBox>(board, "statusCombo")->currentText(), QString("CLOSED"));
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("CLOSED PUNE"));
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(board, "historyText")), QString("CLOSED PUNE HISTORY"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // The details show the complaint the last lookup found and nothing of the one
    // before: a lookup that finds nothing empties them (the typed box keeps its text),
    // one that finds another complaint replaces every box. Opened the operator's way:
    // COMPLAIN from the menu, then SHOW OPEN COMPLAIN.
    void detailsReplaceOrClear_data()
    {
        QTest::addColumn<QString>("box");    // the lookup box typed into
        QTest::addColumn<QString>("second"); // what is typed the second time
        QTest::addColumn<QString>("shown");  // the complaint shown then, empty for none
        // 99999 must match no complaint and "nobody" no user; a second value starting with @ names
        // a customer whose number comes from ids, because numbers exist only once init has run.
        QTest::newRow("number, then none") << "numberEdit" << "99999" << "";
        QTest::newRow("number, then another") << "numberEdit" << "@FE SURAT" << "FE SURAT";
        QTest::newRow("user, then nobody") << "userIdEdit" << "nobody" << "";
        QTest::newRow("user, then another") << "userIdEdit" << "u4" << "FE SURAT";
    }
    void detailsReplaceOrClear()
    {
        QFETCH(QString, box);
        QFETCH(QString, second);
        QFETCH(QString, shown);
        // With the engineer fields emptied, the details expected for FE SURAT hold no engineer and
        // no engineer phone, so any engineer value left from OPEN NASHIK shows up as a mismatch.
        t->exec("update complain set fe='', [fe mob]='' where name='FE SURAT'"); // no engineer to show
        // The board is reached through the menu action and the complaint screen's button;
        // QTRY_VERIFY waits because the board may appear only after the event loop runs.
        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        QVERIFY(t->screen("complaintScreen"));
        control<QPushButton>(t->screen("complaintScreen"), "openComplaintsButton")->click();
        QTRY_VERIFY(t->screen("openComplaintBoard"));
        QWidget* board = t->screen("openComplaintBoard");
        auto* lookupBox = control<QLineEdit>(board, qPrintable(box));
        // The first lookup finds OPEN NASHIK either way: by its number, or by its user u3.
        lookupBox->setText(box == "numberEdit" ? ids["OPEN NASHIK"] : "u3");
        leave(lookupBox);
        // This is typed after the first lookup, so the empty action box expected at the end shows
        // that the second lookup cleared it.
        control<QLineEdit>(board, "actionTakenEdit")->setText("action for NASHIK");
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("OPEN NASHIK"));

        // Strips the @ and looks up the number, so "@FE SURAT" becomes FE SURAT's complaint
        // number.
        const QString typed = second.startsWith('@') ? ids[second.mid(1)] : second;
        lookupBox->setText(typed);
        leave(lookupBox);
        // Collects nine values in a fixed order: the four line edits, the status and engineer
        // boxes, the two labels and the shown history.
        const auto details = [&] {
            QStringList d;
            for (const char* name : {"numberEdit", "userIdEdit", "engineerPhoneEdit", "actionTakenEdit"}) d << control<QLineEdit>(board, name)->text();
            for (const char* name : {"statusCombo", "engineerCombo"}) d << control<QComboBox>(board, name)->currentText();
            for (const char* name : {"customerNameLabel", "customerPhoneLabel"}) d << control<QLabel>(board, name)->text();
            d << historyBox::shown(control<QPlainTextEdit>(board, "historyText"));
            return d;
        };
        QStringList expected;
        // When nothing is found, only the box typed into keeps its text and the other eight values
        // are empty; for "nobody" that is {"", "nobody", "", "", "", "", "", "", ""}.
        if (shown.isEmpty())
            expected = {box == "numberEdit" ? typed : "", box == "userIdEdit" ? typed : "", "", "", "", "", "", "", ""};
        else
            expected = {ids[shown], "u4", "", "", "OPEN-FE", "", shown, "9100000001", shown + " HISTORY"};
        QCOMPARE(details(), expected);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // The date boxes take a day from a calendar (the button at the box's end, or
    // Alt+Down in the box): the start box the day's first minute, the end box its last,
    // written as the report's statements carry dates; Escape leaves a box as it was.
    void dateBoxesTakeADayFromACalendar()
    {
        test::ComplaintRow c;
        // Four complaints: the last minute of the day before, the first and last minute of the
        // chosen day, and the first minute of the day after; minutes are written without padding.
        for (const QString& issued : {"8-Dec-21 11:59 PM", "9-Dec-21 12:0 AM", "9-Dec-21 11:59 PM", "10-Dec-21 12:0 AM"}) {
            c.issued = issued;
            test::addComplaint(*t, c);
        }
        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        control<QPushButton>(t->screen("complaintScreen"), "openComplaintsButton")->click();
        QTRY_VERIFY(t->screen("openComplaintBoard"));
        QWidget* board = t->screen("openComplaintBoard");
        // The board's window must be active for focus and the Alt+Down key press to reach the
        // boxes.
        QApplication::setActiveWindow(board->window());
        QTRY_VERIFY(board->window()->isActiveWindow());
        // Focuses the box, opens the calendar with Alt+Down, waits for it to become the active
        // popup, selects the day, sends the key to the calendar's item view and waits for the
        // popup to close.
        const auto pick = [&](const char* name, QDate day, Qt::Key key) {
            auto* box = control<QLineEdit>(board, name);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
            QCalendarWidget* calendar = nullptr;
            QTRY_VERIFY((calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget())));
            calendar->setSelectedDate(day);
            QTest::keyClick(calendar->findChild<QAbstractItemView*>(), key);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        const auto shown = [&](const char* name) { return control<QLineEdit>(board, name)->text(); };
        pick("startDateEdit", QDate(2021, 12, 9), Qt::Key_Return);
        // Return writes the start box with the day's first minute, shown as "12:0 AM".
        QCOMPARE(shown("startDateEdit"), QString("9-Dec-21 12:0 AM"));
        pick("endDateEdit", QDate(2021, 12, 9), Qt::Key_Return);
        QCOMPARE(shown("endDateEdit"), QString("9-Dec-21 11:59 PM"));
        // Escape after selecting a later day leaves the end box with the day it already held.
        pick("endDateEdit", QDate(2021, 12, 20), Qt::Key_Escape);
        QCOMPARE(shown("endDateEdit"), QString("9-Dec-21 11:59 PM"));
        // The button at the box's end opens the same calendar.
        auto* button = control<QAction>(control<QLineEdit>(board, "startDateEdit"), "startDateCalendarButton");
        button->trigger();
        QTRY_VERIFY(qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget()));
        // The calendar opened from the button starts on the day already in the start box.
        QCOMPARE(qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget())->selectedDate(), QDate(2021, 12, 9));
        QApplication::activePopupWidget()->close();

        // The report reads both boxes: seven complaints lie from the first to the last minute
        // inclusive, and the two one minute outside are left out, so both bounds include their own
        // minute.
        QTest::mouseClick(control<QPushButton>(board, "nocPerformanceButton"), Qt::LeftButton);
        QWidget* report = t->screen("nocPerformanceReport");
        QVERIFY(report);
        // The whole day: the board's five complaints of 9 December 3:05 PM and the two
        // at the day's ends, neither of the days around it.
        QCOMPARE(control<QLabel>(report, "loggedLabel")->text(), QString("TOTAL COMPLAIN LOGGED 7"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // A history of megabytes is shown whole in the history box, which scrolls to its end.
    void longHistoryScrolls()
    {
        test::ComplaintRow c;
        // The size passed, 2 * 1024 * 1024, makes the description about two megabytes long.
        c.status = "OPEN", c.user = "u9", c.description = test::longHistory(2 * 1024 * 1024);
        const QString number = test::addComplaint(*t, c);
        QWidget* board = openBoard();
        auto* box = control<QPlainTextEdit>(board, "historyText");
        const int height = box->height();
        auto* numberBox = control<QLineEdit>(board, "numberEdit");
        numberBox->setText(number);
        leave(numberBox);
        // Runs pending events so the box has laid out the text before its height and scroll range
        // are read.
        QCoreApplication::processEvents();
        QVERIFY(historyBox::shown(box) == c.description);
        // The box keeps the height it had before the lookup, so the long history must scroll
        // instead of growing the box.
        QCOMPARE(box->height(), height);
        QVERIFY(box->verticalScrollBar()->maximum() > 1000); // lines
        // Everything shown, in order, is selected: the history, with line breaks at the cuts.
        const QString selected = test::selectedByMouseToEnd(box);
        QVERIFY(selected.endsWith(c.description.right(40)));
        // Removing the line breaks must give back the description exactly, so the selection holds
        // all of it in order and its only breaks are those added at the wrap points.
        QVERIFY(QString(selected).remove('\n') == c.description);
    }

    void valuesWithQuotesStayLiterals()
    {
        QWidget* board = openBoard();
        auto* user = control<QLineEdit>(board, "userIdEdit");
        // The value holds quotes that, pasted into the statement's text, would match every
        // complaint; an empty number box and no error box show it was looked up as a plain user ID
        // that matches nobody.
        user->setText("x' OR '1'='1");
        leave(user);
        QCOMPARE(control<QLineEdit>(board, "numberEdit")->text(), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void enterMovesOnAndDoubleClickStampsNow()
    {
        QWidget* board = openBoard();
        auto* start = control<QLineEdit>(board, "startDateEdit");
        // Before the clock is set, the stamp is the fixture's starting time.
        QTest::mouseDClick(start, Qt::LeftButton);
        QCOMPARE(start->text(), QString("4-Jan-23 9:15 PM"));
        // After the clock is set to 15:05, the stamp reads "3:5 PM": the hour on a 12-hour clock
        // and the minutes not padded.
        t->app().clock().set(QDateTime(QDate(2021, 12, 9), QTime(15, 5)));
        auto* end = control<QLineEdit>(board, "endDateEdit");
        QTest::mouseDClick(end, Qt::LeftButton);
        QCOMPARE(end->text(), QString("9-Dec-21 3:5 PM"));
    }

    // Enter in the status box and the two lookup boxes moves on as Tab and does nothing
    // else; moving on from a lookup box looks it up.
    void enterInTheBoxesMovesOnAndLooksUp()
    {
        QWidget* board = openBoard();
        QApplication::setActiveWindow(board->window());
        QTRY_VERIFY(board->window()->isActiveWindow());
        auto* status = control<QComboBox>(board, "statusFilterCombo");
        auto* number = control<QLineEdit>(board, "numberEdit");
        auto* user = control<QLineEdit>(board, "userIdEdit");
        auto* grid = control<ResultGrid>(board, "complaintsGrid");

        status->setFocus();
        QTRY_VERIFY(status->hasFocus());
        // Return in the status box's edit moves focus to the circle box as Tab would, chooses
        // nothing and runs no filter: the grid still lists four complaints below its header and
        // the items are unchanged.
        QTest::keyClick(status->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(control<QComboBox>(board, "circleFilterCombo")->hasFocus());
        QCOMPARE(status->currentText(), QString());
        QCOMPARE(grid->rows() - 1, 4); // no filter ran
        QCOMPARE(items(status), QStringList({"ALL", "CLOSED", "NEW", "OPEN", "OPEN-FE", "VOIP"}));

        number->setFocus();
        QTRY_VERIFY(number->hasFocus());
        number->setText(ids["OPEN NASHIK"]);
        // Return in the number box moves focus to the user box, and that move runs the lookup,
        // filling in user u3.
        QTest::keyClick(number, Qt::Key_Return);
        QTRY_VERIFY(user->hasFocus());
        QCOMPARE(number->text(), ids["OPEN NASHIK"]);
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("OPEN NASHIK"));
        QCOMPARE(user->text(), QString("u3"));

        user->setText("u4");
        // Return in the user box moves focus to the engineer box and looks up u4, replacing the
        // number with FE SURAT's.
        QTest::keyClick(user, Qt::Key_Return);
        QTRY_VERIFY(control<QComboBox>(board, "engineerCombo")->hasFocus());
        QCOMPARE(user->text(), QString("u4"));
        QCOMPARE(number->text(), ids["FE SURAT"]);
        QCOMPARE(control<QLabel>(board, "customerNameLabel")->text(), QString("FE SURAT"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void backClosesTheBoardAndOpensTheComplaintScreen()
    {
        // A QPointer turns null once the board is destroyed, which QTRY_VERIFY then waits for.
        QPointer<QWidget> board = openBoard();
        QTest::mouseClick(control<QPushButton>(board, "backButton"), Qt::LeftButton);
        QTRY_VERIFY(board.isNull());
        QVERIFY(!t->screen("openComplaintBoard"));
        // The complaint screen is checked only when the program's screen list contains it.
        if (programScreens().contains("complaintScreen")) QVERIFY(t->screen("complaintScreen"));
        // Opened afresh, the board starts again from every complaint not closed.
        QWidget* again = openBoard();
        // The new board shows the full count of 4 and nothing of the board that was closed.
        QCOMPARE(control<QLabel>(again, "counterLabel")->text(), QString("OPEN FAULT: 4"));
    }

    void exportPutsTheListOnTheClipboardAndIntoAWorkbook()
    {
        QWidget* board = openBoard();
        // With the CLOSED filter the list holds a single complaint, so the export has one data
        // line.
        choose(control<QComboBox>(board, "statusFilterCombo"), "CLOSED");
        QTest::mouseClick(control<QPushButton>(board, "exportButton"), Qt::LeftButton);
        // The workbook is handed to the desktop exactly once, as a local .xlsx file.
        QCOMPARE(t->app().desktop().openedUrls().size(), 1);
        QVERIFY(t->app().desktop().openedUrls().first().toLocalFile().endsWith(".xlsx"));
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        // Two lines, the header and CLOSED PUNE's row, with tab-separated fields; since the split
        // gives exactly two, the text ends without a line break.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith("ID\tname\tmobile\tissue date\t"));
        QVERIFY(lines.at(1).startsWith(ids["CLOSED PUNE"] + "\tCLOSED PUNE\t"));
    }
};

QTEST_MAIN(OpenBoardTest)
#include "tst_openboard.moc"
