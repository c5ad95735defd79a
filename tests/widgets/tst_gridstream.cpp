// A listing streamed into the result grid: the first screenful at once, the rest in
// blocks between events, in the statement's order; a new listing ends the old one;
// sorting, select-all, the tab text and the export take the whole result; a read that
// fails half-way keeps its rows and says why; a read ended releases its connection.
#include "widgets/ResultGrid.h"
#include "core/AppContext.h"
#include "core/Desktop.h"
#include "core/Settings.h"
#include "export/GridExport.h"
#include "support/TestApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace k7t;

namespace {

// `count` rows numbered from 1 with the listing's tag: "A-1", "A-2", ...
QString numbered(const QString& tag, int count)
{
    return QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                   " select i as nr, '%2-' || i as origin from n where i <= %1")
        .arg(count)
        .arg(tag);
}

// The rows as bound: row i (from 1) holds i and its origin.
QString notAsRead(const ResultGrid& grid, const QString& tag, int count)
{
    if (grid.rows() != count + 1) return QString("%1 rows, not %2").arg(grid.rows() - 1).arg(count);
    for (int i = 1; i <= count; ++i)
        if (grid.textAt(i, 0) != QString::number(i) || grid.textAt(i, 1) != QString("%1-%2").arg(tag).arg(i))
            return QString("row %1: %2 %3").arg(i).arg(grid.textAt(i, 0), grid.textAt(i, 1));
    return {};
}

bool waitForEnd(ResultGrid& grid) { return QTest::qWaitFor([&] { return !grid.isReading(); }, 60000); }

} // namespace

class GridStreamTest : public QObject {
    Q_OBJECT
    test::TestApp t;

