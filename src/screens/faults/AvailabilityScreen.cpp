/*
 * Runs the availability screen: the user picks a period (a preset or two dates), a scope and which
 * parties count, and Show computes the report with availability::compute() on the app's
 * connection. Each successful Show fills the grid and the charts, and keeps the report with its
 * scope text, party text, target and the time it was made. The summary, the PDF and the print
 * preview all read that kept state, so each needs a Show first. Database work runs through run(),
 * which reports errors to the user.
 */
#include "screens/faults/AvailabilityScreen.h"

#include "core/AppContext.h"
#include "core/Desktop.h"
#include "widgets/ComboLists.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "core/SqlText.h"
#include "screens/faults/Availability.h"
#include "export/GridExport.h"
#include "ui_AvailabilityScreen.h"
#include "widgets/ResultGrid.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>

namespace k7t {

using Style = Connection::Style;
namespace av = availability;

namespace {

// The title of every message box on this screen.
const QString kTitle = QStringLiteral("K7T NOC");

// One "fault_id reason" per row that the merge left out, joined by "; ", or NONE when there are
// none.
QString notCountedText(const av::Report& report)
{
    QStringList rows;
    for (const av::NotCounted& row : report.notCounted) rows << row.faultId + " " + row.reason;
    return "ROWS NOT COUNTED (FAULT ID, REASON): " + (rows.isEmpty() ? QStringLiteral("NONE") : rows.join("; "));
}

// The report as a document: what it covers and when it was made, the summary, the grid
// and the rows not counted.
QString reportHtml(const av::Report& report, const QString& summary, const QString& scope, const QString& party, double target, const QDateTime& made,
                   const QStringList& pictures)
{
    // Each text from the report, the screen or the settings is HTML-escaped before it goes in. The
    // picture names are made by paintReport() and registered as resources of the same document.
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 9pt\">");
    // The first arg() fills four strings at once. The target is a double, so it takes its own
    // arg() in Qt's default number format.
    html += QStringLiteral("<h2>K7T AVAILABILITY</h2><p>SCOPE: %1<br>PERIOD: %2 TO %3<br>PARTY: %4<br>TARGET: %5 %<br>MADE: %6</p>")
                .arg(esc(scope), esc(sql::stampText(report.from)), esc(sql::stampText(report.to)), esc(party))
                .arg(target)
                .arg(esc(sql::stampText(made)));
    html += "<p><b>" + esc(summary) + "</b></p><p>";
    for (const QString& picture : pictures) html += "<img src=\"" + picture + "\"> ";
    html += "</p>";
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString& c : av::columns()) html += "<th>" + esc(c) + "</th>";
    html += "</tr>";
    // The table has the grid's columns and cells; the target decides the BELOW TARGET / MET
    // column.
    for (const QStringList& row : av::rows(report, target)) {
        html += "<tr>";
        for (const QString& cell : row) html += "<td>" + esc(cell) + "</td>";
        html += "</tr>";
    }
    html += "</table><p>" + esc(notCountedText(report)) + "</p></body></html>";
    return html;
}

// Item data of the scope combo, turned into a Scope by the switch in showAvailability().
enum class ScopeChoice { All, Circle, Ssa, Equipment };

// The page a report starts on, on paper and in the PDF alike: A4 across, 10 mm margins.
QPageLayout reportPage()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace

