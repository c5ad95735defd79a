// Complaint desk at NOC scale: 1,000,000 customers, 2,000,000 complaints, 100,000 open.
// Each action is timed as the screen runs it (real screens, offscreen) and beside it
// the same statements straight through the sqlite3 library. Prints one line per action
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y>
// (medians), then PEAK_RSS_MB=<n>. The generated database is kept under the build
// folder and made again only when missing.
#include "screens/ScreenCatalog.h"
#include "core/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/Navigator.h"
#include "widgets/ResultGrid.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintHistory.h"
#include "k7t-admin/Admin.h"
#include "BenchSupport.h"
#include "PeakMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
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

// The complaint screen's actions on one screen left open, as an operator works: each
// timed beside the same statements, which the raw side runs on other customers so that
// both sides register, update and close complaints of their own.
void complaintScreenActions(MainWindow& main, AppContext& app, RawDb& raw)
{
    QWidget* screen = main.openScreen("Form3");
    settle();
    auto* search = child<QLineEdit>(screen, "Text1");
    auto* number = child<QLineEdit>(screen, "Text6");
    auto customer = [](int n) { return QStringLiteral("k7t%1").arg(n + 1, 7, 10, QLatin1Char('0')); };
    auto mobile = [](int n) { return QString::number(9100000000LL + n); };
    auto leave = [](QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    };
    // The action is what the operator's click or Enter runs; the repaint that follows
    // is the window's, and is timed apart on request (K7T_BENCH_REPAINT=1, on stderr).
    auto timed = [](const std::function<void()>& action) {
        QElapsedTimer t;
        t.start();
        action();
        const double handler = msSince(t);
        if (qEnvironmentVariableIsSet("K7T_BENCH_REPAINT")) {
            QElapsedTimer p;
            p.start();
            settle();
            std::fprintf(stderr, "repaint %.2f ms\n", msSince(p));
        } else {
            settle();
        }
        return handler;
    };
    // The statements of a search once the customer is known: card, engineers, AP,
    // open complaint, history, ONU.
    auto searchStatements = [&](const QString& q, const QString& id) {
        return QStringList{"select * from cdata where id = '" + q + "' OR indicator='" + q + "' OR BA='" + q + "'OR MOBILE='" + q + "' and status='active'",
                           "select * from FE where circle='" + child<QComboBox>(screen, "Combo4")->currentText() + "' and CLUSTER='"
                               + child<QComboBox>(screen, "Combo5")->currentText() + "'",
                           "SELECT IP,LIVE FROM af_site WHERE site='" + child<QLineEdit>(screen, "Text18")->text() + "'",
                           "select * from complain WHERE [User ID]= '" + id + "'AND STATUS<>'CLOSED'",
                           "select ID,[Issue Date] from complain WHERE [User ID]= '" + id + "'order by ID desc",
                           "select * from olt WHERE ID= '" + id + "'"};
    };

    Result byId{"search_user_by_id"}, byMobile{"search_user_by_mobile"};
    for (int i = 0; i < 15; ++i) {
        const int n = 1000 + i * 7919; // customers with complaints, open and closed
        search->setText(customer(n));
        byId.app.push_back(timed([&] { child<QPushButton>(screen, "Command8")->click(); }));
        byId.raw.push_back(raw.run(searchStatements(customer(n), customer(n))));
        search->setText(mobile(n + 1));
        byMobile.app.push_back(timed([&] { child<QPushButton>(screen, "Command8")->click(); }));
        byMobile.raw.push_back(raw.run(searchStatements(mobile(n + 1), customer(n + 1))));
    }
    print(byId);
    print(byMobile);

    Result lookup{"lookup_complaint_by_number"}, submit{"register_complaint"}, update{"update_complaint"},
        close{"close_complaint"};
    const QString stamp = sql::stampText(app.clock().now());
    for (int i = 0; i < 15; ++i) {
        // Customers without an open complaint: one for the screen, one for the raw side.
        const int mine = 500000 + i, theirs = 600000 + i;
        child<QPushButton>(screen, "Command6")->click(); // CLEAR: the number box must be empty to register
        search->setText(customer(mine));
        child<QPushButton>(screen, "Command8")->click();
        child<QComboBox>(screen, "Combo1")->setEditText("SPEED ISSUE");
        submit.app.push_back(timed([&] { child<QPushButton>(screen, "Command1")->click(); }));
        const QString registered = child<QLabel>(screen, "Label16")->text();
        if (registered.isEmpty()) qFatal("no complaint registered");

        const QString id = customer(theirs);
        const QString card = "select * from complain WHERE [User ID]= '" + id + "'AND STATUS<>'CLOSED'";
        submit.raw.push_back(raw.run(
            {card,
             "insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) values('"
                 + QStringList{"BENCH CUSTOMER", mobile(theirs), stamp, "SPEED ISSUE", "NEW", "4/4/1990 12:00:00 AM", "PUNE", "FE PUNE", "9800000000", "0",
                               "1, ROAD, PUNE", id, "MAHARASHTRA", "PUNE-AP-01", "DEMO OPERATOR", "NA", "FTTH"}
                       .join("','")
                 + "')",
             "update cdata set name='BENCH CUSTOMER',Mobile=" + mobile(theirs) + ",Address='1, ROAD, PUNE',OTC='' where id='" + id + "'",
             "select id from complain WHERE [user id]='" + id + "' and status<>'CLOSED'"}));
        QString theirNumber;
        {
            Connection c(app.database());
            c.open();
            theirNumber = c.execute("select id from complain WHERE [user id]='" + id + "' and status<>'CLOSED'").value(0);
        }

        number->setText(registered);
        lookup.app.push_back(timed([&] { leave(number); }));
        lookup.raw.push_back(raw.run({"select * from complain WHERE ID= '" + theirNumber + "'",
                                      "select ID,[Issue Date] from complain WHERE [User ID]= '" + id + "'order by ID desc",
                                      "select * from FE where circle='MAHARASHTRA' and CLUSTER='PUNE'"}));

        child<QComboBox>(screen, "Combo2")->setEditText("OTHER");
        child<QPlainTextEdit>(screen, "Text10")->setPlainText("LINE CHECKED, FE INFORMED");
        update.app.push_back(timed([&] { child<QPushButton>(screen, "Command2")->click(); }));
        const QString select = "SELECT * FROM COMPLAIN WHERE ID='" + theirNumber + "'";
        const QString entry = "@" + stamp + " Update by: DEMO OPERATOR@Update: LINE CHECKED, FE INFORMED";
        update.raw.push_back(raw.run({select, "update complain  set Status='OPEN',Pending='0',Description='SPEED ISSUE" + entry
                                                  + "',cat='OTHER' where id='" + theirNumber + "'" + complaint::unchangedHistory("SPEED ISSUE")}));

        close.app.push_back(timed([&] { child<QPushButton>(screen, "Command3")->click(); }));
        close.raw.push_back(raw.run({"select * from complain where id='" + theirNumber + "'",
                                     "update complain  set Status='CLOSED',description='SPEED ISSUE" + entry + "@" + stamp
                                         + " Closed by: DEMO OPERATOR',[close date]='" + stamp + "',Pending='0',ne='DEMO OPERATOR',cat='OTHER'where id='"
                                         + theirNumber + "'" + complaint::unchangedHistory("SPEED ISSUE" + entry)}));
    }
    print(lookup);
    print(submit);
    print(update);
    print(close);

    // A complaint whose history has grown to 2 MB, looked up by number: timed with the
    // layout and repaint that follow, where a long history used to cost its time.
    {
        const int owner = 700000;
        const QString id = customer(owner);
        QString history = "SPEED ISSUE";
        for (int i = 0; history.size() < 2 * 1024 * 1024; ++i)
            history += "@" + stamp + " Update by: DEMO OPERATOR@Update: LINE CHECKED, FE INFORMED " + QString::number(i);
        QString longNumber;
        {
            Connection c(app.database());
            c.open();
            c.execute("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) values('"
                      + QStringList{"BENCH CUSTOMER", mobile(owner), stamp, history, "OPEN", "4/4/1990 12:00:00 AM", "PUNE", "FE PUNE", "9800000000", "0",
                                    "1, ROAD, PUNE", id, "MAHARASHTRA", "PUNE-AP-01", "DEMO OPERATOR", "NA", "FTTH"}
                            .join("','")
                      + "')");
            longNumber = c.execute("select max(id) from complain WHERE [user id]='" + id + "'").value(0);
        }
        Result longLookup{"lookup_complaint_2mb_history"};
        for (int i = 0; i < 15; ++i) {
            number->setText(longNumber);
            QElapsedTimer t;
            t.start();
            leave(number);
            const double handler = msSince(t);
            settle();
            longLookup.app.push_back(msSince(t));
            if (qEnvironmentVariableIsSet("K7T_BENCH_REPAINT"))
                std::fprintf(stderr, "2 MB history: lookup %.2f ms, layout and repaint %.2f ms\n", handler, longLookup.app.back() - handler);
            if (child<QWidget>(screen, "Label7")->property("text").toString().size() != history.size()) qFatal("history not shown");
            longLookup.raw.push_back(raw.run({"select * from complain WHERE ID= '" + longNumber + "'",
                                              "select ID,[Issue Date] from complain WHERE [User ID]= '" + id + "'order by ID desc",
                                              "select * from FE where circle='MAHARASHTRA' and CLUSTER='PUNE'"}));
        }
        print(longLookup);
    }
    closeScreen(screen);
}

