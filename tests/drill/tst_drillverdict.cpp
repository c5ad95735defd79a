// The drill's verdict: the database the workers left, checked against their journals.
// A clean run gives zeros; each fault planted in it gives its own count and no other;
// each kill is told with what the worker was doing. Notices: every one a worker wrote
// to its outbox reaches a gateway that takes it, and one taken twice is named with what
// befell it before.
#include "Journal.h"
#include "Verdict.h"
#include "support/TestApp.h"

#include "core/Settings.h"
#include "gateways/notify/Outbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QTest>

using namespace k7t;

namespace {

QJsonObject history(const QString& id, const QString& entry)
{
    // A fact that complaint id's history holds this entry.
    return {{"kind", "history"}, {"table", "complain"}, {"id", id}, {"entry", entry}};
}
QJsonObject row(const QString& table, const QString& column, const QString& value)
{
    // A fact that the table has a row whose column equals the value.
    return {{"kind", "row"}, {"table", table}, {"column", column}, {"value", value}};
}
QJsonObject pair(const QString& holder)
{
    // A fact that this site's outer and inner VLAN pair is held by holder; it matches the OLT row
    // that init inserts.
    return {{"kind", "pair"}, {"site", "PUNE-OLT-1"}, {"outer", "100"}, {"inner", "201"}, {"holder", holder}};
}
QJsonObject ip(const QString& holder) { return {{"kind", "ip"}, {"ip", "10.1.0.1"}, {"holder", holder}}; }

// An action's line as a worker journals it once the screen acknowledged it.
QJsonObject done(int n, const QString& action, const QJsonArray& facts, const QJsonArray& shown = {})
{
    // Every done line is worker 1, generation 0, with a 40 ms wait, which is the longestWaitMs the
    // clean run expects.
    return {{"worker", 1}, {"generation", 0}, {"n", n}, {"action", action}, {"facts", facts}, {"shown", shown}, {"longest_wait_ms", 40}};
}
QJsonObject begun(int worker, int generation, int n, const QString& action)
{
    // Written before an action runs. A begun with no matching line after it is read as a kill in
    // mid-action.
    return {{"worker", worker}, {"generation", generation}, {"n", n}, {"begun", action}};
}

// The simulator's log line of a notice's request; the mail server's of a message.
QJsonObject request(const QString& reference, const QString& fault)
{
    // The notice's reference travels in the X-Client-Reference header; fault names what the
    // simulator did to that request.
    return {{"method", "GET"}, {"path", "/api/swsendSingle.asp"}, {"headers", QJsonObject{{"X-Client-Reference", reference}}}, {"fault", fault}};
}
QJsonObject mail(const QString& reference, const QString& fault)
{
    // Only fault 451 leaves the message unstored; any other fault, drop and hang included, counts
    // as kept by the server.
    return {{"reference", reference}, {"fault", fault}, {"stored", fault != "451"}};
}

void writeLines(const QString& file, const QList<QJsonObject>& lines)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One compact JSON object per line. A failing QVERIFY here returns from this helper only, not
    // from the calling test.
    for (const QJsonObject& line : lines) f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

// drill::mark of the action id is embedded in the entry text. init writes both entries into the
// complaint's description, so the history facts find them.
const QString kUpdate1 = "Update: drill update " + drill::mark("w1g0a1");
const QString kUpdate10 = "Update: drill update " + drill::mark("w1g0a10");

} // namespace

class DrillVerdictTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestApp> t;
    // ID of the complaint that init inserted, read back with max(ID). The clean run's history and
    // closing facts name it.
    QString complaint;

    // A run of one worker whose every acknowledged action is in the database: two
    // updates of one complaint, a closing, a pair, a voice IP and a customer.
    QList<QJsonObject> cleanRun()
    {
        // Six done lines (n 1, 2, 3, 4, 10 and 11), hence the six actions counted. Each fact
        // matches a row that init put in the database.
        return {begun(1, 0, 1, "update_complaint"),
                done(1, "update_complaint", {history(complaint, kUpdate1)}, {"COMPLAINT UPDATED"}),
                begun(1, 0, 2, "give_inner_vlan"),
                done(2, "give_inner_vlan", {pair("drill-w1g0a2")}, {"INNER VLAN UPDATED"}),
                begun(1, 0, 3, "give_voice_ip"),
                done(3, "give_voice_ip", {ip("drill-w1g0a3")}, {"VOICE IP UPDATED"}),
                begun(1, 0, 4, "submit_customer"),
                done(4, "submit_customer", {row("cdata", "ID", "drill-w1g0a4")}, {"DATA SUBMITTED SUCCESSFULY"}),
                begun(1, 0, 10, "update_complaint"),
                done(10, "update_complaint", {history(complaint, kUpdate10)}, {"COMPLAINT UPDATED"}),
                begun(1, 0, 11, "close_complaint"),
                done(11, "close_complaint", {row("complain", "ID", complaint), QJsonObject{{"kind", "closed"}, {"table", "complain"}, {"column", "ID"}, {"value", complaint}}},
                     {"CLOSED SUCCESSFULLY"})};
    }

