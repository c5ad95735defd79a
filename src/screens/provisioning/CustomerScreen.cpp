#include "screens/provisioning/CustomerScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "core/SqlText.h"
#include "gateways/olt/LineSettings.h"
#include "gateways/olt/OltGateway.h"
#include "screens/provisioning/CustomerFields.h"
#include "screens/provisioning/VlanPair.h"
#include "ui_CustomerScreen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace k7t {

using Style = Connection::Style;

namespace {

// Keeps a selector from the operator: it can be read and reached by Tab, but neither
// typed in nor chosen from; only the screen sets its text.
class Locked : public QObject {
public:
    static void lock(QComboBox* box)
    {
        auto* filter = new Locked(box);
        box->installEventFilter(filter);
        if (QLineEdit* edit = box->lineEdit()) {
            edit->setReadOnly(true);
            edit->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
        }
        default:
            return false;
        }
    }

private:
    explicit Locked(QObject* parent) : QObject(parent) {}
};

} // namespace

CustomerScreen::CustomerScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::CustomerScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // White captions and links on the screen's red read at a contrast of 6.5:1.
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(0xC0, 0x00, 0x00));
    red.setColor(QPalette::WindowText, Qt::white);
    setPalette(red);
    setAutoFillBackground(true);
    for (WebView* view : {ui_->WebBrowser1, ui_->WebBrowser2}) {
        view->setWaitSeconds(app_.settings().pageWaitSeconds());
        view->setDialogs(&app_.dialogs());
    }
    Locked::lock(ui_->Combo2);

    FieldKeys::enterMovesNext({ui_->Text1, ui_->Text2, ui_->Text3, ui_->Text4, ui_->Text5, ui_->Combo1});
    FieldKeys::onFocusLost(ui_->Text5, [this] {
        if (!closing_) completeMac();
    });
    connect(ui_->Combo1, &QComboBox::activated, this, &CustomerScreen::ssaChosen);
    connect(ui_->Combo3, &QComboBox::activated, this, &CustomerScreen::serviceChosen);
    connect(ui_->Combo4, &QComboBox::activated, this, &CustomerScreen::siteChosen);
    connect(ui_->Combo5, &QComboBox::activated, this, &CustomerScreen::engineerChosen);
    connect(ui_->Combo7, &QComboBox::activated, this, &CustomerScreen::providerChosen);
    connect(ui_->Command1, &QPushButton::clicked, this, &CustomerScreen::submit);
    connect(ui_->Command2, &QPushButton::clicked, this, &CustomerScreen::checkVlan);
    connect(ui_->Command3, &QPushButton::clicked, this, &CustomerScreen::openAp);
    connect(ui_->Command4, &QPushButton::clicked, this, &CustomerScreen::clearFields);
    connect(ui_->Command5, &QPushButton::clicked, this, &CustomerScreen::checkLdap);
    connect(ui_->Command6, &QPushButton::clicked, this, &CustomerScreen::openOlt);
    connect(ui_->Command7, &QPushButton::clicked, this, &CustomerScreen::checkMtnl);
    connect(ui_->Label16, &LinkButton::clicked, this, &CustomerScreen::callSubscriber);
    connect(ui_->Label17, &LinkButton::clicked, this, &CustomerScreen::browseOlt);
    load();
}

CustomerScreen::~CustomerScreen()
{
    // The focus leaves now, while the screen is whole, not while its fields are destroyed.
    closing_ = true;
    if (QWidget* focused = focusWidget()) focused->clearFocus();
}

void CustomerScreen::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    QWidget::closeEvent(event);
    closing_ = event->isAccepted();
}

// Every action here reports its first error and ends there, unless it says otherwise.
void CustomerScreen::load()
{
    ui_->Label11->setText("YOU ARE LOGIN AS " + app_.currentUser().name());
    oltIpCaption_ = ui_->Label17->text();
    showRecord({});
    combo::addItems(ui_->Combo3, {"FTTH", "AF", "MTNL"});
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo2, trimmedValues(*db_, "select circle from circle", "circle"), true);
        combo::addItems(ui_->Combo7, trimmedValues(*db_, "select distinct ngn_provider FROM NGN", "ngn_provider"));
    });
}

// Shows `record` in place of whatever the screen showed: the subscriber and the lists
// its look-up filled, and every field that follows from a subscriber as the screen
// opens with it (name, address, mobile, MAC, site, pair, OLT address, engineer, voice
// and Wi-Fi), so nothing of an earlier subscriber stays on screen or goes into SUBMIT,
// which waits for a site to be chosen again. The user ID stays as typed when nothing
// was found. The boxes left empty show their placeholders.
void CustomerScreen::showRecord(const LookedUpCustomer& record)
{
    record_ = record;
    if (!record.userId.isEmpty()) ui_->Text1->setText(record.userId);
    combo::setText(ui_->Combo2, record.circle);
    combo::clearList(ui_->Combo1);
    combo::addItems(ui_->Combo1, record.ssas, true);
    combo::setText(ui_->Combo1, record.ssa);
    combo::setText(ui_->Combo3, record.service);
    combo::clearList(ui_->Combo4);
    combo::addItems(ui_->Combo4, record.sites, true);
    combo::setText(ui_->Combo4, "NA");
    combo::clearList(ui_->Combo5);
    combo::addItems(ui_->Combo5, record.engineers, true);
    combo::setText(ui_->Combo5, QString());

    ui_->Text2->setText("NA");
    ui_->Text4->setText("NA");
    ui_->Text3->setText("99");
    ui_->Text5->setText("CC:2D:E0:0C:8A:5A");
    combo::clearList(ui_->Combo6);
    combo::setText(ui_->Combo6, QString());
    ui_->Label14->clear();
    ui_->Label17->setText(oltIpCaption_);
    site_.reset();
    oltAddressFound_ = false;
    for (QLineEdit* derived : {ui_->Text6, ui_->Text7, ui_->Text8, ui_->Text9, ui_->Text10}) derived->clear();
    combo::setText(ui_->Combo7, QString());
    ui_->Command1->setEnabled(false);
}

