// The result grid: header row plus rows, counts, widths, tab text; results larger
// than one block of its cell store, and the blocks of cleared grids serving new ones.
#include "core/ResultGrid.h"
#include "support/TestApp.h"

#include <QApplication>
#include <memory>
#include <vector>

using namespace k7t;

namespace {

// A generated result of `count` rows whose cells vary in length and hold multi-byte
// text, so that cells begin and end anywhere in the store's blocks.
QString generated(int count)
{
    return QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                   " select i as nr, 'रवि ' || i || ' ' || replace(hex(zeroblob(i % 40)), '0', 'ü') as label,"
                   " case when i % 7 = 0 then '' else 'x' || i end as tail from n")
        .arg(count);
}

// Row i (from 1) of that result.
QStringList generatedRow(int i)
{
    return {QString::number(i), QString("रवि %1 ").arg(i) + QString(2 * (i % 40), QChar(u'ü')),
            i % 7 == 0 ? QString() : "x" + QString::number(i)};
}

// The first place where the grid differs from the generated result of `count` rows; "" when none.
QString mismatch(const ResultGrid& grid, int count)
{
    if (grid.rows() != count + 1 || grid.cols() != 3) return QString("%1 rows, %2 columns").arg(grid.rows()).arg(grid.cols());
    const QStringList header{"nr", "label", "tail"};
    for (int c = 0; c < 3; ++c)
        if (grid.textAt(0, c) != header[c]) return "header " + grid.textAt(0, c);
    for (int i = 1; i <= count; ++i) {
        const QStringList row = generatedRow(i);
        for (int c = 0; c < 3; ++c)
            if (grid.textAt(i, c) != row[c]) return QString("row %1, column %2: %3").arg(i).arg(c).arg(grid.textAt(i, c));
    }
    return {};
}

} // namespace

class ResultGridTest : public QObject {
    Q_OBJECT
    test::TestApp t;

    // Several megabytes of cells: the store's blocks are a megabyte each.
    static constexpr int kMany = 30000;

    void bindGenerated(ResultGrid& grid, int count)
    {
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute(generated(count));
        grid.bind(rs);
    }

private slots:
    void bindsHeaderRowThenRows()
    {
        t.exec("insert into engineer values('A''B','1','X')");
        t.exec("insert into engineer values('C','','Y')");
        ResultGrid grid;
        grid.setColumnWidthTwips(1, 3000); // before the binding, as screens do at load
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select Engineer, Phone, AREA from engineer order by Engineer");
        grid.bind(rs);
        QVERIFY(rs.atEnd());
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cols(), 3);
        QCOMPARE(grid.textAt(0, 0), QString("Engineer"));
        QCOMPARE(grid.textAt(1, 0), QString("A'B"));
        QCOMPARE(grid.textAt(2, 1), QString());
        QCOMPARE(grid.textAt(5, 5), QString());
        QCOMPARE(grid.columnWidth(1), 200);
        QCOMPARE(grid.tabText(), QString("Engineer\tPhone\tAREA\nA'B\t1\tX\nC\t\tY"));

        // A statement without rows leaves the header row only; widths stay.
        RowSet none = c.execute("select Engineer, Phone from engineer where 1=0");
        grid.bind(none);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.cols(), 2);
        QCOMPARE(grid.columnWidth(1), 200);
        grid.clearGrid();
        QCOMPARE(grid.rows(), 0);
        QCOMPARE(grid.tabText(), QString());
    }

    void keepsNonLatinText()
    {
        t.exec("insert into engineer values('रवि ü','9','Z')");
        ResultGrid grid;
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select Engineer from engineer where AREA='Z'");
        grid.bind(rs);
        QCOMPARE(grid.textAt(1, 0), QString("रवि ü"));
        QCOMPARE(grid.model()->data(grid.model()->index(1, 0)).toString(), QString("रवि ü"));
    }

    void cellsPastOneBlockReadBackAsBound()
    {
        qsizetype bytes = 0;
        QString expected = "nr\tlabel\ttail";
        for (int i = 1; i <= kMany; ++i) {
            const QStringList row = generatedRow(i);
            for (const QString& cell : row) bytes += cell.toUtf8().size();
            expected += "\n" + row.join('\t');
        }
        QVERIFY2(bytes > 2 * (1 << 20), "the result no longer fills several blocks");

        ResultGrid grid;
        bindGenerated(grid, kMany);
        const QString difference = mismatch(grid, kMany);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY2(grid.tabText() == expected, "the tab text differs from the cells bound");
    }

    // A cleared grid's blocks go to the next grid that binds; a grid that still shows
    // its rows keeps them, whatever the others bind and clear.
    void clearedBlocksServeTheNextGridAndNoOther()
    {
        ResultGrid first, second;
        bindGenerated(first, kMany);
        bindGenerated(second, kMany);

        first.clearGrid();
        QCOMPARE(first.rows(), 0);
        QCOMPARE(first.tabText(), QString());
        QCOMPARE(mismatch(second, kMany), QString());

        bindGenerated(first, 3); // in a reused block, without what it held before
        QCOMPARE(first.tabText(), QString("nr\tlabel\ttail\n1\tरवि 1 üü\tx1\n2\tरवि 2 üüüü\tx2\n3\tरवि 3 üüüüüü\tx3"));
        std::vector<std::unique_ptr<ResultGrid>> more;
        for (int i = 0; i < 2; ++i) {
            more.push_back(std::make_unique<ResultGrid>());
            bindGenerated(*more.back(), kMany);
        }
        bindGenerated(first, kMany); // bound again without clearing: its own blocks come back
        QCOMPARE(mismatch(first, kMany), QString());
        QCOMPARE(mismatch(second, kMany), QString());
        for (const auto& grid : more) QCOMPARE(mismatch(*grid, kMany), QString());

        // A grid that goes gives its blocks up as well.
        more.pop_back();
        ResultGrid last;
        bindGenerated(last, kMany);
        QCOMPARE(mismatch(last, kMany), QString());
        QCOMPARE(mismatch(*more.front(), kMany), QString());
        QCOMPARE(mismatch(second, kMany), QString());
    }
};

QTEST_MAIN(ResultGridTest)
#include "tst_resultgrid.moc"
