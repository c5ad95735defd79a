// Fault desk at NOC scale: 50,000 sites, 500,000 faults (2,000 open), 1,000,000
// access-point outages. Each action is timed as the screen runs it (real screens,
// offscreen, inside the real main window), beside the same statements straight through
// the sqlite3 library and the plainest Qt way of the same screen (BenchSupport). Prints
// one line per action
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// (medians), then PEAK_RSS_MB=<n>, the GOAL lines and the statement check (exit code 1
// when the two sides ran different statements). Opening and updating a fault send
// their notices to noc-sim and a mail server started here; their raw side is their
// statements and the same notices through blocking libcurl transfers (RawSends), their
// plain side the statements and the SMS and WhatsApp requests through Qt's network
// access (PlainSends; Qt has no mail transport, so the mail goes as on the raw side).
// Both sides keep each notice in an outbox file of their own while it is sent, with the
// program's statements (KeptNotices), as the program keeps its notices.
// The notices sent alone, through the program's gateways and libcurl, are timed apart
// as SENDS lines. Then a burst of 10,000 SMS left in the outbox drains through the
// retry loop beside the same requests through libcurl and Qt's network access
// (outbox_drain, per notice, and OUTBOX_DRAIN with the rates). The generated database
// is kept under the build folder and made again only when missing. K7T_BENCH_PLAN=1
// prints the query plans; K7T_BENCH_SECTION=sla, =fault, =outbox or =availability runs one
// section only. The AVAILABILITY window counts last month over the whole network and
// over one SSA (availability_month_all, availability_month_ssa).
#include "screens/ScreenCatalog.h"
#include "core/AppContext.h"
#include "gateways/notify/Outbox.h"
#include "gateways/notify/OutboxPump.h"
#include "core/GrowingHistory.h"
#include "core/SqlText.h"
#include "shell/MainWindow.h"
#include "gateways/notify/MailTransport.h"
#include "gateways/notify/Notifier.h"
#include "k7t-admin/Admin.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/FaultScreen.h"
#include "screens/faults/Availability.h"
#include "screens/faults/AvailabilityScreen.h"
#include "BenchApplication.h"
#include "BenchDesk.h"
#include "BenchSupport.h"
#include "KeptNotices.h"
#include "PeakMemory.h"
#include "PlainSends.h"
#include "RawSends.h"
#include "Services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace k7t;
using namespace k7t::bench;

