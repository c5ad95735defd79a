// The availability of equipment over a period: the rules of the count over a real
// database (overlapping and repeated rows, open outages, rows closed without an up
// time, rows that cannot be counted, the party filter, clipping to the period,
// equipment without outages or not registered); the same equipment with the same
// figure in every scope over generated outages, against a count made minute by minute
// here; and the AVAILABILITY window as the SLA screen opens it.
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SqlText.h"
#include "screens/faults/Availability.h"
#include "screens/faults/AvailabilityCharts.h"
#include "shell/MainWindow.h"
#include "support/DemoData.h"
#include "support/ScreenFixture.h"
#include "widgets/ResultGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <map>
#include <set>

using namespace k7t;
using test::choose;
using test::column;
using test::control;
namespace av = availability;

Q_DECLARE_METATYPE(av::Party)

namespace {

// January 2023, from the midnight that begins it to the one that ends it.
const QDateTime kFrom(QDate(2023, 1, 1), QTime(0, 0));
const QDateTime kTo(QDate(2023, 2, 1), QTime(0, 0));
const QDateTime kAfter(QDate(2023, 2, 10), QTime(9, 0));
constexpr qint64 kJanuary = 31 * 86400;

// The register: three equipment, and one free row that registers nothing.
void registerEquipment(test::TestApp& t)
{
    t.exec("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T1','MAHARASHTRA','PUNE','10.0.0.1','AP-1')");
    t.exec("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T2','MAHARASHTRA','NASHIK','10.0.0.2','AP-2')");
    t.exec("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T3','GUJARAT','SURAT','10.0.0.3','AP-3')");
    t.exec("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T9','GUJARAT','SURAT','10.0.0.9','NA')");
}

QString quotedOrNull(const QString& v) { return v.isNull() ? QStringLiteral("NULL") : "'" + sql::text(v) + "'"; }

void insertOutage(test::TestApp& t, const QString& status, const QString& down, const QString& up, const QString& party, const QString& ip,
                  const QString& circle, const QString& ssa, const QString& equipment)
{
    t.exec(QString("insert into olt_status(status,down_time,up_time,on_the_part_of,IP,circle,ssa,equipment) values('%1',%2,%3,%4,'%5','%6','%7','%8')")
               .arg(status, quotedOrNull(down), quotedOrNull(up), quotedOrNull(party), ip, circle, ssa, equipment));
}

av::Report report(test::TestApp& t, const av::Scope& scope, const QDateTime& now, av::Party party = av::Party::All,
                  const QDateTime& from = kFrom, const QDateTime& to = kTo)
{
    auto db = t.app().connection();
    av::Report r;
    const auto failure = db->attempt([&] { r = av::compute(*db, scope, from, to, now, party); });
    if (failure) QTest::qFail(qPrintable("the report failed: " + failure->shown()), __FILE__, __LINE__);
    return r;
}

// An equipment's figures as the rules table writes them.
QString figures(const av::Equipment& e)
{
    return QStringList{e.ip, QString::number(e.outages), QString::number(e.downSeconds), QString::number(e.partnerSeconds),
                       QString::number(e.operatorSeconds), QString::number(e.unattributedSeconds), QString::number(e.closedWithoutUpTime),
                       QString::number(e.longestSeconds)}
               .join('|')
           + (e.registered ? QString() : QStringLiteral("|NOT REGISTERED"));
}

const av::Equipment* find(const av::Report& r, const QString& ip)
{
    for (const av::Equipment& e : r.equipment)
        if (e.ip == ip) return &e;
    return nullptr;
}

} // namespace

class AvailabilityTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: outages "status|down|up|party|ip" (fault IDs 1, 2, ... in this order;
    // an empty time is NULL, party "-" is NULL; an address the register lacks goes
    // down in GUJARAT/SURAT as AP-<last number>); the party counted; now; then every
    // equipment with a figure, and the rows not counted.
    void rules_data()
    {
        QTest::addColumn<QStringList>("outages");
        QTest::addColumn<av::Party>("party");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("counted"); // ip|outages|down|K7T|ZEZA|unattributed|closed without up|longest
        QTest::addColumn<QStringList>("notCounted");
        QTest::addColumn<int>("equipment");
        QTest::addColumn<qint64>("period");
        const av::Party all = av::Party::All;

        QTest::newRow("overlapping rows are one outage, each party its own union")
            << QStringList{"CLOSED|3-Jan-23 10:0 AM|3-Jan-23 12:0 PM|K7T|10.0.0.1", "CLOSED|3-Jan-23 11:0 AM|3-Jan-23 1:0 PM|ZEZA|10.0.0.1",
                           "CLOSED|3-Jan-23 12:30 PM|3-Jan-23 12:45 PM|-|10.0.0.1", "CLOSED|20-Jan-23 9:0 AM|20-Jan-23 9:30 AM|-|10.0.0.1"}
            << all << kAfter << QStringList{"10.0.0.1|2|12600|7200|7200|2700|0|10800"} << QStringList{} << 3 << kJanuary;
        QTest::newRow("an outage that begins where one ends continues it")
            << QStringList{"CLOSED|4-Jan-23 1:0 PM|4-Jan-23 2:0 PM|K7T|10.0.0.2", "CLOSED|4-Jan-23 2:0 PM|4-Jan-23 3:0 PM|K7T|10.0.0.2"} << all << kAfter
            << QStringList{"10.0.0.2|1|7200|7200|0|0|0|7200"} << QStringList{} << 3 << kJanuary;
        QTest::newRow("repeated rows count once")
            << QStringList{"CLOSED|5-Jan-23 1:0 PM|5-Jan-23 2:30 PM|K7T|10.0.0.3", "CLOSED|5-Jan-23 1:0 PM|5-Jan-23 2:30 PM|K7T|10.0.0.3",
                           "RESOLVED|5-Jan-23 1:0 PM|5-Jan-23 2:30 PM|K7T|10.0.0.3"}
            << all << kAfter << QStringList{"10.0.0.3|1|5400|5400|0|0|0|5400"} << QStringList{} << 3 << kJanuary;
        QTest::newRow("open: to the period's end") << QStringList{"OPEN|31-Jan-23 10:0 PM||K7T|10.0.0.1"} << all << kAfter
                                                   << QStringList{"10.0.0.1|1|7200|7200|0|0|0|7200"} << QStringList{} << 3 << kJanuary;
        QTest::newRow("open: to now when the period has not ended")
            << QStringList{"OPEN|31-Jan-23 10:0 PM||K7T|10.0.0.1", "CLOSED|31-Jan-23 10:30 PM|31-Jan-23 11:30 PM|K7T|10.0.0.2",
                           "OPEN|31-Jan-23 11:30 PM||K7T|10.0.0.3"}
            << all << QDateTime(QDate(2023, 1, 31), QTime(23, 0)) << QStringList{"10.0.0.1|1|3600|3600|0|0|0|3600", "10.0.0.2|1|1800|1800|0|0|0|1800"}
            << QStringList{} << 3 << kJanuary - 3600;
        QTest::newRow("closed without up time: counted as open, and counted")
            << QStringList{"CLOSED|30-Jan-23 11:0 PM||K7T|10.0.0.1", "RESOLVED|31-Jan-23 11:0 PM||ZEZA|10.0.0.2", "OPEN|31-Jan-23 11:0 PM||ZEZA|10.0.0.3"}
            << all << kAfter << QStringList{"10.0.0.1|1|90000|90000|0|0|1|90000", "10.0.0.2|1|3600|0|3600|0|1|3600", "10.0.0.3|1|3600|0|3600|0|0|3600"}
            << QStringList{} << 3 << kJanuary;
        QTest::newRow("rows that cannot be counted are named, never counted")
            << QStringList{"CLOSED|5-Jan-23 2:0 PM|5-Jan-23 1:0 PM|K7T|10.0.0.1", "CLOSED|6-Jan-23 1:0 PM|soon|K7T|10.0.0.2",
                           "CLOSED|yesterday|6-Jan-23 1:0 PM|K7T|10.0.0.3",    "CLOSED||6-Jan-23 1:0 PM|K7T|10.0.0.3",
                           "CLOSED|7-Jan-23 1:0 PM|7-Jan-23 2:0 PM|K7T|10.0.0.3", "CLOSED|8-Jan-23 2:0 PM|8-Jan-23 1:0 PM|K7T|10.0.0.77"}
            << all << kAfter << QStringList{"10.0.0.3|1|3600|3600|0|0|0|3600"}
            << QStringList{"1 UP BEFORE DOWN", "2 UP TIME DOES NOT PARSE", "3 DOWN TIME DOES NOT PARSE", "4 NO DOWN TIME", "6 UP BEFORE DOWN"} << 3
            << kJanuary;
        const QStringList parties{"CLOSED|2-Jan-23 1:0 AM|2-Jan-23 2:0 AM|K7T|10.0.0.1", "CLOSED|2-Jan-23 3:0 AM|2-Jan-23 5:0 AM|ZEZA|10.0.0.1",
                                  "CLOSED|2-Jan-23 6:0 AM|2-Jan-23 6:30 AM|-|10.0.0.1", "CLOSED|2-Jan-23 8:0 AM|2-Jan-23 8:15 AM|VENDOR|10.0.0.1",
                                  "CLOSED|2-Jan-23 9:0 AM|2-Jan-23 9:30 AM|zeza |10.0.0.2"};
        QTest::newRow("party: all outages") << parties << all << kAfter
                                            << QStringList{"10.0.0.1|4|13500|3600|7200|1800|0|7200", "10.0.0.2|1|1800|0|1800|0|0|1800"} << QStringList{}
                                            << 3 << kJanuary;
        QTest::newRow("party: only K7T, no party counted against it")
            << parties << av::Party::OnlyPartner << kAfter << QStringList{"10.0.0.1|2|5400|3600|0|1800|0|3600"} << QStringList{} << 3 << kJanuary;
        QTest::newRow("party: excluding ZEZA") << parties << av::Party::ExcludingOperator << kAfter << QStringList{"10.0.0.1|3|6300|3600|0|1800|0|3600"}
                                               << QStringList{} << 3 << kJanuary;
        QTest::newRow("clipped to the period")
            << QStringList{"CLOSED|31-Dec-22 10:0 PM|1-Jan-23 2:0 AM|K7T|10.0.0.1", "CLOSED|31-Jan-23 11:0 PM|1-Feb-23 3:0 AM|K7T|10.0.0.2",
                           "CLOSED|30-Dec-22 1:0 PM|30-Dec-22 2:0 PM|K7T|10.0.0.3", "CLOSED|1-Feb-23 12:0 AM|1-Feb-23 1:0 AM|K7T|10.0.0.3",
                           "OPEN|25-Dec-22 9:0 AM||ZEZA|10.0.0.50"}
            << all << kAfter
            << QStringList{"10.0.0.1|1|7200|7200|0|0|0|7200", "10.0.0.2|1|3600|3600|0|0|0|3600", "10.0.0.50|1|2678400|0|2678400|0|0|2678400|NOT REGISTERED"}
            << QStringList{} << 4 << kJanuary;
        QTest::newRow("equipment without outages: every registered one, none of them down")
            << QStringList{} << all << kAfter << QStringList{} << QStringList{} << 3 << kJanuary;
        QTest::newRow("not registered: an address the register lacks or holds free")
            << QStringList{"CLOSED|9-Jan-23 1:0 PM|9-Jan-23 2:0 PM|K7T|10.0.0.50", "CLOSED|9-Jan-23 1:0 PM|9-Jan-23 1:30 PM|-|10.0.0.9"} << all << kAfter
            << QStringList{"10.0.0.50|1|3600|3600|0|0|0|3600|NOT REGISTERED", "10.0.0.9|1|1800|0|0|1800|0|1800|NOT REGISTERED"} << QStringList{} << 5
            << kJanuary;
    }
    void rules()
    {
        QFETCH(QStringList, outages);
        QFETCH(av::Party, party);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, counted);
        QFETCH(QStringList, notCounted);
        QFETCH(int, equipment);
        QFETCH(qint64, period);
        test::TestApp t;
        registerEquipment(t);
        for (const QString& row : outages) {
            const QStringList f = row.split('|');
            const auto nullable = [](const QString& v) { return v.isEmpty() ? QString() : v; };
            const QString ip = f[4];
            insertOutage(t, f[0], nullable(f[1]), nullable(f[2]), f[3] == "-" ? QString() : f[3], ip, "GUJARAT", "SURAT", "AP-" + ip.section('.', -1));
        }
        const av::Report r = report(t, av::Scope::all(), now, party);
        QStringList shown;
        for (const av::Equipment& e : r.equipment) {
            if (e.outages || e.downSeconds || e.closedWithoutUpTime || !e.registered) shown << figures(e);
            else QCOMPARE(r.availability(e), 1.0); // without outage: 100 %
        }
        shown.sort();
        counted.sort();
        QCOMPARE(shown, counted);
        QStringList named;
        for (const av::NotCounted& n : r.notCounted) named << n.faultId + " " + n.reason;
        named.sort();
        QCOMPARE(named, notCounted);
        QCOMPARE(int(r.equipment.size()), equipment);
        QCOMPARE(r.periodSeconds, period);
        qint64 down = 0;
        for (const av::Equipment& e : r.equipment) {
            down += e.downSeconds;
            QCOMPARE(r.availability(e), 1.0 - double(e.downSeconds) / double(period));
        }
        QCOMPARE(r.availability(), 1.0 - double(down) / (double(period) * equipment));
    }

    // Generated outages over three circles of two SSAs each: overlaps, repeats, open
    // ones, closed without up time, rows that cannot be counted, every party, an
    // equipment whose outage rows name another circle than its register row, and
    // equipment not registered. Counted here minute by minute; every scope shows each
    // equipment with the figure of the count, and the circles add up to the network.
    void everyScopeShowsTheSameFigures()
    {
        test::TestApp t;
        QRandomGenerator random(20230131);
        struct Place {
            QString circle, ssa;
        };
        std::map<QString, Place> placeOf; // ip -> where the equipment counts
        std::map<QString, Place> rowsSay; // ip -> what its outage rows say
        for (int c = 1; c <= 3; ++c)
            for (int s = 1; s <= 2; ++s)
                for (int e = 1; e <= 4; ++e) {
                    const QString ip = QString("10.%1.%2.%3").arg(c).arg(s).arg(e);
                    const Place place{QString("C%1").arg(c), QString("C%1-S%2").arg(c).arg(s)};
                    t.exec(QString("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T%1','%2','%3','%1','AP-%1')").arg(ip, place.circle, place.ssa));
                    placeOf[ip] = rowsSay[ip] = place;
                }
        rowsSay["10.1.1.1"] = {"C2", "C2-S1"}; // its register row decides
        for (int c = 1; c <= 3; ++c) placeOf[QString("10.9.9.%1").arg(c)] = rowsSay[QString("10.9.9.%1").arg(c)] = {QString("C%1").arg(c), QString("C%1-S2").arg(c)};

        const QDateTime now(QDate(2023, 1, 28), QTime(18, 0));
        const qint64 minutes = kFrom.secsTo(now) / 60;
        std::map<QString, std::vector<bool>> down; // ip -> each minute of the period
        const char* parties[] = {"K7T", "ZEZA", nullptr};
        int badRows = 0;
        std::set<QString> inPeriod; // equipment with an outage row in the period
        for (const auto& [ip, place] : rowsSay) {
            std::vector<bool>& minute = down[ip];
            minute.assign(size_t(minutes), false);
            QDateTime lastDown, lastUp;
            for (int n = 0; n < 9; ++n) {
                QDateTime from = kFrom.addSecs(60 * (qint64(random.bounded(34 * 24 * 60)) - 2 * 24 * 60));
                QDateTime to = from.addSecs(60 * (1 + random.bounded(3000)));
                if (n > 0 && random.bounded(6) == 0) { // the same outage again, or one that overlaps it
                    from = lastDown.addSecs(random.bounded(2) ? 0 : 600);
                    to = std::max(lastUp, from);
                }
                lastDown = from;
                lastUp = to;
                const int kind = random.bounded(20);
                const bool open = kind < 3, closedWithoutUp = kind == 3, backwards = kind == 4;
                const char* party = parties[random.bounded(3)];
                const QString status = open ? "OPEN" : (random.bounded(2) ? "CLOSED" : "RESOLVED");
                const QString up = open || closedWithoutUp ? QString() : sql::stampText(backwards ? from.addSecs(-3600) : to);
                insertOutage(t, status, sql::stampText(from), up, party ? party : QString(), ip, place.circle, place.ssa, "AP-" + ip);
                if (backwards) {
                    if (kFrom <= from && from < now) ++badRows; // selected, and named
                    continue;
                }
                const QDateTime end = up.isNull() ? now : std::min(to, now);
                if (from < now && end > kFrom) inPeriod.insert(ip);
                for (QDateTime m = std::max(from, kFrom); m < end; m = m.addSecs(60)) minute[size_t(kFrom.secsTo(m) / 60)] = true;
            }
        }
        std::map<QString, qint64> counted;
        std::vector<qint64> perDay(size_t((minutes + 24 * 60 - 1) / (24 * 60)), 0);
        qint64 total = 0;
        for (const auto& [ip, minute] : down) {
            counted[ip] = 60 * qint64(std::count(minute.begin(), minute.end(), true));
            total += counted[ip];
            for (size_t m = 0; m < minute.size(); ++m) perDay[m / (24 * 60)] += minute[m] ? 60 : 0;
        }

        // Equipment not registered is in a report only with an outage in its period.
        for (int c = 1; c <= 3; ++c)
            if (!inPeriod.count(QString("10.9.9.%1").arg(c))) placeOf.erase(QString("10.9.9.%1").arg(c));
        const av::Report network = report(t, av::Scope::all(), now);
        QCOMPARE(int(network.equipment.size()), int(placeOf.size()));
        QCOMPARE(int(network.notCounted.size()), badRows);
        QVERIFY(badRows > 0);
        for (const av::Equipment& e : network.equipment) {
            QVERIFY2(counted.count(e.ip), qPrintable(e.ip));
            QCOMPARE(e.downSeconds, counted[e.ip]);
            QCOMPARE(e.circle, placeOf[e.ip].circle);
            QCOMPARE(e.ssa, placeOf[e.ip].ssa);
            QCOMPARE(e.registered, !e.ip.startsWith("10.9."));
        }
        QCOMPARE(network.downSeconds(), total);
        // Day by day: the 28th is cut short at six in the evening.
        QCOMPARE(int(network.days.size()), int(perDay.size()));
        for (size_t d = 0; d < perDay.size(); ++d) {
            QCOMPARE(network.days[d].date, kFrom.date().addDays(qint64(d)));
            QCOMPARE(network.days[d].down, perDay[d]);
            QVERIFY(network.days[d].partner + network.days[d].operatorSide + network.days[d].unattributed >= network.days[d].down);
        }
        QCOMPARE(network.days.back().seconds, qint64(18 * 3600));
        QCOMPARE(av::percentText(network.availability()),
                 av::percentText(1.0 - double(total) / (double(kFrom.secsTo(now)) * double(placeOf.size()))));

        const auto sameFigures = [&](const av::Report& part, int expected) {
            QCOMPARE(int(part.equipment.size()), expected);
            for (const av::Equipment& e : part.equipment) {
                const av::Equipment* alone = find(network, e.ip);
                QVERIFY2(alone, qPrintable(e.ip));
                QCOMPARE(figures(e), figures(*alone));
                QCOMPARE(part.availability(e), network.availability(*alone));
            }
        };
        qint64 circlesDown = 0;
        int circlesEquipment = 0;
        for (int c = 1; c <= 3; ++c) {
            const QString circle = QString("C%1").arg(c);
            const av::Report inCircle = report(t, av::Scope::ofCircle(circle), now);
            sameFigures(inCircle, int(std::count_if(placeOf.begin(), placeOf.end(), [&](const auto& p) { return p.second.circle == circle; })));
            circlesDown += inCircle.downSeconds();
            circlesEquipment += int(inCircle.equipment.size());
            for (int s = 1; s <= 2; ++s) {
                const QString ssa = QString("C%1-S%2").arg(c).arg(s);
                sameFigures(report(t, av::Scope::ofSsa(circle, ssa), now),
                            int(std::count_if(placeOf.begin(), placeOf.end(), [&](const auto& p) { return p.second.ssa == ssa; })));
            }
        }
        QCOMPARE(circlesDown, network.downSeconds());
        QCOMPARE(circlesEquipment, int(network.equipment.size()));
        for (const auto& [ip, place] : placeOf) sameFigures(report(t, av::Scope::ofEquipment(ip), now), 1);
    }

