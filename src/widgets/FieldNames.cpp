#include "widgets/FieldNames.h"

#include <QLabel>

namespace k7t {

QString captionText(const QString& caption)
{
    QString read;
    read.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        else if (caption.at(i) == QLatin1Char('&')) continue;
        read += caption.at(i);
    }
    read = read.trimmed();
    while (read.endsWith(QLatin1Char(':'))) read = read.chopped(1).trimmed();
    return read;
}

QString captionOf(const QWidget* field)
{
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field) return captionText(label->text());
    return field->accessibleName();
}

void nameFieldsByLabels(QWidget* screen)
{
    for (const QLabel* label : screen->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (!field) continue;
        field->setAccessibleName(captionText(label->text()));
        if (field->toolTip().isEmpty()) field->setToolTip(label->toolTip());
    }
}

} // namespace k7t
