// Demo data: one operator, reference data for every screen, generated customers and
// complaints. Deterministic, so a demo database looks the same on every machine.
#include "k7t-admin/Admin.h"

#include "core/Schema.h"
#include "core/SqlText.h"

#include <QDir>
#include <QHash>

namespace k7t::admin {

namespace {

struct Circle {
    const char* name;
    const char* ssas[2];
};
const Circle kCircles[] = {
    {"MAHARASHTRA", {"PUNE", "NASHIK"}},
    {"GUJARAT", {"SURAT", "RAJKOT"}},
    {"KARNATAKA", {"MYSORE", "HUBLI"}},
};
const char* kFirstNames[] = {"RAHUL", "PRIYA", "AMIT", "SNEHA", "VIKRAM", "ANITA", "SURESH", "KAVITA", "ARJUN", "MEERA",
                             "ROHAN", "NEHA", "SANJAY", "POOJA", "MANOJ", "DEEPA"};
const char* kLastNames[] = {"PATIL", "SHAH", "RAO", "DESAI", "KULKARNI", "MEHTA", "IYER", "JOSHI", "NAIK", "D'SOUZA"};
const char* kCategories[] = {"NO DIAL TONE", "LINK DOWN", "SLOW SPEED", "WIFI ISSUE", "LOS RED LIGHT", "WIRE DOWN"};
const char* kRfos[] = {"POWER FAILURE", "FIBER CUT", "EQUIPMENT FAULT", "ZEZA MEDIA DOWN", "PLANNED MAINTENANCE"};
const char* kProviders[] = {"ZTE", "UTSTER", "CDOT"};
constexpr int kFreePairsPerSite = 60;

// A customer as the complaints generated for them name it, with the field engineer
// of their cluster.
struct Customer {
    QString id, name, mobile, address, circle, ssa, site, service, fe, feMobile;
};

// A field engineer of the FE table.
struct Engineer {
    QString name, mobile;
};

QString siteName(const QString& ssa, const char* kind, int n) { return QStringLiteral("%1-%2-%3").arg(ssa, kind).arg(n, 2, 10, QLatin1Char('0')); }

// The SIP domain of a voice provider in a circle, as the NGN table holds it.
QString sipDomain(const QString& provider, const QString& circle) { return QStringLiteral("%1.%2.ims.local").arg(provider.toLower(), circle.toLower()); }

// The ONU of customer `n`, by its MAC address.
QString onuMac(int n)
{
    return QStringLiteral("CC:2D:E0:%1:%2:%3")
        .arg((n >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(n & 0xff, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString customerId(int n) { return QStringLiteral("k7t%1").arg(n + 1, 7, 10, QLatin1Char('0')); }

// The demo data, written on an open connection inside a transaction.
void seed(Connection& c, const SeedOptions& o)
{
    Statement crm = c.prepareInsert("CRM", {"NAME", "CRM_ID", "ROLE", "PASSWORD", "EMAIL", "MAC", "STATUS", "crm_ip"});
    Statement circle = c.prepareInsert("circle");
    Statement ssa = c.prepareInsert("ssa");
    Statement fe = c.prepareInsert("FE");
    Statement domain = c.prepareInsert("domain");
    Statement engineer = c.prepareInsert("engineer");
    Statement afSite = c.prepareInsert("af_site");
    Statement olt = c.prepareInsert("OLT");
    Statement voip = c.prepareInsert("VOIP");
    Statement bts = c.prepareInsert("BTS");
    Statement ngn = c.prepareInsert("NGN");
    Statement rfo = c.prepareInsert("AP_RFO");
    Statement outage = c.prepareInsert("olt_status", {"status", "down_time", "up_time", "rfo", "on_the_part_of", "IP", "circle", "ssa", "equipment"});
    Statement offline = c.prepareInsert("offline_user");
    Statement customer = c.prepareInsert("cdata");
    Statement complaint = c.prepareInsert("complain", {"name", "mobile", "issue date", "description", "status", "close date", "ssa", "fe", "fe mob",
                                                       "pending", "address", "user id", "circle", "ap", "ne", "cat", "srv"});

    crm.run({kDemoOperatorName, kDemoOperatorId, "NOC", kDemoOperatorPassword, "noc@k7t.local", "NA", "INACTIVE", ""});
    crm.run({"SECOND OPERATOR", "9000000002", "NOC", "demo456", "noc2@k7t.local", "NA", "INACTIVE", ""});

    for (const char* r : kRfos) rfo.run({r});
    for (const char* p : kProviders)
        for (const Circle& ci : kCircles) ngn.run({p, ci.name, sipDomain(p, ci.name), "3000"});

    // Sites, pools and equipment: per SSA one OLT site and one air-fibre AP.
    struct Site { QString circle, ssa, name, service, ip; int vlan; };
    QList<Site> sites;
    QHash<QString, Engineer> clusterEngineer; // the first FE of each cluster
    int circleNo = 0, engineerNo = 0;
    for (const Circle& ci : kCircles) {
        ++circleNo;
        circle.run({ci.name, QStringLiteral("CBH %1").arg(ci.name), QStringLiteral("98200000%1").arg(circleNo, 2, 10, QLatin1Char('0')),
                QStringLiteral("cbh.%1@k7t.local").arg(QString(ci.name).toLower()), QStringLiteral("CGM %1").arg(ci.name),
                QStringLiteral("94200000%1").arg(circleNo, 2, 10, QLatin1Char('0')), QStringLiteral("cgm.%1@zeza.local").arg(QString(ci.name).toLower())});
        int ssaNo = 0;
        for (const char* s : ci.ssas) {
            ++ssaNo;
            const QString S = s, mail = S.toLower();
            const QString base = QStringLiteral("%1%2").arg(circleNo).arg(ssaNo);
            ssa.run({ci.name, S, "FE " + S, "98" + base + "000001", "94" + base + "000002", "sde.bb." + mail + "@zeza.local",
                 "94" + base + "000003", "sde.tx." + mail + "@zeza.local", "94" + base + "000004", "gm." + mail + "@zeza.local"});
            domain.run({S, "DM " + S, "0" + base + "2400000", S + " TELEPHONE EXCHANGE", S + " SDCA", ci.name});
            for (int e = 1; e <= 2; ++e) {
                ++engineerNo;
                const QString phone = QStringLiteral("97%1").arg(10000000 + engineerNo, 8, 10, QLatin1Char('0'));
                const QString name = QStringLiteral("%1 %2").arg(kFirstNames[engineerNo % 16], kLastNames[engineerNo % 9]);
                fe.run({ci.name, S, S, name, phone});
                if (e == 1) clusterEngineer.insert(S, {name, phone});
                engineer.run({QStringLiteral("ENGINEER %1").arg(engineerNo), phone, S});
            }
            const int vlanBase = 100 * (circleNo * 10 + ssaNo);
            sites.append({ci.name, S, siteName(S, "OLT", 1), "FTTH", QStringLiteral("10.%1.%2.1").arg(circleNo).arg(ssaNo), vlanBase});
            sites.append({ci.name, S, siteName(S, "AP", 1), "AF", QStringLiteral("10.%1.%2.2").arg(circleNo).arg(ssaNo), vlanBase + 50});
            for (int v = 1; v <= 40; ++v)
                voip.run({ci.name, v % 2 ? "FTTH" : "AF", "BNG-" + S, QStringLiteral("172.%1.%2.%3").arg(16 + circleNo).arg(ssaNo).arg(v + 10), "NA"});
        }
    }
    // Customers: half FTTH, half AF, spread over the sites in turn (customer n on site
    // n modulo the number of sites).
    const int customers = qMax(0, o.customers);
    int siteNo = 0;
    for (const Site& s : sites) {
        ++siteNo;
        const bool up = siteNo % 5 != 0;
        afSite.run({s.circle, s.ssa, s.name, "ACTIVE", s.service, s.ip, QString::number(s.vlan), "0", up ? "UP" : "DOWN"});
        // The site's VLAN pairs: one given to each of its customers, as their
        // registration gave it, and some free.
        const int site = siteNo - 1;
        const int bound = site < customers ? (customers - site + int(sites.size()) - 1) / int(sites.size()) : 0;
        for (int p = 1; p <= bound + kFreePairsPerSite; ++p) {
            const int customer = site + (p - 1) * int(sites.size());
            const bool given = p <= bound;
            olt.run({s.circle, s.ssa, s.name, s.service, QString::number(s.vlan), QString::number(1000 + p), given ? customerId(customer) : "NA",
                     given ? onuMac(customer) : "NA", QStringLiteral("ZTEG%1%2").arg(siteNo, 2, 10, QLatin1Char('0')).arg(p, 4, 10, QLatin1Char('0'))});
        }
        // The site's equipment: its tunnel is the site's outer VLAN, so the fault desk
        // finds the equipment by the VLAN its site card shows.
        bts.run({QString::number(s.vlan), s.circle, s.ssa, "K7T-" + s.name, "BNG-" + s.ssa, s.ip, s.name,
             s.service == "FTTH" ? "OLT" : "AP SECTOR", "ACTIVE", s.service == "FTTH" ? "ONU/OLT" : "OCLAN",
             QStringLiteral("10.200.%1.1").arg(siteNo), "GE-0/1/" + QString::number(siteNo), "GE OPTICAL",
             s.service == "FTTH" ? "ZEZA FTTH" : "K7T WIRELESS P2P", "0", up ? "UP" : "DOWN"});
        // One free equipment row per site, for the equipment register.
        bts.run({QString::number(s.vlan + 10), s.circle, s.ssa, "", "BNG-" + s.ssa,
             QStringLiteral("10.250.%1.1").arg(siteNo), "NA", "AP SECTOR", "INACTIVE", "", "", "", "", "", "0", "DOWN"});
    }

    // Outages of the last days: some open, some resolved, some closed.
    for (int i = 0; i < sites.size(); ++i) {
        const Site& s = sites.at(i);
        const QDateTime down = o.now.addSecs(-3600 * (6 + 20 * i));
        const char* status = i % 3 == 0 ? "OPEN" : (i % 3 == 1 ? "RESOLVED" : "CLOSED");
        outage.run({status, sql::stampText(down), i % 3 == 0 ? QString() : sql::stampText(down.addSecs(5400)),
                i % 3 == 2 ? kRfos[i % 5] : "", i % 3 == 2 ? "K7T" : "", s.ip, s.circle, s.ssa, s.name});
    }

    // A month of outages for the availability report: the previous calendar month, and
    // this one up to now. Every site goes down a few times, on the part of K7T or of
    // ZEZA, some resolved and not attributed yet; one outage is reported twice and
    // another overlaps it; an AP flaps all one afternoon; one outage is open since the
    // month's last evening; one was closed without an up time; one row has its up time
    // before its down time. Each names its site's equipment by the register's address.
    const QDate monthStart = QDate(o.now.date().year(), o.now.date().month(), 1).addMonths(-1);
    const int days = monthStart.daysInMonth();
    const auto at = [&](int day, int hour, int minute) { return QDateTime(monthStart.addDays(day - 1), QTime(hour, minute)); };
    const auto down = [&](int site, const char* status, const QDateTime& from, const QDateTime& until, const QString& party, const QString& why) {
        const Site& s = sites.at(site);
        outage.run({status, sql::stampText(from), until.isValid() ? sql::stampText(until) : QString(), why, party, s.ip, s.circle, s.ssa, s.name});
    };
    for (int i = 0; i < sites.size(); ++i)
        for (int k = 0; k < 1 + i % 4; ++k) {
            const QDateTime from = at(1 + (i * 7 + k * 9) % days, (i * 3 + k * 5) % 24, (i * 11 + k * 17) % 60);
            const QDateTime until = from.addSecs(60LL * (10 + (i * 37 + k * 53) % 90));
            const int kind = (i + k) % 6; // 0-2 K7T, 3-4 ZEZA, 5 resolved and not attributed yet
            if (kind == 5) down(i, "RESOLVED", from, until, "", "");
            else down(i, "CLOSED", from, until, kind < 3 ? "K7T" : "ZEZA", kind < 3 ? kRfos[(i + k) % 3] : "ZEZA MEDIA DOWN");
        }
    down(0, "CLOSED", at(10, 9, 0), at(10, 13, 30), "K7T", "FIBER CUT");
    down(0, "CLOSED", at(10, 9, 0), at(10, 13, 30), "K7T", "FIBER CUT"); // reported twice
    down(0, "CLOSED", at(10, 12, 0), at(10, 16, 0), "ZEZA", "ZEZA MEDIA DOWN"); // overlaps it
    for (int n = 0; n < 6; ++n) down(3, "CLOSED", at(14, 12 + n, 5 * n), at(14, 12 + n, 5 * n + 18), "K7T", "EQUIPMENT FAULT");
    down(7, "OPEN", at(days, 18, 40), QDateTime(), "", "");
    down(9, "CLOSED", at(days - 2, 22, 15), QDateTime(), "K7T", "POWER FAILURE");
    down(4, "CLOSED", at(20, 11, 0), at(20, 10, 0), "K7T", "POWER FAILURE");
    down(1, "CLOSED", o.now.addSecs(-30 * 3600), o.now.addSecs(-27 * 3600), "ZEZA", "ZEZA MEDIA DOWN");
    down(6, "RESOLVED", o.now.addSecs(-20 * 3600), o.now.addSecs(-19 * 3600), "", "");
    down(11, "OPEN", o.now.addSecs(-2 * 3600), QDateTime(), "", "");

    // The customers' records; one in ten inactive.
    QList<Customer> keys;
    keys.reserve(customers);
    for (int n = 0; n < customers; ++n) {
        const Site& s = sites.at(n % sites.size());
        const QString id = customerId(n);
        const QString name = QStringLiteral("%1 %2").arg(kFirstNames[n % 16], kLastNames[(n / 16) % 10]);
        const QString mobile = QString::number(9100000000LL + n);
        const QString phone = QStringLiteral("0%1%2").arg(20 + (n % 50)).arg(26000000 + n);
        const QString address = QStringLiteral("%1, %2 ROAD, %3").arg(n % 300 + 1).arg(kLastNames[n % 10]).arg(s.ssa);
        const QString day = sql::dayText(o.now.addDays(-(n % 700)));
        const QString status = n % 10 == 9 ? "inactive" : "active";
        customer.run({id, name, s.ssa, mobile, address, s.circle, day, QString::number(8000000000LL + n), QString::number(7000000000LL + n),
                  sipDomain(kProviders[n % 3], s.circle) + "/3000", "K7T_" + id + "/wifi" + QString::number(1000 + n % 9000),
                  phone + "/" + QString::number(1000 + n % 9000),
                  phone.mid(1), id + "@mail.local", status, n % 4 ? "YES" : "NO", phone, "0",
                  QStringLiteral("%1 / %2").arg(s.name).arg(n % 64), n % 25 == 0 ? "Zeza_Susp" : "FTTH_100M", "0", "0", "", "0",
                  s.service, "0", s.name, phone, day, s.ssa});
        const Engineer& engineer = clusterEngineer[s.ssa];
        keys.append({id, name, mobile, address, s.circle, s.ssa, s.name, s.service, engineer.name, engineer.mobile});
    }

    // Complaints: the first `open` ones stay open, one per customer; the rest are closed.
    const int complaints = customers ? qMax(0, o.complaints) : 0;
    int open = o.openComplaints < 0 ? complaints / 20 : o.openComplaints;
    open = qMin(open, qMin(complaints, customers));
    for (int n = 0; n < complaints; ++n) {
        const Customer& k = keys.at(n % customers);
        const QDateTime issued = o.now.addSecs(-60LL * (37 + (n * 7919LL) % (60 * 24 * 365)));
        const bool isOpen = n < open;
        const char* category = kCategories[n % 6];
        const int pending = isOpen ? int((n * 13) % 120) : int((n * 7) % 48);
        // Histories as the complaint screen writes them: category, then "@" entries.
        const QString history = QStringLiteral("%1@%2 Update by: %3@Update: CUSTOMER CONTACTED").arg(category, sql::stampText(issued.addSecs(1800)), kDemoOperatorName);
        complaint.run({k.name, k.mobile, sql::stampText(issued), history, isOpen ? (n % 2 ? "OPEN" : "NEW") : "CLOSED",
                       isOpen ? "4/4/1990 12:00:00 AM" : sql::stampText(issued.addSecs(3600LL * (pending + 1))), k.ssa,
                       k.fe, k.feMobile, QString::number(pending), k.address, k.id, k.circle, k.site, kDemoOperatorName, category,
                       k.service});
    }
    for (int n = 0; n < qMin(customers, 5); ++n) offline.run({keys.at(n).id, "LINK DOWN", n % 2 ? "CLOSED" : "OPEN"});
}

} // namespace

QString seedDemo(const DatabaseConfig& config, const SeedOptions& options)
{
    return withDatabase(config, [&](Connection& c) {
        if (!options.force) {
            const int operators = c.execute(QStringLiteral("select count(*) from CRM")).value(0).toInt();
            const QString database = config.backend == DatabaseConfig::Backend::Sqlite
                                         ? QDir::toNativeSeparators(config.sqliteFile)
                                         : QStringLiteral("%1 on %2").arg(config.catalog, config.server);
            if (operators > 0)
                return QStringLiteral("the database %1 holds %2 operator(s) already. seed-demo fills a new database only: it would "
                                      "put the demo operator, with its known password, into a database in use and add the demo "
                                      "data a second time. Use --force to seed it all the same.")
                    .arg(database)
                    .arg(operators);
        }
        if (config.backend == DatabaseConfig::Backend::Sqlite) {
            // Bulk load: no waiting for the disk at each page and a large page cache. Both
            // hold for this connection only; the program's own connections are unaffected.
            c.execute(QStringLiteral("PRAGMA synchronous=OFF"));
            c.execute(QStringLiteral("PRAGMA cache_size=-262144"));
        }
        Transaction transaction(c); // a failure leaves nothing behind
        seed(c, options);
        transaction.commit();
        return QString();
    });
}

} // namespace k7t::admin