// The combos get their items and data before any signal is connected. The constructor then runs
// the slots a user would trigger: dates for the preset, enabled inputs for the scope, circles,
// then the SSAs of the first circle. Last, it shows the default report.
AvailabilityScreen::AvailabilityScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::AvailabilityScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    ui_->periodCombo->addItem("YESTERDAY", int(Preset::Yesterday));
    ui_->periodCombo->addItem("LAST 7 DAYS", int(Preset::Last7Days));
    ui_->periodCombo->addItem("THIS MONTH", int(Preset::ThisMonth));
    ui_->periodCombo->addItem("LAST MONTH", int(Preset::LastMonth));
    ui_->periodCombo->addItem("LAST 30 DAYS", int(Preset::Last30Days));
    ui_->periodCombo->addItem("CUSTOM", int(Preset::Custom));
    ui_->partyCombo->addItem("ALL OUTAGES", int(av::Party::All));
    ui_->partyCombo->addItem("ONLY K7T", int(av::Party::OnlyPartner));
    ui_->partyCombo->addItem("EXCLUDING ZEZA", int(av::Party::ExcludingOperator));
    ui_->scopeCombo->addItem("ALL", int(ScopeChoice::All));
    ui_->scopeCombo->addItem("CIRCLE", int(ScopeChoice::Circle));
    ui_->scopeCombo->addItem("SSA", int(ScopeChoice::Ssa));
    ui_->scopeCombo->addItem("EQUIPMENT", int(ScopeChoice::Equipment));
    // Last month is the default period; choosePreset() below turns it into dates.
    ui_->periodCombo->setCurrentIndex(ui_->periodCombo->findData(int(Preset::LastMonth)));

    // activated fires only on a user's choice, not on setCurrentIndex(). So switching the combo to
    // CUSTOM from a date edit does not call choosePreset() back.
    connect(ui_->periodCombo, &QComboBox::activated, this, &AvailabilityScreen::choosePreset);
    // A date chosen by hand makes the period a custom one.
    for (QDateEdit* edit : {ui_->fromDate, ui_->toDate})
        connect(edit, &QDateEdit::userDateChanged, this,
                [this] { ui_->periodCombo->setCurrentIndex(ui_->periodCombo->findData(int(Preset::Custom))); });
    connect(ui_->scopeCombo, &QComboBox::activated, this, &AvailabilityScreen::chooseScope);
    connect(ui_->circleCombo, &QComboBox::activated, this, &AvailabilityScreen::chooseCircle);
    connect(ui_->showButton, &QPushButton::clicked, this, &AvailabilityScreen::showAvailability);
    connect(ui_->exportButton, &QPushButton::clicked, this, &AvailabilityScreen::exportList);
    connect(ui_->reportButton, &QPushButton::clicked, this, &AvailabilityScreen::writeReport);
    connect(ui_->printButton, &QPushButton::clicked, this, &AvailabilityScreen::printReport);
    connect(ui_->availabilityGrid, &ResultGrid::exportRequested, this, &AvailabilityScreen::exportList);

    choosePreset();
    chooseScope();
    // Circles load once here; the SSAs follow each circle choice in chooseCircle().
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
    chooseCircle();
    // Last month for the whole scope ALL. A failure is reported and leaves nothing shown, so the
    // report actions ask for Show.
    showAvailability();
}

// An open preview goes first: it draws with the printer kept here.
AvailabilityScreen::~AvailabilityScreen() { delete preview_; }

// Both days are inclusive; showAvailability() ends the period at the midnight after the last one.
// With today 15 June: yesterday gives 14 to 14 June, last 7 days gives 8 to 14 June, this month
// gives 1 to 15 June (today counts up to now), last month gives 1 to 31 May, and last 30 days
// gives 16 May to 14 June. Custom falls through to today to today, though choosePreset() never
// asks for it.
std::pair<QDate, QDate> AvailabilityScreen::presetDays(Preset preset, const QDate& today)
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case Preset::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case Preset::Last7Days: return {today.addDays(-7), today.addDays(-1)};
    case Preset::ThisMonth: return {firstOfMonth, today};
    case Preset::LastMonth: return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case Preset::Last30Days: return {today.addDays(-30), today.addDays(-1)};
    case Preset::Custom: break;
    }
    return {today, today};
}

// Does nothing for CUSTOM, which leaves the dates as they are. The blockers silence the date edits
// while both dates change.
void AvailabilityScreen::choosePreset()
{
    const auto preset = Preset(ui_->periodCombo->currentData().toInt());
    if (preset == Preset::Custom) return;
    // Today comes from the app's clock, the same clock that gives `now` to the report.
    const auto [first, last] = presetDays(preset, app_.clock().now().date());
    const QSignalBlocker fromBlocker(ui_->fromDate), toBlocker(ui_->toDate);
    ui_->fromDate->setDate(first);
    ui_->toDate->setDate(last);
}

// Disabled inputs keep their values, but showAvailability() reads only those of the chosen scope.
void AvailabilityScreen::chooseScope()
{
    const auto scope = ScopeChoice(ui_->scopeCombo->currentData().toInt());
    ui_->circleCombo->setEnabled(scope == ScopeChoice::Circle || scope == ScopeChoice::Ssa);
    ui_->ssaCombo->setEnabled(scope == ScopeChoice::Ssa);
    ui_->equipmentIpEdit->setEnabled(scope == ScopeChoice::Equipment);
}

// The SSA list always belongs to the current circle, and with no circle it stays empty. The circle
// goes into the statement through sql::text().
void AvailabilityScreen::chooseCircle()
{
    ui_->ssaCombo->clear();
    const QString circle = ui_->circleCombo->currentText();
    if (circle.isEmpty()) return;
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(circle) + "'", "SSA"), true);
    });
}

