#pragma once
// The controls of the screen a test drives, by name: the screen it keeps, or another
// one (`on`) such as a second workstation's. A failed look-up names the test's line.
#include "support/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace k7t::test {

struct ScreenControls {
    QWidget* screen = nullptr;

    using Where = std::source_location;
    QLineEdit* text(const char* name, QWidget* on = nullptr, const Where& where = Where::current())
    {
        return control<QLineEdit>(on ? on : screen, name, where);
    }
    QComboBox* box(const char* name, QWidget* on = nullptr, const Where& where = Where::current())
    {
        return control<QComboBox>(on ? on : screen, name, where);
    }
    QString caption(const char* name, const Where& where = Where::current()) { return control<QLabel>(screen, name, where)->text(); }
    QPushButton* button(const char* name, QWidget* on = nullptr, const Where& where = Where::current())
    {
        return control<QPushButton>(on ? on : screen, name, where);
    }
    void click(const char* name, QWidget* on = nullptr, const Where& where = Where::current())
    {
        QTest::mouseClick(button(name, on, where), Qt::LeftButton);
    }
};

} // namespace k7t::test
