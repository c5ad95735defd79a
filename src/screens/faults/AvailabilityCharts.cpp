/*
 * Draws an availability report as three Qt charts side by side: availability per day against the
 * target, each day's downtime stacked by party, and the equipment with the most downtime.
 * showReport() rebuilds all three from one Report, first removing the series and axes of the last
 * one. It keeps the plotted figures in Views, so the accessors return what was drawn. pictures()
 * renders the charts as they stand, for a printed document.
 */
#include "screens/faults/AvailabilityCharts.h"

#include "screens/faults/Availability.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace k7t {

namespace {

// How many equipment the worst chart keeps. The view's title states the same count, so the two
// change together.
constexpr int kWorst = 10;

// Makes an empty chart in a view parented to `parent`, which the view holds until showReport()
// fills it. The title doubles as the view's accessible name.
QChartView* chartView(const QString& title, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 220);
    view->setAccessibleName(title);
    return view;
}

// Needed before each refill: removeAllSeries() deletes the series, but removeAxis() only detaches
// an axis and hands it back, so each axis is deleted here. Without this, axes of earlier reports
// would pile up beside the new ones.
void clear(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// The label format defaults to one decimal; the day axis replaces it with whole numbers.
QValueAxis* valueAxis(double min, double max, const QString& title)
{
    auto* axis = new QValueAxis;
    axis->setRange(min, max);
    axis->setTitleText(title);
    axis->setLabelFormat("%.1f");
    return axis;
}

} // namespace

// The views, which Qt parenting ties to the widget, and the figures last drawn. partyHours holds
// three lists (partner, operator side, no party), each with one value per report day.
struct AvailabilityCharts::Views {
    QChartView* daily = nullptr;
    QChartView* byParty = nullptr;
    QChartView* worst = nullptr;
    QList<QPointF> dailyPoints;
    double target = 0;
    QList<QList<double>> partyHours{{}, {}, {}};
    QStringList worstNames;
    QList<double> worstHours;
};

AvailabilityCharts::AvailabilityCharts(QWidget* parent) : QWidget(parent), views_(std::make_unique<Views>())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    views_->daily = chartView(QStringLiteral("AVAILABILITY PER DAY (%)"), this);
    views_->byParty = chartView(QStringLiteral("DOWNTIME PER DAY BY PARTY (HOURS)"), this);
    views_->worst = chartView(QStringLiteral("10 WORST EQUIPMENT (HOURS DOWN)"), this);
    views_->daily->setObjectName("dailyChart");
    views_->byParty->setObjectName("partyChart");
    views_->worst->setObjectName("worstChart");
    layout->addWidget(views_->daily);
    layout->addWidget(views_->byParty);
    layout->addWidget(views_->worst);
    // Pictures: Tab goes past them and everything in them.
    for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
}

// Defined here, where Views is complete, so the unique_ptr can delete it.
AvailabilityCharts::~AvailabilityCharts() = default;

