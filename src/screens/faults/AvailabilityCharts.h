#pragma once
// The pictures of an availability report: the scope's availability day by day against
// the SLA target, the downtime of each day stacked by party, and the ten equipment with
// the most downtime. Charts follow the report shown; their figures can be read back as
// numbers.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace k7t {

namespace availability {
struct Report;
}

class AvailabilityCharts : public QWidget {
    Q_OBJECT
public:
    explicit AvailabilityCharts(QWidget* parent = nullptr);
    ~AvailabilityCharts() override;

    void showReport(const availability::Report& report, double targetPercent);

    // What the charts draw: (day, availability %) and the target's level; per day the
    // hours down on the part of K7T, ZEZA and of no party; the worst equipment (name
    // and IP) with their hours down, worst first.
    QList<QPointF> dailyAvailability() const;
    double targetLevel() const;
    QList<QList<double>> dailyHoursByParty() const; // K7T, ZEZA, unattributed
    QStringList worstEquipment() const;
    QList<double> worstHours() const;
    // The three charts drawn at `size` each, for a printed report.
    QList<QImage> pictures(const QSize& size) const;

private:
    struct Views;
    std::unique_ptr<Views> views_;
};

} // namespace k7t
