#include "screens/access/OnuConfigScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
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

const QString kNothingStored = QStringLiteral("NOTHING WAS STORED");
const QString kNoCustomer = QStringLiteral("NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. %1");
const QString kOtherUserId = QStringLiteral("THE SCREEN SHOWS USER ID %1, NOT THE ONE IN THE SEARCH BOX: SEARCH IT FIRST. %2");
const QString kNothingFound = QStringLiteral("NO CUSTOMER FOUND FOR USER ID OR TELEPHONE NUMBER %1");
const QString kNotSearched = QStringLiteral("CUSTOMER NOT SEARCHED: %1");

// A value of a later row over the earlier row's; a value that cannot be read (null)
// leaves the earlier one.
void assignIfRead(QString& target, const QString& value)
{
    if (!value.isNull()) target = value;
}

// The two halves of a packed column. Without a "/" the first stays as it was and the
// whole value is the second.
void assignHalves(QString& first, QString& second, const QString& packed)
{
    if (packed.isNull()) return;
    const olt::Halves halves = olt::splitPacked(packed);
    if (halves.first) first = *halves.first;
    second = halves.second;
}

} // namespace

// What a search found: the customer's row (where several match, one by user ID and
// another by telephone number, each row's values over the row's before, so the last
// one's remain), the customer's OLT binding and the site of its OLT. Every field that a
// search fills shows it, through showRecord(); nothing found is the empty record.
struct OnuConfigScreen::Record {
    bool found = false;
    QString id;
    QString telephone; // indicator
    QString name;
    QString site; // AP: names the OLT
    QString circle;
    QString ssa;
    QString sipUser, sipPassword;   // OTC
    QString sipDomain, voipVlan;    // nas_ip
    QString wifiName, wifiPassword; // [CPE TYPE]
    QString broadbandPassword;      // an MTNL line's BA, else the default
    QString mtu;                    // "1480" for an MTNL line, else "1460"
    QString mac;                    // OLT
    QString innerVlan;              // OLT in_vlan
    QString oltAddress;             // af_site ip
    QString oltState;               // af_site live

    explicit Record(const Settings& settings) : broadbandPassword(settings.defaultBroadbandPassword()), mtu(QStringLiteral("1460")) {}

    void addCustomer(const RowSet& rs, const Settings& settings)
    {
        found = true;
        assignIfRead(telephone, rs.value("indicator"));
        assignIfRead(id, rs.value("id"));
        assignIfRead(site, rs.value("AP"));
        assignIfRead(circle, rs.value("circle"));
        assignIfRead(ssa, rs.value("ssa"));
        assignHalves(sipUser, sipPassword, rs.value("OTC"));
        assignIfRead(name, rs.value("name"));
        assignHalves(sipDomain, voipVlan, rs.value("nas_ip"));
        assignHalves(wifiName, wifiPassword, rs.value("CPE TYPE"));
        // MTNL lines log in with their BA and a smaller MTU.
        if (rs.value("service").trimmed() == QLatin1String("MTNL")) {
            assignIfRead(broadbandPassword, rs.value("BA"));
            mtu = QStringLiteral("1480");
        } else {
            broadbandPassword = settings.defaultBroadbandPassword();
            mtu = QStringLiteral("1460");
        }
    }
    void addBinding(const RowSet& rs)
    {
        assignIfRead(mac, rs.value("mac"));
        assignIfRead(innerVlan, rs.value("in_vlan"));
    }
    void addSite(const RowSet& rs)
    {
        assignIfRead(oltAddress, rs.value("ip"));
        assignIfRead(oltState, rs.value("live"));
    }
};

OnuConfigScreen::OnuConfigScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::OnuConfigScreen>()), db_(app.connection()),
      gateway_(std::make_unique<olt::OltGateway>(app.settings()))
{
    ui_->setupUi(this);
    ui_->WebBrowser1->setWaitSeconds(app_.settings().pageWaitSeconds());
    ui_->WebBrowser1->setDialogs(&app_.dialogs(), kTitle);
    showRecord(Record(app_.settings())); // nothing found yet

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

// Every statement runs whatever became of the one before. The screen then shows what
// the search found and only that: a search that finds nobody (or fails) empties every
// field the customer before had filled, says so, and leaves nothing of that customer to
// store or send.
void OnuConfigScreen::search()
{
    const QString typed = cleanSearchText(ui_->Text1->text());
    ui_->Text1->setText(typed);
    combo::clearList(ui_->Combo1);
    Record record(app_.settings());
    std::optional<ActionError> failed;
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM CDATA WHERE ID='" + sql::text(typed) + "' or indicator='" + sql::text(typed) + "'"); !rs.atEnd(); rs.next())
            record.addCustomer(rs, app_.settings());
        failed = db_->lastError();
        if (record.found) {
            const QString id = record.id.isNull() ? typed : record.id;
            for (RowSet rs = db_->execute("select * FROM OLT WHERE ID='" + sql::text(id) + "'"); !rs.atEnd(); rs.next()) record.addBinding(rs);
            for (RowSet rs = db_->execute("select * FROM af_site WHERE site='" + sql::text(record.site) + "'"); !rs.atEnd(); rs.next()) record.addSite(rs);
        }
        combo::addItems(ui_->Combo1, trimmedValues(*db_, "select distinct ngn_provider FROM NGN", "ngn_provider"));
    });
    showRecord(record);
    if (record.found) return;
    if (failed) app_.dialogs().exclamation(kNotSearched.arg(failed->shown()), kTitle);
    else app_.dialogs().information(kNothingFound.arg(typed), kTitle);
}

