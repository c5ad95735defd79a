#include "screens/access/OnuConfigScreen.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "gateways/olt/LineSettings.h"
#include "screens/access/OnuFound.h"
#include "screens/access/OnuGatewayActions.h"
#include "screens/access/OnuRecord.h"
#include "screens/access/OnuSettingsStore.h"
#include "screens/access/OnuWifiRules.h"
#include "widgets/ComboLists.h"
#include "ui_OnuConfigScreen.h"

namespace k7t {

using Style = Connection::Style;

namespace {

const QString kNothingFound = QStringLiteral("NO CUSTOMER FOUND FOR USER ID OR TELEPHONE NUMBER %1");
const QString kNotSearched = QStringLiteral("CUSTOMER NOT SEARCHED: %1");

} // namespace

OnuConfigScreen::OnuConfigScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::OnuConfigScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    ui_->gatewayView->setWaitSeconds(app_.settings().pageWaitSeconds());
    ui_->gatewayView->setDialogs(&app_.dialogs(), kOnuTitle);
    found_ = std::make_unique<OnuFound>(app_, *ui_);
    wifi_ = std::make_unique<OnuWifiRules>(app_, *ui_);
    showRecord(OnuRecord(app_.settings())); // nothing found yet

    connect(ui_->searchButton, &QPushButton::clicked, this, &OnuConfigScreen::search);
    connect(ui_->ngnProviderCombo, &QComboBox::activated, this, &OnuConfigScreen::providerChosen);
    connect(ui_->clearButton, &QPushButton::clicked, this, &OnuConfigScreen::clearScreen);
    connect(ui_->onuMacEdit, &QLineEdit::textEdited, this, [this] { found_->onuTyped(); });
    store_ = std::make_unique<OnuSettingsStore>(*this, app_, *ui_, *db_, *found_, *wifi_);
    gatewayActions_ = std::make_unique<OnuGatewayActions>(*this, app_, *ui_, *found_, *wifi_);
}

OnuConfigScreen::~OnuConfigScreen() = default;

QString OnuConfigScreen::cleanSearchText(const QString& typed)
{
    QString text = typed;
    text.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
    return text;
}

// Every statement runs whatever became of the one before. The screen then shows what
// the search found and only that: a search that finds nobody (or fails) empties every
// field the customer before had filled, says so, and leaves nothing of that customer to
// store or send.
void OnuConfigScreen::search()
{
    const QString typed = cleanSearchText(ui_->userIdEdit->text());
    ui_->userIdEdit->setText(typed);
    combo::clearList(ui_->ngnProviderCombo);
    OnuRecord record(app_.settings());
    std::optional<ActionError> failed;
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM CDATA WHERE ID='" + sql::text(typed) + "' or indicator='" + sql::text(typed) + "'"); !rs.atEnd();
             rs.next())
            record.addCustomer(rs, app_.settings());
        failed = db_->lastError();
        if (record.found) {
            const QString id = record.id.isNull() ? typed : record.id;
            for (RowSet rs = db_->execute("select * FROM OLT WHERE ID='" + sql::text(id) + "'"); !rs.atEnd(); rs.next()) record.addBinding(rs);
            for (RowSet rs = db_->execute("select * FROM af_site WHERE site='" + sql::text(record.site) + "'"); !rs.atEnd(); rs.next()) record.addSite(rs);
        }
        combo::addItems(ui_->ngnProviderCombo, trimmedValues(*db_, "select distinct ngn_provider FROM NGN", "ngn_provider"));
    });
    showRecord(record);
    if (record.found) return;
    if (failed) app_.dialogs().exclamation(kNotSearched.arg(failed->shown()), kOnuTitle);
    else app_.dialogs().information(kNothingFound.arg(typed), kOnuTitle);
}

// The one place a search's outcome reaches the screen. The search box keeps the text
// searched when nobody was found; the provider chosen for the customer before goes.
void OnuConfigScreen::showRecord(const OnuRecord& r)
{
    if (r.found && !r.id.isNull()) ui_->userIdEdit->setText(r.id);
    ui_->customerNameLabel->setText(r.name);
    ui_->oltNameEdit->setText(r.site);
    ui_->circleEdit->setText(r.circle);
    ui_->ssaEdit->setText(r.ssa);
    ui_->oltAddressLink->setText(r.oltAddress);
    ui_->oltStatusLink->setText(r.oltState);
    ui_->onuMacEdit->setText(r.mac);
    ui_->innerVlanLink->setText(r.innerVlan);
    ui_->broadbandPasswordEdit->setText(r.broadbandPassword);
    ui_->mtuEdit->setText(r.mtu);
    combo::setText(ui_->ngnProviderCombo, QString());
    ui_->voipVlanEdit->setText(r.voipVlan);
    ui_->sipDomainEdit->setText(r.sipDomain);
    ui_->sipUserEdit->setText(r.sipUser);
    ui_->sipPasswordEdit->setText(r.sipPassword);
    ui_->wifiNameEdit->setText(r.wifiName);
    ui_->wifiPasswordEdit->setText(r.wifiPassword);
    found_->take(r);
}

// The provider's SIP domain and voice VLAN in the customer's circle, and the SIP
// account for the kept telephone number. A failed look-up is reported and leaves the
// domain and VLAN as they were; the account is composed all the same.
void OnuConfigScreen::providerChosen()
{
    const QString provider = ui_->ngnProviderCombo->currentText();
    QString domain = ui_->sipDomainEdit->text();
    QString vlan = ui_->voipVlanEdit->text();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM NGN where ngn_provider='" + sql::text(provider) + "' and circle='" + sql::text(ui_->circleEdit->text()) + "'");
             !rs.atEnd(); rs.next()) {
            OnuRecord::assignIfRead(domain, rs.value("sip_domain"));
            OnuRecord::assignIfRead(vlan, rs.value("voip_vlan"));
        }
    });
    ui_->sipDomainEdit->setText(domain);
    ui_->voipVlanEdit->setText(vlan);
    const olt::Credentials account = olt::onuSipAccount(provider, found_->telephone(), app_.settings());
    ui_->sipUserEdit->setText(account.user);
    ui_->sipPasswordEdit->setText(account.password);
}

// The broadband password, the MTU, the customer name, the OLT name, the provider list
// and the kept telephone number stay.
void OnuConfigScreen::clearScreen()
{
    for (QLineEdit* box : {ui_->userIdEdit, ui_->voipVlanEdit, ui_->sipDomainEdit, ui_->sipUserEdit, ui_->sipPasswordEdit, ui_->wifiNameEdit,
                           ui_->wifiPasswordEdit, ui_->onuMacEdit})
        box->clear();
    combo::setText(ui_->ngnProviderCombo, QString());
    for (LinkButton* caption : {ui_->innerVlanLink, ui_->oltAddressLink, ui_->oltStatusLink}) caption->setText(QString());
    ui_->circleEdit->clear();
    ui_->ssaEdit->clear();
    found_->forget();
    ui_->userIdEdit->setFocus();
}

} // namespace k7t