    // Rows a screen shows at once (the grid reads at least this many before stream() returns).
    int screenful(const ResultGrid& grid) const
    {
        const int rowHeight = grid.verticalHeader()->defaultSectionSize();
        return qMax(int(ResultGrid::kMeasuredRows), grid.screen()->availableGeometry().height() / rowHeight + 1);
    }

private slots:
    // Every size around a screenful: the headings and at least the first screenful when
    // stream() returns, then every row in the statement's order, one end told.
    void showsTheFirstScreenfulThenEveryRow_data()
    {
        QTest::addColumn<int>("extra"); // rows beyond one screenful (-screenful: none at all)
        QTest::addColumn<int>("fixed"); // a count of rows instead, when not 0
        QTest::newRow("empty result") << 0 << -1;
        QTest::newRow("exactly one screenful") << 0 << 0;
        QTest::newRow("one screenful and one row") << 1 << 0;
        QTest::newRow("many blocks") << 300000 << 0;
    }
    void showsTheFirstScreenfulThenEveryRow()
    {
        QFETCH(int, extra);
        QFETCH(int, fixed);
        ResultGrid grid;
        grid.resize(600, 400);
        grid.show();
        const int count = fixed < 0 ? 0 : screenful(grid) + extra;
        QSignalSpy ended(&grid, &ResultGrid::readEnded);
        QSignalSpy read(&grid, &ResultGrid::rowsRead);
        grid.stream(t.app().database(), numbered("A", count));
        QCOMPARE(grid.textAt(0, 0), QString("nr"));
        QCOMPARE(grid.textAt(0, 1), QString("origin"));
        // At least the first screenful at once; a listing that ends within a frame more
        // comes whole.
        QVERIFY(grid.rows() - 1 >= qMin(count, screenful(grid)));
        QCOMPARE(grid.isReading(), grid.rows() - 1 < count);
        if (extra > 100000) QVERIFY2(grid.isReading(), "a long listing was read whole before it was shown");
        QVERIFY(waitForEnd(grid));
        QCOMPARE(notAsRead(grid, "A", count), QString());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QString());
        // The rows came in blocks, each told with the rows so far, never more than all.
        for (const QList<QVariant>& r : read) QVERIFY(r.first().toInt() < count);
        if (extra > 100000) QVERIFY2(read.size() > 1, "the rest came in one piece, not between events");
    }

    // While the rows come in, the window's events are served: a timer due at once runs
    // before the last row is read.
    void eventsAreServedWhileRowsComeIn()
    {
        ResultGrid grid;
        grid.show();
        grid.stream(t.app().database(), numbered("A", 300000));
        int rowsWhenServed = -1;
        QTimer::singleShot(0, &grid, [&] { rowsWhenServed = grid.rows() - 1; });
        QVERIFY(waitForEnd(grid));
        QVERIFY(rowsWhenServed > 0);
        QVERIFY2(rowsWhenServed < 300000, "the event waited for the whole result");
    }

    // A second listing while the first is still coming ends the first: every row shown
    // is the second's, and the first never says it ended.
    void aNewListingEndsTheOld()
    {
        ResultGrid grid;
        grid.show();
        QSignalSpy ended(&grid, &ResultGrid::readEnded);
        grid.stream(t.app().database(), numbered("A", 200000));
        QVERIFY(grid.isReading());
        QTest::qWait(20); // some blocks of A arrive
        grid.stream(t.app().database(), numbered("B", 150000));
        QVERIFY(waitForEnd(grid));
        QCOMPARE(notAsRead(grid, "B", 150000), QString());
        QCOMPARE(ended.size(), 1);
        QTest::qWait(50);
        QCOMPARE(grid.rows() - 1, 150000);
    }

    // What needs the whole result reads the rest first.
    void wholeResultActionsTakeEveryRow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("sort by a heading") << "sort";
        QTest::newRow("select all") << "select all";
        QTest::newRow("tab text") << "tab text";
        QTest::newRow("export") << "export";
    }
    void wholeResultActionsTakeEveryRow()
    {
        QFETCH(QString, action);
        const int count = 120000;
        ResultGrid grid;
        grid.resize(600, 400);
        grid.show();
        grid.stream(t.app().database(), numbered("A", count));
        QVERIFY(grid.isReading());
        if (action == "sort") {
            grid.sortByColumn(0, Qt::DescendingOrder);
            QCOMPARE(grid.rows() - 1, count);
            QCOMPARE(grid.textAt(1, 0), QString::number(count));
            QCOMPARE(grid.textAt(count, 0), QString("1"));
        } else if (action == "select all") {
            grid.selectAll();
            QCOMPARE(grid.rows() - 1, count);
            QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(count - 1, 1)));
        } else if (action == "tab text") {
            const QStringList lines = grid.tabText().split('\n');
            QCOMPARE(lines.size(), count + 1);
            QCOMPARE(lines.last(), QString("%1\tA-%1").arg(count));
        } else {
            t.app().settings().set(Setting::ExportFolder, t.dir() + "/exports");
            t.app().desktop().record(); // the workbook is not opened in a spreadsheet here
            QVERIFY(exportGrid(t.app(), grid));
            QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), count);
        }
        QVERIFY(!grid.isReading());
        if (action != "sort") QCOMPARE(notAsRead(grid, "A", count), QString());
    }

    // A read that fails after its first rows keeps them, ends, and says why.
    void aFailureHalfWayKeepsTheRowsAndSaysWhy()
    {
        ResultGrid grid;
        grid.show();
        QSignalSpy ended(&grid, &ResultGrid::readEnded);
        // abs() of the least integer fails, at row 5000 only.
        grid.stream(t.app().database(),
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"
                    " select i as nr, abs(i - 5000 - 9223372036854775807 - 1) as x from n");
        QVERIFY(waitForEnd(grid));
        QCOMPARE(grid.rows() - 1, 4999);
        QCOMPARE(grid.textAt(4999, 0), QString("4999"));
        QCOMPARE(ended.size(), 1);
        QVERIFY2(ended.first().first().toString().contains("integer overflow"), qPrintable(ended.first().first().toString()));
        QCOMPARE(grid.readFailure(), ended.first().first().toString());
    }

    // A read stopped, or its grid gone, holds no connection: a checkpoint of the
    // database copies every page written after the read began, which it cannot do while
    // the reader still looks at the older ones.
    void anEndedReadReleasesItsConnection_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stopped") << "stop";
        QTest::newRow("grid closed") << "destroy";
        QTest::newRow("cleared") << "clear";
    }
    void anEndedReadReleasesItsConnection()
    {
        QFETCH(QString, end);
        t.exec("create table if not exists listed(nr integer, origin text)");
        t.exec("delete from listed");
        t.exec("insert into listed " + numbered("L", 600000)); // more than a frame's reading
        auto grid = std::make_unique<ResultGrid>();
        grid->show();
        grid->stream(t.app().database(), "select nr, origin from listed order by nr");
        QVERIFY(grid->isReading());
        t.exec("insert into listed values(0, 'after')"); // a frame after the reader's snapshot
        const auto unsettled = [&] { // pages in the log that a reader keeps from the file
            const QStringList r = t.value("PRAGMA wal_checkpoint(PASSIVE)").split('|');
            return r.value(1).toInt() - r.value(2).toInt();
        };
        QVERIFY(unsettled() > 0);
        if (end == "stop") grid->stopReading();
        if (end == "clear") grid->clearGrid();
        if (end == "destroy") grid.reset();
        QCOMPARE(unsettled(), 0);
        if (grid) {
            const int shown = grid->rows();
            QTest::qWait(50);
            QCOMPARE(grid->rows(), shown); // nothing comes after the end
        }
    }
};

QTEST_MAIN(GridStreamTest)
#include "tst_gridstream.moc"
