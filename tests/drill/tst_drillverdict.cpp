// The drill's verdict: the database the workers left, checked against their journals.
// A clean run gives zeros; each fault planted in it gives its own count and no other;
// each kill is told with what the worker was doing.
#include "Journal.h"
#include "Verdict.h"
#include "support/TestApp.h"

#include <QJsonArray>
#include <QtTest/QTest>

using namespace k7t;

namespace {

QJsonObject history(const QString& id, const QString& entry)
{
    return {{"kind", "history"}, {"table", "complain"}, {"id", id}, {"entry", entry}};
}
QJsonObject row(const QString& table, const QString& column, const QString& value)
{
    return {{"kind", "row"}, {"table", table}, {"column", column}, {"value", value}};
}
QJsonObject pair(const QString& holder)
{
    return {{"kind", "pair"}, {"site", "PUNE-OLT-1"}, {"outer", "100"}, {"inner", "201"}, {"holder", holder}};
}
QJsonObject ip(const QString& holder) { return {{"kind", "ip"}, {"ip", "10.1.0.1"}, {"holder", holder}}; }

// An action's line as a worker journals it once the screen acknowledged it.
QJsonObject done(int n, const QString& action, const QJsonArray& facts, const QJsonArray& shown = {})
{
    return {{"worker", 1}, {"generation", 0}, {"n", n}, {"action", action}, {"facts", facts}, {"shown", shown}, {"longest_wait_ms", 40}};
}
QJsonObject begun(int worker, int generation, int n, const QString& action)
{
    return {{"worker", worker}, {"generation", generation}, {"n", n}, {"begun", action}};
}

const QString kUpdate1 = "Update: drill update " + drill::mark("w1g0a1");
const QString kUpdate10 = "Update: drill update " + drill::mark("w1g0a10");

} // namespace

class DrillVerdictTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestApp> t;
    QString complaint;

    // A run of one worker whose every acknowledged action is in the database: two
    // updates of one complaint, a closing, a pair, a voice IP and a customer.
    QList<QJsonObject> cleanRun()
    {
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
        t = std::make_unique<test::TestApp>();
        t->exec("insert into complain(name,description,status,[user id]) values('DRILL','SPEED ISSUE@4-Jan-23 9:0 PM Update by: [drill-w1]@" + kUpdate1
                + "@4-Jan-23 9:5 PM Update by: [drill-w1]@" + kUpdate10 + "@4-Jan-23 9:6 PM Closed by: [drill-w1]','CLOSED','k7t0000001')");
        complaint = t->value("select max(ID) from complain");
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID) values('MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','100','201','drill-w1g0a2')");
        t->exec("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values('MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.1','drill-w1g0a3')");
        t->exec("insert into cdata(id,name) values('drill-w1g0a4','DRILL')");
    }
    void cleanup() { t.reset(); }

    void cleanRunCountsNothing()
    {
        const drill::Verdict v = drill::judge(t->databaseFile(), cleanRun());
        QCOMPARE(v.actions, 6);
        for (const auto& [name, count] : v.counts()) QVERIFY2(count == 0, qPrintable(name + ": " + v.findings.join("; ")));
        QCOMPARE(v.integrity, QString("ok"));
        QCOMPARE(v.longestWaitMs, qint64(40));
        QVERIFY(v.clean(5000));
        QVERIFY2(v.findings.isEmpty(), qPrintable(v.findings.join("; ")));
    }

    // Each fault: a statement that plants it in the database and the journal's lines
    // that claim otherwise; the count it must give.
    void eachFaultIsCounted_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QJsonArray>("claimed");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("expected");
        QTest::newRow("lost row") << "delete from cdata where id='drill-w1g0a4'" << QJsonArray() << "lost_rows" << 1;
        QTest::newRow("lost closing") << "update complain set status='OPEN'" << QJsonArray() << "lost_rows" << 1;
        // The later entry [w1g0a10] holds the text of the lost [w1g0a1] but for its end.
        QTest::newRow("history line lost behind a later one")
            << "update complain set description='SPEED ISSUE@4-Jan-23 9:5 PM Update by: [drill-w1]@" + kUpdate10 + "@4-Jan-23 9:6 PM Closed by: [drill-w1]'"
            << QJsonArray() << "lost_history_entries" << 1;
        QTest::newRow("history line acknowledged twice, stored once")
            << QString() << QJsonArray{done(5, "update_complaint", {history(complaint, kUpdate1)})} << "lost_history_entries" << 1;
        QTest::newRow("pair given twice") << QString() << QJsonArray{done(5, "submit_customer", {pair("drill-w1g0a5")})} << "double_given_pairs" << 1;
        QTest::newRow("pair held by another") << "update OLT set ID='k7t0000009'" << QJsonArray() << "double_given_pairs" << 1;
        QTest::newRow("IP given twice") << QString() << QJsonArray{done(5, "give_voice_ip", {ip("drill-w1g0a5")})} << "double_given_ips" << 1;
        QTest::newRow("IP held by another") << "update VOIP set ID='9100000009'" << QJsonArray() << "double_given_ips" << 1;
        QTest::newRow("locked error shown") << QString() << QJsonArray{done(5, "update_fault", {}, {"Error 5: database is locked"})}
                                            << "errors_shown_locked" << 1;
        QTest::newRow("other error shown")
            << QString() << QJsonArray{done(5, "close_complaint", {}, {"Error -1: there is no complaint number 7", "CLOSED SUCCESSFULLY"})}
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
        if (!planted.isEmpty()) t->exec(planted);
        QList<QJsonObject> journal = cleanRun();
        for (const QJsonValue& line : claimed) journal << line.toObject();

        const drill::Verdict v = drill::judge(t->databaseFile(), journal);
        bool named = false;
        for (const auto& [name, count] : v.counts()) {
            named = named || name == figure;
            QVERIFY2(count == (name == figure ? expected : 0), qPrintable(QStringLiteral("%1=%2: %3").arg(name).arg(count).arg(v.findings.join("; "))));
        }
        QVERIFY2(named, qPrintable(figure));
        QVERIFY(!v.clean(5000));
        QCOMPARE(v.findings.size(), expected);
    }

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
};

QTEST_GUILESS_MAIN(DrillVerdictTest)
#include "tst_drillverdict.moc"
