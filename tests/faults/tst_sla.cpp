// The SLA screen: the outage lists and their counter, the status, circle and SSA
// filters, the previous day's outages, closing an outage, the repeated outages of a
// period in the NOC performance window, and the export, on the real screen over a
// real database.
#include "widgets/ResultGrid.h"
#include "shell/MainWindow.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace k7t;
using test::choose;
using test::column;
using test::control;
using test::items;
using test::leave;

namespace {

struct Outage {
    const char* status;
    const char* down;
    const char* up; // null: not up yet
    const char* equipment;
    const char* circle = "MAHARASHTRA";
    const char* ssa = "PUNE";
    const char* rfo = nullptr;
    const char* party = nullptr;
};

// Now is 4-Jan-23 9:15 PM: the previous day is 3 January. Fault IDs are 1, 2, ... in this order.
const Outage kOutages[] = {
    {"OPEN", "3-Jan-23 10:0 PM", nullptr, "AP-1"},                                        // 1 down yesterday
    {"RESOLVED", "2-Jan-23 11:0 PM", "3-Jan-23 1:30 AM", "AP-2"},                         // 2 up yesterday
    {"CLOSED", "3-Jan-23 4:0 AM", "3-Jan-23 6:0 AM", "AP-1", "MAHARASHTRA", "PUNE", "FIBER CUT", "K7T"}, // 3 down yesterday
    {"OPEN", "28-Dec-22 9:0 AM", nullptr, "AP-4", "MAHARASHTRA", "NASHIK"},                // 4 still open from before
    {"OPEN", "4-Jan-23 8:0 AM", nullptr, "AP-5"},                                         // 5 today
    {"CLOSED", "20-Dec-22 9:0 AM", "21-Dec-22 9:0 AM", "AP-6", "GUJARAT", "SURAT", "POWER FAILURE", "ZEZA"}, // 6 old
    {"RESOLVED", "4-Jan-23 1:0 AM", "4-Jan-23 2:0 AM", "AP-7"},                           // 7 today
    {"CLOSED", "3-Jan-23 9:0 PM", "3-Jan-23 11:0 PM", "AP-9", "GUJARAT", "SURAT"},         // 8 down yesterday
    {"RESOLVED", "2-Jan-23 11:59 PM", "4-Jan-23 12:5 AM", "AP-2"},                        // 9 a minute before yesterday
    {"CLOSED", "3-Jan-23 12:0 AM", "3-Jan-23 1:0 AM", "AP-3"},                            // 10 at midnight
    {"CLOSED", "3-Jan-23 5:0 PM", "3-Jan-23 6:0 PM", "AP-3"},                             // 11
    {"RESOLVED", "3-Jan-23 11:59 PM", "4-Jan-23 1:0 AM", "AP-3"},                         // 12
    {"CLOSED", "3-Jan-23 1:0 PM", "3-Jan-23 2:0 PM", "AP-8"},                             // 13
    {"CLOSED", "3-Jan-23 3:0 PM", "3-Jan-23 4:0 PM", "AP-8"},                             // 14
    {"CLOSED", "30-Dec-22 3:0 PM", "31-Dec-22 4:0 PM", "AP-9", "GUJARAT", "SURAT"},        // 15
};

QString nullable(const char* v) { return v ? "'" + QString::fromLatin1(v) + "'" : QStringLiteral("NULL"); }

} // namespace

class SlaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;

    QWidget* openSla()
    {
        control<QAction>(&t->mainWindow(), "openSlaAction")->trigger();
        return t->screen("slaScreen");
    }
    static QStringList ids(QWidget* sla) { return column(control<ResultGrid>(sla, "outagesGrid"), 0); }
    static QString counter(QWidget* sla) { return control<QLabel>(sla, "outageCountLabel")->text(); }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        for (const char* c : {"MAHARASHTRA", "GUJARAT"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        t->exec("insert into ssa(circle,SSA) values('MAHARASHTRA','PUNE')");
        t->exec("insert into ssa(circle,SSA) values('MAHARASHTRA','NASHIK ')");
        t->exec("insert into ssa(circle,SSA) values('GUJARAT','SURAT')");
        t->exec("insert into AP_RFO values('POWER FAILURE ')");
        t->exec("insert into AP_RFO values('FIBER CUT')");
        for (const Outage& o : kOutages)
            t->exec(QString("insert into olt_status(status,down_time,up_time,rfo,on_the_part_of,IP,circle,ssa,equipment) values('%1','%2',%3,%4,%5,'10.0.0.%6','%7','%8','%9')")
                        .arg(o.status, o.down, nullable(o.up), nullable(o.rfo), nullable(o.party))
                        .arg(int(&o - kOutages) + 1)
                        .arg(o.circle, o.ssa, o.equipment));
    }

    void cleanup() { t.reset(); }

    void opensInsideTheMainWindowWithEveryOutageNotClosed()
    {
        QWidget* sla = openSla();
        QVERIFY(sla);
        QCOMPARE(sla->windowTitle(), QString("SLA"));
        auto* frame = test::frameOf(sla);
        QVERIFY(frame);
        QVERIFY(frame->isMaximized());
        auto* grid = control<ResultGrid>(sla, "outagesGrid");
        QCOMPARE(grid->cols(), 10);
        QCOMPARE(grid->textAt(0, 0), QString("fault_id"));
        QCOMPARE(ids(sla), QStringList({"12", "9", "7", "5", "4", "2", "1"}));
        QCOMPARE(counter(sla), QString("OPEN FAULT: 7"));
        QCOMPARE(items(control<QComboBox>(sla, "rfoCombo")), QStringList({"POWER FAILURE ", "FIBER CUT"})); // as stored
        QCOMPARE(items(control<QComboBox>(sla, "partyCombo")), QStringList({"ZEZA", "K7T"}));
        QCOMPARE(items(control<QComboBox>(sla, "statusCombo")), QStringList({"OPEN", "RESOLVED", "CLOSED"}));
        QCOMPARE(items(control<QComboBox>(sla, "circleCombo")), QStringList({"MAHARASHTRA", "GUJARAT"}));
        QCOMPARE(control<QComboBox>(sla, "statusCombo")->currentText(), QString("STATUS"));
        QCOMPARE(control<QComboBox>(sla, "circleCombo")->currentText(), QString("CIRCLE"));
        QCOMPARE(control<QComboBox>(sla, "ssaCombo")->currentText(), QString("SSA"));
        QCOMPARE(control<QLabel>(sla, "ipLabel")->text(), QString("IPADDRESS"));
        QCOMPARE(openSla(), sla); // chosen again, the same screen
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void everyFieldHasItsLabel_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::newRow("fault id") << "FAULT ID :" << "faultIdEdit";
        QTest::newRow("rfo") << "RFO :" << "rfoCombo";
        QTest::newRow("party") << "ON THE PART OF :" << "partyCombo";
        QTest::newRow("status") << "STATUS :" << "statusCombo";
        QTest::newRow("circle") << "CIRCLE :" << "circleCombo";
        QTest::newRow("ssa") << "SSA :" << "ssaCombo";
        QTest::newRow("from") << "FROM :" << "fromEdit";
        QTest::newRow("to") << "TO :" << "toEdit";
    }
    void everyFieldHasItsLabel()
    {
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QWidget* buddy = nullptr;
        for (QLabel* label : openSla()->findChildren<QLabel*>())
            if (label->text() == caption) buddy = label->buddy();
        QVERIFY2(buddy, qPrintable("no label " + caption + " with a buddy"));
        QCOMPARE(buddy->objectName(), field);
    }

    void statusFilter_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("open") << "OPEN" << QStringList{"5", "4", "1"};
        QTest::newRow("resolved") << "RESOLVED" << QStringList{"12", "9", "7", "2"};
        QTest::newRow("closed") << "CLOSED" << QStringList{"15", "14", "13", "11", "10", "8", "6", "3"};
    }
    void statusFilter()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, ids);
        QWidget* sla = openSla();
        choose(control<QComboBox>(sla, "statusCombo"), status);
        QCOMPARE(this->ids(sla), ids);
        QCOMPARE(counter(sla), "OPEN FAULT: " + QString::number(ids.size()));
        QCOMPARE(sla->focusWidget(), control<QLineEdit>(sla, "faultIdEdit"));
    }

    // The circle and SSA filters go with the status box's text: before a status is
    // chosen that is "STATUS", and nothing is listed.
    void circleAndSsaFiltersGoWithTheStatus()
    {
        QWidget* sla = openSla();
        auto* circle = control<QComboBox>(sla, "circleCombo");
        auto* ssa = control<QComboBox>(sla, "ssaCombo");
        choose(circle, "MAHARASHTRA");
        QCOMPARE(ids(sla), QStringList());
        QCOMPARE(counter(sla), QString("OPEN FAULT: 0"));
        QCOMPARE(items(ssa), QStringList({"PUNE", "NASHIK"})); // trimmed
        QCOMPARE(ssa->currentText(), QString("SSA"));

        choose(control<QComboBox>(sla, "statusCombo"), "OPEN");
        choose(circle, "MAHARASHTRA");
        QCOMPARE(ids(sla), QStringList({"5", "4", "1"}));
        choose(ssa, "PUNE");
        QCOMPARE(ids(sla), QStringList({"5", "1"}));
        QCOMPARE(counter(sla), QString("OPEN FAULT: 2"));

        choose(control<QComboBox>(sla, "statusCombo"), "CLOSED");
        choose(circle, "GUJARAT");
        QCOMPARE(ids(sla), QStringList({"15", "8", "6"}));
        QCOMPARE(items(ssa), QStringList({"SURAT"}));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // SUBMIT: outages that went down or came up on the previous calendar day, and those
    // still open that went down before today.
    void previousDayListing()
    {
        QWidget* sla = openSla();
        QTest::mouseClick(control<QPushButton>(sla, "previousDayButton"), Qt::LeftButton);
        QStringList listed = ids(sla);
        std::sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(listed, QStringList({"1", "2", "3", "4", "8", "10", "11", "12", "13", "14"}));
        QCOMPARE(counter(sla), QString("OPEN FAULT: 10"));

        // A day on, yesterday's outages give way to today's; the ones still open stay.
        t->app().clock().set(QDateTime(QDate(2023, 1, 5), QTime(0, 30)));
        QTest::mouseClick(control<QPushButton>(sla, "previousDayButton"), Qt::LeftButton);
        listed = ids(sla);
        std::sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(listed, QStringList({"1", "4", "5", "7", "9", "12"}));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // SUBMIT and REPEATED DOWN AP skip failing steps; the filters show their error.
    void previousDayIgnoresErrorsTheFiltersShowThem()
    {
        QWidget* sla = openSla();
        t->exec("alter table olt_status rename to olt_status_elsewhere");
        QTest::mouseClick(control<QPushButton>(sla, "previousDayButton"), Qt::LeftButton);
        QCOMPARE(ids(sla).size(), 7); // the list stays as it was
        QCOMPARE(counter(sla), QString("OPEN FAULT: 7"));
        QTest::mouseClick(control<QPushButton>(sla, "repeatedOutagesButton"), Qt::LeftButton);
        QVERIFY(t->dialogs().boxes().isEmpty());
        choose(control<QComboBox>(sla, "statusCombo"), "OPEN");
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY(t->dialogs().last().text.contains("olt_status"));
    }

    // The fault ID box shows the stored reason, side and address of the outage.
    void faultIdShowsTheOutage()
    {
        QWidget* sla = openSla();
        auto* id = control<QLineEdit>(sla, "faultIdEdit");
        id->setText("3");
        leave(id);
        QCOMPARE(control<QComboBox>(sla, "rfoCombo")->currentText(), QString("FIBER CUT"));
        QCOMPARE(control<QComboBox>(sla, "partyCombo")->currentText(), QString("K7T"));
        QCOMPARE(control<QLabel>(sla, "ipLabel")->text(), QString("10.0.0.3"));
        // NULL reason and side show as empty text.
        id->setText("1");
        leave(id);
        QCOMPARE(control<QComboBox>(sla, "rfoCombo")->currentText(), QString());
        QCOMPARE(control<QLabel>(sla, "ipLabel")->text(), QString("10.0.0.1"));
        // An ID that does not exist changes nothing.
        id->setText("999");
        leave(id);
        QCOMPARE(control<QLabel>(sla, "ipLabel")->text(), QString("10.0.0.1"));
        // A click empties the box.
        QTest::mouseClick(id, Qt::LeftButton);
        QCOMPARE(id->text(), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void closingAnOutage()
    {
        QWidget* sla = openSla();
        auto* id = control<QLineEdit>(sla, "faultIdEdit");
        choose(control<QComboBox>(sla, "statusCombo"), "OPEN");
        id->setText("4");
        control<QComboBox>(sla, "rfoCombo")->setFocus(); // the operator moves on to the reason
        leave(id);
        choose(control<QComboBox>(sla, "rfoCombo"), "POWER FAILURE ");
        choose(control<QComboBox>(sla, "partyCombo"), "ZEZA");
        QTest::mouseClick(control<QPushButton>(sla, "closeOutageButton"), Qt::LeftButton);
        QCOMPARE(t->value("select status,rfo,on_the_part_of from olt_status where fault_id=4"), QString("CLOSED|POWER FAILURE |ZEZA"));
        // The list goes back to every outage not closed, whatever the filter showed.
        QCOMPARE(ids(sla), QStringList({"12", "9", "7", "5", "2", "1"}));
        QCOMPARE(counter(sla), QString("OPEN FAULT: 6"));
        QCOMPARE(sla->focusWidget(), id);
        QVERIFY(t->dialogs().boxes().isEmpty());

        // An ID that does not exist changes nothing and still reloads the list.
        t->exec("update olt_status set status='OPEN' where fault_id=4");
        id->setText("999");
        QTest::mouseClick(control<QPushButton>(sla, "closeOutageButton"), Qt::LeftButton);
        QCOMPARE(counter(sla), QString("OPEN FAULT: 7"));
        QCOMPARE(t->value("select count(*) from olt_status where status='CLOSED'"), QString("8"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void closingKeepsQuotesInsideTheirValues()
    {
        QWidget* sla = openSla();
        control<QComboBox>(sla, "partyCombo")->setFocus(); // away from the fault ID box, whose leaving would show the stored values
        control<QLineEdit>(sla, "faultIdEdit")->setText("5");
        control<QComboBox>(sla, "rfoCombo")->setEditText("CUSTOMER'S ROUTER");
        control<QComboBox>(sla, "partyCombo")->setEditText("K7T");
        QTest::mouseClick(control<QPushButton>(sla, "closeOutageButton"), Qt::LeftButton);
        QCOMPARE(t->value("select rfo from olt_status where fault_id=5"), QString("CUSTOMER'S ROUTER"));
        QCOMPARE(t->value("select count(*) from olt_status where status='CLOSED'"), QString("9"));
    }

    // The period boxes take the previous day by double clicks; equipment that went down
    // more than once in it goes to the NOC performance window, whose figures stay.
    void repeatedOutagesOfThePreviousDay()
    {
        QWidget* sla = openSla();
        auto* from = control<QLineEdit>(sla, "fromEdit");
        auto* to = control<QLineEdit>(sla, "toEdit");
        QTest::mouseDClick(from, Qt::LeftButton);
        QTest::mouseDClick(to, Qt::LeftButton);
        QCOMPARE(from->text(), QString("2023-01-03 00:00:01"));
        QCOMPARE(to->text(), QString("2023-01-03 23:59:59"));
        QTest::mouseClick(control<QPushButton>(sla, "repeatedOutagesButton"), Qt::LeftButton);
        QWidget* report = t->screen("nocPerformanceReport");
        QVERIFY(report);
        QVERIFY(report->isVisible());
        auto* grid = control<ResultGrid>(report, "reportGrid");
        QCOMPARE(grid->cols(), 4);
        QStringList rows;
        for (int r = 1; r < grid->rows(); ++r) rows << QStringList{grid->textAt(r, 0), grid->textAt(r, 1), grid->textAt(r, 2), grid->textAt(r, 3)}.join('|');
        rows.sort();
        // AP-1 twice; AP-3 twice after midnight (its outage at midnight itself lies
        // before the period); AP-8 twice; AP-2 and AP-9 once each in the day.
        QCOMPARE(rows, QStringList({"MAHARASHTRA|PUNE|AP-1|2", "MAHARASHTRA|PUNE|AP-3|2", "MAHARASHTRA|PUNE|AP-8|2"}));

        // A second run refills the same window, and leaves its figures alone.
        control<QLabel>(report, "loggedLabel")->setText("TOTAL COMPLAIN LOGGED 4");
        t->exec("insert into olt_status(status,down_time,circle,ssa,equipment) values('OPEN','3-Jan-23 7:0 AM','GUJARAT','SURAT','AP-9')");
        QTest::mouseClick(control<QPushButton>(sla, "repeatedOutagesButton"), Qt::LeftButton);
        QCOMPARE(t->screen("nocPerformanceReport"), report);
        QCOMPARE(grid->rows() - 1, 4);
        QCOMPARE(control<QLabel>(report, "loggedLabel")->text(), QString("TOTAL COMPLAIN LOGGED 4"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void exportPutsTheListOnTheClipboardAndIntoAWorkbook()
    {
        QWidget* sla = openSla();
        choose(control<QComboBox>(sla, "statusCombo"), "OPEN");
        QTest::mouseClick(control<QPushButton>(sla, "exportButton"), Qt::LeftButton);
        QCOMPARE(t->app().desktop().openedUrls().size(), 1);
        QVERIFY(t->app().desktop().openedUrls().first().toLocalFile().endsWith(".xlsx"));
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QString("fault_id\tstatus\tdown_time\tup_time\trfo\ton_the_part_of\tIP\tcircle\tssa\tequipment"));
        QVERIFY(lines.at(1).startsWith("5\tOPEN\t4-Jan-23 8:0 AM\t"));
    }
};

QTEST_MAIN(SlaTest)
#include "tst_sla.moc"
