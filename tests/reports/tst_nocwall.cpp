// The NOC wall, opened from the REPORTS menu of a running main window: its figures
// against a small database whose rows tell the faults apart (a complaint 25 hours old
// beside one 23 hours old, a closed fault beside open ones, an AP that came up beside
// ones still down), its refresh on a thread of its own, what it shows when a refresh
// fails and after the next one succeeds, F11 and Escape, the logout, and type and
// colours that read across a room.
#include "core/SqlText.h"
#include "core/StatementCapture.h"
#include "gateways/notify/Outbox.h"
#include "screens/faults/Availability.h"
#include "screens/reports/NocWall.h"
#include "screens/reports/WallTrendChart.h"
#include "shell/MainWindow.h"
#include "shell/OperatorWay.h"
#include "support/Contrast.h"
#include "support/OutboxNotices.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <cmath>

using namespace k7t;
using k7t::test::contrast;
using k7t::test::control;

namespace {

const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0));

QString stamp(const QDateTime& t) { return sql::stampText(t); }

// The colour a label is painted on: its own when it fills its background, else that
// of the nearest widget that fills its background.
QColor backgroundOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(p->backgroundRole());
    return {};
}

QString text(QWidget* wall, const char* name) { return control<QLabel>(wall, name)->text(); }

// The rows that tell the figures apart, at kNow (Sunday 15 March 2026, 12:00).
void fillFixture(test::ScreenFixture& t)
{
    const auto complaint = [&](const QString& status, const QDateTime& issued, const QString& closed) {
        t.exec(QStringLiteral("insert into complain(name,[issue date],status,[close date],circle) values('A','%1','%2','%3','NORTH')")
                   .arg(stamp(issued), status, closed));
    };
    const QString notClosed = QStringLiteral("4/4/1990 12:00:00 AM");
    complaint("NEW", kNow.addSecs(-25 * 3600), notClosed);  // over 24 h: 14 March 11:00
    complaint("OPEN", kNow.addSecs(-23 * 3600), notClosed); // under 24 h: 14 March 13:00
    complaint("OPEN", kNow.addSecs(-73 * 3600), notClosed); // over 72 h: 12 March 11:00
    complaint("CLOSED", kNow.addDays(-2), stamp(kNow.addSecs(-3600)));          // opened 13 March, closed today
    complaint("CLOSED", kNow.addDays(-40), stamp(kNow.addDays(-35)));           // before the trend's days
    complaint("CLOSED", kNow.addSecs(-30 * 3600), stamp(kNow.addSecs(-28 * 3600))); // old but closed: no age counted

    const auto fault = [&](const QString& circle, const QString& status) {
        t.exec(QStringLiteral("insert into BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) "
                              "values('%1','S','SITE','F','%2','4/4/1970','0','%3','1','0')")
                   .arg(circle, stamp(kNow.addDays(-1)), status));
    };
    fault("NORTH", "OPEN");
    fault("NORTH", "OPEN");
    fault("SOUTH", "OPEN");
    fault("EAST", "CLOSED"); // must not count

    const auto outage = [&](const QString& status, const QDateTime& down, const QString& up, const QString& ip, const QString& circle) {
        t.exec(QStringLiteral("insert into olt_status(status,down_time,up_time,IP,circle,ssa,equipment) values('%1','%2',%3,'%4','%5','S','AP')")
                   .arg(status, stamp(down), up.isEmpty() ? QStringLiteral("NULL") : "'" + up + "'", ip, circle));
    };
    const QDateTime today(kNow.date(), QTime(0, 0));
    outage("OPEN", today.addSecs(6 * 3600), {}, "10.0.0.1", "NORTH");  // down since 06:00
    outage("OPEN", today.addSecs(6 * 3600), {}, "10.0.0.1", "NORTH");  // the same outage twice: one AP, counted once
    outage("OPEN", today.addSecs(11 * 3600), {}, "10.0.1.1", "SOUTH"); // down since 11:00
    outage("RESOLVED", today.addSecs(-14 * 3600), stamp(today.addSecs(-12 * 3600)), "10.0.2.1", "EAST"); // up again: 2 h yesterday
    outage("OPEN", today.addSecs(-40 * 3600), stamp(today.addSecs(-40 * 3600 + 60)), "10.0.3.1", "EAST"); // came up, not closed yet
}

