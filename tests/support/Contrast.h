#pragma once
// How far apart two colours stand for the eye: WCAG 2's relative luminance and
// contrast ratio (4.5:1 and more reads as normal text).
#include <QColor>
#include <algorithm>
#include <cmath>

namespace k7t::test {

inline double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace k7t::test