namespace {

constexpr int kSites = 50000;
constexpr int kFaults = 500000;
constexpr int kOpenFaults = 2000;
constexpr int kOutages = 1000000;
const QDateTime kSeedNow(QDate(2026, 1, 15), QTime(10, 0));
const char* kMac = Desk::kWorkstationMac;
// The faults that the benchmark opens have higher numbers than the generated ones; the
// next run removes them.
const QString kRemoveOpened = QStringLiteral("delete from BTS_FAULT where [fault id] > %1").arg(kFaults);
// The reason the benchmark closes outages with; the next run opens them again.
const char* kBenchRfo = "BENCH RFO";

QString databaseFile()
{
    return QDir(QStringLiteral(K7T_BENCH_DATA))
        .filePath(QStringLiteral("faults-%1-%2-%3-%4.sqlite").arg(kSites).arg(kFaults).arg(kOpenFaults).arg(kOutages));
}

int seed(const QString& file)
{
    return seedInto(file, [](const DatabaseConfig& config) {
        admin::FaultSeedOptions options;
        options.sites = kSites;
        options.faults = kFaults;
        options.openFaults = kOpenFaults;
        options.outages = kOutages;
        options.now = kSeedNow;
        options.operatorMac = kMac;
        return admin::seedFaults(config, options);
    });
}

// What every section of the run works with.
struct Run {
    MainWindow& main;
    AppContext& app;
    RawDb& raw;
    RawSends& sends;
};

QMdiArea* area(Run& run) { return run.main.findChild<QMdiArea*>(); }

const QString kNotClosed = QStringLiteral("select * from olt_status where Status <>'CLOSED' order by fault_id desc");
const QString kPreviousDay = QStringLiteral(
    "select * from olt_status where (DATEDIFF(day,down_time ,GETDATE()) = 1 or DATEDIFF(day,up_time ,GETDATE()) = 1) or "
    "(DATEDIFF(day,down_time ,GETDATE()) <> 0 AND status='open')");
QString byStatus(const QString& st) { return "select * from olt_status where Status ='" + st + "' order by fault_id desc"; }
QString byCircle(const QString& st, const QString& c)
{
    return "select * from olt_status where Status ='" + st + "' and circle ='" + c + "' order by fault_id desc";
}
QString bySsa(const QString& st, const QString& c, const QString& s)
{
    return "select * from olt_status where Status ='" + st + "' and circle ='" + c + "' and SSA ='" + s + "' order by fault_id desc";
}
QString repeated(const QString& a, const QString& b)
{
    return "SELECT circle,ssa,equipment, COUNT(equipment) FROM olt_status where down_time between '" + a + "' AND '" + b
           + "' GROUP BY circle,ssa, equipment HAVING COUNT(equipment) > 1";
}

// The SLA screen (slaScreen): its lists, the previous day's outages, the repeated outages
// of the previous day in the NOC performance window, an outage looked up and closed.
void slaScreenActions(Run& run)
{
    if (qEnvironmentVariableIsSet("K7T_BENCH_PLAN"))
        for (const QString& s : {kNotClosed, byStatus("OPEN"), byCircle("CLOSED", "CIRCLE-05"), bySsa("CLOSED", "CIRCLE-05", "CIRCLE-05-SSA-03"),
                                 kPreviousDay, repeated("2026-01-14 00:00:01", "2026-01-14 23:59:59")})
            run.raw.explain(s);
    auto label = [](QWidget* w) { return child<QLabel>(w, "outageCountLabel")->text(); };

    {
        Result r{"sla_open_with_counter"};
        const QStringList statements{kNotClosed, "SELECT * FROM AP_RFO", "select circle from circle"};
        for (int i = 0; i < 9; ++i) {
            QWidget* sla = nullptr;
            timed(r, [&] { sla = run.main.openScreen("slaScreen"); });
            if (i == 0) std::fprintf(stderr, "sla: %s\n", qPrintable(label(sla)));
            closeScreen(sla);
            run.raw.run(r, statements);
        }
        for (int i = 0; i < 5; ++i) plainOpen(r, run.raw, area(run), statements, 0);
        print(r);
    }
    // The actions on the open screen, printed once their plain side has run too.
    std::vector<Result> listed; // the rows of their first statement listed

    QWidget* sla = run.main.openScreen("slaScreen");
    settle();
    auto* status = child<QComboBox>(sla, "statusCombo");
    for (const char* st : {"OPEN", "RESOLVED", "CLOSED"}) {
        Result r{QStringLiteral("sla_status_%1").arg(QString::fromLatin1(st).toLower())};
        const int runs = qstrcmp(st, "CLOSED") == 0 ? 3 : 9;
        for (int i = 0; i < runs; ++i) {
            timed(r, [&] { choose(status, st); });
            run.raw.run(r, {byStatus(st)});
        }
        std::fprintf(stderr, "status %s: %s\n", st, qPrintable(label(sla)));
        listed.push_back(r);
    }

    {
        // A circle and an SSA among the closed outages (a twentieth and a two-hundredth of them).
        Result circle{"sla_circle_filter_closed"}, ssa{"sla_ssa_filter_closed"};
        choose(status, "CLOSED");
        for (int i = 0; i < 5; ++i) {
            const QString c = QStringLiteral("CIRCLE-%1").arg(i + 3, 2, 10, QLatin1Char('0'));
            const QString s = c + "-SSA-03";
            timed(circle, [&] { choose(child<QComboBox>(sla, "circleCombo"), c); });
            run.raw.run(circle, {byCircle("CLOSED", c), "select SSA from ssa where circle='" + c + "'"});
            timed(ssa, [&] { choose(child<QComboBox>(sla, "ssaCombo"), s); });
            run.raw.run(ssa, {bySsa("CLOSED", c, s)});
        }
        std::fprintf(stderr, "ssa filter: %s\n", qPrintable(label(sla)));
        listed.push_back(circle);
        listed.push_back(ssa);
    }

    {
        Result r{"sla_previous_day_listing"};
        for (int i = 0; i < 5; ++i) {
            timed(r, [&] { child<QPushButton>(sla, "previousDayButton")->click(); });
            run.raw.run(r, {kPreviousDay});
        }
        std::fprintf(stderr, "previous day: %s\n", qPrintable(label(sla)));
        listed.push_back(r);
    }

    {
        Result r{"sla_repeated_down_ap"};
        const QDate yesterday = kSeedNow.date().addDays(-1);
        child<QLineEdit>(sla, "fromEdit")->setText(sql::periodStartText(yesterday));
        child<QLineEdit>(sla, "toEdit")->setText(sql::periodEndText(yesterday));
        for (int i = 0; i < 9; ++i) {
            timed(r, [&] { child<QPushButton>(sla, "repeatedOutagesButton")->click(); });
            run.raw.run(r, {repeated(sql::periodStartText(yesterday), sql::periodEndText(yesterday))});
        }
        if (QWidget* report = run.main.screen("nocPerformanceReport")) closeScreen(report);
        listed.push_back(r);
    }

    // Open outages, newest first: the screen closes some, the raw side others, the plain
    // side others again.
    QStringList open;
    {
        Connection c(run.app.database());
        c.open();
        for (RowSet rs = c.execute(byStatus("OPEN")); !rs.atEnd() && open.size() < 45; rs.next()) open << rs.value("fault_id");
    }
    auto closing = [](const QString& outage) {
        return QStringList{"update olt_status set rfo='" + QString(kBenchRfo) + "',on_the_part_of='K7T',status='CLOSED'where fault_id='" + outage + "'", kNotClosed};
    };
    Result lookup{"sla_show_outage"}, close{"sla_close_outage"};
    {
        auto* id = child<QLineEdit>(sla, "faultIdEdit");
        for (int i = 0; i + 2 < open.size(); i += 3) {
            id->setText(open.at(i));
            timed(lookup, [&] {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(id, &out);
            });
            run.raw.run(lookup, {"select rfo,on_the_part_of,IP from olt_status where fault_id='" + open.at(i + 1) + "'"});
            child<QComboBox>(sla, "rfoCombo")->setEditText(kBenchRfo);
            child<QComboBox>(sla, "partyCombo")->setEditText("K7T");
            timed(close, [&] { child<QPushButton>(sla, "closeOutageButton")->click(); });
            run.raw.run(close, closing(open.at(i + 1)));
        }
    }
    closeScreen(sla);

    PlainScreen plain(run.raw, area(run));
    for (Result& r : listed) plain.replay(r, 0);
    plain.replay(lookup);
    for (int i = 0; i + 2 < open.size(); i += 3) plain.show(close, closing(open.at(i + 2)), 1);
    for (const Result& r : listed) print(r);
    print(lookup);
    print(close);
}


const QString kAllOpenFaults = QStringLiteral("select * from BTS_FAULT where STATUS<>'CLOSED'");
QString operatorLookup() { return QStringLiteral("SELECT * FROM CRM WHERE MAC='%1'").arg(kMac); }
QString ssaContacts(const QString& ssa) { return "SELECT * FROM ssa WHERE ssa='" + ssa + "'"; }
QString circleHead(const QString& circle) { return "select * from circle where circle='" + circle + "'"; }

// How long the notices of an action take when sent alone, by kind: through the
// program's gateways, and the plainest way (RawSends).
struct SendTimes {
    // False for the plain side: its notices go the plain way only, as the screen's go
    // through the program only.
    bool throughProgram = true;
    std::vector<double> sms, whatsApp, mail;
    std::vector<double> rawSms, rawWhatsApp, rawMail;
    // "SENDS <action> sms_ms=<x> ... raw_sms_ms=<y> ..." (medians), the kinds sent only.
    void print(const char* action) const
    {
        std::printf("SENDS %s", action);
        for (const auto& [kind, times] : {std::pair{"sms", &sms}, {"whatsapp", &whatsApp}, {"mail", &mail}, {"raw_sms", &rawSms},
                                          {"raw_whatsapp", &rawWhatsApp}, {"raw_mail", &rawMail}})
            if (!times->empty()) std::printf(" %s_ms=%.2f", kind, median(*times));
        std::printf("\n");
    }
};

template <typename Send>
double elapsed(const Send& send)
{
    QElapsedTimer t;
    t.start();
    send();
    return msSince(t);
}

template <typename Send>
double timeSend(std::vector<double>& into, const Send& send)
{
    into.push_back(elapsed(send));
    return into.back();
}

struct Contacts {
    fault::SsaContacts ssa;
    fault::CircleContacts head;
};

Contacts readContacts(Run& run, const QString& circle, const QString& ssa)
{
    Connection c(run.app.database());
    c.open();
    return {fault::readSsaContacts(c, ssaContacts(ssa)), fault::readCircleContacts(c, circleHead(circle))};
}

// One mail of the fault screen.
struct Mail {
    QString to, cc, subject, html;
};

// The mail as it goes over the wire when written by hand: the headers, then the HTML.
QByteArray plainMessage(const QString& from, const Mail& m)
{
    return ("From: " + from + "\r\nTo: " + MailMessage::addresses(m.to).join(", ") + "\r\nCc: " + MailMessage::addresses(m.cc).join(", ")
            + "\r\nSubject: " + m.subject + "\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n" + m.html + "\r\n")
        .toUtf8();
}

// The mail through the program's gateway, then the same mail the plainest way. Returns
// the plain send's time.
double sendMailBothWays(Run& run, SendTimes& times, auto& kept, const Mail& m)
{
    const Settings& settings = run.app.settings();
    Notifier notifier(run.app);
    if (times.throughProgram) timeSend(times.mail, [&] { notifier.SendMail(m.to, m.cc, m.subject, m.html); });
    QList<QByteArray> recipients;
    for (const QString& a : MailMessage::addresses(m.to) + MailMessage::addresses(m.cc)) recipients << ("<" + a + ">").toUtf8();
    const QByteArray message = plainMessage(settings.mailFrom(), m);
    return timeSend(times.rawMail, [&] {
        const qint64 id = kept.add({"MAIL", recipients.join("; "), "SMTP", settings.smtpUrl().toUtf8(), message});
        run.sends.mail(settings.smtpUrl().toUtf8(), ("<" + settings.mailFrom() + ">").toUtf8(), recipients, message);
        kept.accepted(id);
    });
}

// The opening mail as the fault screen sends it. Returns the plain send's time.
double sendOpenNotice(Run& run, SendTimes& times, auto& kept, const QString& number, const QString& circle, const QString& ssa,
                      const QString& site)
{
    const Contacts to = readContacts(run, circle, ssa);
    return sendMailBothWays(run, times, kept,
                            {fault::mailTo(to.ssa, to.head), fault::mailCc(to.ssa, run.app.settings().faultOpenMailCc()),
                             "K7T##" + circle + "##" + ssa + "##" + site + "##" + number,
                             "Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows <BR>FAULT ID : " + number
                                 + "<BR>FAULT : SITE DOWN<BR>FAULT OPEN TIME : " + sql::stampText(run.app.clock().now())
                                 + "<BR>USER AFFECTED : 0<BR><BR>Thanks and Regard <BR>K7T NOC <BR>PH: " + run.app.settings().nocPhoneNumbers()});
}

// The SMS, WhatsApp messages and mail of an update as the fault screen sends them:
// the part of the update that is no statement. The SMS and WhatsApp times are those of
// all five recipients. `http` sends the SMS and WhatsApp requests the raw way (libcurl)
// or the plain Qt way. Returns the raw or plain sends' time.
double sendUpdateNotices(Run& run, SendTimes& times, auto& http, auto& kept, const QString& number, const QString& circle, const QString& ssa,
                         const QString& site, const QString& update)
{
    const Contacts to = readContacts(run, circle, ssa);
    const QString message = "Fault updated by k7t NOC for " + ssa + " " + site + " update " + update;
    QStringList mobiles;
    for (const QString& column : {to.ssa.feMobile, to.ssa.sdeBbMobile, to.ssa.sdeTxMobile, to.ssa.gmMobile, to.head.headMobile})
        mobiles << fault::mobileNumber(column);
    const Settings& settings = run.app.settings();
    Notifier notifier(run.app);
    // Each engineer's SMS, then his WhatsApp message, in the screen's order.
    double sms = 0, whatsApp = 0;
    if (times.throughProgram) {
        for (const QString& mobile : mobiles) {
            sms += elapsed([&] { notifier.SendSms(mobile, message); });
            whatsApp += elapsed([&] { notifier.SendWhatsApp(fault::whatsAppNumber(mobile), message); });
        }
        times.sms.push_back(sms);
        times.whatsApp.push_back(whatsApp);
    }
    const QList<QByteArray> headers{"Content-type: application/json", "X-WM-CLIENT-ID: " + settings.whatsAppInstanceId().toUtf8()};
    sms = whatsApp = 0;
    for (const QString& mobile : mobiles) {
        sms += elapsed([&] {
            const QUrl address = notifier.smsAddress(mobile, message);
            const qint64 id = kept.add({"SMS", mobile.toUtf8(), "GET", address.toEncoded(), {}});
            http.get(address);
            kept.accepted(id);
        });
        whatsApp += elapsed([&] {
            const QByteArray body = Notifier::whatsAppBody(fault::whatsAppNumber(mobile), message);
            const qint64 id = kept.add({"WHATSAPP", fault::whatsAppNumber(mobile).toUtf8(), "POST", notifier.whatsAppAddress().toEncoded(), body});
            http.postJson(notifier.whatsAppAddress(), headers, body);
            kept.accepted(id);
        });
    }
    times.rawSms.push_back(sms);
    times.rawWhatsApp.push_back(whatsApp);
    const double plain = sms + whatsApp;
    return plain + sendMailBothWays(run, times, kept,
                                    {fault::mailTo(to.ssa, to.head), fault::mailCc(to.ssa, settings.faultUpdateMailCc()),
                                     "K7T##" + circle + "##" + ssa + "##" + site + "##" + number + "##UPDATE",
                                     "Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : " + number + "<BR>UPDATE : " + update
                                         + "<BR>DOWN TIME : 0 HOURS<BR><BR>Thanks and Regard<BR>K7T NOC<BR>PH: " + settings.nocPhoneNumbers()});
}

// Shows what the screen said besides the reminder question and what `expected` starts
// with (nothing when empty).
void expectBox(ScriptedDialogs& dialogs, const QString& expected)
{
    for (const QString& text : dialogs.texts())
        if (text != QLatin1String("SEND REMINDER TO ZEZA") && (expected.isEmpty() || !text.startsWith(expected)))
            std::fprintf(stderr, "fault screen said: %s\n", qPrintable(text));
    dialogs.clear();
}

// The fault screen (faultScreen): opened with its grid and counter of the open faults, a
// fault loaded by its number, faults opened on sites of one SSA and updated, with their
// mail, SMS and WhatsApp messages going to the simulator and the mail server.
void faultScreenActions(Run& run, ScriptedDialogs& dialogs)
{
    if (qEnvironmentVariableIsSet("K7T_BENCH_PLAN"))
        for (const QString& s : {kAllOpenFaults, QStringLiteral("select * from bts_fault where [fault id]='1'"), QStringLiteral("select * from BTS where id='T000001'"),
                                 operatorLookup(), ssaContacts("CIRCLE-01-SSA-01"), circleHead("CIRCLE-01")})
            run.raw.explain(s);
    auto label = [](QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); };
    {
        Result r{"fault_open_with_counter"};
        const QStringList statements{"select circle from circle", kAllOpenFaults};
        for (int i = 0; i < 9; ++i) {
            QWidget* screen = nullptr;
            timed(r, [&] { screen = run.main.openScreen("faultScreen"); });
            if (i == 0) std::fprintf(stderr, "fault screen: %s\n", qPrintable(label(screen, "openCountLabel")));
            closeScreen(screen);
            run.raw.run(r, statements);
        }
        for (int i = 0; i < 5; ++i) plainOpen(r, run.raw, area(run), statements, 1);
        print(r);
    }