private slots:
    void init()
    {
        // A fresh application per test, so a fault planted by one row cannot leak into the next.
        // The description holds each entry between '@' marks after its stamp and author, and the
        // status CLOSED backs the closing fact.
        t = std::make_unique<test::TestApp>();
        t->exec("insert into complain(name,description,status,[user id]) values('DRILL','SPEED ISSUE@4-Jan-23 9:0 PM Update by: [drill-w1]@" + kUpdate1
                + "@4-Jan-23 9:5 PM Update by: [drill-w1]@" + kUpdate10 + "@4-Jan-23 9:6 PM Closed by: [drill-w1]','CLOSED','k7t0000001')");
        complaint = t->value("select max(ID) from complain");
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID) values('MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','100','201','drill-w1g0a2')");
        t->exec("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values('MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.1','drill-w1g0a3')");
        t->exec("insert into cdata(id,name) values('drill-w1g0a4','DRILL')");
    }
    // Dropping the application after each test pairs with init's fresh one.
    void cleanup() { t.reset(); }

    void cleanRunCountsNothing()
    {
        const drill::Verdict v = drill::judge(t->databaseFile(), cleanRun());
        QCOMPARE(v.actions, 6);
        // Every counted figure must be zero; the message names the figure and the findings if one
        // is not.
        for (const auto& [name, count] : v.counts()) QVERIFY2(count == 0, qPrintable(name + ": " + v.findings.join("; ")));
        QCOMPARE(v.integrity, QString("ok"));
        QCOMPARE(v.longestWaitMs, qint64(40));
        // A run with no findings and a 40 ms longest wait is clean when clean is given 5000.
        QVERIFY(v.clean(5000));
        QVERIFY2(v.findings.isEmpty(), qPrintable(v.findings.join("; ")));
    }

    // Each fault: a statement that plants it in the database and the journal's lines
    // that claim otherwise; the count it must give.
    void eachFaultIsCounted_data()
    {
        // Each row's statement is run against the database before judging, and its lines are added
        // to the clean run. The named figure must equal the expected count, and every other figure
        // must stay zero.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QJsonArray>("claimed");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("expected");
        QTest::newRow("lost row") << "delete from cdata where id='drill-w1g0a4'" << QJsonArray() << "lost_rows" << 1;
        // The closing is claimed while the status is OPEN again, which counts as a lost row.
        QTest::newRow("lost closing") << "update complain set status='OPEN'" << QJsonArray() << "lost_rows" << 1;
        // The later entry [w1g0a10] holds the text of the lost [w1g0a1] but for its end.
        QTest::newRow("history line lost behind a later one")
            << "update complain set description='SPEED ISSUE@4-Jan-23 9:5 PM Update by: [drill-w1]@" + kUpdate10 + "@4-Jan-23 9:6 PM Closed by: [drill-w1]'"
            << QJsonArray() << "lost_history_entries" << 1;
        // The same entry is acknowledged at n 1 and n 5 but stored once: each acknowledgement
        // needs its own occurrence.
        QTest::newRow("history line acknowledged twice, stored once")
            << QString() << QJsonArray{done(5, "update_complaint", {history(complaint, kUpdate1)})} << "lost_history_entries" << 1;
        // A second holder is claimed for the pair that drill-w1g0a2 holds.
        QTest::newRow("pair given twice") << QString() << QJsonArray{done(5, "submit_customer", {pair("drill-w1g0a5")})} << "double_given_pairs" << 1;
        QTest::newRow("pair held by another") << "update OLT set ID='k7t0000009'" << QJsonArray() << "double_given_pairs" << 1;
        QTest::newRow("IP given twice") << QString() << QJsonArray{done(5, "give_voice_ip", {ip("drill-w1g0a5")})} << "double_given_ips" << 1;
        QTest::newRow("IP held by another") << "update VOIP set ID='9100000009'" << QJsonArray() << "double_given_ips" << 1;
        // Shown text beginning "Error 5: database is locked" counts as locked. Any other error
        // counts as other, even when a success message follows it.
        QTest::newRow("locked error shown") << QString() << QJsonArray{done(5, "update_fault", {}, {"Error 5: database is locked"})}
                                            << "errors_shown_locked" << 1;
        QTest::newRow("other error shown")
            << QString() << QJsonArray{done(5, "close_complaint", {}, {"Error -1: there is no complaint number 7", "CLOSED SUCCESSFULLY"})}
            << "errors_shown_other" << 1;
        QTest::newRow("mail the program could not form") << QString()
                                                         << QJsonArray{done(5, "open_fault", {}, {"Error -1: The mail was not sent: MailFrom holds no address"})}
                                                         << "errors_shown_other" << 1;
        // A check that cannot run tells nothing: neither present nor lost.
        QTest::newRow("failing check") << QString() << QJsonArray{done(5, "submit_customer", {row("no_such_table", "ID", "x")})} << "failed_checks"
                                       << 1;
    }
    void eachFaultIsCounted()
    {
        QFETCH(QString, planted);
        QFETCH(QJsonArray, claimed);
        QFETCH(QString, figure);
        QFETCH(int, expected);
        // An empty statement means the fault lies only in the journal.
        if (!planted.isEmpty()) t->exec(planted);
        QList<QJsonObject> journal = cleanRun();
        for (const QJsonValue& line : claimed) journal << line.toObject();

        const drill::Verdict v = drill::judge(t->databaseFile(), journal);
        bool named = false;
        for (const auto& [name, count] : v.counts()) {
            // A figure missing from the counts would let the row pass vacuously; 'named' catches a
            // misspelled figure.
            named = named || name == figure;
            QVERIFY2(count == (name == figure ? expected : 0), qPrintable(QStringLiteral("%1=%2: %3").arg(name).arg(count).arg(v.findings.join("; "))));
        }
        QVERIFY2(named, qPrintable(figure));
        QVERIFY(!v.clean(5000));
        // Each counted fault adds exactly one finding.
        QCOMPARE(v.findings.size(), expected);
    }

    // The mail server's refusal of an opening's mail is told to the operator as before;
    // the mail stays in the outbox, so it is no fault of the drill's.
    void noticeRefusalShownIsNoFault()
    {
        // Error 56, the mail server's refusal, is counted as a notice error shown and leaves the
        // run clean. Compare Error -1 for a mail that could not be formed, which counts as another
        // error.
        QList<QJsonObject> journal = cleanRun();
        journal << done(5, "open_fault", {}, {"Error 56: The mail could not be sent through smtp://127.0.0.1:1: response reading failed"});
        const drill::Verdict v = drill::judge(t->databaseFile(), journal);
        QCOMPARE(v.noticeErrorsShown, 1);
        QVERIFY2(v.clean(5000), qPrintable(v.findings.join("; ")));
    }

    // The worker-generation pairs passed to judge are the ones killed. Worker 1's last line is a
    // begun with no done after it, so it was killed mid-action. Worker 2's begun has its completed
    // line, so it was killed between actions, and that line makes the seventh action.
    void killsTellWhatTheWorkerWasDoing()
    {
        QList<QJsonObject> journal = cleanRun();
        journal << begun(1, 0, 12, "update_fault");                              // killed in it
        journal << begun(2, 0, 0, "search_customer") << QJsonObject{{"worker", 2}, {"generation", 0}, {"n", 0}, {"action", "search_customer"}};
        const drill::Verdict v = drill::judge(t->databaseFile(), journal, {{1, 0}, {2, 0}});
        QCOMPARE(v.kills, QStringList({"worker 1 generation 0 killed mid-action: update_fault", "worker 2 generation 0 killed between actions"}));
        QCOMPARE(v.actions, 7);
        QVERIFY(v.clean(5000));
    }

    // What reached the gateways of one SMS ("s") and one mail ("m"), both written to
    // an outbox; whether one is still there after the drain; the counts.
    void noticesAreCounted_data()
    {
        // A notice counts as lost when no gateway took it, and the finding says whether it is
        // still in its outbox. It counts as a duplicate when taken more than once, and the line
        // names what befell the earlier take. References never written to an outbox, such as x,
        // are ignored.
        QTest::addColumn<QJsonArray>("sms");
        QTest::addColumn<QJsonArray>("mails");
        QTest::addColumn<bool>("stillQueued");
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<QString>("told");
        const QJsonArray mailTaken{mail("m", "")};
        QTest::newRow("each taken once") << QJsonArray{request("s", "")} << mailTaken << false << 0 << 0 << QString();
        QTest::newRow("taken after refusals")
            << QJsonArray{request("s", "500"), request("s", "reset"), request("s", "hang"), request("s", "slow")}
            << QJsonArray{mail("m", "451"), mail("m", "")} << false << 0 << 0 << QString();
        QTest::newRow("refused, still queued") << QJsonArray{request("s", "500")} << mailTaken << true << 1 << 0 << "lost notice s (SMS): still in its outbox";
        QTest::newRow("never arrived, gone from the outbox") << QJsonArray() << mailTaken << false << 1 << 0 << "lost notice s (SMS): gone from its outbox";
        QTest::newRow("mail refused only") << QJsonArray{request("s", "")} << QJsonArray{mail("m", "451")} << false << 1 << 0 << "lost notice m (MAIL)";
        QTest::newRow("answer cut short, sent again")
            << QJsonArray{request("s", "truncate"), request("s", "")} << mailTaken << false << 0 << 1 << "duplicate notice s (SMS), taken again after: answer cut short";
        QTest::newRow("mail connection dropped after it was kept")
            << QJsonArray{request("s", "")} << QJsonArray{mail("m", "drop"), mail("m", "hang"), mail("m", "")} << false << 0 << 1
            << "duplicate notice m (MAIL), taken again after: connection dropped after the message was kept";
        QTest::newRow("request of another program") << QJsonArray{request("s", ""), request("x", ""), request("x", "")} << mailTaken << false << 0 << 0 << QString();
    }
    void noticesAreCounted()
    {
        QFETCH(QJsonArray, sms);
        QFETCH(QJsonArray, mails);
        QFETCH(bool, stillQueued);
        QFETCH(int, lost);
        QFETCH(int, duplicates);
        QFETCH(QString, told);
        const QDir folder(QFileInfo(t->databaseFile()).absolutePath());
        // The worker's outbox, noting what its program writes; the mail leaves it as
        // accepted, the SMS when it is not to stay.
        Settings settings = t->app().settings();
        // The outbox lies in the database's folder, where readNotices later looks for it.
        settings.set(Setting::OutboxFile, folder.filePath("outbox-w1.sqlite"));
        AppContext app(settings, std::make_unique<ScriptedDialogs>());
        // Called before the adds, so the two notices are noted as written.
        QVERIFY(drill::noteNoticesWritten(app));
        {
            // The outbox is owned by this block and released before the logs are written and read.
            const std::unique_ptr<Outbox> outbox = Outbox::open(app);
            Notice s, m;
            s.reference = "s";
            m.reference = "m";
            m.kind = Notice::Kind::Mail;
            s.url = m.url = "http://127.0.0.1/";
            for (Notice* n : {&s, &m}) outbox->add(*n, "worker", 1000);
            outbox->accepted(m.id);
            if (!stillQueued) outbox->accepted(s.id);
        }
        QList<QJsonObject> requests, received;
        for (const QJsonValue& line : sms) requests << line.toObject();
        for (const QJsonValue& line : mails) received << line.toObject();
        // The extra request, on another path and with no reference header, must be ignored.
        writeLines(folder.filePath("noc-sim.jsonl"), requests << QJsonObject{{"method", "GET"}, {"path", "/olt/x"}, {"headers", QJsonObject{}}, {"fault", ""}});
        writeLines(folder.filePath("mail.jsonl"), received);

        drill::Verdict v;
        // Integrity is set by hand because no database is judged here, so clean depends on the
        // notice figures alone.
        v.integrity = "ok";
        drill::judgeNotices(v, drill::readNotices(folder.path()));
        QCOMPARE(v.notices, 2);
        QCOMPARE(v.lostNotices, lost);
        QCOMPARE(v.duplicateNotices, duplicates);
        const QStringList toldLines = v.findings + v.duplicates;
        // Each lost notice adds one finding and each duplicate one line in duplicates.
        QCOMPARE(toldLines.size(), lost + duplicates);
        if (!told.isEmpty()) QVERIFY2(toldLines.value(0).startsWith(told), qPrintable(toldLines.join("; ")));
        // Only lost notices make the run unclean; a duplicate alone does not.
        QCOMPARE(v.clean(5000), lost == 0);
    }
};

// Only a QCoreApplication is created; the verdict needs no widgets.
QTEST_GUILESS_MAIN(DrillVerdictTest)
#include "tst_drillverdict.moc"
