#include "support/Controls.h"

#include "core/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QtTest/QTest>

namespace k7t::test {

void failAt(const QString& message, const std::source_location& where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

void choose(QComboBox* box, const QString& item, const std::source_location& where)
{
    const int i = box->findText(item);
    if (i < 0) return failAt(QStringLiteral("no item %1 in %2").arg(item, box->objectName()), where);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

QStringList column(const ResultGrid* grid, int col)
{
    QStringList values;
    for (int r = 1; r < grid->rows(); ++r) values << grid->textAt(r, col);
    return values;
}

} // namespace k7t::test
