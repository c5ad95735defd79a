// Data for the fault desk at NOC scale: sites with their equipment and contacts,
// faults on them (most closed) and access-point outages over about two years.
// Deterministic, so every generated database looks alike.
#include "k7t-admin/Admin.h"

#include "core/SqlText.h"

namespace k7t::admin {

namespace {

const char* kFaultKinds[] = {"SITE DOWN", "LINK FLAPPING", "BANDWIDTH ISSUE", "AP DOWN"};
const char* kRfos[] = {"POWER FAILURE", "FIBER CUT", "EQUIPMENT FAULT", "ZEZA MEDIA DOWN", "PLANNED MAINTENANCE"};
constexpr int kSsasPerCircle = 10;
constexpr int kFlappingSites = 200; // sites that go down again and again

QString number(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

struct Site {
    QString circle, ssa, name, ip, tunnelId;
};

void seed(Connection& c, const FaultSeedOptions& o)
{
    Statement crm = c.prepareInsert("CRM", {"NAME", "CRM_ID", "ROLE", "PASSWORD", "EMAIL", "MAC", "STATUS", "crm_ip"});
    Statement circle = c.prepareInsert("circle");
    Statement ssa = c.prepareInsert("ssa");
    Statement rfo = c.prepareInsert("AP_RFO");
    Statement afSite = c.prepareInsert("af_site");
    Statement bts = c.prepareInsert("BTS");
    Statement fault = c.prepareInsert("BTS_FAULT", {"CIRCLE", "SSA", "SITE NAME", "FAULT", "ISSUE DATE", "CLOSE DATE", "DOWN TIME", "STATUS", "ID", "USER"});
    Statement outage = c.prepareInsert("olt_status", {"status", "down_time", "up_time", "rfo", "on_the_part_of", "IP", "circle", "ssa", "equipment"});

    // The fault desk finds its operator by this workstation's MAC address.
    crm.run({kDemoOperatorName, kDemoOperatorId, "NOC", kDemoOperatorPassword, "noc@k7t.local", o.operatorMac, "ACTIVE", ""});
    for (const char* r : kRfos) rfo.run({r});

    const int sites = qMax(1, o.sites);
    const int circles = qMax(1, (sites + 250 * kSsasPerCircle - 1) / (250 * kSsasPerCircle));
    for (int ci = 0; ci < circles; ++ci) {
        const QString name = "CIRCLE-" + number(ci + 1, 2), mail = name.toLower();
        circle.run({name, "CBH " + name, "98200" + number(ci, 5), "cbh." + mail + "@k7t.local", "CGM " + name, "94200" + number(ci, 5),
                    "cgm." + mail + "@zeza.local"});
        for (int s = 0; s < kSsasPerCircle; ++s) {
            const QString S = name + "-SSA-" + number(s + 1, 2), m = S.toLower();
            const QString base = number(ci * kSsasPerCircle + s, 4);
            ssa.run({name, S, "FE " + S, "981" + base + "001", "941" + base + "002", "sde.bb." + m + "@zeza.local", "941" + base + "003",
                     "sde.tx." + m + "@zeza.local", "941" + base + "004", "gm." + m + "@zeza.local"});
        }
    }

    // Sites spread evenly over the SSAs; each has one equipment row, and one site in ten
    // also a free row on its BNG.
    std::vector<Site> all;
    all.reserve(sites);
    for (int n = 0; n < sites; ++n) {
        const int ssaNo = n % (circles * kSsasPerCircle);
        const QString circleName = "CIRCLE-" + number(ssaNo / kSsasPerCircle + 1, 2);
        const QString ssaName = circleName + "-SSA-" + number(ssaNo % kSsasPerCircle + 1, 2);
        const Site site{circleName, ssaName, ssaName + "-AP-" + number(n / (circles * kSsasPerCircle) + 1, 4),
                        QStringLiteral("10.%1.%2.%3").arg(n / 65536).arg((n / 256) % 256).arg(n % 256), "T" + number(n + 1, 6)};
        const bool up = n % 7 != 0;
        const QString users = QString::number(n % 90);
        afSite.run({site.circle, site.ssa, site.name, "ACTIVE", n % 2 ? "AF" : "FTTH", site.ip, QString::number(100 + n % 3900), users, up ? "UP" : "DOWN"});
        bts.run({site.tunnelId, site.circle, site.ssa, "K7T-" + site.name, "BNG-" + site.ssa, site.ip, site.name, "AP SECTOR", "ACTIVE", "OCLAN",
                 QStringLiteral("10.200.%1.%2").arg((n / 256) % 256).arg(n % 256), "GE-0/1/" + QString::number(n % 48), "GE OPTICAL",
                 "K7T WIRELESS P2P", users, up ? "UP" : "DOWN"});
        if (n % 10 == 0)
            bts.run({"F" + number(n + 1, 6), site.circle, site.ssa, "", "BNG-" + site.ssa,
                     QStringLiteral("10.250.%1.%2").arg((n / 256) % 256).arg(n % 256), "NA", "AP SECTOR", "INACTIVE", "", "", "", "", "", "0", "DOWN"});
        all.push_back(site);
    }

    // Faults, oldest first, one every few minutes; the newest `openFaults` are open.
    const int faults = qMax(0, o.faults);
    const int open = qMin(faults, qMax(0, o.openFaults));
    for (int n = 0; n < faults; ++n) {
        const Site& site = all.at((n * 7919LL) % sites);
        const QDateTime issued = o.now.addSecs(-120LL * (faults - n));
        const QString opened = sql::stampText(issued);
        const char* kind = kFaultKinds[n % 4];
        QString history = opened + " FAULT OPEN BY: " + kDemoOperatorName + "\r\nFAULT: " + kind;
        const bool isOpen = n >= faults - open;
        const int hours = (n * 13) % 30;
        if (n % 3 == 0) history += "\r\n" + sql::stampText(issued.addSecs(1800)) + " UPDATE BY " + kDemoOperatorName + " : FE ON THE WAY";
        if (!isOpen) history += "\r\n" + sql::stampText(issued.addSecs(3600LL * (hours + 1))) + " CLOSED BY " + kDemoOperatorName + " : RESTORED";
        fault.run({site.circle, site.ssa, site.name, history, opened, isOpen ? "4/4/1970" : sql::stampText(issued.addSecs(3600LL * (hours + 1))),
                   n % 3 == 0 ? QString::number(hours) : "0", isOpen ? "OPEN" : "CLOSED", site.tunnelId, QString::number(n % 90)});
    }

    // Outages, oldest first, one a minute. Those of the last two days are open, resolved
    // or closed; before that, one in four hundred was left open and one in four
    // hundred resolved, the rest closed. Every fourth outage is on a flapping site.
    const int outages = qMax(0, o.outages);
    for (int n = 0; n < outages; ++n) {
        const int siteNo = n % 4 == 0 ? (n / 4) % qMin(sites, kFlappingSites) : int((n * 104729LL) % sites);
        const Site& site = all.at(siteNo);
        const qint64 age = qint64(outages - n) * 60;
        const QDateTime down = o.now.addSecs(-age);
        const bool recent = age <= 2 * 86400;
        const int kind = recent ? n % 3 : (n % 400 == 0 ? 0 : (n % 400 == 1 ? 1 : 2));
        const char* status = kind == 0 ? "OPEN" : (kind == 1 ? "RESOLVED" : "CLOSED");
        const QString up = kind == 0 ? QString() : sql::stampText(down.addSecs(60LL * (30 + n % 270)));
        outage.run({status, sql::stampText(down), up, kind == 2 ? kRfos[n % 5] : QString(), kind == 2 ? (n % 2 ? "K7T" : "ZEZA") : QString(), site.ip,
                    site.circle, site.ssa, site.name});
    }
}

} // namespace

QString seedFaults(const DatabaseConfig& config, const FaultSeedOptions& options)
{
    return withDatabase(config, [&](Connection& c) {
        if (c.execute(QStringLiteral("select count(*) from CRM")).value(0).toInt() > 0)
            return QStringLiteral("the database holds operators already; the fault desk's data goes into a new database only");
        if (config.backend == DatabaseConfig::Backend::Sqlite) {
            c.execute(QStringLiteral("PRAGMA synchronous=OFF"));
            c.execute(QStringLiteral("PRAGMA cache_size=-262144"));
        }
        Transaction transaction(c);
        seed(c, options);
        transaction.commit();
        return QString();
    });
}

} // namespace k7t::admin