    auto* screen = qobject_cast<FaultScreen*>(run.main.openScreen("faultScreen"));
    if (!screen) qFatal("no fault screen");
    settle();
    auto* number = child<QLineEdit>(screen, "numberEdit");

    Result load{"fault_load_by_number"};
    {
        // Open faults, newest first, typed into the number box, which then loses the focus.
        QList<QPair<QString, QString>> open; // number, equipment ID
        {
            Connection c(run.app.database());
            c.open();
            for (RowSet rs = c.execute("select [fault id],ID from BTS_FAULT where STATUS<>'CLOSED' order by [fault id] desc"); !rs.atEnd() && open.size() < 15;
                 rs.next())
                open.append({rs.value(0), rs.value(1)});
        }
        for (const auto& [n, id] : open) {
            number->setText(n);
            timed(load, [&] {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(number, &out);
            });
            run.raw.run(load, {"select * from bts_fault where [fault id]='" + n + "'", "select * from BTS where id='" + id + "'"});
        }
        std::fprintf(stderr, "loaded: %s, %s\n", qPrintable(label(screen, "tunnelLabel")), qPrintable(label(screen, "serviceLabel")));
        expectBox(dialogs, QString());
    }

    // Faults opened on the first sites of an SSA: the operator chooses the circle, the
    // SSA, the site, its equipment and the kind of fault, then clicks OPEN FAULT and
    // says Yes to the reminder; the opening mail goes out inside the click.
    const QString circle = QStringLiteral("CIRCLE-01"), ssa = circle + "-SSA-01";
    struct Opened {
        QString app, raw, site, history, equipment, users;
    };
    // The statements of opening a fault as the screen sends them.
    auto opening = [&](const Opened& o) {
        const QStringList values = {circle, ssa, o.site, o.history, sql::stampText(run.app.clock().now()), "4/4/1970", "0", "OPEN", o.equipment, o.users};
        return QStringList{operatorLookup(),
                           " INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) VALUES('"
                               + values.join("','") + "')",
                           ssaContacts(ssa), circleHead(circle), kAllOpenFaults};
    };
    auto newest = [&] {
        Connection c(run.app.database());
        c.open();
        return c.execute("select max([fault id]) from BTS_FAULT").value(0);
    };
    // The update of fault `raw` (opened with `o.history`) and its entry, as the screen sends them.
    auto updating = [&](const Opened& o, const QString& raw, const QString& update) {
        const QString entry = "\r\n" + sql::usStampText(run.app.clock().now()) + " UPDATE BY " + admin::kDemoOperatorName + "\r\nUPDATE: " + update;
        return QStringList{operatorLookup(), "SELECT * FROM BTS_FAULT WHERE [FAULT ID]='" + raw + "'",
                           "update bts_fault  set fault='" + sql::text(o.history + entry) + "',[DOWN TIME]='0'where [FAULT ID]='" + raw
                               + "'" + history::unchanged("FAULT", o.history),
                           ssaContacts(ssa), circleHead(circle)};
    };
    QList<Opened> opened;
    // The raw and plain sides keep their notices beside the program's outbox.
    const QDir outboxes = QFileInfo(Outbox::fileFor(run.app.settings())).absoluteDir();
    RawKept rawKept(outboxes.filePath("outbox-raw.sqlite"));
    Result opens{"fault_open"};
    {
        SendTimes sends;
        for (int i = 0; i < 9; ++i) {
            choose(child<QComboBox>(screen, "circleCombo"), circle);
            choose(child<QComboBox>(screen, "ssaCombo"), ssa);
            auto* sites = child<QComboBox>(screen, "siteCombo");
            const QString site = sites->itemText(i);
            choose(sites, site);
            choose(child<QComboBox>(screen, "equipmentCombo"), site);
            choose(child<QComboBox>(screen, "faultKindCombo"), "SITE DOWN");
            Opened o{.app = {},
                     .raw = {},
                     .site = site,
                     .history = sql::stampText(run.app.clock().now()) + " FAULT OPEN BY: " + admin::kDemoOperatorName + "\r\nFAULT: SITE DOWN",
                     .equipment = label(screen, "tunnelLabel").mid(fault::kOuterVlan.size()),
                     .users = label(screen, "usersLabel")};
            dialogs.answerNext(true);
            timed(opens, [&] { child<QPushButton>(screen, "openFaultButton")->click(); });
            expectBox(dialogs, "Fault Submitted Successfully with FT No");
            o.app = screen->lastOpened();
            run.raw.run(opens, opening(o));
            o.raw = newest();
            opens.raw.back() += sendOpenNotice(run, sends, rawKept, o.app, circle, ssa, site);
            opened.append(o);
        }
        std::fprintf(stderr, "opened: FT %s to %s\n", qPrintable(opened.first().app), qPrintable(opened.last().app));
        sends.print("fault_open");
    }