void addNotices(test::ScreenFixture& t)
{
    const auto outbox = Outbox::open(t.app());
    const auto notice = [&](const QString& to) { return test::addNotice(*outbox, to); };
    outbox->failed(notice("9800000001"), "The SMS gateway did not answer");
    outbox->refused(notice("9800000002"), "HTTP 401 Unauthorized");
    notice("9800000003"); // in its first attempt: not waiting yet
}

// The wall after a refresh that it ran now to its end: whether it succeeded.
bool refreshed(NocWall* wall)
{
    if (!QTest::qWaitFor([&] { return !wall->refreshing(); }, 20000)) return false;
    QSignalSpy ended(wall, &NocWall::refreshEnded);
    wall->tick();
    if (ended.isEmpty() && !ended.wait(20000)) return false;
    return ended.first().first().toBool();
}

} // namespace

class NocWallTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    QPointer<NocWall> wall;

    // The wall as the operator opens it: REPORTS, NOC WALL, with its first refresh done.
    NocWall* openWall()
    {
        MainWindow& main = t->mainWindow();
        if (!test::chooseMenuItem(main, "reportsMenu", "NOC WALL")) return nullptr;
        wall = qobject_cast<NocWall*>(t->screen("nocWall"));
        if (wall && !QTest::qWaitFor([&] { return wall->figures().has_value() || wall->figuresOld(); }, 20000)) return nullptr;
        return wall;
    }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->app().clock().set(kNow);
        t->app().currentUser().set("op1");
    }
    void cleanup()
    {
        delete wall.data();
        t.reset();
    }

    void opensFromTheReportsMenu()
    {
        t->app().settings().set(Setting::WallRefreshSeconds, "7");
        NocWall* opened = openWall();
        QVERIFY(opened);
        QVERIFY(opened->isWindow());
        QCOMPARE(opened->windowTitle(), QString("NOC WALL"));
        QCOMPARE(opened->objectName(), QString("nocWall"));
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        // It refreshes itself at the interval of the setting.
        QVERIFY(opened->timer().isActive());
        QCOMPARE(opened->timer().interval(), 7000);
        // Chosen again, the wall that is open comes to the front.
        QVERIFY(test::chooseMenuItem(t->mainWindow(), "reportsMenu", "NOC WALL"));
        QCOMPARE(t->screen("nocWall"), static_cast<QWidget*>(opened));
    }

    void figuresOfTheDatabase()
    {
        fillFixture(*t);
        addNotices(*t);
        QVERIFY(openWall());
        QVERIFY(refreshed(wall));
        QVERIFY(!wall->figuresOld());

        QCOMPARE(text(wall, "newFigure"), QString("1"));
        QCOMPARE(text(wall, "openFigure"), QString("2"));
        QCOMPARE(text(wall, "closedTodayFigure"), QString("1"));
        QCOMPARE(text(wall, "olderThan24hFigure"), QString("2")); // 25 h and 73 h, not 23 h, not the closed one
        QCOMPARE(text(wall, "olderThan72hFigure"), QString("1"));
        QCOMPARE(text(wall, "complaintsState"), QString("ATTENTION"));
        QCOMPARE(text(wall, "ageState"), QString("OVERDUE"));

        QCOMPARE(text(wall, "faultsTotalFigure"), QString("3")); // the closed one in EAST left out
        QCOMPARE(text(wall, "faultsByCircleName1"), QString("NORTH"));
        QCOMPARE(text(wall, "faultsByCircleFigure1"), QString("2"));
        QCOMPARE(text(wall, "faultsByCircleName2"), QString("SOUTH"));
        QCOMPARE(text(wall, "faultsByCircleFigure2"), QString("1"));
        QVERIFY(!wall->findChild<QLabel*>("faultsByCircleName3"));

        QCOMPARE(text(wall, "apsTotalFigure"), QString("2")); // NORTH's AP once, SOUTH's; not the ones that came up
        QCOMPARE(text(wall, "apsByCircleName1"), QString("NORTH"));
        QCOMPARE(text(wall, "apsByCircleFigure1"), QString("1"));
        QCOMPARE(text(wall, "apsState"), QString("DOWN"));

        QCOMPARE(text(wall, "noticesWaitingFigure"), QString("1"));
        QCOMPARE(text(wall, "noticesAttentionFigure"), QString("1"));
        QCOMPARE(text(wall, "noticesState"), QString("ATTENTION"));

        // Counted by hand, four APs: today 4 x 12 h, 7 h down (06:00 and 11:00 to noon);
        // the month 4 x 14.5 days, 9 h 1 min down (yesterday's 2 h, the minute on 13 March).
        QCOMPARE(text(wall, "availabilityTodayFigure"), QString::fromUtf8("\u25BC 85.417 %"));
        QCOMPARE(text(wall, "availabilityMonthFigure"), QString::fromUtf8("\u25BC 99.352 %"));
        QCOMPARE(text(wall, "targetFigure"), QString("99.5 %"));
        QCOMPARE(text(wall, "availabilityState"), QString("BELOW TARGET"));
        // The same figure as the availability report of this month.
        Connection db(t->app().database());
        availability::Report month;
        QVERIFY(!db.attempt([&] {
            month = availability::compute(db, availability::Scope::all(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                          kNow, availability::Party::All);
        }));
        QCOMPARE(text(wall, "availabilityMonthFigure"), QString::fromUtf8("\u25BC ") + availability::percentText(month.availability()) + " %");

        auto* chart = control<WallTrendChart>(wall, "trendChart");
        QCOMPARE(chart->days().size(), 30);
        QCOMPARE(chart->days().last(), kNow.date());
        QCOMPARE(chart->days().first(), kNow.date().addDays(-29));
        QCOMPARE(chart->opened().mid(26), (QList<int>{1, 1, 3, 0})); // 12, 13, 14 (23 h, 25 h and 30 h ago), 15 March
        QCOMPARE(chart->closed().mid(26), (QList<int>{0, 0, 1, 1}));
        QCOMPARE(chart->closed().mid(0, 26), QList<int>(26, 0));
    }

    // A refresh that fails keeps the figures, marks them old with the reason, and the
    // next tick tries again; the one after the cause is gone shows fresh figures.
    void failureKeepsOldFiguresAndRecovers_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("reason");
        QTest::newRow("database file moved away") << "file" << "file" << "";
        QTest::newRow("table renamed") << "alter table BTS_FAULT rename to BTS_FAULT_AWAY" << "alter table BTS_FAULT_AWAY rename to BTS_FAULT"
                                       << "no such table";
    }
    void failureKeepsOldFiguresAndRecovers()
    {
        QFETCH(QString, away);
        QFETCH(QString, back);
        QFETCH(QString, reason);
        fillFixture(*t);
        QVERIFY(openWall());
        QVERIFY(refreshed(wall));
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("3"));
        QCOMPARE(text(wall, "refreshLabel"), QString("LAST REFRESH: 12:00:00"));

        const QString file = t->databaseFile();
        if (away == "file") QVERIFY(QFile::rename(file, file + ".away"));
        else t->exec(away);
        t->app().clock().set(kNow.addSecs(30));
        QVERIFY(!refreshed(wall));
        QVERIFY(wall->figuresOld());
        const QString banner = text(wall, "stateLabel");
        QVERIFY2(banner.startsWith("OLD FIGURES FROM 12:00:00: "), qPrintable(banner));
        QVERIFY2(banner.contains("THE REFRESH AT 12:00:30 FAILED"), qPrintable(banner));
        if (!reason.isEmpty()) QVERIFY2(banner.contains(reason, Qt::CaseInsensitive), qPrintable(banner));
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("3")); // kept
        QCOMPARE(text(wall, "refreshLabel"), QString("LAST REFRESH: 12:00:00"));
        QCOMPARE(backgroundOf(control<QLabel>(wall, "stateLabel")), NocWall::backgroundColour(NocWall::State::Attention));
        // The timer goes on: the next tick tries again.
        QVERIFY(wall->timer().isActive());
        t->app().clock().set(kNow.addSecs(60));
        QVERIFY(!refreshed(wall));
        QVERIFY(text(wall, "stateLabel").contains("THE REFRESH AT 12:01:00 FAILED"));

        if (back == "file") QVERIFY(QFile::rename(file + ".away", file));
        else t->exec(back);
        t->exec("update BTS_FAULT set STATUS='OPEN' where CIRCLE='EAST'");
        t->app().clock().set(kNow.addSecs(90));
        QVERIFY(refreshed(wall));
        QVERIFY(!wall->figuresOld());
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("4"));
        QCOMPARE(text(wall, "refreshLabel"), QString("LAST REFRESH: 12:01:30"));
        QVERIFY2(text(wall, "stateLabel").startsWith("LIVE"), qPrintable(text(wall, "stateLabel")));
    }

    // The statements of a refresh run on a thread of their own: while one is held up
    // in the database, the window goes on serving the operator (F11 works), and the
    // desk's screens go on working beside it.
    void refreshRunsBesideTheWindow()
    {
        fillFixture(*t);
        QVERIFY(openWall());
        QVERIFY(refreshed(wall));
        QThread* gui = QThread::currentThread();
        QSemaphore reached, go;
        QMutex mutex;
        QList<QThread*> threads;
        StatementCapture::setStatementObserver([&](const QString& statement) {
            if (!statement.contains("from BTS_FAULT where STATUS<>'CLOSED' group by CIRCLE")) return;
            {
                const QMutexLocker lock(&mutex);
                threads << QThread::currentThread();
            }
            if (QThread::currentThread() == gui) return; // would hold the window: the check below fails
            reached.release();
            go.tryAcquire(1, 20000);
        });
        const auto observerEnds = qScopeGuard([] { StatementCapture::setStatementObserver({}); });
        QSignalSpy ended(wall, &NocWall::refreshEnded);
        t->exec("insert into BTS_FAULT(CIRCLE,STATUS) values('WEST','OPEN')");
        wall->tick();
        QVERIFY(reached.tryAcquire(1, 20000)); // the refresh is held in the middle of its statements
        QVERIFY(wall->refreshing());
        QTest::keyClick(wall, Qt::Key_F11); // the window answers meanwhile
        QTRY_VERIFY(wall->isFullScreen());
        wall->tick(); // a tick while one runs is left out
        // The desk meanwhile: the fault screen lists the open faults.
        QWidget* faults = t->open("faultScreen");
        QVERIFY(faults);
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("3")); // not refreshed yet
        go.release();
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.size(), 1);
        QVERIFY(ended.first().first().toBool());
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("4"));
        const QMutexLocker lock(&mutex);
        QCOMPARE(threads.size(), 1);
        QVERIFY(threads.first() != gui);
    }

    void fullScreenByKeys()
    {
        QVERIFY(openWall());
        QVERIFY(QTest::qWaitForWindowExposed(wall));
        QVERIFY(!wall->isFullScreen());
        QTest::keyClick(wall, Qt::Key_F11);
        QTRY_VERIFY(wall->isFullScreen());
        QTest::keyClick(wall, Qt::Key_F11);
        QTRY_VERIFY(!wall->isFullScreen());
        QTest::keyClick(wall, Qt::Key_F11);
        QTRY_VERIFY(wall->isFullScreen());
        QTest::keyClick(wall, Qt::Key_Escape);
        QTRY_VERIFY(wall && !wall->isFullScreen());
        QVERIFY(wall->isVisible()); // Escape left full screen only
        QTest::keyClick(wall, Qt::Key_Escape);
        QTRY_VERIFY(!wall); // in a window, Escape closes it as every window of its own
    }

    void stopsAtLogoutAndSaysSo()
    {
        fillFixture(*t);
        QVERIFY(openWall());
        QVERIFY(refreshed(wall));
        QSignalSpy asked(wall, &NocWall::refreshRequested);
        t->mainWindow().close(); // the logout
        QTRY_VERIFY(wall->stopped());
        QVERIFY(wall->isVisible()); // a window of its own stays
        const QString banner = text(wall, "stateLabel");
        QVERIFY2(banner.startsWith("REFRESH STOPPED AT 12:00:00: THE OPERATOR LOGGED OUT."), qPrintable(banner));
        t->exec("update BTS_FAULT set STATUS='OPEN' where CIRCLE='EAST'");
        wall->tick();
        wall->tick();
        QCoreApplication::processEvents();
        QCOMPARE(asked.size(), 0); // nothing read after the logout
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("3"));
        QVERIFY(text(wall, "stateLabel").startsWith("REFRESH STOPPED"));
        // The next login: it goes on.
        t->app().currentUser().set("op2");
        QVERIFY(refreshed(wall));
        QCOMPARE(text(wall, "faultsTotalFigure"), QString("4"));
        QVERIFY(!wall->stopped());
    }

    // Figures of 24 points and more, every text at least 4.5:1 from what it stands on,
    // each state a word and a colour; read from the widgets as shown.
    void readableAcrossTheRoom()
    {
        fillFixture(*t);
        addNotices(*t);
        QVERIFY(openWall());
        QVERIFY(refreshed(wall));
        QVERIFY(QTest::qWaitForWindowExposed(wall));
        int figures = 0;
        for (QLabel* label : wall->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            if (label->objectName().contains("Figure")) {
                ++figures;
                QVERIFY2(QFontInfo(label->font()).pointSizeF() >= 24, qPrintable(label->objectName()));
            }
            const double ratio = contrast(label->palette().color(label->foregroundRole()), backgroundOf(label));
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 \"%2\": %3:1").arg(label->objectName(), label->text()).arg(ratio, 0, 'f', 2)));
        }
        QVERIFY2(figures >= 16, qPrintable(QString::number(figures)));
        auto* chart = control<WallTrendChart>(wall, "trendChart");
        QVERIFY(chart->smallestPointSize() >= 24);
        QVERIFY(contrast(chart->textColour(), chart->backgroundColour()) >= 4.5);
        for (NocWall::State s : {NocWall::State::Ok, NocWall::State::Attention, NocWall::State::Alarm, NocWall::State::Plain})
            QVERIFY(contrast(NocWall::textColour(s), NocWall::backgroundColour(s)) >= 4.5);
        // Word and colour go together.
        const QList<QPair<const char*, NocWall::State>> tiles = {
            {"availability", NocWall::State::Alarm}, {"aps", NocWall::State::Alarm}, {"age", NocWall::State::Alarm},
            {"faults", NocWall::State::Attention}, {"notices", NocWall::State::Attention}, {"complaints", NocWall::State::Attention}};
        for (const auto& [tile, state] : tiles) {
            auto* frame = control<QFrame>(wall, qPrintable(QString(tile) + "Tile"));
            QCOMPARE(frame->palette().color(QPalette::Window), NocWall::backgroundColour(state));
            QVERIFY(!text(wall, qPrintable(QString(tile) + "State")).isEmpty());
        }
        // All clear: every tile OK, in green.
        t->exec("update complain set status='CLOSED'");
        t->exec("update BTS_FAULT set STATUS='CLOSED'");
        t->exec("update olt_status set status='CLOSED', up_time=down_time");
        t->app().settings().set(Setting::SlaTargetPercent, "50");
        QVERIFY(refreshed(wall));
        for (const char* tile : {"availability", "aps", "age", "faults", "complaints"}) {
            QCOMPARE(text(wall, qPrintable(QString(tile) + "State")), QString("OK"));
            QCOMPARE(control<QFrame>(wall, qPrintable(QString(tile) + "Tile"))->palette().color(QPalette::Window), NocWall::backgroundColour(NocWall::State::Ok));
        }
    }
};

QTEST_MAIN(NocWallTest)

#include "tst_nocwall.moc"