// Every kept figure is reset first, so the accessors never mix two reports. With no days or no
// equipment the charts are still built, on fallback axis ranges.
void AvailabilityCharts::showReport(const availability::Report& report, double targetPercent)
{
    Views& v = *views_;
    v.dailyPoints.clear();
    v.target = targetPercent;
    v.partyHours = {{}, {}, {}};
    v.worstNames.clear();
    v.worstHours.clear();

    // Day by day against the target: a line each.
    QChart* daily = v.daily->chart();
    clear(daily);
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("AVAILABILITY"));
    line->setPointsVisible(true);
    auto* target = new QLineSeries;
    target->setName(QStringLiteral("TARGET %1 %").arg(targetPercent));
    QPen dashed = target->pen();
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    target->setPen(dashed);
    // Starts at the target so the percent axis always takes in the target line. Example: days at
    // 99.2 and 98.7 with a target of 99.5 give lowest 98.7, and the axis runs from floor(98.7) -
    // 0.5 = 97.5 to 100.
    double lowest = targetPercent;
    for (const availability::Report::Day& day : report.days) {
        const double percent = report.availability(day) * 100.0;
        const double x = day.date.day();
        v.dailyPoints << QPointF(x, percent);
        line->append(x, percent);
        target->append(x, targetPercent);
        lowest = std::min(lowest, percent);
    }
    daily->addSeries(line);
    daily->addSeries(target);
    // With no days the axis falls back to 0..1.
    auto* dayAxis = valueAxis(report.days.empty() ? 0 : report.days.front().date.day(), report.days.empty() ? 1 : report.days.back().date.day(),
                              QStringLiteral("DAY"));
    dayAxis->setLabelFormat("%d");
    auto* percentAxis = valueAxis(std::max(0.0, std::floor(lowest) - 0.5), 100.0, QStringLiteral("%"));
    daily->addAxis(dayAxis, Qt::AlignBottom);
    daily->addAxis(percentAxis, Qt::AlignLeft);
    for (QLineSeries* s : {line, target}) {
        s->attachAxis(dayAxis);
        s->attachAxis(percentAxis);
    }

    // Downtime of each day, stacked by party.
    QChart* byParty = v.byParty->chart();
    clear(byParty);
    auto* stacked = new QStackedBarSeries;
    const QStringList parties{QStringLiteral("K7T"), QStringLiteral("ZEZA"), QStringLiteral("UNATTRIBUTED")};
    QStringList dayNames;
    // Starts at one hour, so a period with no downtime still gets an axis of 0..1 rather than
    // 0..0.
    double highest = 1;
    // p picks the day's figure: 0 partner, 1 operator side, 2 no party. The same order fills
    // partyHours and the legend.
    for (int p = 0; p < parties.size(); ++p) {
        auto* set = new QBarSet(parties[p]);
        for (const availability::Report::Day& day : report.days) {
            const qint64 seconds = p == 0 ? day.partner : p == 1 ? day.operatorSide : day.unattributed;
            set->append(double(seconds) / 3600.0);
            v.partyHours[p] << double(seconds) / 3600.0;
        }
        stacked->append(set);
    }
    for (const availability::Report::Day& day : report.days) {
        // The C locale with the pattern "d" gives the plain day number, whatever the user's
        // locale.
        dayNames << QLocale::c().toString(day.date, u"d");
        highest = std::max(highest, double(day.partner + day.operatorSide + day.unattributed) / 3600.0);
    }
    byParty->addSeries(stacked);
    // Bar i stands at i: a day's number under every bar of a week, as many as fit
    // (a month's 31 numbers under 31 bars do not).
    auto* dayCategories = new QCategoryAxis;
    dayCategories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a bar of room on each side keeps the first and last bars whole. A label placed on value
    // i sits under bar i.
    dayCategories->setRange(-0.5, dayNames.size() - 0.5);
    // With 31 days only bars 0, 7, 14, 21 and 28 get a label.
    const int every = dayNames.size() > 16 ? 7 : 1;
    for (int i = 0; i < dayNames.size(); i += every) dayCategories->append(dayNames.at(i), i);
    dayCategories->setTitleText(QStringLiteral("DAY"));
    auto* hours = valueAxis(0, std::ceil(highest), QStringLiteral("HOURS"));
    hours->applyNiceNumbers(); // ticks at round hours: 0, 0.2, 0.4 … rather than 0.25 shown as 0.3
    byParty->addAxis(dayCategories, Qt::AlignBottom);
    byParty->addAxis(hours, Qt::AlignLeft);
    stacked->attachAxis(dayCategories);
    stacked->attachAxis(hours);

    // The ten with the most downtime, worst at the top.
    std::vector<const availability::Equipment*> worst;
    // Only equipment with downtime takes part. The stable sort keeps the report's circle, SSA,
    // name and IP order among equal downtimes.
    for (const availability::Equipment& e : report.equipment)
        if (e.downSeconds > 0) worst.push_back(&e);
    std::stable_sort(worst.begin(), worst.end(), [](const auto* a, const auto* b) { return a->downSeconds > b->downSeconds; });
    if (worst.size() > size_t(kWorst)) worst.resize(size_t(kWorst));
    QChart* worstChart = v.worst->chart();
    clear(worstChart);
    auto* bars = new QHorizontalBarSeries;
    auto* set = new QBarSet(QStringLiteral("HOURS DOWN"));
    QStringList names;
    double most = 1;
    for (auto it = worst.rbegin(); it != worst.rend(); ++it) { // the axis runs upwards
        names << (*it)->name + " " + (*it)->ip;
        set->append(double((*it)->downSeconds) / 3600.0);
        most = std::max(most, double((*it)->downSeconds) / 3600.0);
    }
    // The figures read back run worst first, the reverse of the bars.
    for (const auto* e : worst) {
        v.worstNames << e->name + " " + e->ip;
        v.worstHours << double(e->downSeconds) / 3600.0;
    }
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPrecision(3); // 94.6 hours, not 94.5667
    worstChart->addSeries(bars);
    auto* equipment = new QBarCategoryAxis;
    equipment->append(names);
    auto* worstHours = valueAxis(0, std::ceil(most), QStringLiteral("HOURS"));
    worstHours->applyNiceNumbers();
    worstChart->addAxis(equipment, Qt::AlignLeft);
    worstChart->addAxis(worstHours, Qt::AlignBottom);
    bars->attachAxis(equipment);
    bars->attachAxis(worstHours);
    worstChart->legend()->setVisible(false);
}

// Copies of what the last showReport() drew: empty lists and a target of 0 before the first one.
QList<QPointF> AvailabilityCharts::dailyAvailability() const { return views_->dailyPoints; }
double AvailabilityCharts::targetLevel() const { return views_->target; }
QList<QList<double>> AvailabilityCharts::dailyHoursByParty() const { return views_->partyHours; }
QStringList AvailabilityCharts::worstEquipment() const { return views_->worstNames; }
QList<double> AvailabilityCharts::worstHours() const { return views_->worstHours; }

// Each image is filled white. The chart's own scene rectangle is rendered into it, scaled to fit
// while keeping its aspect ratio (render()'s default mode). The painter sets its own antialiasing,
// because the view's render hint applies only to the view's painting.
QList<QImage> AvailabilityCharts::pictures(const QSize& size) const
{
    QList<QImage> out;
    for (QChartView* view : {views_->daily, views_->byParty, views_->worst}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view->chart()->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), view->chart()->sceneBoundingRect());
        out << image;
    }
    return out;
}

} // namespace k7t
