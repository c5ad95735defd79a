// The result grid: headings plus rows, counts, widths, tab text; results larger than
// one block of its cell store; cells drawn as Qt draws a table's items, with the current
// cell's focus frame; sorting by a heading, copying the chosen cells, the context menu.
#include "widgets/ResultGrid.h"
#include "support/TestApp.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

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

// The widget as painted at a device pixel ratio.
QImage painted(QWidget& widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// A click in the middle of a heading.
void clickHeading(ResultGrid& grid, int col)
{
    QHeaderView* headings = grid.horizontalHeader();
    const QPoint middle(headings->sectionViewportPosition(col) + headings->sectionSize(col) / 2, headings->height() / 2);
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, middle);
}

// The grid's column below the header row, as textAt() gives it.
QStringList columnOf(const ResultGrid& grid, int col)
{
    QStringList values;
    for (int r = 1; r < grid.rows(); ++r) values << grid.textAt(r, col);
    return values;
}

// The device pixels of a cell of the grid in its picture.
QImage cellOf(const QImage& picture, const ResultGrid& grid, int row, int col)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, col)).translated(grid.viewport()->pos());
    const qreal r = picture.devicePixelRatio();
    return picture.copy(QRectF(cell.topLeft() * r, cell.size() * r).toAlignedRect());
}

} // namespace

class ResultGridTest : public QObject {
    Q_OBJECT
    test::TestApp t;

    // Several megabytes of cells: they fill many of the store's blocks.
    static constexpr int kMany = 30000;

    void bindGenerated(ResultGrid& grid, int count)
    {
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute(generated(count));
        grid.bind(rs);
    }