const QString kBoardList = QStringLiteral("select *  from complain where Status <>'CLOSED' order by pending desc");

} // namespace

int main(int argc, char** argv)
{
    if (const auto seeded = bench::seedWhenAsked(argc, argv, seed)) return *seeded;
    bench::prepareOffscreen();
    QApplication qapp(argc, argv);
    const QString file = databaseFile();
    if (!prepare(file)) return 1;

    Settings settings = Settings::load(QDir(QFileInfo(file).absolutePath()).filePath("none.ini"));
    settings.set(Setting::DatabaseFile, file);
    settings.set(Setting::ComplaintHookBaseUrl, "http://127.0.0.1:9");
    AppContext app(settings, std::make_unique<ScriptedDialogs>());
    app.clock().set(kSeedNow);
    app.desktop().record();
    app.workstation().pin("AA:BB:CC:00:00:01", "10.20.30.40");
    app.currentUser().set(QString::fromLatin1(admin::kDemoOperatorName));
    RawDb raw(file, &app.clock());
    auto& dialogs = static_cast<ScriptedDialogs&>(app.dialogs());

    MainWindow main(app, programScreens());
    main.resize(1600, 1000);
    main.show();
    settle();

    // Warm the file into the page cache once, for app and raw alike.
    raw.run({kBoardList});

    {
        Result r{"open_board_with_counter"};
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            QWidget* board = main.openScreen("Form4");
            const double opened = msSince(t);
            settle();
            r.app.push_back(msSince(t));
            if (qEnvironmentVariableIsSet("K7T_BENCH_REPAINT")) std::fprintf(stderr, "board built in %.1f ms, shown in %.1f ms\n", opened, r.app.back());
            if (!child<QLabel>(board, "Label10")->text().startsWith("OPEN FAULT: ")) qFatal("no counter");
            if (i == 0) std::fprintf(stderr, "board: %s\n", qPrintable(child<QLabel>(board, "Label10")->text()));
            closeScreen(board);
            r.raw.push_back(raw.run({"select CIRCLE from CIRCLE", kBoardList}));
        }
        print(r);
    }

    {
        Result r{"noc_performance_report"};
        QWidget* board = main.openScreen("Form4");
        settle();
        const QString from = sql::stampText(kSeedNow.addDays(-1));
        const QString to = sql::stampText(kSeedNow);
        child<QLineEdit>(board, "Text7")->setText(from);
        child<QLineEdit>(board, "Text5")->setText(to);
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer t;
            t.start();
            child<QPushButton>(board, "Command1")->click();
            settle();
            r.app.push_back(msSince(t));
            r.raw.push_back(raw.run({"SELECT NE, COUNT(NE) FROM COMPLAIN where [CLOSE DATE] between '" + from + "' AND '" + to
                                         + "' GROUP BY NE HAVING COUNT(NE) > 1",
                                     "select count(id) from complain where [issue DATE] between '" + from + "' AND '" + to + "'",
                                     "select count(id) from complain where [CLOSE DATE] between '" + from + "' AND '" + to + "'",
                                     "select count(id) from complain where [ISSUE DATE] < '" + from + "' AND STATUS <>'CLOSED'"}));
        }
        if (QWidget* report = main.screen("Form6")) {
            std::fprintf(stderr, "report: %s / %s / %s\n", qPrintable(child<QLabel>(report, "Label1")->text()),
                         qPrintable(child<QLabel>(report, "Label2")->text()), qPrintable(child<QLabel>(report, "Label3")->text()));
            closeScreen(report);
        }
        closeScreen(board);
        print(r);
    }

    complaintScreenActions(main, app, raw);
    if (!dialogs.boxes().isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(dialogs.texts().join(" | ")));

    std::printf("PEAK_RSS_MB=%ld\n", bench::peakMemoryMB());
    main.hide();
    return 0;
}
