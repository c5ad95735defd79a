// Grid export: the whole grid, header row first and the rows as shown, on the clipboard
// and in a new workbook handed to the spreadsheet application; the failures the
// operator is told; the progress of a large export; every screen's grid offers it.
#include "widgets/ResultGrid.h"
#include "export/GridExport.h"
#include "support/ScreenFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QFileInfo>
#include <QDir>
#include <QTimer>

using namespace k7t;

namespace {

// The sheet's XML as stored in the workbook (a zip archive).
QString sheetXml(const QString& workbook)
{
    // unzip -p writes the named archive member to standard output, so the sheet XML is read from
    // the pipe without extracting anything; when unzip does not finish within a minute, or never
    // starts, an empty string comes back, which callers test for.
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, "xl/worksheets/sheet1.xml"});
    if (!unzip.waitForFinished(60000)) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

// The fixture and the grid are rebuilt by init before each test function and dropped by cleanup
// after it, so every test counts dialogs and opened URLs from zero and starts from the same two
// engineer rows.
class GridExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    std::unique_ptr<ResultGrid> grid;

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        // The doubled quote is one apostrophe in the stored value; the ampersand and angle
        // brackets check XML escaping, and the leading zero of 0981 checks that a phone stays
        // text.
        t->exec("insert into engineer values('D''SOUZA & SONS','0981','<PUNE>')");
        // A non-Latin name and an empty AREA: the clipboard text then ends in a tab with nothing
        // after it.
        t->exec("insert into engineer values('रवि','42','')");
        grid = std::make_unique<ResultGrid>();
        Connection c(t->app().database());
        c.open();
        // Phone is ordered as text here, so '0981' comes before '42' and D'SOUZA is the first data
        // row; the sort test later reverses this by value.
        RowSet rs = c.execute("select Engineer, Phone, AREA from engineer order by Phone");
        grid->bind(rs);
    }

    void cleanup()
    {
        // The grid goes before the fixture, so it never outlives the database it was filled from.
        grid.reset();
        t.reset();
    }

    void clipboardAndWorkbookHoldTheWholeGrid()
    {
        QGuiApplication::clipboard()->setText("earlier content");
        QVERIFY(exportGrid(t->app(), *grid));
        // Cells are joined by tabs and rows by newlines, with no newline after the last row; the
        // header row comes first.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Engineer\tPhone\tAREA\nD'SOUZA & SONS\t0981\t<PUNE>\nरवि\t42\t"));
        QCOMPARE(t->app().desktop().openedUrls().size(), 1);
        const QString file = t->app().desktop().openedUrls().first().toLocalFile();
        QVERIFY(file.endsWith(".xlsx"));
        const QString xml = sheetXml(file);
        QVERIFY2(!xml.isEmpty(), "the workbook has no sheet");
        // The XML must carry '&' as '&amp;' and the angle brackets as '&lt;' and '&gt;'; 0981
        // appears as inline text, keeping its leading zero.
        for (const char* cell : {"<t>Engineer</t>", "<t>Phone</t>", "<t>AREA</t>", "<t>D'SOUZA &amp; SONS</t>", "<t>0981</t>",
                                    "<t>&lt;PUNE&gt;</t>", "<t>रवि</t>"})
            QVERIFY2(xml.contains(cell), cell);
        // B3 is the Phone column of the third sheet row: header in row 1, D'SOUZA in row 2, रवि in
        // row 3.
        QVERIFY(xml.contains(R"(<c r="B3"><v>42</v></c>)"));   // a count lands as a number
        QVERIFY(xml.indexOf("<t>Engineer</t>") < xml.indexOf("D'SOUZA")); // header row first
        QVERIFY(t->dialogs().boxes().isEmpty());
        // The grid's rows stay selected whole.
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), (grid->rows() - 1) * grid->cols());
    }

    void everyExportIsANewWorkbook()
    {
        QVERIFY(exportGrid(t->app(), *grid));
        QVERIFY(exportGrid(t->app(), *grid));
        const auto urls = t->app().desktop().openedUrls();
        QCOMPARE(urls.size(), 2);
        // Two exports of the same grid give two distinct files, and the first is not overwritten
        // or removed by the second.
        QVERIFY(urls.at(0) != urls.at(1));
        QVERIFY(QFile::exists(urls.at(0).toLocalFile()));
        QVERIFY(QFile::exists(urls.at(1).toLocalFile()));
    }

    void aFolderThatCannotBeWrittenIsToldAndTheClipboardStillHoldsTheGrid()
    {
        // A plain file stands where a folder is expected, so creating anything below it fails
        // whatever the permissions are.
        const QString plainFile = t->dir() + "/not-a-folder";
        QFile f(plainFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        t->app().settings().set(Setting::ExportFolder, plainFile + "/exports");
        QVERIFY(!exportGrid(t->app(), *grid));
        QVERIFY(t->app().desktop().openedUrls().isEmpty());
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QVERIFY(t->dialogs().last().text.startsWith("THE SPREADSHEET COULD NOT BE WRITTEN"));
        // The clipboard is filled even though the workbook could not be written.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("Engineer\tPhone\tAREA\n"));
    }

    void noSpreadsheetApplicationIsTold()
    {
        // The desktop declines to open the file; the URL is still recorded, and the workbook stays
        // on disk.
        t->app().desktop().refuse(true);
        QVERIFY(!exportGrid(t->app(), *grid));
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY(t->dialogs().last().text.startsWith("NO SPREADSHEET APPLICATION COULD BE STARTED"));
        const QString file = t->app().desktop().openedUrls().first().toLocalFile();
        QVERIFY(file.startsWith(t->exportFolder() + "/"));
        // The message names the file in native separators, so the operator can find it by hand.
        QVERIFY(t->dialogs().last().text.contains(QDir::toNativeSeparators(file)));
        QVERIFY(QFile::exists(file));
    }

    void anEmptyGridExportsEmpty()
    {
        // A grid that was never bound exports an empty clipboard text and a workbook that still
        // holds a worksheet element.
        ResultGrid empty;
        QVERIFY(exportGrid(t->app(), empty));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY(sheetXml(t->app().desktop().openedUrls().first().toLocalFile()).contains("<worksheet"));
    }

    // Sorted by a heading, the grid goes out in the order shown, headings first.
    void theRowsGoOutAsShown()
    {
        // By value 42 sorts before 981, so रवि moves up and its 42 lands in B2 instead of B3.
        grid->sortByColumn(1, Qt::AscendingOrder); // Phone: 42 before 0981, by value
        QVERIFY(exportGrid(t->app(), *grid));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Engineer\tPhone\tAREA\nरवि\t42\t\nD'SOUZA & SONS\t0981\t<PUNE>"));
        const QString xml = sheetXml(t->app().desktop().openedUrls().first().toLocalFile());
        QVERIFY(xml.indexOf("<t>Engineer</t>") < xml.indexOf("<t>रवि</t>"));
        QVERIFY(xml.indexOf("<t>रवि</t>") < xml.indexOf("D'SOUZA"));
        QVERIFY(xml.contains(R"(<c r="B2"><v>42</v></c>)"));
    }

    // From kProgressRows rows on, the export shows a progress dialog with the row count,
    // and the window takes its events while the rows go out; the workbook holds them all.
    void aLargeExportShowsItsProgress_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        // One row below kProgressRows must show no progress dialog, and exactly kProgressRows must
        // show one with the count in its label.
        QTest::newRow("below the threshold") << kProgressRows - 1 << QString();
        QTest::newRow("at the threshold") << kProgressRows << QString("EXPORTING %1 ROWS …").arg(kProgressRows);
    }

    void aLargeExportShowsItsProgress()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        Connection c(t->app().database());
        c.open();
        RowSet rs = c.execute(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                                      " select i as nr, 'row ' || i as label from n")
                                  .arg(count));
        grid->bind(rs);
        grid->show();
        // A timer that runs whenever the window takes its events.
        bool exporting = false;
        int taken = 0;
        QString seen;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (!exporting) return;
            ++taken;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) seen = p->labelText();
        });
        // A zero-interval timer fires each time the event loop runs, so taken counts how often the
        // export let the window take its events.
        look.start(0);
        exporting = true;
        QVERIFY(exportGrid(t->app(), *grid));
        exporting = false;
        QCOMPARE(seen, shown);
        // The check asks for at least one pass through the event loop per 2000 rows, the division
        // rounding down.
        if (!shown.isEmpty()) QVERIFY2(taken >= kProgressRows / 2000, qPrintable(QString("the window took its events %1 times").arg(taken)));
        const QString xml = sheetXml(t->app().desktop().openedUrls().first().toLocalFile());
        // The label of the last row proves every row reached the sheet, not only the first ones.
        QVERIFY(xml.contains(QString("<t>row %1</t>").arg(count)));
        QVERIFY(xml.indexOf("<t>nr</t>") < xml.indexOf("<t>row 1</t>"));
    }

    // The workbook goes into the folder ExportFolder names (made when missing), as it is
    // named, with nothing else left there; two exports in the same second get two names.
    void exportsGoIntoTheSettingsFolder()
    {
        // The folder name has a space and parents that do not exist yet, so the export must make
        // the whole path.
        const QString folder = t->dir() + "/sheets/noc desk";
        t->app().settings().set(Setting::ExportFolder, folder);
        QVERIFY(exportGrid(t->app(), *grid));
        QVERIFY(exportGrid(t->app(), *grid));
        const auto urls = t->app().desktop().openedUrls();
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls.at(0).toLocalFile(), folder + "/K7T 2023-01-04 21-15-00.xlsx");
        // Both exports fall in the same second, so the second name gets " (2)" before the
        // extension.
        QCOMPARE(urls.at(1).toLocalFile(), folder + "/K7T 2023-01-04 21-15-00 (2).xlsx");
        // The listing is sorted by name: after "00" the space of " (2)" sorts before the dot, so
        // the second file comes first; Hidden is included so no leftover temporary or lock file
        // slips past.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"K7T 2023-01-04 21-15-00 (2).xlsx", "K7T 2023-01-04 21-15-00.xlsx"}));
        QVERIFY(sheetXml(urls.at(0).toLocalFile()).contains("<t>Engineer</t>"));
    }

    // Without the setting, workbooks go into the operator's documents folder, never a
    // temporary one.
    void theDocumentsFolderWithoutTheSetting()
    {
        // The guard restores both variables even when a check returns early; isNull tells an unset
        // variable from an empty one, so an unset one is unset again.
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        const auto back = qScopeGuard([&] {
            qputenv("HOME", home);
            if (config.isNull()) qunsetenv("XDG_CONFIG_HOME");
            else qputenv("XDG_CONFIG_HOME", config);
        });
        const QString operatorHome = t->dir() + "/home/op1";
        QVERIFY(QDir().mkpath(operatorHome));
        qputenv("HOME", QFile::encodeName(operatorHome));
        // With XDG_CONFIG_HOME unset and a fresh home holding no user-dirs configuration, the
        // documents location follows HOME.
        qunsetenv("XDG_CONFIG_HOME");
        // An empty ExportFolder setting means the fallback folder is used.
        t->app().settings().set(Setting::ExportFolder, "");
        QCOMPARE(exportFolder(t->app().settings()), operatorHome + "/Documents");
        QVERIFY(exportGrid(t->app(), *grid));
        const QString file = t->app().desktop().openedUrls().first().toLocalFile();
        QCOMPARE(QFileInfo(file).absolutePath(), operatorHome + "/Documents");
        QVERIFY(sheetXml(file).contains("<t>Engineer</t>"));
    }

    // CANCEL on the progress of a large export stops it half-way: no workbook is opened,
    // nothing is told, and no file is left, neither whole nor half written.
    void cancelLeavesNoFile()
    {
        Connection c(t->app().database());
        c.open();
        RowSet rs = c.execute(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                                      " select i as nr, 'row ' || i as label from n")
                                  .arg(3 * kProgressRows));
        grid->bind(rs);
        grid->show();
        // cancelledAt stays -1 until the first click, and the lambda clicks only once.
        int cancelledAt = -1;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* p = qobject_cast<QProgressDialog*>(w);
                // Cancel is clicked only after kProgressRows rows have gone out, so it lands in
                // the middle of the export.
                if (!p || !p->isVisible() || p->value() < kProgressRows || cancelledAt >= 0) continue;
                cancelledAt = p->value();
                QPushButton* cancel = p->findChild<QPushButton*>();
                QVERIFY(cancel);
                QCOMPARE(cancel->text(), QString("CANCEL"));
                cancel->click();
            }
        });
        look.start(0);
        QVERIFY(!exportGrid(t->app(), *grid));
        look.stop();
        // The recorded value shows the cancel came before the last of the 3 × kProgressRows rows.
        QVERIFY2(cancelledAt >= kProgressRows && cancelledAt < 3 * kProgressRows, qPrintable(QString::number(cancelledAt)));
        QVERIFY(t->app().desktop().openedUrls().isEmpty());
        QVERIFY(t->dialogs().boxes().isEmpty());
        // An empty folder, hidden entries included, shows that no whole or partial workbook was
        // left behind.
        QCOMPARE(QDir(t->exportFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // The grid can still be pasted.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("nr\tlabel\n1\trow 1\n"));
    }

    // Every screen's grid has a name of its own for screen readers, and its context
    // menu's Export is the screen's export.
    void everyScreensGridNamedAndExported_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("name");
        // Each row names a screen's form, its grid's object name and the accessible name that grid
        // must carry.
        QTest::newRow("complaint screen") << "complaintScreen" << "oldComplaintsGrid" << "OLD COMPLAIN DETAILS";
        QTest::newRow("open-complaint board") << "openComplaintBoard" << "complaintsGrid" << "OPEN COMPLAINTS";
        QTest::newRow("SLA") << "slaScreen" << "outagesGrid" << "OUTAGES";
        QTest::newRow("NOC performance") << "nocPerformanceReport" << "reportGrid" << "NOC PERFORMANCE";
        QTest::newRow("fault screen") << "faultScreen" << "openFaultsGrid" << "OPEN FAULTS";
        QTest::newRow("AP and user status") << "userApStatus" << "sitesGrid" << "SITES";
    }

    void everyScreensGridNamedAndExported()
    {
        QFETCH(QString, form);
        QFETCH(QString, grid);
        QFETCH(QString, name);
        QWidget* screen = t->open(form);
        QVERIFY(screen);
        auto* shownGrid = screen->findChild<ResultGrid*>(grid);
        QVERIFY(shownGrid);
        // The accessible name is read from the grid as screen readers see it.
        QCOMPARE(QAccessible::queryAccessibleInterface(shownGrid)->text(QAccessible::Name), name);
        // The export action is found on the grid itself by its object name and must be enabled.
        QAction* exportAction = shownGrid->findChild<QAction*>("exportGrid");
        QVERIFY(exportAction && exportAction->isEnabled());
        QGuiApplication::clipboard()->setText("earlier content");
        exportAction->trigger();
        QCOMPARE(t->app().desktop().openedUrls().size(), 1);
        // The screen's export puts the same text on the clipboard as the grid's own tabText.
        QCOMPARE(QGuiApplication::clipboard()->text(), shownGrid->tabText());
    }
};

QTEST_MAIN(GridExportTest)
#include "tst_gridexport.moc"
