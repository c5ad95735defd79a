// The SLA desk's action: workers close the same few outages with a reason and a party.
#include "Actions.h"

#include "widgets/ResultGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace drill {

namespace {

// The values of the grid's column `name`.
QStringList column(const k7t::ResultGrid* grid, const QString& name)
{
    QStringList values;
    for (int c = 0; c < grid->cols(); ++c) {
        if (grid->textAt(0, c).compare(name, Qt::CaseInsensitive) != 0) continue;
        for (int r = 1; r < grid->rows(); ++r) values << grid->textAt(r, c).trimmed();
    }
    return values;
}

// The list the screen shows after a closing holds every outage not closed: the
// outage is closed when the operator no longer sees it there.
QJsonArray closeOutage(Desk& d)
{
    const QString id = d.look(QStringLiteral("select fault_id from olt_status where status<>'CLOSED' order by fault_id desc limit 1 offset %1").arg(d.below(3)));
    if (id.isEmpty()) return {};
    QWidget* s = d.open("slaScreen");
    const QString reason = "DRILL " + d.mark();
    field<QComboBox>(s, "partyCombo")->setFocus();
    field<QLineEdit>(s, "faultIdEdit")->setText(id);
    field<QComboBox>(s, "rfoCombo")->setEditText(reason);
    chooseIndex(field<QComboBox>(s, "partyCombo"), 0);
    click(s, "closeOutageButton");
    const QStringList open = column(field<k7t::ResultGrid>(s, "outagesGrid"), "fault_id");
    if (open.isEmpty() || open.contains(id)) return {};
    return {QJsonObject{{"kind", "closed"}, {"table", "olt_status"}, {"column", "fault_id"}, {"value", id}}};
}

} // namespace

QList<Action> slaActions()
{
    return {{"close_outage", 5, closeOutage}};
}

} // namespace drill
