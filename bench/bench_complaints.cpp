// Complaint desk at NOC scale: 1,000,000 customers, 2,000,000 complaints, 100,000 open.
// Each action is timed as the screen runs it (real screens, offscreen), beside the same
// statements straight through the sqlite3 library and the plainest Qt way of the same
// screen (BenchSupport). Prints one line per action
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// (medians), then PEAK_RSS_MB=<n>, the GOAL lines and the statement check (exit code 1
// when the two sides ran different statements). The generated database is kept under
// the build folder and made again only when missing.
#include "screens/ScreenCatalog.h"
#include "core/AppContext.h"
#include "shell/MainWindow.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintHistory.h"
#include "widgets/HistoryBox.h"
#include "k7t-admin/Admin.h"
#include "BenchApplication.h"
#include "BenchDesk.h"
#include "PeakMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>


using namespace k7t;
using namespace k7t::bench;

namespace {

using namespace k7t::bench::customers;
const QDateTime kSeedNow = seedNow();

const QString kBoardList = QStringLiteral("select *  from complain where Status <>'CLOSED' order by pending desc");

QString customer(int n) { return QStringLiteral("k7t%1").arg(n + 1, 7, 10, QLatin1Char('0')); }
QString mobile(int n) { return QString::number(9100000000LL + n); }

void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// The statements of the complaint screen's actions, for the customer `n` or the
// complaint `number`, as the screen sends them.
struct ComplaintStatements {
    QString stamp;
    QString entry() const { return "@" + stamp + " Update by: DEMO OPERATOR@Update: LINE CHECKED, FE INFORMED"; }
    QStringList registration(int n) const
    {
        const QString id = customer(n);
        return {"select * from complain WHERE [User ID]= '" + id + "'AND STATUS<>'CLOSED'",
                "insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) values('"
                    + QStringList{"BENCH CUSTOMER", mobile(n), stamp, "SPEED ISSUE", "NEW", "4/4/1990 12:00:00 AM", "PUNE", "FE PUNE", "9800000000", "0",
                                  "1, ROAD, PUNE", id, "MAHARASHTRA", "PUNE-AP-01", "DEMO OPERATOR", "NA", "FTTH"}
                          .join("','")
                    + "')",
                "update cdata set name='BENCH CUSTOMER',Mobile=" + mobile(n) + ",Address='1, ROAD, PUNE',OTC=''where id='" + id + "'"};
    }
    QStringList lookup(const QString& number, const QString& id) const
    {
        return {"select * from complain WHERE ID= '" + number + "'", "select ID,[Issue Date] from complain WHERE [User ID]= '" + id + "'order by ID desc",
                "select * from FE where circle='MAHARASHTRA' and CLUSTER='PUNE'"};
    }
    QStringList update(const QString& number) const
    {
        return {"SELECT * FROM COMPLAIN WHERE ID='" + number + "'", "update complain  set Status='OPEN',Pending='0',Description='SPEED ISSUE" + entry()
                                                                       + "',cat='OTHER' where id='" + number + "'" + complaint::unchangedHistory("SPEED ISSUE")};
    }
    QStringList close(const QString& number) const
    {
        return {"select * from complain where id='" + number + "'",
                "update complain  set Status='CLOSED',description='SPEED ISSUE" + entry() + "@" + stamp + " Closed by: DEMO OPERATOR',[close date]='" + stamp
                    + "',Pending='0',ne='DEMO OPERATOR',cat='OTHER'where id='" + number + "'" + complaint::unchangedHistory("SPEED ISSUE" + entry())};
    }
};

// The number of the open complaint of customer `n` (read outside the timed sides).
QString openComplaint(AppContext& app, int n)
{
    Connection c(app.database());
    c.open();
    return c.execute("select id from complain WHERE [user id]='" + customer(n) + "' and status<>'CLOSED'").value(0);
}

// The complaint screen's actions on one screen left open, as an operator works: each
// timed beside the same statements, which the raw side runs on other customers so that
// both sides register, update and close complaints of their own; then, with the screen
// closed, the plainest Qt way of the same actions on customers of its own.
void complaintScreenActions(MainWindow& main, AppContext& app, RawDb& raw)
{
    QWidget* screen = main.openScreen("complaintScreen");
    settle();
    auto* search = child<QLineEdit>(screen, "userIdEdit");
    auto* number = child<QLineEdit>(screen, "numberEdit");
    // The statements of a search once the customer is known: card, engineers, AP,
    // open complaint, history, ONU.
    auto searchStatements = [&](const QString& q, const QString& id) {
        return QStringList{"select * from cdata where id = '" + q + "' OR indicator='" + q + "' OR BA='" + q + "'OR MOBILE='" + q + "' and status='active'",
                           "select * from FE where circle='" + child<QComboBox>(screen, "circleCombo")->currentText() + "' and CLUSTER='"
                               + child<QComboBox>(screen, "ssaCombo")->currentText() + "'",
                           "SELECT IP,LIVE FROM af_site WHERE site='" + child<QLineEdit>(screen, "apEdit")->text() + "'",
                           "select * from complain WHERE [User ID]= '" + id + "'AND STATUS<>'CLOSED'",
                           "select ID,[Issue Date] from complain WHERE [User ID]= '" + id + "'order by ID desc",
                           "select * from olt WHERE ID= '" + id + "'"};
    };

    Result byId{"search_user_by_id"}, byMobile{"search_user_by_mobile"};
    for (int i = 0; i < 15; ++i) {
        const int n = 1000 + i * 7919; // customers with complaints, open and closed
        search->setText(customer(n));
        timed(byId, [&] { child<QPushButton>(screen, "searchButton")->click(); });
        raw.run(byId, searchStatements(customer(n), customer(n)));
        // A search by mobile finds active customers only; one in ten is generated inactive.
        const int m = (n + 1) % 10 == 9 ? n + 2 : n + 1;
        search->setText(mobile(m));
        timed(byMobile, [&] { child<QPushButton>(screen, "searchButton")->click(); });
        raw.run(byMobile, searchStatements(mobile(m), customer(m)));
    }

    Result lookup{"lookup_complaint_by_number"}, submit{"register_complaint"}, update{"update_complaint"}, close{"close_complaint"};
    const ComplaintStatements statements{sql::stampText(app.clock().now())};
    for (int i = 0; i < 15; ++i) {
        // Customers without an open complaint: one for the screen, one for the raw side.
        const int mine = 500000 + i, theirs = 600000 + i;
        child<QPushButton>(screen, "clearButton")->click(); // CLEAR: the number box must be empty to register
        search->setText(customer(mine));
        child<QPushButton>(screen, "searchButton")->click();
        child<QComboBox>(screen, "newCategoryCombo")->setEditText("SPEED ISSUE");
        timed(submit, [&] { child<QPushButton>(screen, "submitButton")->click(); });
        const QString registered = child<QLabel>(screen, "registeredNumberLabel")->text();
        if (registered.isEmpty()) qFatal("no complaint registered");
        raw.run(submit, statements.registration(theirs));
        const QString theirNumber = openComplaint(app, theirs);

        number->setText(registered);
        timed(lookup, [&] { leave(number); });
        raw.run(lookup, statements.lookup(theirNumber, customer(theirs)));

        child<QComboBox>(screen, "categoryCombo")->setEditText("OTHER");
        child<QPlainTextEdit>(screen, "updateTextEdit")->setPlainText("LINE CHECKED, FE INFORMED");
        timed(update, [&] { child<QPushButton>(screen, "updateButton")->click(); });
        raw.run(update, statements.update(theirNumber));

        timed(close, [&] { child<QPushButton>(screen, "closeButton")->click(); });
        raw.run(close, statements.close(theirNumber));
    }

    // A complaint whose history has grown to 2 MB, looked up by number: timed with the
    // layout and repaint that follow, where a long history used to cost its time.
    Result longLookup{"lookup_complaint_2mb_history"};
    Result historyOpen{"history_open_2mb", 100};
    historyOpen.limitHoldsAlways = true;
    {
        const int owner = 700000;
        const QString id = customer(owner);
        QString history = "SPEED ISSUE";
        for (int i = 0; history.size() < 2 * 1024 * 1024; ++i)
            history += "@" + statements.stamp + " Update by: DEMO OPERATOR@Update: LINE CHECKED, FE INFORMED " + QString::number(i);
        QString longNumber;
        {
            Connection c(app.database());
            c.open();
            c.execute("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) values('"
                      + QStringList{"BENCH CUSTOMER", mobile(owner), statements.stamp, history, "OPEN", "4/4/1990 12:00:00 AM", "PUNE", "FE PUNE", "9800000000", "0",
                                    "1, ROAD, PUNE", id, "MAHARASHTRA", "PUNE-AP-01", "DEMO OPERATOR", "NA", "FTTH"}
                            .join("','")
                      + "')");
            longNumber = c.execute("select max(id) from complain WHERE [user id]='" + id + "'").value(0);
        }
        for (int i = 0; i < 15; ++i) {
            number->setText(longNumber);
            timed(longLookup, [&] { leave(number); });
            if (historyBox::shown(child<QPlainTextEdit>(screen, "historyText")) != history) qFatal("history not shown");
            raw.run(longLookup, statements.lookup(longNumber, id));
        }

        // The same history alone: read through the program's gateway and shown in the
        // screen's history box, until laid out and painted; raw reads the text straight
        // through sqlite3; plain sets it whole into a bare QPlainTextEdit of the box's
        // size and paints it.
        auto* box = child<QPlainTextEdit>(screen, "historyText");
        const QString read = "select description from complain where ID='" + longNumber + "'";
        for (int i = 0; i < 15; ++i) {
            historyBox::show(box, {});
            timed(historyOpen, [&] {
                Connection c(app.database());
                c.open();
                historyBox::show(box, c.execute(read).value(0));
                c.close();
            });
            if (historyBox::shown(box) != history) qFatal("history not shown");
            raw.run(historyOpen, {read});
        }
        QPlainTextEdit bare;
        bare.resize(box->size());
        bare.show();
        for (int i = 0; i < 3; ++i) {
            bare.clear();
            settle();
            QElapsedTimer t;
            t.start();
            bare.setPlainText(history);
            settle();
            historyOpen.plain.push_back(msSince(t));
        }
    }
    closeScreen(screen);

    {
        // The plainest Qt way: the searches and look-ups run again; registrations,
        // updates and closings on customers of its own.
        PlainScreen plain(raw, main.findChild<QMdiArea*>());
        plain.replay(byId, 4);
        plain.replay(byMobile, 4);
        plain.replay(lookup, 1);
        for (int i = 0; i < 15; ++i) {
            const int its = 650000 + i;
            plain.show(submit, statements.registration(its));
            const QString itsNumber = openComplaint(app, its);
            plain.show(update, statements.update(itsNumber));
            plain.show(close, statements.close(itsNumber));
        }
        plain.replay(longLookup, 1);
    }
    for (const Result* r : {&byId, &byMobile, &lookup, &submit, &update, &close, &longLookup, &historyOpen}) print(*r);
}
} // namespace

