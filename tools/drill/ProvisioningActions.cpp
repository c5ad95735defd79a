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
    // Index 0 in each box makes every worker ask for the same candidate value, so the allocations
    // collide.
    for (const char* name : boxes) chooseIndex(field<QComboBox>(s, name), 0);
}

QJsonArray giveVoiceIp(Desk& d)
{
    QWidget* s = d.open("voiceIpScreen");
    chooseText(field<QComboBox>(s, "serviceCombo"), "FTTH");
    chooseFirst(s, {"circleCombo", "bngCombo", "addressCombo"});
    // The holder is one of 40 numbers built from d.below(40) padded to five digits, e.g. 7 gives
    // 9100000007, so several workers give addresses to the same numbers.
    const QString number = QStringLiteral("91000%1").arg(d.below(40), 5, 10, QLatin1Char('0'));
    field<QLineEdit>(s, "numberEdit")->setText(number);
    // The address is read as the box shows it before the click, so the fact names the address that
    // was asked for.
    const QString ip = field<QComboBox>(s, "addressCombo")->currentText();
    click(s, "updateButton");
    // An empty array claims nothing, so an update the screen did not confirm is never checked as
    // given.
    if (!d.shown("VOICE IP UPDATED")) return {};
    return {QJsonObject{{"kind", "ip"}, {"ip", ip}, {"holder", number}}};
}

QJsonArray giveInnerVlan(Desk& d)
{
    QWidget* s = d.open("innerVlanScreen");
    chooseFirst(s, {"circleCombo", "ssaCombo"});
    chooseText(field<QComboBox>(s, "serviceCombo"), "FTTH");
    chooseFirst(s, {"siteCombo", "innerVlanCombo"});
    // The user ID is d.below(40) + 1 padded to seven digits, e.g. 4 gives k7t0000005, so workers
    // reuse the same 40 users.
    const QString user = QStringLiteral("k7t%1").arg(d.below(40) + 1, 7, 10, QLatin1Char('0'));
    field<QLineEdit>(s, "userIdEdit")->setText(user);
    field<QLineEdit>(s, "macEdit")->setText("D8:0D:17:00:00:01");
    // Site, outer and inner VLAN are read as shown before submitting; the verdict looks up the OLT
    // row holding this pair and expects this user to be its only holder.
    const QString site = field<QComboBox>(s, "siteCombo")->currentText();
    const QString outer = field<QLabel>(s, "outerVlanLabel")->text();
    const QString inner = field<QComboBox>(s, "innerVlanCombo")->currentText();
    click(s, "submitButton");
    if (!d.shown("INNER VLAN UPDATED")) return {};
    return {QJsonObject{{"kind", "pair"}, {"site", site}, {"outer", outer}, {"inner", inner}, {"holder", user}}};
}

// A new subscriber on the first FTTH site, with the first free pair the site lists:
// the workers race for the same pairs.
QJsonArray submitCustomer(Desk& d)
{
    // Both lookups use the same ordering, so circle and SSA come from the same first FTTH row.
    const QString circle = d.look("select circle from OLT where SERVICE='FTTH' order by circle, SSA, SITE limit 1");
    const QString ssa = d.look("select SSA from OLT where SERVICE='FTTH' order by circle, SSA, SITE limit 1");
    QWidget* s = d.open("customerScreen");
    // The action's tag makes each customer ID unique per action, so the row facts point at this
    // submission only.
    const QString user = "drill-" + d.tag;
    field<QLineEdit>(s, "userIdEdit")->setText(user);
    field<QComboBox>(s, "circleCombo")->setEditText(circle);
    field<QComboBox>(s, "ssaCombo")->setEditText(ssa);
    chooseText(field<QComboBox>(s, "serviceCombo"), "FTTH");
    chooseIndex(field<QComboBox>(s, "siteCombo"), 0);
    chooseIndex(field<QComboBox>(s, "innerVlanCombo"), 0);
    field<QComboBox>(s, "engineerCombo")->setEditText("DRILL FE 9800000001");
    field<QLineEdit>(s, "engineerMobileEdit")->setText("9800000001");
    field<QLineEdit>(s, "clusterEdit")->setText("DRILL CLUSTER");
    field<QLineEdit>(s, "macEdit")->setText("D8:0D:17:00:00:02");
    const QString site = field<QComboBox>(s, "siteCombo")->currentText();
    const QString outer = field<QLabel>(s, "outerVlanLabel")->text();
    const QString inner = field<QComboBox>(s, "innerVlanCombo")->currentText();
    click(s, "submitButton");
    if (!d.shown("DATA SUBMITTED SUCCESSFULY")) return {};
    QJsonArray facts{QJsonObject{{"kind", "row"}, {"table", "cdata"}, {"column", "ID"}, {"value", user}},
                     QJsonObject{{"kind", "row"}, {"table", "complain"}, {"column", "user id"}, {"value", user}}};
    // The pair is claimed only when the screen also confirmed the VLAN update; a customer saved
    // without it claims just the two rows.
    if (d.shown("INNER VLAN UPDATED"))
        facts.append(QJsonObject{{"kind", "pair"}, {"site", site}, {"outer", outer}, {"inner", inner}, {"holder", user}});
    return facts;
}

} // namespace

QList<Action> provisioningActions()
{
    return {{"give_voice_ip", 6, giveVoiceIp}, {"give_inner_vlan", 6, giveInnerVlan}, {"submit_customer", 6, submitCustomer}};
}

} // namespace drill
