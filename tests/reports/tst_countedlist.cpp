// The listings' counter and their end: the rows so far with "…" while more come, the
// exact count at the end, and a read that fails half-way marked incomplete with the
// driver's message told, for a counted list and for a plain one.
#include "screens/reports/CountedList.h"
#include "core/Database.h"
#include "widgets/ResultGrid.h"
#include "support/TestApp.h"

#include <QLabel>
#include <QTest>

using namespace k7t;

namespace {

// `count` rows; with `failAt` the read fails at that row (abs() of the least integer).
QString rows(int count, int failAt = 0)
{
    return QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                   " select i as nr, %2 as x from n")
        .arg(count)
        .arg(failAt ? QString("abs(i - %1 - 9223372036854775807 - 1)").arg(failAt) : QString("i"));
}

} // namespace

class CountedListTest : public QObject {
    Q_OBJECT
    test::TestApp t;

private slots:
    void endsWithTheExactCountOrSaysWhyNot_data()
    {
        QTest::addColumn<bool>("counted");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("told");
        const QStringList why{"THE LIST IS INCOMPLETE: Error 1: reading rows: integer overflow"};
        QTest::newRow("counted, every row") << true << 0 << "OPEN FAULT: 500000" << QStringList();
        QTest::newRow("counted, failing half-way") << true << 200000 << "OPEN FAULT: 199999 (LIST INCOMPLETE)" << why;
        QTest::newRow("plain, every row") << false << 0 << "untouched" << QStringList();
        QTest::newRow("plain, failing half-way") << false << 200000 << "untouched" << why;
    }
    void endsWithTheExactCountOrSaysWhyNot()
    {
        QFETCH(bool, counted);
        QFETCH(int, failAt);
        QFETCH(QString, counter);
        QFETCH(QStringList, told);
        t.dialogs().clear();
        ResultGrid grid;
        grid.show();
        QLabel label("untouched");
        Connection db(t.app().database());
        db.setStyle(Connection::Style::ReportErrors);
        if (counted) showCountedList(db, t.dialogs(), rows(500000, failAt), grid, label);
        else QVERIFY(streamList(db, t.dialogs(), rows(500000, failAt), grid));
        QVERIFY(grid.isReading());
        if (counted) QCOMPARE(label.text(), QString("OPEN FAULT: %1 …").arg(grid.rows() - 1));
        QVERIFY(QTest::qWaitFor([&] { return !grid.isReading(); }, 60000));
        QCOMPARE(label.text(), counter);
        QCOMPARE(grid.rows() - 1, failAt ? failAt - 1 : 500000);
        QCOMPARE(t.dialogs().texts(), told);
    }

    // A statement that fails at once is the action's: thrown when errors are reported,
    // the grid and counter left as they were when they are ignored.
    void aStatementThatFailsAtOnce()
    {
        ResultGrid grid;
        QLabel label("OPEN FAULT: 7");
        Connection db(t.app().database());
        db.setStyle(Connection::Style::IgnoreErrors);
        showCountedList(db, t.dialogs(), "select * from no_such_table", grid, label);
        QCOMPARE(label.text(), QString("OPEN FAULT: 7"));
        db.setStyle(Connection::Style::ReportErrors);
        QVERIFY_THROWS_EXCEPTION(ActionError, showCountedList(db, t.dialogs(), "select * from no_such_table", grid, label));
    }
};

QTEST_MAIN(CountedListTest)
#include "tst_countedlist.moc"