    // The grid shown with the rows of `statement`, the heading of `col` clicked `clicks` times.
    void showSorted(ResultGrid& grid, const QString& statement, int col, int clicks)
    {
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute(statement);
        grid.bind(rs);
        for (int i = 0; i < clicks; ++i) clickHeading(grid, col);
    }

private slots:
    // A cell shows what a plain QTableWidget of the same size shows for the same text
    // on one line (line breaks and tabs as blanks), pixel for pixel, at device pixel
    // ratios of 1 and 1.5, and the headings as its header: eliding, other scripts,
    // right-to-left text, a history of kilobytes.
    void cellsAsQtDrawsATablesItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("asShown");
        QTest::addColumn<qreal>("ratio");
        const QString history = "12-Jan-26 9:3 AM FAULT OPEN BY: RAVI\r\nFAULT: SITE DOWN\r\n01/12/2026 10:4 AM UPDATE BY RAVI";
        const QList<std::tuple<const char*, QString, int, QString>> cases{
            {"fits", "CIRCLE-01-SSA-03", 300, "CIRCLE-01-SSA-03"},
            {"Latin-1", "Müller Straße 5", 300, "Müller Straße 5"},
            {"elided", QString(400, QChar(u'W')), 60, QString(400, QChar(u'W'))},
            {"history of kilobytes", history.repeated(200), 400, QString(history).replace("\r\n", "  ").repeated(200)},
            {"line breaks and tab", "A\r\nB\tC", 300, "A  B C"},
            {"kerned pairs", QString("AVATAR ").repeated(6) + "To Wa", 400, QString("AVATAR ").repeated(6) + "To Wa"},
            {"other script", "रवि कुमार", 300, "रवि कुमार"},
            {"right to left", "שלום 12 مرحبا", 300, "שלום 12 مرحبا"},
            {"combining mark", "Cafe\u0301 12", 300, "Cafe\u0301 12"},
        };
        for (const auto& [name, text, width, asShown] : cases)
            for (const qreal ratio : {1.0, 1.5})
                QTest::addRow("%s, ratio %.1f", name, ratio) << text << width << asShown << ratio;
    }

    void cellsAsQtDrawsATablesItems()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, asShown);
        QFETCH(qreal, ratio);
        ResultGrid grid;
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select '" + QString(text).replace("'", "''") + "' as Engineer");
        grid.bind(rs);
        grid.setColumnWidth(0, width);

        QTableWidget plain(1, 1);
        plain.setHorizontalHeaderItem(0, new QTableWidgetItem("Engineer"));
        plain.horizontalHeader()->setSortIndicatorShown(true); // the grid sorts by a click on a heading
        plain.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        plain.verticalHeader()->hide();
        plain.setWordWrap(false);
        plain.setColumnWidth(0, width);
        plain.setRowHeight(0, grid.rowHeight(0));
        plain.setItem(0, 0, new QTableWidgetItem(asShown));
        for (QWidget* w : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(&plain)}) w->resize(width + 40, 120);

        QCOMPARE(grid.textAt(0, 0), QString("Engineer"));
        const QImage ours = painted(grid, ratio), theirs = painted(plain, ratio);
        QVERIFY2(cellOf(ours, grid, 0, 0) == cellOf(theirs, grid, 0, 0), "the cell differs");
        QVERIFY(ours == theirs); // the headings and the grid lines too
    }

    // The grid reached with the keyboard shows its current cell by the style's focus
    // frame, also when nothing is chosen; the frame goes when the focus leaves.
    void currentCellShowsItsFocusFrame()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* grid = new ResultGrid;
        layout->addWidget(before);
        layout->addWidget(grid);
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select 'a' as x, 'b' as y union all select 'c', 'd'");
        grid->bind(rs);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
        QVERIFY(!grid->selectionModel()->hasSelection());
        const QImage focused = painted(*grid, 1);
        before->setFocus();
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
        const QImage left = painted(*grid, 1);
        QVERIFY2(cellOf(focused, *grid, 0, 0) != cellOf(left, *grid, 0, 0), "the current cell looks as any other");
        QCOMPARE(cellOf(focused, *grid, 1, 1), cellOf(left, *grid, 1, 1));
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
        // The model's rows are the result's rows: the headings are not one of them.
        QTest::newRow("a row added at the end") << three << three + " union all select 'd','4'" << "" << "inserted 3-3";
        QTest::newRow("the last row gone") << three << "select 'a' as x, '1' as y union all select 'b','2'" << "" << "removed 2-2";
        QTest::newRow("a row changed") << three << "select 'a' as x, '1' as y union all select 'B','2' union all select 'c','3'" << ""
                                       << "changed 1-1";
        QTest::newRow("a row changed, one removed")
            << three << "select 'a' as x, '1' as y union all select 'b','9'" << "" << "removed 2-2, changed 1-1";
        QTest::newRow("the same rows") << three << three << "" << "";
        QTest::newRow("other columns") << three << "select 'a' as x, '1' as z union all select 'b','2'" << "" << "reset";
        QTest::newRow("nothing shown before") << "select 'a' as x, '1' as y where 1=0" << three << "" << "inserted 0-2";
        QTest::newRow("the view scrolled") << generated(300) << generated(301) << "scrolled" << "reset";
        QTest::newRow("a row chosen") << three << three + " union all select 'd','4'" << "chosen" << "reset";
        QTest::newRow("sorted by a heading") << three << three + " union all select 'd','4'" << "sorted" << "reset";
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
        if (state == "sorted") grid.sortByColumn(0, Qt::AscendingOrder);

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
        // The headings are the view's header, not one of its rows.
        QVERIFY(!grid.horizontalHeader()->isHidden());
        QVERIFY(grid.verticalHeader()->isHidden());
        QCOMPARE(grid.model()->rowCount(), 2);
        for (int c = 0; c < 3; ++c) QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), grid.textAt(0, c));
        QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), QString("A'B"));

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
        QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), QString("रवि ü"));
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

    // A grid cleared and bound again holds only its new rows; the other grids keep theirs.
    void clearedAndBoundAgain()
    {
        ResultGrid first, second;
        bindGenerated(first, kMany);
        bindGenerated(second, kMany);

        first.clearGrid();
        QCOMPARE(first.rows(), 0);
        QCOMPARE(first.tabText(), QString());
        QCOMPARE(mismatch(second, kMany), QString());

        bindGenerated(first, 3);
        QCOMPARE(first.tabText(), QString("nr\tlabel\ttail\n1\tरवि 1 üü\tx1\n2\tरवि 2 üüüü\tx2\n3\tरवि 3 üüüüüü\tx3"));
        bindGenerated(first, kMany); // bound again without clearing
        QCOMPARE(mismatch(first, kMany), QString());
        QCOMPARE(mismatch(second, kMany), QString());
    }

    // The headings stay in view while the rows scroll; for textAt() and tabText() they
    // are still row 0.
    void headingsStayInViewWhileRowsScroll()
    {
        ResultGrid grid;
        grid.resize(300, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        bindGenerated(grid, 300);
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(grid.horizontalHeader()->isVisible());
        QCOMPARE(grid.horizontalHeader()->y(), grid.viewport()->y() - grid.horizontalHeader()->height());
        QCOMPARE(grid.rowAt(0) > 200, true); // the first row in view is far down
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("label"));
        QCOMPARE(grid.textAt(0, 1), QString("label"));
        QVERIFY(grid.tabText().startsWith("nr\tlabel\ttail\n1\t"));
    }

    // A click on a heading sorts the rows by that column: numbers by their value when
    // every cell is a number or empty, otherwise as text; again the other way round, a
    // third time as bound. The counts stay, textAt() and tabText() follow the rows shown.
    void sortsByAClickedHeading_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("numbers, by value") << 0 << 1 << QStringList{"", "9", "10", "100", "100"};
        QTest::newRow("numbers, the other way") << 0 << 2 << QStringList{"100", "100", "10", "9", ""};
        QTest::newRow("a third click: as bound") << 0 << 3 << QStringList{"10", "9", "100", "", "100"};
        QTest::newRow("text") << 1 << 1 << QStringList{"a10", "a9", "b", "b", "c"};
        QTest::newRow("numbers and text: as text") << 2 << 1 << QStringList{"10", "10", "9", "x", "x"};
    }

    void sortsByAClickedHeading()
    {
        QFETCH(int, col);
        QFETCH(int, clicks);
        QFETCH(QStringList, shown);
        ResultGrid grid;
        // The ties (100, b, x) tell the order they were bound in: row numbers in column 3.
        showSorted(grid,
                   "select '10' as num, 'b' as txt, '10' as mixed, '1' as nr union all select '9', 'a10', 'x', '2'"
                   " union all select '100', 'c', '9', '3' union all select '', 'b', 'x', '4'"
                   " union all select '100', 'a9', '10', '5'",
                   col, clicks);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(columnOf(grid, col), shown);
        QCOMPARE(grid.rows(), 6);
        QCOMPARE(grid.textAt(0, col), QStringList({"num", "txt", "mixed"})[col]);
        // Whole rows move; rows of equal cells keep the order they were bound in.
        QStringList lines{"num\ttxt\tmixed\tnr"};
        const QStringList bound{"10\tb\t10\t1", "9\ta10\tx\t2", "100\tc\t9\t3", "\tb\tx\t4", "100\ta9\t10\t5"};
        QStringList rest = bound;
        for (const QString& value : shown)
            for (qsizetype i = 0; i < rest.size(); ++i)
                if (rest[i].split('\t')[col] == value) {
                    lines << rest.takeAt(i);
                    break;
                }
        QCOMPARE(grid.tabText(), lines.join('\n'));
        for (int r = 1; r < grid.rows(); ++r) QCOMPARE(grid.model()->data(grid.model()->index(r - 1, col)).toString(), grid.textAt(r, col));
    }

    // A column of dates sorts by the day and time each names, in every form the grids
    // show: the program's own patterns, the server's text of a date-time value and ISO,
    // mixed in one column too; empty cells first. A column with a text that is no date
    // sorts as text.
    void sortsDatesByTheirDay_data()
    {
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("shown");
        const QStringList monthFirst{"9/30/2023", "10/1/2023", "", "1/15/2024", "9/4/2023"};
        QTest::newRow("m/d/yyyy") << monthFirst << 1 << QStringList{"", "9/4/2023", "9/30/2023", "10/1/2023", "1/15/2024"};
        QTest::newRow("m/d/yyyy, the other way") << monthFirst << 2 << QStringList{"1/15/2024", "10/1/2023", "9/30/2023", "9/4/2023", ""};
        QTest::newRow("d-mmm-yy h:m AM/PM") << QStringList{"4-Jan-23 9:5 PM", "4-Jan-23 10:15 AM", "12-Dec-22 11:59 PM", "4-Jan-23 12:30 AM", "10-Jan-23 1:0 AM"}
                                            << 1
                                            << QStringList{"12-Dec-22 11:59 PM", "4-Jan-23 12:30 AM", "4-Jan-23 10:15 AM", "4-Jan-23 9:5 PM", "10-Jan-23 1:0 AM"};
        QTest::newRow("d-mmm-yy") << QStringList{"1-Feb-23", "31-Jan-23", "9-Jan-23", "10-Jan-23", "2-Aug-22"} << 1
                                  << QStringList{"2-Aug-22", "9-Jan-23", "10-Jan-23", "31-Jan-23", "1-Feb-23"};
        QTest::newRow("MM/DD/yyyy h:m AM/PM") << QStringList{"01/04/2023 9:5 PM", "01/04/2023 10:0 AM", "12/31/2022 11:0 PM", "11/02/2022 1:0 PM", "01/04/2023 12:0 PM"}
                                              << 1
                                              << QStringList{"11/02/2022 1:0 PM", "12/31/2022 11:0 PM", "01/04/2023 10:0 AM", "01/04/2023 12:0 PM", "01/04/2023 9:5 PM"};
        QTest::newRow("the server's text") << QStringList{"1/4/2023 9:05:00 PM", "10/1/2022 12:00:00 AM", "1/4/2023 10:00:00 AM", "9/30/2022 11:00:00 PM", ""}
                                           << 1
                                           << QStringList{"", "9/30/2022 11:00:00 PM", "10/1/2022 12:00:00 AM", "1/4/2023 10:00:00 AM", "1/4/2023 9:05:00 PM"};
        QTest::newRow("ISO") << QStringList{"2023-01-04 00:00:01", "2022-12-31 23:59:59", "2023-10-01 00:00:01", "2023-09-30 23:59:59", "2023-01-04 23:59:59"}
                             << 1
                             << QStringList{"2022-12-31 23:59:59", "2023-01-04 00:00:01", "2023-01-04 23:59:59", "2023-09-30 23:59:59", "2023-10-01 00:00:01"};
        QTest::newRow("forms mixed") << QStringList{"5-Jan-23", "1/4/2023 9:00:00 PM", "2023-01-04 08:00:00", "01/04/2023 9:5 AM", "3-Jan-23 11:59 PM"} << 1
                                     << QStringList{"3-Jan-23 11:59 PM", "2023-01-04 08:00:00", "01/04/2023 9:5 AM", "1/4/2023 9:00:00 PM", "5-Jan-23"};
        QTest::newRow("a text among dates: as text") << QStringList(monthFirst).replaceInStrings(QRegularExpression("^$"), "NA") << 1
                                                     << QStringList{"1/15/2024", "10/1/2023", "9/30/2023", "9/4/2023", "NA"};
    }

    void sortsDatesByTheirDay()
    {
        QFETCH(QStringList, bound);
        QFETCH(int, clicks);
        QFETCH(QStringList, shown);
        ResultGrid grid;
        QStringList selects;
        for (qsizetype i = 0; i < bound.size(); ++i) selects << QString("select '%1' as [issue date], '%2' as nr").arg(bound[i]).arg(i + 1);
        showSorted(grid, selects.join(" union all "), 0, clicks);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(columnOf(grid, 0), shown);
        // Whole rows move.
        for (int r = 1; r < grid.rows(); ++r) QCOMPARE(grid.textAt(r, 0), bound[grid.textAt(r, 1).toInt() - 1]);
    }

    // Ctrl+C puts the chosen cells on the clipboard, rows and columns in the order shown:
    // tab between cells, a line break between rows; a cell between chosen ones that is
    // not chosen itself is empty; with nothing chosen, the current cell.
    void ctrlCCopiesTheChosenCells_data()
    {
        QTest::addColumn<QList<QRect>>("chosen"); // columns x..right, rows y..bottom of the model
        QTest::addColumn<bool>("sorted");         // by the first column, the other way round
        QTest::addColumn<QString>("copied");
        QTest::newRow("the current cell") << QList<QRect>{} << false << "b2";
        QTest::newRow("one row") << QList<QRect>{QRect(0, 1, 3, 1)} << false << "a2\tb2\tc2";
        QTest::newRow("a block") << QList<QRect>{QRect(1, 0, 2, 2)} << false << "b1\tc1\nb2\tc2";
        QTest::newRow("two blocks") << QList<QRect>{QRect(0, 0, 1, 1), QRect(2, 2, 1, 1)} << false << "a1\t\n\tc3";
        QTest::newRow("rows as shown") << QList<QRect>{QRect(0, 0, 2, 2)} << true << "a3\tb3\na2\tb2";
    }

    void ctrlCCopiesTheChosenCells()
    {
        QFETCH(QList<QRect>, chosen);
        QFETCH(bool, sorted);
        QFETCH(QString, copied);
        ResultGrid grid;
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select 'a1' as a, 'b1' as b, 'c1' as c union all select 'a2', 'b2', 'c2' union all select 'a3', 'b3', 'c3'");
        grid.bind(rs);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        if (sorted) grid.sortByColumn(0, Qt::DescendingOrder);
        grid.setCurrentIndex(grid.model()->index(1, 1));
        grid.selectionModel()->clearSelection();
        for (const QRect& r : chosen)
            grid.selectionModel()->select(QItemSelection(grid.model()->index(r.top(), r.left()), grid.model()->index(r.bottom(), r.right())),
                                          QItemSelectionModel::Select);
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // The context menu offers Copy and Export; Export asks the screen for its export,
    // and is there only when a screen answers it.
    void contextMenuOffersCopyAndExport()
    {
        ResultGrid grid;
        Connection c(t.app().database());
        c.open();
        RowSet rs = c.execute("select 'a1' as a, 'b1' as b union all select 'a2', 'b2'");
        grid.bind(rs);
        grid.resize(300, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        int exports = 0;
        const auto menuAt = [&](const QString& choose) {
            QStringList offered;
            QTimer::singleShot(0, &grid, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                for (QAction* a : menu->actions()) {
                    offered << a->text() + (a->isEnabled() ? "" : " (off)");
                    if (a->text() == choose) a->trigger();
                }
                menu->close();
            });
            const QPoint at = grid.visualRect(grid.model()->index(1, 0)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid.viewport(), &event);
            return offered;
        };
        QCOMPARE(menuAt(QString()), QStringList({"Copy", "Export (off)"}));
        connect(&grid, &ResultGrid::exportRequested, this, [&] { ++exports; });
        grid.selectRow(1);
        QGuiApplication::clipboard()->setText("before");
        QCOMPARE(menuAt("Copy"), QStringList({"Copy", "Export"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a2\tb2"));
        QCOMPARE(exports, 0);
        menuAt("Export");
        QCOMPARE(exports, 1);
    }

    // A new result's columns are as wide as their headings and first rows need, up to
    // forty characters: a mobile number or a date is not cut. The widths a screen gives
    // stand; widths the operator gave stay while the same columns are bound again.
    void columnsFitTheirFirstRows()
    {
        ResultGrid grid;
        grid.setColumnWidthTwips(3, 1500);
        Connection c(t.app().database());
        c.open();
        const QString statement = "select '9876543210' as Mobile, '12-Jan-2026 10:45:33 AM' as [Opened On], '" + QString(300, QChar(u'W'))
                                  + "' as History, 'x' as Given, 'y' as [A very long heading for a small value]";
        RowSet rs = c.execute(statement);
        grid.bind(rs);
        const QFontMetrics metrics = grid.fontMetrics();
        for (int col : {0, 1, 4}) {
            const int needs = qMax(metrics.horizontalAdvance(grid.textAt(1, col)), metrics.horizontalAdvance(grid.textAt(0, col)));
            QVERIFY2(grid.columnWidth(col) > needs, qPrintable(grid.textAt(0, col)));
            QVERIFY2(grid.columnWidth(col) < needs + 60, qPrintable(grid.textAt(0, col)));
        }
        QCOMPARE(grid.columnWidth(2), 40 * metrics.averageCharWidth());
        QCOMPARE(grid.columnWidth(3), 100);
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

        grid.setColumnWidth(0, 33); // dragged by the operator
        RowSet again = c.execute(statement + " union all select '1', '2', '3', '4', '5'");
        grid.bind(again);
        QCOMPARE(grid.columnWidth(0), 33);
        RowSet other = c.execute("select '9876543210' as Phone");
        grid.bind(other);
        QVERIFY(grid.columnWidth(0) > metrics.horizontalAdvance("9876543210"));

        // A double click on a heading's right edge fits the column to the rows in view.
        grid.setColumnWidth(0, 20);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* headings = grid.horizontalHeader();
        const int edge = headings->sectionViewportPosition(0) + headings->sectionSize(0) - 1;
        QVERIFY(grid.columnWidth(0) < metrics.horizontalAdvance("9876543210"));
        QTest::mouseDClick(headings->viewport(), Qt::LeftButton, {}, QPoint(edge, headings->height() / 2));
        QVERIFY(grid.columnWidth(0) > metrics.horizontalAdvance("9876543210"));
    }

    // A width the screen gives is the least a column starts with: a heading or a cell of
    // the first screenful that needs more widens it (the open-complaint board's "issue
    // date" at 1200 twips, its dates wider). Cells far below the first screenful do not.
    void givenWidthsAreTheLeast()
    {
        ResultGrid grid;
        grid.resize(600, 300);
        grid.setColumnWidthTwips(0, 1200); // 80 pixels
        grid.setColumnWidthTwips(1, 300);  // 20 pixels
        grid.setColumnWidthTwips(2, 1500); // 100 pixels, more than the column needs
        Connection c(t.app().database());
        c.open();
        // Row 30 (in the first screenful) holds the longest date; row 900 a text far wider.
        RowSet rs = c.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
                              " select case when i = 30 then '30-Sep-23 12:59 PM' else '1-Jan-23 1:0 AM' end as [issue date],"
                              " 'OPEN' as [status of the complaint], 'x' as given,"
                              " case when i = 900 then '" + QString(120, QChar(u'W')) + "' else 'y' end as [later] from n");
        grid.bind(rs);
        const QFontMetrics metrics = grid.fontMetrics();
        QVERIFY2(grid.columnWidth(0) > metrics.horizontalAdvance("30-Sep-23 12:59 PM"), qPrintable(QString::number(grid.columnWidth(0))));
        QVERIFY2(grid.columnWidth(1) > metrics.horizontalAdvance("status of the complaint"), qPrintable(QString::number(grid.columnWidth(1))));
        QCOMPARE(grid.columnWidth(2), 100);
        QVERIFY(grid.columnWidth(3) < metrics.horizontalAdvance(QString(120, QChar(u'W'))) / 2);
        // Given after the rows are bound: the same.
        grid.setColumnWidthTwips(0, 150);
        QVERIFY(grid.columnWidth(0) > metrics.horizontalAdvance("30-Sep-23 12:59 PM"));
        grid.setColumnWidthTwips(0, 6000);
        QCOMPARE(grid.columnWidth(0), 400);
    }

    // A sorting holds for the same columns bound again; other columns come as bound.
    void aSortingHoldsForTheSameColumns()
    {
        ResultGrid grid;
        Connection c(t.app().database());
        c.open();
        const QString three = "select 'b' as x, '1' as y union all select 'a', '2' union all select 'c', '3'";
        RowSet first = c.execute(three);
        grid.bind(first);
        grid.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(columnOf(grid, 0), QStringList({"c", "b", "a"}));
        RowSet again = c.execute(three + " union all select 'd', '4'");
        grid.bind(again);
        QCOMPARE(columnOf(grid, 0), QStringList({"d", "c", "b", "a"}));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 0);
        RowSet other = c.execute("select 'b' as z union all select 'a'");
        grid.bind(other);
        QCOMPARE(columnOf(grid, 0), QStringList({"b", "a"}));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), -1);
    }

    void aGridHasAnAccessibleName()
    {
        ResultGrid grid;
        QCOMPARE(QAccessible::queryAccessibleInterface(&grid)->text(QAccessible::Name), QString("Results"));
        grid.setAccessibleName("OPEN COMPLAINTS");
        QCOMPARE(QAccessible::queryAccessibleInterface(&grid)->text(QAccessible::Name), QString("OPEN COMPLAINTS"));
    }
};

QTEST_MAIN(ResultGridTest)
#include "tst_resultgrid.moc"
