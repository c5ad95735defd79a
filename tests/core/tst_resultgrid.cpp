// The result grid: header row plus rows, counts, widths, tab text; results larger
// than one block of its cell store, and the blocks of cleared grids serving new ones.
#include "widgets/GridLine.h"
#include "widgets/ResultGrid.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <functional>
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

// Where `draw` puts ink on a white cell of `box` (in a wider image, so ink past the
// cell shows): the smallest rectangle holding every pixel that is not white, and how
// much ink (the darkness of all pixels summed).
struct Ink {
    QRect extent;
    qint64 amount = 0;
};
Ink ink(const QRect& box, const std::function<void(QPainter&)>& draw)
{
    QImage image(box.right() + 60, box.bottom() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        draw(painter);
    }
    Ink found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb p = image.pixel(x, y); p != qRgb(255, 255, 255)) {
                found.extent |= QRect(x, y, 1, 1);
                found.amount += 255 - qGray(p);
            }
    return found;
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
    // A cell's text is drawn where the painter's own one-line, elided drawing puts it:
    // the same ink, give or take the kerning of a long line, never past the cell, with
    // line breaks shown as blanks, other scripts and fonts included.
    void cellTextAsThePainterDrawsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("asShown"); // what the painter is given, line breaks made blanks
        const QString history = "12-Jan-26 9:3 AM FAULT OPEN BY: RAVI\r\nFAULT: SITE DOWN\r\n01/12/2026 10:4 AM UPDATE BY RAVI";
        QTest::newRow("fits") << "CIRCLE-01-SSA-03" << 300 << false << "CIRCLE-01-SSA-03";
        QTest::newRow("header row, bold") << "SITE NAME" << 300 << true << "SITE NAME";
        QTest::newRow("Latin-1") << "Müller Straße 5" << 300 << false << "Müller Straße 5";
        QTest::newRow("elided") << QString(400, QChar(u'W')) << 60 << false << QString(400, QChar(u'W'));
        QTest::newRow("history of kilobytes") << history.repeated(200) << 400 << false << QString(history).replace("\r\n", "  ").repeated(200);
        QTest::newRow("line breaks") << "A\r\nB\tC" << 300 << false << "A  B C";
        QTest::newRow("kerned pairs") << QString("AVATAR ").repeated(6) + "To Wa" << 400 << false << QString("AVATAR ").repeated(6) + "To Wa";
        QTest::newRow("other script") << "रवि कुमार" << 300 << false << "रवि कुमार";
        QTest::newRow("combining mark") << "Cafe\u0301 12" << 300 << false << "Cafe\u0301 12";
    }

    void cellTextAsThePainterDrawsIt()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, bold);
        QFETCH(QString, asShown);
        QFont font = QApplication::font();
        font.setBold(bold);
        const QRect box(10, 5, width, QFontMetrics(font).height() + 6);
        GridLine line;
        const Ink ours = ink(box, [&](QPainter& p) { line.draw(&p, font, box, text); });
        const Ink theirs = ink(box, [&](QPainter& p) {
            p.setFont(font);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QFontMetrics(font).elidedText(asShown, Qt::ElideRight, width));
        });
        const QRect drawn = ours.extent, painted = theirs.extent;
        QVERIFY(!painted.isEmpty());
        QVERIFY2(qAbs(drawn.left() - painted.left()) <= 1 && qAbs(drawn.top() - painted.top()) <= 1 && qAbs(drawn.bottom() - painted.bottom()) <= 1
                     && qAbs(drawn.right() - painted.right()) <= qMax(3, width / 40),
                 qPrintable(QString("ink at %1,%2 to %3,%4; the painter's at %5,%6 to %7,%8")
                                .arg(drawn.left()).arg(drawn.top()).arg(drawn.right()).arg(drawn.bottom())
                                .arg(painted.left()).arg(painted.top()).arg(painted.right()).arg(painted.bottom())));
        QVERIFY(drawn.right() <= box.right());
        QVERIFY2(qAbs(ours.amount - theirs.amount) <= theirs.amount / 10, qPrintable(QString("ink %1 against %2").arg(ours.amount).arg(theirs.amount)));
    }

    // Binding again while the view shows its top with nothing chosen tells the view
    // what changed instead of resetting it; otherwise (another shape of result, the
    // view scrolled or a row chosen) it resets, as every binding did before. Either way
    // the grid then holds the new result.
    void bindingAgain_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("state"); // "", "scrolled", "chosen"
        QTest::addColumn<QString>("told"); // what the view heard
        const QString three = "select 'a' as x, '1' as y union all select 'b','2' union all select 'c','3'";
        QTest::newRow("a row added at the end") << three << three + " union all select 'd','4'" << "" << "inserted 4-4";
        QTest::newRow("the last row gone") << three << "select 'a' as x, '1' as y union all select 'b','2'" << "" << "removed 3-3";
        QTest::newRow("a row changed") << three << "select 'a' as x, '1' as y union all select 'B','2' union all select 'c','3'" << ""
                                       << "changed 2-2";
        QTest::newRow("a row changed, one removed")
            << three << "select 'a' as x, '1' as y union all select 'b','9'" << "" << "removed 3-3, changed 2-2";
        QTest::newRow("the same rows") << three << three << "" << "";
        QTest::newRow("other columns") << three << "select 'a' as x, '1' as z union all select 'b','2'" << "" << "reset";
        QTest::newRow("nothing shown before") << "select 'a' as x, '1' as y where 1=0" << three << "" << "inserted 1-3";
        QTest::newRow("the view scrolled") << generated(300) << generated(301) << "scrolled" << "reset";
        QTest::newRow("a row chosen") << three << three + " union all select 'd','4'" << "chosen" << "reset";
    }

    void bindingAgain()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, state);
        QFETCH(QString, told);
        ResultGrid grid;
        grid.resize(300, 120);
        grid.show();
        Connection c(t.app().database());
        c.open();
        RowSet before = c.execute(first);
        grid.bind(before);
        QApplication::processEvents();
        if (state == "scrolled") grid.verticalScrollBar()->setValue(10);
        if (state == "chosen") grid.selectRow(1);

        QStringList heard;
        QAbstractItemModel* m = grid.model();
        connect(m, &QAbstractItemModel::modelReset, this, [&] { heard << "reset"; });
        connect(m, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int a, int b) { heard << QString("inserted %1-%2").arg(a).arg(b); });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int a, int b) { heard << QString("removed %1-%2").arg(a).arg(b); });
        connect(m, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& a, const QModelIndex& b) {
            QCOMPARE(a.column(), 0);
            QCOMPARE(b.column(), grid.cols() - 1);
            heard << QString("changed %1-%2").arg(a.row()).arg(b.row());
        });
        RowSet after = c.execute(second);
        grid.bind(after);
        disconnect(m, nullptr, this, nullptr);
        QCOMPARE(heard.join(", "), told);

        ResultGrid fresh;
        RowSet again = c.execute(second);
        fresh.bind(again);
        QCOMPARE(grid.tabText(), fresh.tabText());
        QCOMPARE(grid.rows(), fresh.rows());
        QCOMPARE(grid.cols(), fresh.cols());
    }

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
