#include "screens/provisioning/CustomerScreen.h"

#include "core/AppContext.h"
#include "gateways/olt/OltGateway.h"
#include "screens/provisioning/CustomerFields.h"
#include "screens/provisioning/CustomerNetworkTools.h"
#include "screens/provisioning/CustomerSubmitter.h"
#include "screens/provisioning/ShownSubscriber.h"
#include "ui_CustomerScreen.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace k7t {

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
    shown_ = std::make_unique<ShownSubscriber>(app_, *ui_, *db_);
    tools_ = std::make_unique<CustomerNetworkTools>(app_, *ui_, *db_, *shown_, *this);
    submitter_ = std::make_unique<CustomerSubmitter>(app_, *ui_, *db_, *shown_);
    setAttribute(Qt::WA_DeleteOnClose);
    // White captions and links on the screen's red read at a contrast of 6.5:1.
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(0xC0, 0x00, 0x00));
    red.setColor(QPalette::WindowText, Qt::white);
    setPalette(red);
    setAutoFillBackground(true);
    for (WebView* view : {ui_->toolView, ui_->macLookupView}) {
        view->setWaitSeconds(app_.settings().pageWaitSeconds());
        view->setDialogs(&app_.dialogs());
    }
    Locked::lock(ui_->circleCombo);

    FieldKeys::enterMovesNext({ui_->userIdEdit, ui_->nameEdit, ui_->mobileEdit, ui_->addressEdit, ui_->macEdit, ui_->ssaCombo});
    FieldKeys::onFocusLost(ui_->macEdit, [this] {
        if (!closing_) completeMac();
    });
    ShownSubscriber* shown = shown_.get();
    connect(ui_->ssaCombo, &QComboBox::activated, this, [shown] { shown->ssaChosen(); });
    connect(ui_->serviceCombo, &QComboBox::activated, this, [shown] { shown->serviceChosen(); });
    connect(ui_->siteCombo, &QComboBox::activated, this, [shown] { shown->siteChosen(); });
    connect(ui_->engineerCombo, &QComboBox::activated, this, [shown] { shown->engineerChosen(); });
    connect(ui_->ngnProviderCombo, &QComboBox::activated, this, [shown] { shown->providerChosen(); });
    CustomerSubmitter* submitter = submitter_.get();
    connect(ui_->submitButton, &QPushButton::clicked, this, [submitter] { submitter->submit(); });
    CustomerNetworkTools* tools = tools_.get();
    connect(ui_->checkVlanButton, &QPushButton::clicked, this, [tools] { tools->checkVlan(); });
    connect(ui_->openApButton, &QPushButton::clicked, this, [tools] { tools->openAp(); });
    connect(ui_->clearButton, &QPushButton::clicked, this, &CustomerScreen::clearFields);
    connect(ui_->checkLdapButton, &QPushButton::clicked, this, [tools] { tools->checkLdap(); });
    connect(ui_->openOltButton, &QPushButton::clicked, this, [tools] { tools->openOlt(); });
    connect(ui_->mtnlButton, &QPushButton::clicked, this, [tools] { tools->checkMtnl(); });
    connect(ui_->callSubscriberLink, &LinkButton::clicked, this, [tools] { tools->callSubscriber(); });
    connect(ui_->oltIpLink, &LinkButton::clicked, this, [tools] { tools->browseOlt(); });

    ui_->greetingLabel->setText("YOU ARE LOGIN AS " + app_.currentUser().name());
    shown_->load();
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

// The operator types the ONU's last four digits; the gateway answers with the whole
// MAC, taken only from an answer of exactly its length. Errors are ignored: an
// unreachable gateway leaves the field as the operator left it.
void CustomerScreen::completeMac()
{
    ui_->macEdit->setText(macFragment(ui_->macEdit->text()));
    const LoadResult page =
        ui_->macLookupView->loadAndWait(olt::OltGateway(app_.settings()).onu(olt::kOnuMac, ui_->oltIpLink->text(), ui_->macEdit->text()));
    if (page.outcome == LoadOutcome::Closing || page.outcome == LoadOutcome::InUse) return;
    app_.dialogs().information("PRESS OK TO IMPORT MAC");
    if (const auto mac = olt::OltGateway::macFromAnswer(page.body)) ui_->macEdit->setText(*mac);
}

// The other fields, the lists, the kept values and SUBMIT stay as they are.
void CustomerScreen::clearFields()
{
    ui_->userIdEdit->clear();
    ui_->addressEdit->clear();
    combo::setText(ui_->circleCombo, QString());
    combo::setText(ui_->ssaCombo, QString());
}

} // namespace k7t