// The one place a search's outcome reaches the screen. The search box keeps the text
// searched when nobody was found; the provider chosen for the customer before goes.
void OnuConfigScreen::showRecord(const Record& r)
{
    if (r.found && !r.id.isNull()) ui_->Text1->setText(r.id);
    ui_->Label5->setText(r.name);
    ui_->oltNameEdit->setText(r.site);
    ui_->circleEdit->setText(r.circle);
    ui_->ssaEdit->setText(r.ssa);
    ui_->Label3->setText(r.oltAddress);
    ui_->Label6->setText(r.oltState);
    ui_->Text10->setText(r.mac);
    ui_->Label7->setText(r.innerVlan);
    ui_->Text2->setText(r.broadbandPassword);
    ui_->Text3->setText(r.mtu);
    combo::setText(ui_->Combo1, QString());
    ui_->Text4->setText(r.voipVlan);
    ui_->Text5->setText(r.sipDomain);
    ui_->Text6->setText(r.sipUser);
    ui_->Text7->setText(r.sipPassword);
    ui_->Text8->setText(r.wifiName);
    ui_->Text9->setText(r.wifiPassword);
    number_ = r.telephone;
    found_ = {.customer = r.found,
              .userId = r.found ? ui_->Text1->text() : QString(),
              .oltAddress = r.found && !r.oltAddress.trimmed().isEmpty(),
              .onu = r.found && !r.mac.trimmed().isEmpty()};
}

bool OnuConfigScreen::customerShown(const QString& notDone)
{
    if (!found_.customer) app_.dialogs().exclamation(kNoCustomer.arg(notDone), kTitle);
    else if (ui_->Text1->text() != found_.userId) app_.dialogs().exclamation(kOtherUserId.arg(found_.userId, notDone), kTitle);
    else return true;
    return false;
}

// The provider's SIP domain and voice VLAN in the customer's circle, and the SIP
// account for the kept telephone number. A failed look-up is reported and leaves the
// domain and VLAN as they were; the account is composed all the same.
void OnuConfigScreen::providerChosen()
{
    const QString provider = ui_->Combo1->currentText();
    QString domain = ui_->Text5->text();
    QString vlan = ui_->Text4->text();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM NGN where ngn_provider='" + sql::text(provider) + "' and circle='" + sql::text(ui_->circleEdit->text()) + "'");
             !rs.atEnd(); rs.next()) {
            assignIfRead(domain, rs.value("sip_domain"));
            assignIfRead(vlan, rs.value("voip_vlan"));
        }
    });
    ui_->Text5->setText(domain);
    ui_->Text4->setText(vlan);
    const olt::Credentials account = olt::onuSipAccount(provider, number_, app_.settings());
    ui_->Text6->setText(account.user);
    ui_->Text7->setText(account.password);
}

// The three UPDATE buttons store only for the customer a search found, while its user
// ID stands in the search box. They confirm only a row written; otherwise they say why
// nothing was stored: no row for the user ID, or the database's error.
void OnuConfigScreen::storeMac()
{
    if (!customerShown(kNothingStored)) return;
    store("update OLT  set MAC='" + sql::text(ui_->Text10->text()) + "' where ID='" + sql::text(ui_->Text1->text()) + "'",
          onumac::readBack(ui_->Text1->text()), onumac::kStored, onumac::kNotStored, onumac::kNoPair);
}

QString OnuConfigScreen::customerReadBack() { return "select * from cdata where ID='" + sql::text(ui_->Text1->text()) + "'"; }

void OnuConfigScreen::storeVoice()
{
    if (!customerShown(kNothingStored)) return;
    store("update cdata  set nas_ip='" + sql::text(ui_->Text5->text()) + "/" + sql::text(ui_->Text4->text()) + "', otc='" + sql::text(ui_->Text6->text())
              + "/" + sql::text(ui_->Text7->text()) + "'where ID='" + sql::text(ui_->Text1->text()) + "'",
          customerReadBack(), "VOIP DETAILS UPDATED", "VOIP DETAILS NOT STORED", "NO CUSTOMER WITH USER ID ");
}

void OnuConfigScreen::storeWifi()
{
    if (!customerShown(kNothingStored)) return;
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
    ui_->circleEdit->clear();
    ui_->ssaEdit->clear();
    found_ = {};
    ui_->Text1->setFocus();
}

} // namespace k7t
