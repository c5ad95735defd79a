#include "screens/access/OnuConfigScreen.h"

#include "core/AppContext.h"
#include "core/ComboLists.h"
#include "core/SqlText.h"
#include "gateways/olt/LineSettings.h"
#include "gateways/olt/OltGateway.h"
#include "screens/provisioning/VlanPair.h"
#include "ui_OnuConfigScreen.h"

namespace k7t {

using Style = Connection::Style;

namespace {

const QString kShortWifiPassword = QStringLiteral("PASSWORD MUST BE MINIMUM 8 CHARACTER");
const QString kShortWifiPasswordTitle = QStringLiteral("KIRSO");
constexpr int kWifiPasswordMinimum = 8;

// A row of cdata as this screen shows it, every value as stored. A null value is one
// that cannot be read: its control keeps what it shows.
struct OnuCustomer {
    QString indicator; // the telephone number
    QString id;
    QString ap;
    QString circle;
    QString ssa;
    QString otc;     // SIP user / SIP password
    QString name;
    QString nasIp;   // SIP domain / voice VLAN
    QString cpeType; // Wi-Fi name / Wi-Fi password
    QString service;
    QString ba;
};

OnuCustomer readCustomer(const RowSet& rs)
{
    return OnuCustomer{.indicator = rs.value("indicator"),
                       .id = rs.value("id"),
                       .ap = rs.value("AP"),
                       .circle = rs.value("circle"),
                       .ssa = rs.value("ssa"),
                       .otc = rs.value("OTC"),
                       .name = rs.value("name"),
                       .nasIp = rs.value("nas_ip"),
                       .cpeType = rs.value("CPE TYPE"),
                       .service = rs.value("service"),
                       .ba = rs.value("BA")};
}

template <typename Control>
void setIfRead(Control* control, const QString& value)
{
    if (!value.isNull()) control->setText(value);
}

// The two halves of a packed column into their boxes.
void showHalves(QLineEdit* first, QLineEdit* second, const QString& packed)
{
    if (packed.isNull()) return;
    const olt::Halves halves = olt::splitPacked(packed);
    if (halves.first) first->setText(*halves.first);
    second->setText(halves.second);
}

// One customer row of a search, over what the rows before it showed.
void showCustomer(Ui::OnuConfigScreen& ui, const OnuCustomer& c, const Settings& settings)
{
    setIfRead(ui.Text1, c.id);
    setIfRead(ui.Label2, c.ap);
    setIfRead(ui.Label8, c.circle);
    setIfRead(ui.Label9, c.ssa);
    showHalves(ui.Text6, ui.Text7, c.otc);
    setIfRead(ui.Label5, c.name);
    showHalves(ui.Text5, ui.Text4, c.nasIp);
    showHalves(ui.Text8, ui.Text9, c.cpeType);
    // MTNL lines log in with their BA and a smaller MTU.
    if (c.service.trimmed() == QLatin1String("MTNL")) {
        setIfRead(ui.Text2, c.ba);
        ui.Text3->setText("1480");
    } else {
        ui.Text2->setText(settings.defaultBroadbandPassword());
        ui.Text3->setText("1460");
    }
}

} // namespace

OnuConfigScreen::OnuConfigScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::OnuConfigScreen>()), db_(app.connection()),
      gateway_(std::make_unique<olt::OltGateway>(app.settings()))
{
    ui_->setupUi(this);
    ui_->WebBrowser1->setWaitSeconds(app_.settings().pageWaitSeconds());
    ui_->WebBrowser1->setDialogs(&app_.dialogs());
    ui_->Text2->setText(app_.settings().defaultBroadbandPassword());
    ui_->Text3->setText("1460");

    connect(ui_->Command1, &QPushButton::clicked, this, &OnuConfigScreen::search);
    connect(ui_->Combo1, &QComboBox::activated, this, &OnuConfigScreen::providerChosen);
    connect(ui_->Command14, &QPushButton::clicked, this, &OnuConfigScreen::storeMac);
    connect(ui_->Command5, &QPushButton::clicked, this, &OnuConfigScreen::storeVoice);
    connect(ui_->Command8, &QPushButton::clicked, this, &OnuConfigScreen::storeWifi);
    connect(ui_->Command15, &QPushButton::clicked, this, &OnuConfigScreen::clearScreen);
    // A MAC the operator types is the ONU to act on.
    connect(ui_->Text10, &QLineEdit::textEdited, this, [this] { found_.onu = true; });
    connectGatewayActions();
}

OnuConfigScreen::~OnuConfigScreen() = default;

QString OnuConfigScreen::cleanSearchText(const QString& typed)
{
    QString text = typed;
    text.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
    return text;
}