private:
    // The AVAILABILITY window as the SLA screen's button opens it, on February 10th:
    // one hour down of 10.0.0.1 and five of 10.0.0.2 in January.
    static QWidget* openFromTheSlaScreen(test::ScreenFixture& t)
    {
        t.app().clock().set(kAfter);
        registerEquipment(t);
        t.exec("insert into circle(circle) values('MAHARASHTRA')");
        t.exec("insert into ssa(circle,SSA) values('MAHARASHTRA','PUNE')");
        insertOutage(t, "CLOSED", "3-Jan-23 10:0 AM", "3-Jan-23 11:0 AM", "K7T", "10.0.0.1", "MAHARASHTRA", "PUNE", "AP-1");
        insertOutage(t, "CLOSED", "4-Jan-23 10:0 AM", "4-Jan-23 3:0 PM", "ZEZA", "10.0.0.2", "MAHARASHTRA", "NASHIK", "AP-2");
        control<QAction>(&t.mainWindow(), "openSlaAction")->trigger();
        QWidget* sla = t.screen("slaScreen");
        if (!sla) return nullptr;
        control<QPushButton>(sla, "availabilityButton")->click();
        return t.screen("availabilityScreen");
    }

private slots:
    // The SLA screen's AVAILABILITY button opens the window inside the main window with
    // last month counted; a period whose from date is after its to date is refused.
    void openedFromTheSlaScreen()
    {
        test::ScreenFixture t;
        QWidget* screen = openFromTheSlaScreen(t);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QString("AVAILABILITY"));
        QVERIFY(test::frameOf(screen));
        QCOMPARE(control<QComboBox>(screen, "periodCombo")->currentText(), QString("LAST MONTH"));
        QCOMPARE(control<QDateEdit>(screen, "fromDate")->date(), QDate(2023, 1, 1));
        QCOMPARE(control<QDateEdit>(screen, "toDate")->date(), QDate(2023, 1, 31));

        auto* grid = control<ResultGrid>(screen, "availabilityGrid");
        QStringList headings;
        for (int c = 0; c < grid->cols(); ++c) headings << grid->textAt(0, c);
        QCOMPARE(headings, av::columns());
        // By circle, SSA and equipment: 5 hours and 1 hour of 744, 99.328 % and 99.866 %,
        // the first below 99.5.
        QCOMPARE(column(grid, 3), QStringList({"10.0.0.3", "10.0.0.2", "10.0.0.1"}));
        QCOMPARE(column(grid, 6), QStringList({"100.000", "99.328", "99.866"}));
        QCOMPARE(column(grid, 5), QStringList({"0:00", "5:00", "1:00"}));
        QCOMPARE(column(grid, 9), QStringList({"0:00", "0:00", "1:00"}));
        QCOMPARE(column(grid, 10), QStringList({"0:00", "5:00", "0:00"}));
        QCOMPARE(column(grid, 13), QStringList({"MET", "BELOW TARGET", "MET"}));
        // The charts: each day against the target (3 equipment, 72 hours a day), each
        // day's hours by party, the worst equipment first.
        auto* charts = control<AvailabilityCharts>(screen, "availabilityCharts");
        const QList<QPointF> daily = charts->dailyAvailability();
        QCOMPARE(daily.size(), 31);
        QCOMPARE(daily[0], QPointF(1, 100));
        QCOMPARE(daily[2], QPointF(3, 100.0 - 100.0 / 72));
        QCOMPARE(daily[3], QPointF(4, 100.0 - 500.0 / 72));
        QCOMPARE(charts->targetLevel(), 99.5);
        const QList<QList<double>> byParty = charts->dailyHoursByParty();
        QCOMPARE(byParty.size(), 3);
        QCOMPARE(byParty[0][2], 1.0); // K7T on the 3rd
        QCOMPARE(byParty[1][3], 5.0); // ZEZA on the 4th
        QCOMPARE(byParty[0][3] + byParty[2][3] + byParty[1][2] + byParty[2][2], 0.0);
        QCOMPARE(charts->worstEquipment(), QStringList({"AP-2 10.0.0.2", "AP-1 10.0.0.1"}));
        QCOMPARE(charts->worstHours(), QList<double>({5.0, 1.0}));
        const QString summary = control<QLabel>(screen, "summaryLabel")->text();
        QVERIFY2(summary.contains("AVAILABILITY 99.731 %"), qPrintable(summary)); // 6 of 3 x 744 hours
        QVERIFY2(summary.contains("BELOW TARGET 99.5 %: 1"), qPrintable(summary));

        // The target is the setting's.
        t.app().settings().set(Setting::SlaTargetPercent, "99.9");
        control<QPushButton>(screen, "showButton")->click();
        QCOMPARE(column(grid, 13), QStringList({"MET", "BELOW TARGET", "BELOW TARGET"}));

        // One SSA of a circle.
        choose(control<QComboBox>(screen, "scopeCombo"), "SSA");
        choose(control<QComboBox>(screen, "circleCombo"), "MAHARASHTRA");
        choose(control<QComboBox>(screen, "ssaCombo"), "PUNE");
        control<QPushButton>(screen, "showButton")->click();
        QCOMPARE(column(grid, 3), QStringList({"10.0.0.1"}));

        // A from date after the to date is refused, and the grid stays as it was.
        control<QDateEdit>(screen, "fromDate")->setDate(QDate(2023, 1, 20));
        control<QDateEdit>(screen, "toDate")->setDate(QDate(2023, 1, 10));
        t.dialogs().clear();
        control<QPushButton>(screen, "showButton")->click();
        QCOMPARE(t.dialogs().boxes().size(), 1);
        QVERIFY2(t.dialogs().last().text.contains("FROM DATE IS AFTER THE TO DATE"), qPrintable(t.dialogs().last().text));
        QCOMPARE(column(grid, 3), QStringList({"10.0.0.1"}));
        QCOMPARE(control<QComboBox>(screen, "periodCombo")->currentText(), QString("CUSTOM")); // dates chosen: no preset any more
        // A preset chosen again sets its days and counts them.
        choose(control<QComboBox>(screen, "periodCombo"), "YESTERDAY");
        QCOMPARE(control<QDateEdit>(screen, "fromDate")->date(), QDate(2023, 2, 9));
        QCOMPARE(control<QDateEdit>(screen, "toDate")->date(), QDate(2023, 2, 9));
    }

    // The Reports menu beside the OPEN menu opens the same window.
    void openedFromTheReportsMenu()
    {
        test::ScreenFixture t;
        t.app().clock().set(kAfter);
        registerEquipment(t);
        control<QAction>(&t.mainWindow(), "availabilityAction")->trigger();
        QWidget* screen = t.screen("availabilityScreen");
        QVERIFY(screen);
        QVERIFY(test::frameOf(screen));
        QCOMPARE(column(control<ResultGrid>(screen, "availabilityGrid"), 6), QStringList({"100.000", "100.000", "100.000"}));
        control<QAction>(&t.mainWindow(), "availabilityAction")->trigger();
        QCOMPARE(t.screen("availabilityScreen"), screen); // chosen again, the same window
    }

    // REPORT writes the PDF into the export folder and opens it; read back as text, it
    // holds the title, the period, the scope's figure and every equipment's.
    void reportIsAPdfWithTheFigures()
    {
        test::ScreenFixture t;
        QWidget* screen = openFromTheSlaScreen(t);
        QVERIFY(screen);
        control<QPushButton>(screen, "reportButton")->click();
        QVERIFY2(t.dialogs().boxes().isEmpty(), qPrintable(t.dialogs().texts().join("; ")));
        QCOMPARE(t.desktop().openedUrls().size(), 1);
        const QString file = t.desktop().openedUrls().first().toLocalFile();
        QVERIFY2(file.startsWith(t.exportFolder()) && file.endsWith(".pdf"), qPrintable(file));
        QProcess reader;
        reader.start("pdftotext", {"-layout", file, "-"});
        QVERIFY2(reader.waitForFinished(30000) && reader.exitCode() == 0, qPrintable(reader.readAllStandardError()));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        // The three charts are pictures in it.
        QProcess images;
        images.start("pdfimages", {"-list", file});
        QVERIFY(images.waitForFinished(30000) && images.exitCode() == 0);
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split('\n').size() - 2, 3); // after two heading lines
        for (const QString& expected : {"K7T AVAILABILITY", "PERIOD: 1-Jan-23 12:0 AM TO 1-Feb-23 12:0 AM", "SCOPE: ALL", "PARTY: ALL OUTAGES",
                                        "TARGET: 99.5 %", "MADE: 10-Feb-23 9:0 AM", "AVAILABILITY 99.731 %", "99.866", "99.328", "BELOW TARGET"})
            QVERIFY2(text.contains(expected), qPrintable(expected + " is not in: " + text));
    }

    // PRINT opens the print preview of what is shown, window-modal beside the program,
    // with the pages of the PDF (the same drawing: as many pages, in the same layout);
    // PRINT again brings the same preview forward; closed, it is gone.
    void printOpensThePreviewOfTheReport()
    {
        test::ScreenFixture t;
        QWidget* screen = openFromTheSlaScreen(t);
        QVERIFY(screen);
        // More equipment than one page holds.
        for (int n = 10; n < 70; ++n)
            t.exec(QString("insert into BTS(ID,circle,SSA,IP,SITE_NAME) values('T%1','GUJARAT','SURAT','10.0.1.%1','AP-%1')").arg(n));
        control<QPushButton>(screen, "showButton")->click();
        control<QPushButton>(screen, "reportButton")->click();
        QCOMPARE(t.desktop().openedUrls().size(), 1);
        QProcess info;
        info.start("pdfinfo", {t.desktop().openedUrls().first().toLocalFile()});
        QVERIFY(info.waitForFinished(30000) && info.exitCode() == 0);
        const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
        const int pdfPages = pdfInfo.section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
        QVERIFY2(pdfPages > 1, qPrintable(pdfInfo));

        control<QPushButton>(screen, "printButton")->click();
        QPointer<QPrintPreviewDialog> preview = screen->findChild<QPrintPreviewDialog*>("printPreview");
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowModality(), Qt::WindowModal);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        QTRY_VERIFY(pages->pageCount() > 0);
        QCOMPARE(pages->pageCount(), pdfPages);
        QVERIFY2(t.dialogs().boxes().isEmpty(), qPrintable(t.dialogs().texts().join("; ")));

        control<QPushButton>(screen, "printButton")->click();
        QCOMPARE(screen->findChildren<QPrintPreviewDialog*>().size(), 1);
        preview->close();
        QTRY_VERIFY(!preview);
    }

    // The demo database as a new operator meets it, on the 4th of January: the SLA
    // screen's AVAILABILITY button shows December per equipment, with every case of the
    // count in it (the outage reported twice and the one overlapping it, the AP that
    // flapped, the one still open since the 31st, the one closed without an up time, the
    // row with its up time before its down time, both parties and none) and charts with
    // data; the REPORT PDF holds the same figures.
    void theDemoMonthAsANewOperatorSeesIt()
    {
        test::ScreenFixture t;
        QCOMPARE(test::seedSmallDemo(t, QDateTime(QDate(2023, 1, 4), QTime(21, 15))), QString());
        control<QAction>(&t.mainWindow(), "openSlaAction")->trigger();
        QWidget* sla = t.screen("slaScreen");
        QVERIFY(sla);
        control<QPushButton>(sla, "availabilityButton")->click();
        QWidget* screen = t.screen("availabilityScreen");
        QVERIFY(screen);
        QCOMPARE(control<QDateEdit>(screen, "fromDate")->date(), QDate(2022, 12, 1));
        QCOMPARE(control<QDateEdit>(screen, "toDate")->date(), QDate(2022, 12, 31));

        auto* grid = control<ResultGrid>(screen, "availabilityGrid");
        const QStringList sites = column(grid, 2);
        QCOMPARE(sites.size(), 12); // every registered site, none without a register row
        const auto row = [&](const QString& site) {
            QStringList cells;
            const int r = int(sites.indexOf(site)) + 1;
            for (int c = 0; r > 0 && c < grid->cols(); ++c) cells << grid->textAt(r, c);
            return cells;
        };
        // Down at midnight on the 1st, and at 9:00 on the 10th reported twice and
        // overlapped until 16:00: one outage of 7 hours.
        QCOMPARE(row("PUNE-OLT-01").at(4), QString("2"));
        QCOMPARE(row("PUNE-OLT-01").at(8), QString("7:00"));
        // Flapped six times on the 14th, besides its four other outages.
        QCOMPARE(row("NASHIK-AP-01").at(4), QString("10"));
        // Open since 18:40 on the 31st: to the month's end, and no longer.
        QCOMPARE(row("RAJKOT-AP-01").at(8), QString("5:20"));
        // Closed without an up time at 22:15 on the 29th, inside an outage open since 3:15
        // on the 28th: both to the month's end, one stretch, and the row named.
        QCOMPARE(row("MYSORE-AP-01").at(12), QString("1"));
        QCOMPARE(row("MYSORE-AP-01").at(8), QString("92:45"));
        for (int c : {9, 10, 11})
            QVERIFY2(column(grid, c).join(',') != QStringList(12, "0:00").join(','), qPrintable(QString::number(c)));
        QVERIFY(column(grid, 13).contains("BELOW TARGET"));
        QVERIFY(column(grid, 13).contains("MET"));
        const QString notCounted = control<QLabel>(screen, "notCountedLabel")->text();
        QVERIFY2(notCounted.contains("UP BEFORE DOWN") && notCounted.count("UP BEFORE DOWN") == 1, qPrintable(notCounted));

        auto* charts = control<AvailabilityCharts>(screen, "availabilityCharts");
        const QList<QPointF> daily = charts->dailyAvailability();
        QCOMPARE(daily.size(), 31);
        QVERIFY(std::any_of(daily.begin(), daily.end(), [](const QPointF& p) { return p.y() < 99.5; }));
        QCOMPARE(charts->worstEquipment().size(), 10);
        QCOMPARE(charts->worstEquipment().first(), QString("MYSORE-AP-01 10.3.1.2"));

        const QString summary = control<QLabel>(screen, "summaryLabel")->text();
        const QString figure = summary.section("AVAILABILITY ", 1).section(' ', 0, 0);
        QVERIFY2(figure.toDouble() > 90 && figure.toDouble() < 100, qPrintable(summary));
        control<QPushButton>(screen, "reportButton")->click();
        QCOMPARE(t.desktop().openedUrls().size(), 1);
        QProcess reader;
        reader.start("pdftotext", {"-layout", t.desktop().openedUrls().first().toLocalFile(), "-"});
        QVERIFY(reader.waitForFinished(30000) && reader.exitCode() == 0);
        const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains("AVAILABILITY " + figure + " %"), qPrintable(text));
        QVERIFY2(text.contains("PERIOD: 1-Dec-22 12:0 AM TO 1-Jan-23 12:0 AM"), qPrintable(text));
        // Every equipment with its figure: its address, then its availability on its line.
        for (const QString& site : sites) {
            const QStringList cells = row(site);
            QVERIFY2(text.contains(QRegularExpression(QRegularExpression::escape(cells.at(3)) + " [0-9]+ [0-9]+:[0-9]{2} " + QRegularExpression::escape(cells.at(6)) + " ")),
                     qPrintable(cells.join('|') + " is not in: " + text));
        }
    }
};

QTEST_MAIN(AvailabilityTest)
#include "tst_availability.moc"
