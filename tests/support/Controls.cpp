#include "support/Controls.h"

#include "widgets/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QScrollBar>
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

QWidget* buddyOf(const QWidget* screen, const QString& caption)
{
    QWidget* buddy = nullptr;
    for (const QLabel* label : screen->findChildren<QLabel*>())
        if (label->text() == caption) buddy = label->buddy();
    return buddy;
}

QMdiSubWindow* frameOf(const QWidget* screen)
{
    for (QWidget* w = screen->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    return nullptr;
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

QString selectedByMouseToEnd(QPlainTextEdit* box)
{
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(0);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QSize view = box->viewport()->size();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(view.width() - 1, view.height() - 1));
    return box->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString longHistory(int size)
{
    QString history = "SPEED ISSUE";
    for (int i = 0; history.size() < size; ++i) history += QStringLiteral("@9-Dec-21 3:5 PM Update by: op1@Update: LINE CHECKED, FE INFORMED %1").arg(i);
    return history;
}

} // namespace k7t::test
