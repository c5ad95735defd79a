// The SLA screen's lists over many outages: the first rows at once and the counter
// saying more are coming, then the exact count; a filter chosen while a list still
// comes ends it and no row of it lands in the new one; logging out ends the read and
// releases its connection.
#include "widgets/ResultGrid.h"
#include "shell/MainWindow.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

using namespace k7t;
using test::choose;
using test::control;

namespace {

constexpr int kClosed = 60000;
constexpr int kOpen = 3000;

// `count` outages of one status, fault IDs in a run.
QString outages(const QString& status, int count)
{
    return QString("insert into olt_status(status,down_time,up_time,IP,circle,ssa,equipment)"
                   " select '%1', '3-Jan-23 4:0 AM', '3-Jan-23 6:0 AM', '10.1.' || (i / 250) || '.' || (i % 250), 'MAHARASHTRA', 'PUNE', 'AP-' || i"
                   " from (with recursive n(i) as (select 1 union all select i + 1 from n where i < %2) select i from n)")
        .arg(status)
        .arg(count);
}

} // namespace

class SlaStreamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;

    QWidget* openSla()
    {
        control<QAction>(&t->mainWindow(), "openSlaAction")->trigger();
        return t->screen("slaScreen");
    }
    ResultGrid* grid(QWidget* sla) { return control<ResultGrid>(sla, "outagesGrid"); }
    QString counter(QWidget* sla) { return control<QLabel>(sla, "outageCountLabel")->text(); }
    bool listed(QWidget* sla)
    {
        return QTest::qWaitFor([&] { return !grid(sla)->isReading(); }, 60000);
    }
    // Pages written since a reader began that the reader still keeps from the file.
    int unsettled()
    {
        const QStringList r = t->value("PRAGMA wal_checkpoint(PASSIVE)").split('|');
        return r.value(1).toInt() - r.value(2).toInt();
    }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->exec("insert into circle(circle) values('MAHARASHTRA')");
        t->exec(outages("CLOSED", kClosed));
        t->exec(outages("OPEN", kOpen));
    }

    void cleanup() { t.reset(); }

    // The CLOSED list: rows at once with "…" on the counter while more come, then every
    // row and the exact count.
    void aLongListCountsAsItComes()
    {
        QWidget* sla = openSla();
        QVERIFY(listed(sla));
        QCOMPARE(counter(sla), QString("OPEN FAULT: %1").arg(kOpen));
        choose(control<QComboBox>(sla, "statusCombo"), "CLOSED");
        QVERIFY(grid(sla)->rows() > 1);
        QVERIFY(grid(sla)->isReading());
        QVERIFY2(counter(sla).endsWith(" …"), qPrintable(counter(sla)));
        QCOMPARE(counter(sla), QString("OPEN FAULT: %1 …").arg(grid(sla)->rows() - 1));
        QVERIFY(listed(sla));
        QCOMPARE(counter(sla), QString("OPEN FAULT: %1").arg(kClosed));
        QCOMPARE(grid(sla)->rows() - 1, kClosed);
        QCOMPARE(grid(sla)->textAt(1, 0), QString::number(kClosed)); // by fault ID, the last first
        QCOMPARE(grid(sla)->textAt(kClosed, 0), QString("1"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // OPEN chosen while CLOSED still comes: every row shown is an open one, counted once.
    void aNewFilterEndsTheListStillComing()
    {
        QWidget* sla = openSla();
        QVERIFY(listed(sla));
        choose(control<QComboBox>(sla, "statusCombo"), "CLOSED");
        QVERIFY(grid(sla)->isReading());
        QTest::qWait(30); // some blocks of the CLOSED list arrive
        choose(control<QComboBox>(sla, "statusCombo"), "OPEN");
        QVERIFY(listed(sla));
        QTest::qWait(50);
        QCOMPARE(grid(sla)->rows() - 1, kOpen);
        for (int row = 1; row < grid(sla)->rows(); ++row)
            QVERIFY2(grid(sla)->textAt(row, 1) == "OPEN", qPrintable(QString("row %1 is %2").arg(row).arg(grid(sla)->textAt(row, 1))));
        QCOMPARE(counter(sla), QString("OPEN FAULT: %1").arg(kOpen));
    }

    // Logging out (the main window closed) ends the read at once: the database keeps
    // no reader of the list.
    void loggingOutEndsTheRead()
    {
        QWidget* sla = openSla();
        QVERIFY(listed(sla));
        choose(control<QComboBox>(sla, "statusCombo"), "CLOSED");
        QVERIFY(grid(sla)->isReading());
        t->exec("insert into circle(circle) values('GUJARAT')"); // a page written after the read began
        QVERIFY(unsettled() > 0);
        QPointer<QWidget> shown = sla;
        t->mainWindow().close();
        QTRY_VERIFY(!shown);
        QCOMPARE(unsettled(), 0);
    }
};

QTEST_MAIN(SlaStreamTest)
#include "tst_slastream.moc"