// Returns false when the dates are reversed, a needed choice is missing, or the database reports
// an error. In each of these cases the grid, charts and kept report stay those of the last
// successful Show.
bool AvailabilityScreen::showAvailability()
{
    const QDate first = ui_->fromDate->date();
    const QDate last = ui_->toDate->date();
    // Equal dates are allowed: they make a one-day period.
    if (first > last) {
        app_.dialogs().exclamation("THE FROM DATE IS AFTER THE TO DATE. CHOOSE A FROM DATE ON OR BEFORE THE TO DATE.", kTitle);
        return false;
    }
    av::Scope scope;
    QString scopeText = "ALL";
    switch (ScopeChoice(ui_->scopeCombo->currentData().toInt())) {
    case ScopeChoice::All:
        break;
    case ScopeChoice::Circle:
        if (ui_->circleCombo->currentText().isEmpty()) {
            app_.dialogs().exclamation("CHOOSE A CIRCLE.", kTitle);
            return false;
        }
        scope = av::Scope::ofCircle(ui_->circleCombo->currentText());
        scopeText = "CIRCLE " + scope.circle;
        break;
    case ScopeChoice::Ssa:
        if (ui_->circleCombo->currentText().isEmpty() || ui_->ssaCombo->currentText().isEmpty()) {
            app_.dialogs().exclamation("CHOOSE A CIRCLE AND AN SSA.", kTitle);
            return false;
        }
        scope = av::Scope::ofSsa(ui_->circleCombo->currentText(), ui_->ssaCombo->currentText());
        scopeText = "SSA " + scope.ssa + " OF " + scope.circle;
        break;
    case ScopeChoice::Equipment:
        if (ui_->equipmentIpEdit->text().trimmed().isEmpty()) {
            app_.dialogs().exclamation("TYPE THE IP ADDRESS OF THE EQUIPMENT.", kTitle);
            return false;
        }
        // The trimmed address is compared with the IP columns as text, through IP = '...'.
        scope = av::Scope::ofEquipment(ui_->equipmentIpEdit->text().trimmed());
        scopeText = "EQUIPMENT " + scope.ip;
        break;
    }
    const auto party = av::Party(ui_->partyCombo->currentData().toInt());
    // The target is read at each Show and kept with the report, so the summary and printouts use
    // the target the grid was built with.
    const double target = app_.settings().slaTargetPercent();
    // Day boundaries are local midnights: the period runs from the first day's to the
    // one after the last day.
    const QDateTime from(first, QTime(0, 0));
    // For last month, 1 to 31 May gives from 1 May 00:00 to 1 June 00:00. compute() ends the
    // period at now when now is earlier.
    const QDateTime to(last.addDays(1), QTime(0, 0));
    av::Report report;
    // report is assigned only inside run(). When run() fails, the default report is dropped
    // unused.
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] { report = av::compute(*db_, scope, from, to, app_.clock().now(), party); });
    if (!done) return false;

    RowSet rows = tableRows(av::columns(), av::rows(report, target));
    ui_->availabilityGrid->bind(rows);
    ui_->availabilityCharts->showReport(report, target);
    // The only place shown_ is set; reportReady() checks it.
    shown_ = std::move(report);
    scopeText_ = scopeText;
    partyText_ = ui_->partyCombo->currentText();
    target_ = target;
    // Read after compute(), so it is no earlier than the now that may have ended the period.
    madeAt_ = app_.clock().now();
    ui_->summaryLabel->setText(summary());
    ui_->notCountedLabel->setText(notCountedText(*shown_));
    return true;
}

// The scope, period and party, then the scope's figures.
QString AvailabilityScreen::summary() const
{
    // A period that ran whole ends at the midnight after its last day, so that day is the one
    // before to. When now cut the period short, to carries a time of day: the last day is to's
    // date, and the full stamp is added in brackets. Example: this month shown on 15 June at 10:20
    // gives from 1 June and to 15 June 10:20, so the last day is 15 June with 10:20 in brackets. A
    // midnight to on from's own date keeps that date.
    const av::Report& r = *shown_;
    const QDate last = r.to.time() == QTime(0, 0) && r.to.date() > r.from.date() ? r.to.date().addDays(-1) : r.to.date();
    const QString until = r.to.time() == QTime(0, 0) ? QString() : " (TO " + sql::stampText(r.to) + ")";
    // The first arg() fills %1 to %6 with strings. Each later arg() fills the lowest marker left:
    // %7 the equipment count, %8 the target, %9 those below it, %10 the outages. The last call
    // fills %11 and %12.
    return QStringLiteral("%1, %2 TO %3%4, %5:   AVAILABILITY %6 %   EQUIPMENT: %7   BELOW TARGET %8 %: %9   OUTAGES: %10   DOWNTIME: %11   MTTR: %12")
        .arg(scopeText_, sql::dayText(r.from), sql::dayText(QDateTime(last, QTime(0, 0))), until, partyText_, av::percentText(r.availability()))
        .arg(r.equipment.size())
        .arg(target_)
        .arg(r.belowTarget(target_))
        .arg(r.outages())
        .arg(av::durationText(r.downSeconds()), av::durationText(r.mttrSeconds()));
}