// The sites of the circle, SSA and service; on the open connection.
QStringList CustomerScreen::siteNames(const QString& circle, const QString& ssa, const QString& service)
{
    return trimmedValues(*db_,
                         "select DISTINCT SITE from OLT where circle='" + sql::text(circle) + "' AND SSA='" + sql::text(ssa) + "'AND SERVICE='"
                             + sql::text(service) + "'",
                         "SITE");
}

// The field engineers of the circle and SSA, "name mobile"; on the open connection.
QStringList CustomerScreen::engineerItems(const QString& circle, const QString& ssa)
{
    QStringList items;
    for (RowSet rs = db_->execute("select * from fe where circle='" + sql::text(circle) + "' and ssa='" + sql::text(ssa) + "'"); !rs.atEnd();
         rs.next())
        items << rs.value("name") + " " + rs.value("mobile");
    return items;
}

// The sites of the circle, SSA and service the screen shows into the emptied site
// list; on the open connection.
void CustomerScreen::fillSites(const QString& service)
{
    combo::clearList(ui_->Combo4);
    combo::addItems(ui_->Combo4, siteNames(ui_->Combo2->currentText(), ui_->Combo1->currentText(), service), true);
}

// The field engineers of the circle and SSA the screen shows into the emptied list; on
// the open connection.
void CustomerScreen::fillEngineers()
{
    combo::clearList(ui_->Combo5);
    combo::addItems(ui_->Combo5, engineerItems(ui_->Combo2->currentText(), ui_->Combo1->currentText()), true);
}

void CustomerScreen::ssaChosen()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] { fillEngineers(); });
}

void CustomerScreen::serviceChosen()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] { fillSites(ui_->Combo3->currentText()); });
}

// The site's free pairs (the caption shows the last one's outer VLAN) and the address
// of its OLT or AP; then SUBMIT may be pressed.
void CustomerScreen::siteChosen()
{
    combo::clearList(ui_->Combo6);
    const QString site = ui_->Combo4->currentText();
    site_ = site;
    oltAddressFound_ = false;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (const VlanPair& pair : freePairs(*db_, site)) {
            ui_->Label14->setText(pair.outVlan);
            combo::addItem(ui_->Combo6, pair.inVlan, true);
        }
        for (RowSet rs = db_->execute("select * FROM af_site WHERE site='" + sql::text(site) + "'"); !rs.atEnd(); rs.next()) {
            ui_->Label17->setText(rs.value("ip"));
            oltAddressFound_ = !ui_->Label17->text().trimmed().isEmpty();
        }
    });
    if (done) ui_->Command1->setEnabled(true);
}

// The engineer's mobile is the item's last ten characters; the cluster that of the
// first engineer with that mobile.
void CustomerScreen::engineerChosen()
{
    ui_->Text6->setText(ui_->Combo5->currentText().right(10));
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        RowSet rs = db_->execute("select distinct CLUSTER FROM FE WHERE MOBILE='" + sql::text(ui_->Text6->text()) + "'");
        if (!rs.atEnd()) ui_->Text7->setText(rs.value("CLUSTER"));
    });
}

// Errors are ignored: a failed look-up leaves the voice domain as it was.
void CustomerScreen::providerChosen()
{
    const QString provider = ui_->Combo7->currentText();
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * FROM NGN where ngn_provider='" + sql::text(provider) + "' and circle='"
                                      + sql::text(ui_->Combo2->currentText()) + "'");
             !rs.atEnd(); rs.next())
            ui_->Text8->setText(rs.value("sip_domain") + "/" + rs.value("voip_vlan"));
    });
    if (ui_->Combo3->currentText() == QLatin1String("MTNL"))
        ui_->Text8->setText(olt::mtnlVoiceDomain(ui_->Combo4->currentText(), app_.settings()));
    ui_->Text9->setText(olt::customerSipAccount(provider, record_.telephone, app_.settings()).packed());
    ui_->Text10->setText(olt::customerWifi(record_.telephone).packed());
}

// The operator types the ONU's last four digits; the gateway answers with the whole
// MAC, taken only from an answer of exactly its length. Errors are ignored: an
// unreachable gateway leaves the field as the operator left it.
void CustomerScreen::completeMac()
{
    ui_->Text5->setText(macFragment(ui_->Text5->text()));
    const LoadResult page = ui_->WebBrowser2->loadAndWait(olt::OltGateway(app_.settings()).onu(olt::kOnuMac, ui_->Label17->text(), ui_->Text5->text()));
    if (page.outcome == LoadOutcome::Closing || page.outcome == LoadOutcome::InUse) return;
    app_.dialogs().information("PRESS OK TO IMPORT MAC");
    if (const auto mac = olt::OltGateway::macFromAnswer(page.body)) ui_->Text5->setText(*mac);
}

} // namespace k7t