    Result updates{"fault_update"};
    auto updateText = [](const Opened& o) { return "FE ON THE WAY TO " + o.site; };
    {
        // Each fault just opened updated once: its number, the update, UPDATE FT, Yes to
        // the reminder. The notices of one update sent alone, beside it, tell how much
        // of the update they are.
        SendTimes sends;
        auto* text = child<QPlainTextEdit>(screen, "noteEdit");
        for (const Opened& o : opened) {
            choose(child<QComboBox>(screen, "siteCombo"), o.site);
            // The fault loaded as the operator loads it, leaving the FT number box: UPDATE FT
            // acts on the fault loaded only.
            number->setText(o.app);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(number, &out);
            text->setPlainText(updateText(o));
            dialogs.answerNext(true);
            timed(updates, [&] { child<QPushButton>(screen, "updateFaultButton")->click(); });
            expectBox(dialogs, QString());
            run.raw.run(updates, updating(o, o.raw, updateText(o)));
            updates.raw.back() += sendUpdateNotices(run, sends, run.sends, rawKept, o.app, circle, ssa, o.site, updateText(o));
        }
        sends.print("fault_update");
    }
    closeScreen(screen);

    {
        // The plainest Qt way: the faults loaded again; faults of its own opened (the
        // open faults listed) and updated, with the same notices sent the plain way.
        PlainScreen plain(run.raw, area(run));
        plain.replay(load);
        SendTimes unused;
        unused.throughProgram = false;
        PlainSends http;
        PlainKept plainKept(outboxes.filePath("outbox-plain.sqlite"));
        QStringList its;
        for (const Opened& o : opened) {
            plain.show(opens, opening(o), 4);
            its << newest();
            opens.plain.back() += sendOpenNotice(run, unused, plainKept, its.last(), circle, ssa, o.site);
        }
        for (int i = 0; i < opened.size(); ++i) {
            plain.show(updates, updating(opened.at(i), its.at(i), updateText(opened.at(i))));
            updates.plain.back() += sendUpdateNotices(run, unused, http, plainKept, its.at(i), circle, ssa, opened.at(i).site, updateText(opened.at(i)));
        }
    }
    print(load);
    print(opens);
    print(updates);
}