// Called by both report actions; when nothing has been shown it tells the user to press Show.
bool AvailabilityScreen::reportReady()
{
    if (shown_) return true;
    app_.dialogs().exclamation("NOTHING IS SHOWN YET. PRESS SHOW FIRST.", kTitle);
    return false;
}

// Each chart image is registered under chart:N, the same name the HTML img tags use, so the
// document takes the pictures from memory. At 340 by 240 on a 96-dpi layout, each is about 9 by
// 6.4 cm. The PDF calls this once and the preview at every paint request, each time from the kept
// state.
void AvailabilityScreen::paintReport(QPagedPaintDevice& device) const
{
    QTextDocument document;
    QStringList pictures;
    for (const QImage& image : ui_->availabilityCharts->pictures(QSize(340, 240))) {
        // The name is made before the image is added, so the images get chart:0, chart:1 and
        // chart:2.
        pictures << QStringLiteral("chart:%1").arg(pictures.size());
        document.addResource(QTextDocument::ImageResource, QUrl(pictures.last()), image);
    }
    document.setHtml(reportHtml(*shown_, summary(), scopeText_, partyText_, target_, madeAt_, pictures));
    // Laid out at 96 dots an inch on the page's printable part, then scaled to the
    // device's resolution: the same lines on every page of every device.
    document.setPageSize(device.pageLayout().paintRectPixels(96).size());
    document.print(&device);
}

QString AvailabilityScreen::writeReport()
{
    if (!reportReady()) return {};
    // An empty folder setting, or a folder that cannot be made, stops the export before any file
    // is opened.
    const QString folder = exportFolder(app_.settings());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        app_.dialogs().exclamation(QStringLiteral("THE REPORT COULD NOT BE WRITTEN (the folder %1 cannot be created).").arg(QDir::toNativeSeparators(folder)),
                                   kTitle);
        return {};
    }
    // The name carries the time to the second. A second report within the same second replaces the
    // first when it commits.
    const QString file =
        QDir(folder).filePath(QStringLiteral("K7T AVAILABILITY %1.pdf").arg(app_.clock().now().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))));
    // The file appears only once whole.
    QSaveFile out(file);
    // If open() fails, nothing is drawn and commit() is skipped; errorString() then gives the
    // reason.
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        // The writer lives only in this block, so its output is in `out` before commit().
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("K7T AVAILABILITY"));
        pdf.setCreator(QStringLiteral("K7T CRM"));
        // Matches the 96 dots an inch that paintReport() lays the document out at.
        pdf.setResolution(96);
        pdf.setPageLayout(reportPage());
        paintReport(pdf);
    }
    // commit() puts the finished temporary file in place of the named one. After an error, or a
    // failed open, no file appears.
    written = written && out.commit();
    if (!written) {
        app_.dialogs().exclamation(QStringLiteral("THE REPORT COULD NOT BE WRITTEN (%1).").arg(out.errorString()), kTitle);
        return {};
    }
    // The PDF is kept even when no viewer starts, and its path is returned either way.
    if (!app_.desktop().openUrl(QUrl::fromLocalFile(file)))
        app_.dialogs().exclamation(QStringLiteral("NO PDF VIEWER COULD BE STARTED. THE REPORT IS SAVED IN %1").arg(QDir::toNativeSeparators(file)), kTitle);
    return file;
}

// Only one preview at a time: pressing Print again brings the open one forward. The printer is
// made once and kept for the screen's life, so a printer or page size chosen in one preview
// carries over to the next.
void AvailabilityScreen::printReport()
{
    if (!reportReady()) return;
    if (preview_) {
        preview_->raise();
        preview_->activateWindow();
        return;
    }
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(QStringLiteral("K7T AVAILABILITY"));
        printer_->setCreator(QStringLiteral("K7T CRM"));
        printer_->setPageLayout(reportPage());
    }
    // Window-modal and open beside the program; the pages are drawn again whenever the
    // preview or the printer asks (another page size, the printing itself).
    preview_ = new QPrintPreviewDialog(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("printPreview"));
    preview_->setWindowTitle(QStringLiteral("K7T AVAILABILITY - PRINT PREVIEW"));
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    // paintReport() reads the kept report at each request, so a repaint after another Show draws
    // the newer report.
    connect(preview_, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { paintReport(*printer); });
    preview_->open();
}

// The button and the grid's own export request both lead here.
void AvailabilityScreen::exportList() { exportGrid(app_, *ui_->availabilityGrid); }

} // namespace k7t
