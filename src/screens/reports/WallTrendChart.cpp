#include "screens/reports/WallTrendChart.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace k7t {

struct WallTrendChart::Parts {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QLineSeries* opened = nullptr;
    QLineSeries* closed = nullptr;
    QDateTimeAxis* dayAxis = nullptr;
    QValueAxis* countAxis = nullptr;
    QList<QDate> days;
    QList<int> openedCounts, closedCounts;
    QColor text = Qt::white, background = Qt::black;
    int pointSize = 24;
};

namespace {
qreal at(const QDate& day) { return qreal(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch()); }
} // namespace

WallTrendChart::WallTrendChart(QWidget* parent) : QWidget(parent), parts_(std::make_unique<Parts>())
{
    Parts& p = *parts_;
    p.chart = new QChart;
    p.chart->setTitle(QStringLiteral("COMPLAINTS OPENED AND CLOSED PER DAY"));
    p.chart->setMargins(QMargins(0, 0, 0, 0));
    p.chart->layout()->setContentsMargins(0, 0, 0, 0);
    p.chart->setBackgroundRoundness(0);
    p.chart->legend()->setAlignment(Qt::AlignTop);
    p.opened = new QLineSeries;
    p.opened->setName(QStringLiteral("OPENED"));
    p.closed = new QLineSeries;
    p.closed->setName(QStringLiteral("CLOSED"));
    p.chart->addSeries(p.opened);
    p.chart->addSeries(p.closed);
    p.dayAxis = new QDateTimeAxis;
    p.dayAxis->setFormat(QStringLiteral("d MMM"));
    p.dayAxis->setTickCount(4);
    p.countAxis = new QValueAxis;
    p.countAxis->setLabelFormat(QStringLiteral("%d"));
    p.countAxis->setTickCount(3);
    p.chart->addAxis(p.dayAxis, Qt::AlignBottom);
    p.chart->addAxis(p.countAxis, Qt::AlignLeft);
    for (QLineSeries* s : {p.opened, p.closed}) {
        s->attachAxis(p.dayAxis);
        s->attachAxis(p.countAxis);
    }
    QPen openedPen(QColor(0xFF, 0xB3, 0x00));
    openedPen.setWidth(4);
    p.opened->setPen(openedPen);
    QPen closedPen(QColor(0x81, 0xC7, 0x84));
    closedPen.setWidth(4);
    p.closed->setPen(closedPen);

    p.view = new QChartView(p.chart, this);
    p.view->setObjectName(QStringLiteral("trendChartView"));
    p.view->setAccessibleName(p.chart->title());
    p.view->setRenderHint(QPainter::Antialiasing);
    p.view->setMinimumSize(320, 150);
    p.view->setFocusPolicy(Qt::NoFocus); // only looked at
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(p.view);
    setColours(p.text, p.background, p.pointSize);
}

WallTrendChart::~WallTrendChart() = default;

void WallTrendChart::setColours(const QColor& text, const QColor& background, int pointSize)
{
    Parts& p = *parts_;
    p.text = text;
    p.background = background;
    p.pointSize = pointSize;
    p.chart->setBackgroundBrush(background);
    p.view->setBackgroundBrush(background);
    QFont figures = font();
    figures.setPointSize(pointSize);
    figures.setBold(true);
    QFont words = font();
    words.setPointSize(qMax(12, pointSize * 2 / 3));
    words.setBold(true);
    p.chart->setTitleFont(words);
    p.chart->setTitleBrush(text);
    p.chart->legend()->setFont(words);
    p.chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(p.dayAxis), static_cast<QAbstractAxis*>(p.countAxis)}) {
        axis->setLabelsFont(figures);
        axis->setLabelsBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(text.darker(250));
    }
}

void WallTrendChart::showDays(const QList<QDate>& days, const QList<int>& opened, const QList<int>& closed)
{
    Parts& p = *parts_;
    p.days = days;
    p.openedCounts = opened;
    p.closedCounts = closed;
    QList<QPointF> openedPoints, closedPoints;
    int most = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        openedPoints << QPointF(at(days[i]), opened.value(i));
        closedPoints << QPointF(at(days[i]), closed.value(i));
        most = std::max({most, opened.value(i), closed.value(i)});
    }
    p.opened->replace(openedPoints);
    p.closed->replace(closedPoints);
    if (!days.isEmpty()) p.dayAxis->setRange(QDateTime(days.first(), QTime(12, 0)), QDateTime(days.last(), QTime(12, 0)));
    // Whole numbers at round steps: two steps up to a multiple of 2, 10, 20, 100 ...
    int step = 1;
    while (step * 2 < most) step = step == 1 ? 2 : (QString::number(step).startsWith('2') ? step / 2 * 5 : step * 2);
    p.countAxis->setRange(0, qMax(2, step * 2));
}

QList<int> WallTrendChart::opened() const { return parts_->openedCounts; }
QList<int> WallTrendChart::closed() const { return parts_->closedCounts; }
QList<QDate> WallTrendChart::days() const { return parts_->days; }
QColor WallTrendChart::textColour() const { return parts_->dayAxis->labelsBrush().color(); }
QColor WallTrendChart::backgroundColour() const { return parts_->chart->backgroundBrush().color(); }
int WallTrendChart::smallestPointSize() const
{
    return std::min(parts_->dayAxis->labelsFont().pointSize(), parts_->countAxis->labelsFont().pointSize());
}

} // namespace k7t