// A burst of notices left in the outbox (the SMS gateway was down for a while) drains
// through the retry loop against the simulator. Beside it, the same requests sent one
// after another through libcurl (raw) and through Qt's network access (plain). Times are
// per notice; the rates are printed as OUTBOX_DRAIN.
void outboxDrain(Run& run, const QString& outboxFile)
{
    constexpr int kBurst = 10000;
    run.app.settings().set(Setting::OutboxFile, outboxFile);
    Notifier notifier(run.app);
    std::vector<QUrl> addresses;
    {
        Outbox outbox(outboxFile, run.app.clock(), Outbox::Policy::from(run.app.settings()));
        for (int i = 0; i < kBurst; ++i) {
            const QString number = QString::number(9800000000LL + i % 500);
            Notice n;
            n.kind = Notice::Kind::Sms;
            n.recipient = number;
            n.reference = Outbox::newOwner();
            n.method = "GET";
            addresses.push_back(notifier.smsAddress(number, "Fault updated by k7t NOC for PUNE update " + QString::number(i)));
            n.url = addresses.back().toEncoded();
            n.headers = {{"X-Client-Reference", n.reference.toLatin1()}};
            outbox.add(n, "bench", -1); // due now, claimed by nobody
        }
    }
    Result drain{"outbox_drain"};
    drain.sendsOnly = true;
    int ended = 0;
    OutboxPump pump(run.app, 1000);
    QObject::connect(&pump, &OutboxPump::attemptEnded, [&] { ++ended; });
    QElapsedTimer t;
    t.start();
    pump.start();
    while (ended < kBurst && t.elapsed() < 600000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double appMs = msSince(t);
    pump.stop();
    const int left = Outbox(outboxFile, run.app.clock(), Outbox::Policy::from(run.app.settings())).waitingCount();
    if (ended < kBurst || left > 0) std::fprintf(stderr, "outbox_drain: %d of %d attempts ended, %d notices left\n", ended, kBurst, left);
    drain.app.push_back(appMs / kBurst);

    t.restart();
    for (const QUrl& address : addresses) run.sends.get(address);
    drain.raw.push_back(msSince(t) / kBurst);
    PlainSends plain;
    t.restart();
    for (const QUrl& address : addresses) plain.get(address);
    drain.plain.push_back(msSince(t) / kBurst);
    std::printf("OUTBOX_DRAIN notices=%d app_per_s=%.0f raw_per_s=%.0f plain_per_s=%.0f\n", kBurst, 1000 / drain.app.back(),
                1000 / drain.raw.back(), 1000 / drain.plain.back());
    print(drain);
}

// The AVAILABILITY window: the month before the generated "now" counted over the whole
// network (50,000 equipment, some 45,000 outages in it) and over one SSA. The raw side
// runs the same two statements through the sqlite3 library and feeds their rows to the
// same merge; the plain side does that and puts the merged rows into a plain table.
void availabilityActions(Run& run)
{
    namespace av = availability;
    const auto [first, last] = AvailabilityScreen::presetDays(AvailabilityScreen::Preset::LastMonth, kSeedNow.date());
    const QDateTime from(first, QTime(0, 0)), to(last.addDays(1), QTime(0, 0));
    const QDateTime now = run.app.clock().now();
    const QString circle = QStringLiteral("CIRCLE-05"), ssa = circle + "-SSA-03";
    const av::Scope all = av::Scope::all(), oneSsa = av::Scope::ofSsa(circle, ssa);
    auto statements = [&](const av::Scope& scope) { return QStringList{av::equipmentSelect(scope), av::outageSelect(scope, from, std::min(to, now))}; };
    if (qEnvironmentVariableIsSet("K7T_BENCH_PLAN"))
        for (const av::Scope& scope : {all, oneSsa})
            for (const QString& s : statements(scope)) run.raw.explain(s);
    // The rows of the two statements, as the window's compute() reads them, into the merge.
    auto merged = [&](const av::Scope& scope, Result* r) {
        av::Merge merge(from, to, now, av::Party::All);
        auto read = [&](int i, sqlite3_stmt* st) {
            auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)); };
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (i == 0) merge.addRegistered(text(0), text(1), text(2), text(3));
                else merge.addOutage({text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)});
            }
        };
        if (r) run.raw.run(*r, statements(scope), read);
        else run.raw.each(statements(scope), read);
        return merge.finish();
    };

    auto* screen = run.main.openScreen("availabilityScreen"); // shows last month over the whole network
    if (!screen) qFatal("no availability window");
    settle();
    auto* show = child<QPushButton>(screen, "showButton");
    auto* summary = child<QLabel>(screen, "summaryLabel");
    const double target = run.app.settings().slaTargetPercent();
    Result month{"availability_month_all", 1000}, inSsa{"availability_month_ssa", 100};
    month.limitHoldsAlways = inSsa.limitHoldsAlways = true; // the budgets are the window's, however long the statements take
    av::Report raw;
    for (int i = 0; i < 5; ++i) {
        timed(month, [&] { show->click(); });
        raw = merged(all, &month);
    }
    std::fprintf(stderr, "availability, whole network: %s\n  raw: %s %% of %zu equipment, %d outages\n", qPrintable(summary->text()),
                 qPrintable(av::percentText(raw.availability())), raw.equipment.size(), raw.outages());
    choose(child<QComboBox>(screen, "scopeCombo"), "SSA");
    choose(child<QComboBox>(screen, "circleCombo"), circle);
    choose(child<QComboBox>(screen, "ssaCombo"), ssa);
    for (int i = 0; i < 9; ++i) {
        timed(inSsa, [&] { show->click(); });
        raw = merged(oneSsa, &inSsa);
    }
    std::fprintf(stderr, "availability, %s: %s\n  raw: %s %% of %zu equipment, %d outages\n", qPrintable(ssa), qPrintable(summary->text()),
                 qPrintable(av::percentText(raw.availability())), raw.equipment.size(), raw.outages());
    closeScreen(screen);

    PlainScreen plain(run.raw, area(run));
    for (auto [r, scope] : {std::pair{&month, all}, std::pair{&inSsa, oneSsa}})
        for (size_t i = 0; i < std::min<size_t>(r->raw.size(), 3); ++i) // the whole network's plain table takes seconds
            plain.show(*r, [&, scope = scope] { return PlainScreen::Table{av::columns(), av::rows(merged(scope, nullptr), target)}; });
    print(month);
    print(inSsa);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto seeded = seedWhenAsked(argc, argv, seed)) return *seeded;
    prepareOffscreen();
    BenchApplication qapp(argc, argv);
    const QString file = databaseFile();
    if (!ensureGenerated(file)) return 1;

    // The outages that an earlier run closed are open again; the faults it opened are gone.
    if (!prepareDatabase(file, {QStringLiteral("update olt_status set status='OPEN',rfo=NULL,on_the_part_of=NULL where rfo='%1'").arg(kBenchRfo),
                                kRemoveOpened}))
        return 1;

    // The notices of the fault screen go to the simulator and a mail server.
    QTemporaryDir folder;
    QString simulator, mail;
    const std::unique_ptr<QProcess> sim = services::startSimulator({"--log", folder.filePath("noc-sim.jsonl")}, QString(), &simulator);
    const std::unique_ptr<QProcess> smtp = services::startMailServer(&mail);
    if (!sim || !smtp) {
        std::fprintf(stderr, "noc-sim or the mail server (/usr/bin/python3 -m aiosmtpd) did not start\n");
        return 1;
    }

    Desk desk(file, kSeedNow);
    desk.app.settings().set(Setting::SmsGatewayBaseUrl, simulator);
    desk.app.settings().set(Setting::WhatsAppApiBaseUrl, simulator);
    desk.app.settings().set(Setting::SmtpUrl, mail);
    RawDb& raw = desk.raw;
    auto& dialogs = desk.dialogs();

    // Warm the file into the page cache once, for app and raw alike.
    raw.run({"select * from olt_status", "select * from BTS_FAULT"});

    RawSends sends;
    Run run{*desk.main, desk.app, raw, sends};
    // K7T_BENCH_SECTION=sla, =fault, =outbox or =availability runs that section only (to profile one).
    const QByteArray section = qgetenv("K7T_BENCH_SECTION");
    if (section.isEmpty() || section == "sla") slaScreenActions(run);
    // The workstation above is the seeded operator's.
    if (section.isEmpty() || section == "fault") faultScreenActions(run, dialogs);
    if (section.isEmpty() || section == "outbox") outboxDrain(run, folder.filePath("drain-outbox.sqlite"));
    if (section.isEmpty() || section == "availability") availabilityActions(run);

    if (!dialogs.boxes().isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(dialogs.texts().join(" | ")));
    {
        QFile log(folder.filePath("noc-sim.jsonl"));
        log.open(QIODevice::ReadOnly);
        const QByteArray requests = log.readAll();
        std::fprintf(stderr, "noc-sim received %lld SMS and %lld WhatsApp messages\n", requests.count("swsendSingle"), requests.count("sendMessage"));
    }
    const long peak = bench::peakMemoryMB();
    for (QProcess* service : {sim.get(), smtp.get()}) {
        service->terminate();
        service->waitForFinished(10000);
    }
    return finish(peak);
}
