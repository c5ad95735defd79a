#pragma once
// The NOC wall's trend: complaints opened and closed on each of the last days, as two
// lines, in the wall's colours and in type large enough to read across a room.
#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>
#include <memory>

namespace k7t {

class WallTrendChart : public QWidget {
    Q_OBJECT
public:
    explicit WallTrendChart(QWidget* parent = nullptr);
    ~WallTrendChart() override;

    // The days, oldest first, with the complaints opened and closed on each.
    void showDays(const QList<QDate>& days, const QList<int>& opened, const QList<int>& closed);
    // Text and background of the chart, and the point size of its figures.
    void setColours(const QColor& text, const QColor& background, int pointSize);

    // What it draws, for reading back: per day, opened and closed.
    QList<int> opened() const;
    QList<int> closed() const;
    QList<QDate> days() const;
    // The colours and the smallest point size of its texts, as drawn.
    QColor textColour() const;
    QColor backgroundColour() const;
    int smallestPointSize() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace k7t
