#pragma once
// The AVAILABILITY window: the availability of every equipment of a scope (the whole
// network, a circle, an SSA of a circle, or one equipment by IP) over a period (a
// preset or chosen dates), counting all outages, the partner's only, or all but
// ZEZA's; a summary of the scope above the grid, equipment below the SLA target
// marked, and the rows that could not be counted named below it. REPORT writes it as a
// PDF file, PRINT shows it in the print preview, from where it goes to a printer: one
// drawing of the report serves both.
#include "screens/faults/Availability.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QPrinter;

namespace Ui { class AvailabilityScreen; }

namespace k7t {

class AppContext;
class Connection;

class AvailabilityScreen : public QWidget {
    Q_OBJECT
public:
    enum class Preset { Yesterday, Last7Days, ThisMonth, LastMonth, Last30Days, Custom };

    explicit AvailabilityScreen(AppContext& app, QWidget* parent = nullptr);
    ~AvailabilityScreen() override;

    // The days a preset covers, first and last included, as of `today`.
    static std::pair<QDate, QDate> presetDays(Preset preset, const QDate& today);

    // Counts the chosen scope, period and party and shows them; false when the choice
    // was refused or the database failed.
    bool showAvailability();
    // Writes what is shown as a PDF file in the export folder and opens it: the file,
    // or empty when nothing is shown or it could not be written (the operator is told).
    QString writeReport();
    // Opens the print preview of what is shown, the same pages as the PDF; printed from
    // there on the printer chosen. The preview open already comes to the front.
    void printReport();

private:
    // Draws the report of what is shown onto `device`, page after page, in the device's
    // page layout: the PDF, the preview and the printer all get their pages from here.
    void paintReport(QPagedPaintDevice& device) const;
    // True when something is shown; otherwise the operator is told to show it first.
    bool reportReady();
    void choosePreset();
    void chooseCircle();
    void chooseScope();
    void exportList();
    QString summary() const;

    AppContext& app_;
    std::unique_ptr<Ui::AvailabilityScreen> ui_;
    std::unique_ptr<Connection> db_;
    // What the grid shows, for the report.
    std::optional<availability::Report> shown_;
    QString scopeText_, partyText_;
    double target_ = 0;
    QDateTime madeAt_;
    std::unique_ptr<QPrinter> printer_; // kept between previews: the printer and page chosen stay
    QPointer<QPrintPreviewDialog> preview_;
};

} // namespace k7t