int main(int argc, char** argv)
{
    if (const auto seeded = bench::seedWhenAsked(argc, argv, seed)) return *seeded;
    bench::prepareOffscreen();
    BenchApplication qapp(argc, argv);
    const QString file = databaseFile();
    if (!prepare(file)) return 1;

    Desk desk(file, kSeedNow);
    desk.app.settings().set(Setting::ComplaintHookBaseUrl, "http://127.0.0.1:9");
    MainWindow& main = *desk.main;
    RawDb& raw = desk.raw;
    QMdiArea* area = main.findChild<QMdiArea*>();

    // Warm the file into the page cache once, for app and raw alike.
    raw.run({kBoardList});

    const QStringList boardStatements{"select CIRCLE from CIRCLE", kBoardList};
    Result board{"open_board_with_counter", 150};
    board.limitHoldsAlways = true; // the board with its 100,000 complaints: under 150 ms, whatever its statements take
    for (int i = 0; i < 5; ++i) {
        QWidget* screen = nullptr;
        timed(board, [&] { screen = main.openScreen("openComplaintBoard"); });
        if (!child<QLabel>(screen, "counterLabel")->text().startsWith("OPEN FAULT: ")) qFatal("no counter");
        if (i == 0) std::fprintf(stderr, "board: %s\n", qPrintable(child<QLabel>(screen, "counterLabel")->text()));
        closeScreen(screen);
        raw.run(board, boardStatements);
    }

    {
        Result r{"noc_performance_report"};
        QWidget* screen = main.openScreen("openComplaintBoard");
        settle();
        const QString from = sql::stampText(kSeedNow.addDays(-1));
        const QString to = sql::stampText(kSeedNow);
        child<QLineEdit>(screen, "startDateEdit")->setText(from);
        child<QLineEdit>(screen, "endDateEdit")->setText(to);
        for (int i = 0; i < 9; ++i) {
            timed(r, [&] { child<QPushButton>(screen, "nocPerformanceButton")->click(); });
            raw.run(r, {"SELECT NE, COUNT(NE) FROM COMPLAIN where [CLOSE DATE] between '" + from + "' AND '" + to + "' GROUP BY NE HAVING COUNT(NE) > 1",
                        "select count(id) from complain where [issue DATE] between '" + from + "' AND '" + to + "'",
                        "select count(id) from complain where [CLOSE DATE] between '" + from + "' AND '" + to + "'",
                        "select count(id) from complain where [ISSUE DATE] < '" + from + "' AND STATUS <>'CLOSED'"});
        }
        if (QWidget* report = main.screen("nocPerformanceReport")) {
            std::fprintf(stderr, "report: %s / %s / %s\n", qPrintable(child<QLabel>(report, "loggedLabel")->text()),
                         qPrintable(child<QLabel>(report, "closedLabel")->text()), qPrintable(child<QLabel>(report, "carriedLabel")->text()));
            closeScreen(report);
        }
        closeScreen(screen);
        PlainScreen(raw, area).replay(r, 0);
        print(r);
    }

    complaintScreenActions(main, desk.app, raw);
    if (!desk.dialogs().boxes().isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(desk.dialogs().texts().join(" | ")));

    // The plain board last: its table of 100,000 rows holds an item object per cell,
    // more memory than the program's whole run, so the peak is taken before it.
    const long peak = bench::peakMemoryMB();
    for (int i = 0; i < 3; ++i) plainOpen(board, raw, area, boardStatements, 1);
    print(board);
    return finish(peak);
}
