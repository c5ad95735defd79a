// Provisioning actions: workers give voice IP addresses and VLAN pairs out of the same
// pools at the same moments.
#include "Actions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace drill {

namespace {

// Picks the first item of each list in turn, as operators on one site all do.
void chooseFirst(QWidget* s, std::initializer_list<const char*> boxes)
{
    for (const char* name : boxes) chooseIndex(field<QComboBox>(s, name), 0);
}

QJsonArray giveVoiceIp(Desk& d)
{
    QWidget* s = d.open("Form18");
    chooseText(field<QComboBox>(s, "Combo1"), "FTTH");
    chooseFirst(s, {"Combo2", "Combo3", "Combo4"});
    const QString number = QStringLiteral("91000%1").arg(d.below(40), 5, 10, QLatin1Char('0'));
    field<QLineEdit>(s, "Text1")->setText(number);
    const QString ip = field<QComboBox>(s, "Combo4")->currentText();
    click(s, "Command1");
    if (!d.shown("VOICE IP UPDATED")) return {};
    return {QJsonObject{{"kind", "ip"}, {"ip", ip}, {"holder", number}}};
}

QJsonArray giveInnerVlan(Desk& d)
{
    QWidget* s = d.open("Form17");
    chooseFirst(s, {"Combo1", "Combo2"});
    chooseText(field<QComboBox>(s, "Combo5"), "FTTH");
    chooseFirst(s, {"Combo3", "Combo4"});
    const QString user = QStringLiteral("k7t%1").arg(d.below(40) + 1, 7, 10, QLatin1Char('0'));
    field<QLineEdit>(s, "Text1")->setText(user);
    field<QLineEdit>(s, "Text2")->setText("D8:0D:17:00:00:01");
    const QString site = field<QComboBox>(s, "Combo3")->currentText();
    const QString outer = field<QLabel>(s, "Label6")->text();
    const QString inner = field<QComboBox>(s, "Combo4")->currentText();
    click(s, "Command1");
    if (!d.shown("INNER VLAN UPDATED")) return {};
    return {QJsonObject{{"kind", "pair"}, {"site", site}, {"outer", outer}, {"inner", inner}, {"holder", user}}};
}

} // namespace

QList<Action> provisioningActions()
{
    return {{"give_voice_ip", 6, giveVoiceIp}, {"give_inner_vlan", 6, giveInnerVlan}};
}

} // namespace drill