// Every step ignores errors. Where several customers match (one by user ID, another
// by telephone number), each row is shown in turn and the last one's values remain.
void OnuConfigScreen::search()
{
    ui_->Text1->setText(cleanSearchText(ui_->Text1->text()));
    combo::clearList(ui_->Combo1);
    found_ = {};
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        const QString typed = sql::text(ui_->Text1->text());
        for (RowSet rs = db_->execute("select * FROM CDATA WHERE ID='" + typed + "' or indicator='" + typed + "'"); !rs.atEnd(); rs.next()) {
            const OnuCustomer customer = readCustomer(rs);
            if (!customer.indicator.isNull()) number_ = customer.indicator;
            showCustomer(*ui_, customer, app_.settings());
            found_.customer = true;
        }
        for (RowSet rs = db_->execute("select * FROM OLT WHERE ID='" + sql::text(ui_->Text1->text()) + "'"); !rs.atEnd(); rs.next()) {
            const QString mac = rs.value("mac");
            setIfRead(ui_->Text10, mac);
            setIfRead(ui_->Label7, rs.value("in_vlan"));
            found_.onu = !mac.trimmed().isEmpty();
        }
        for (RowSet rs = db_->execute("select * FROM af_site WHERE site='" + sql::text(ui_->Label2->text()) + "'"); !rs.atEnd(); rs.next()) {
            const QString address = rs.value("ip");
            setIfRead(ui_->Label3, address);
            setIfRead(ui_->Label6, rs.value("live"));
            found_.oltAddress = !address.trimmed().isEmpty();
        }
        combo::addItems(ui_->Combo1, trimmedValues(*db_, "select distinct ngn_provider FROM NGN", "ngn_provider"));
    });
}

// The provider's SIP domain and voice VLAN in the customer's circle, and the SIP
// account for the kept telephone number. A failed look-up is reported and leaves the
// domain and VLAN as they were; the account is composed all the same.
void OnuConfigScreen::providerChosen()
{
    const QString provider = ui_->Combo1->currentText();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM NGN where ngn_provider='" + sql::text(provider) + "' and circle='" + sql::text(ui_->Label8->text()) + "'");
             !rs.atEnd(); rs.next()) {
            setIfRead(ui_->Text5, rs.value("sip_domain"));
            setIfRead(ui_->Text4, rs.value("voip_vlan"));
        }
    });
    const olt::Credentials account = olt::onuSipAccount(provider, number_, app_.settings());
    ui_->Text6->setText(account.user);
    ui_->Text7->setText(account.password);
}

// The three UPDATE buttons confirm only a row written; otherwise they say why nothing
// was stored: no row for the user ID, or the database's error.
void OnuConfigScreen::storeMac()
{
    store("update OLT  set MAC='" + sql::text(ui_->Text10->text()) + "' where ID='" + sql::text(ui_->Text1->text()) + "'",
          onumac::readBack(ui_->Text1->text()), onumac::kStored, onumac::kNotStored, onumac::kNoPair);
}

QString OnuConfigScreen::customerReadBack() { return "select * from cdata where ID='" + sql::text(ui_->Text1->text()) + "'"; }

void OnuConfigScreen::storeVoice()
{
    store("update cdata  set nas_ip='" + sql::text(ui_->Text5->text()) + "/" + sql::text(ui_->Text4->text()) + "', otc='" + sql::text(ui_->Text6->text())
              + "/" + sql::text(ui_->Text7->text()) + "'where ID='" + sql::text(ui_->Text1->text()) + "'",
          customerReadBack(), "VOIP DETAILS UPDATED", "VOIP DETAILS NOT STORED", "NO CUSTOMER WITH USER ID ");
}

void OnuConfigScreen::storeWifi()
{
    replaceBlanksInWifiName();
    if (wifiPasswordTooShort()) return;
    store("update cdata  set [CPE TYPE]='" + sql::text(ui_->Text8->text()) + "/" + sql::text(ui_->Text9->text()) + "'where ID='"
              + sql::text(ui_->Text1->text()) + "'",
          customerReadBack(), "WIFI DETAILS UPDATED", "WIFI DETAILS NOT STORED", "NO CUSTOMER WITH USER ID ");
}

// `noRow` is followed by the user ID in the message. Where the driver cannot count the
// rows written, `readBack` (the rows as the statement leaves them) tells.
void OnuConfigScreen::store(const QString& statement, const QString& readBack, const QString& stored, const QString& what, const QString& noRow)
{
    int written = 0;
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] { written = db_->executeAndConfirm(statement, readBack); });
    if (const std::optional<ActionError> error = db_->lastError())
        app_.dialogs().exclamation(what + ": " + error->shown(), kTitle);
    else if (written <= 0)
        app_.dialogs().exclamation(what + ": " + noRow + ui_->Text1->text(), kTitle);
    else
        app_.dialogs().information(stored, kTitle);
}

// Tells the operator when the Wi-Fi password is shorter than the ONU takes.
bool OnuConfigScreen::wifiPasswordTooShort()
{
    if (ui_->Text9->text().size() >= kWifiPasswordMinimum) return false;
    app_.dialogs().information(kShortWifiPassword, kShortWifiPasswordTitle);
    return true;
}

// A Wi-Fi name is stored and sent with "-" for every blank; the box shows it so.
void OnuConfigScreen::replaceBlanksInWifiName() { ui_->Text8->setText(ui_->Text8->text().replace(QLatin1Char(' '), QLatin1Char('-'))); }

// The broadband password, the MTU, the customer name, the OLT name, the provider list
// and the kept telephone number stay.
void OnuConfigScreen::clearScreen()
{
    for (QLineEdit* box : {ui_->Text1, ui_->Text4, ui_->Text5, ui_->Text6, ui_->Text7, ui_->Text8, ui_->Text9, ui_->Text10}) box->clear();
    combo::setText(ui_->Combo1, QString());
    for (LinkButton* caption : {ui_->Label7, ui_->Label3, ui_->Label6}) caption->setText(QString());
    ui_->Label8->clear();
    ui_->Label9->clear();
    found_ = {};
    ui_->Text1->setFocus();
}

} // namespace k7t
