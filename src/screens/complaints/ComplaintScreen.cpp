#include "screens/complaints/ComplaintScreen.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "export/GridExport.h"
#include "screens/complaints/ComplaintCustomerTools.h"
#include "screens/complaints/ComplaintProgress.h"
#include "screens/complaints/ComplaintRecords.h"
#include "screens/reports/CountedList.h"
#include "shell/Navigator.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "widgets/FieldNames.h"
#include "widgets/HistoryBox.h"
#include "ui_ComplaintScreen.h"

#include <QTimer>

namespace k7t {

namespace {

const QStringList kNewComplaintCategories = {"SIGNAL WEAK", "DDOS", "SPEED ISSUE", "SITE  DOWN", "NO INTERNET ACCESS",
                                             "ODU PROBLEM", "BILLING ISSUE", "DEVICE NOT CONNECTED", "PHONE NOT WORKING"};
const QStringList kCategories = {"SITE DOWN", "WIRE DOWN", "BILLING ISSUE", "VOIP ISSUE", "OTHER"};
// Close date of a complaint that is not closed.
const QString kNotClosed = QStringLiteral("4/4/1990 12:00:00 AM");

// The customer's complaint that is not closed.
QString openComplaintOf(const QString& userId)
{
    return "select * from complain WHERE [User ID]= '" + sql::text(userId) + "'AND STATUS<>'CLOSED'";
}

} // namespace

ComplaintScreen::ComplaintScreen(AppContext& app, Navigator& navigator, QWidget* parent)
    : QWidget(parent), app_(app), navigator_(navigator), ui_(std::make_unique<Ui::ComplaintScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui_->pageView->setWaitSeconds(app_.settings().pageWaitSeconds());
    ui_->pageView->setDialogs(&app_.dialogs());
    progress_ = std::make_unique<ComplaintProgress>(app_, *db_, *ui_, *this, [this](const QString& title) { return complaintShown(title); });
    tools_ = std::make_unique<ComplaintCustomerTools>(
        app_, *db_, *ui_, apAddress_, [this](const QString& title) { return customerShown(title); },
        [this](const QString& phone) { return phoneIsNumber(phone); });
    timer_ = new QTimer(this);
    timer_->setObjectName("clockTimer");
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &ComplaintScreen::tick);

    FieldKeys::enterMovesNext({ui_->userIdEdit, ui_->numberEdit});
    FieldKeys::onFocusLost(ui_->numberEdit, [this] {
        if (!closing_) lookUpComplaint();
    });
    FieldKeys::onDoubleClick(ui_->updateTextEdit, [this] { progress_->stampDate(); });

    connect(ui_->circleCombo, &QComboBox::activated, this, &ComplaintScreen::circleChosen);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &ComplaintScreen::ssaChosen);
    connect(ui_->feListCombo, &QComboBox::activated, this, &ComplaintScreen::engineerChosen);
    connect(ui_->engineerCombo, &QComboBox::activated, this, &ComplaintScreen::complaintEngineerChosen);
    connect(ui_->searchButton, &QPushButton::clicked, this, &ComplaintScreen::searchUser);
    connect(ui_->submitButton, &QPushButton::clicked, this, &ComplaintScreen::submitComplaint);
    connect(ui_->updateButton, &QPushButton::clicked, this, [this] { progress_->updateComplaint(); });
    connect(ui_->closeButton, &QPushButton::clicked, this, [this] { progress_->closeComplaint(); });
    connect(ui_->clearButton, &QPushButton::clicked, this, &ComplaintScreen::clearScreen);
    connect(ui_->openComplaintsButton, &QPushButton::clicked, this, &ComplaintScreen::showOpenComplaints);
    connect(ui_->oldComplaintsGrid, &ResultGrid::exportRequested, this, [this] { exportGrid(app_, *ui_->oldComplaintsGrid); });
    connect(ui_->updateCustomerButton, &QPushButton::clicked, this, [this] { tools_->updateCustomer(); });
    connect(ui_->updateVoiceIpButton, &QPushButton::clicked, this, [this] { tools_->updateVoiceIp(); });
    connect(ui_->openApButton, &QPushButton::clicked, this, [this] { tools_->openAp(); });
    connect(ui_->policyLink, &LinkButton::clicked, this, [this] { tools_->showPolicyPage(); });
    connect(ui_->apLink, &LinkButton::clicked, this, [this] { tools_->fetchAp(); });

    load();
    timer_->start();
}

ComplaintScreen::~ComplaintScreen()
{
    // The focus leaves now, while the screen is whole, not while its fields are destroyed.
    closing_ = true;
    if (QWidget* focused = focusWidget()) focused->clearFocus();
}

void ComplaintScreen::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    QWidget::closeEvent(event);
    closing_ = event->isAccepted();
}

void ComplaintScreen::load()
{
    ui_->operatorLabel->setText("YOU ARE LOGIN AS " + app_.currentUser().name());
    ui_->closeButton->setEnabled(false);
    ui_->oldComplaintsGrid->setColumnWidthTwips(0, 1000);
    ui_->oldComplaintsGrid->setColumnWidthTwips(1, 2500);
    combo::addItems(ui_->paidCombo, {"YES", "NO"});
    ui_->clockEdit->setText(sql::clockText(app_.clock().now()));
    combo::addItems(ui_->newCategoryCombo, kNewComplaintCategories, true);
    combo::addItems(ui_->categoryCombo, kCategories);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void ComplaintScreen::tick() { ui_->clockEdit->setText(sql::stampText(app_.clock().now())); }

void ComplaintScreen::circleChosen()
{
    combo::clearList(ui_->ssaCombo);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo,
                        trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->circleCombo->currentText()) + "'", "SSA"));
    });
}

// The SSA's default engineer and phone.
void ComplaintScreen::ssaChosen()
{
    ui_->feNameEdit->clear();
    ui_->feMobileEdit->clear();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * from domain where id='" + sql::text(ui_->ssaCombo->currentText()) + "'"); !rs.atEnd(); rs.next()) {
            ui_->feNameEdit->setText(rs.value(1));
            ui_->feMobileEdit->setText(rs.value(2));
        }
    });
}

void ComplaintScreen::engineerChosen()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto named = complaint::fieldEngineersNamed(*db_, ui_->circleCombo->currentText(), ui_->ssaCombo->currentText(),
                                                          ui_->feListCombo->currentText());
        if (named.empty()) return;
        ui_->feNameEdit->setText(ui_->feListCombo->currentText());
        ui_->feMobileEdit->setText(named.back().mobile.trimmed());
    });
}

void ComplaintScreen::complaintEngineerChosen()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto named = complaint::fieldEngineersNamed(*db_, ui_->circleCombo->currentText(), ui_->ssaCombo->currentText(),
                                                          ui_->engineerCombo->currentText());
        if (!named.empty()) ui_->engineerPhoneEdit->setText(named.back().mobile.trimmed());
    });
}

// Finds the customer by user ID, telephone number, BA or mobile (a mobile finds only
// active customers) and shows the card, the engineer, the AP state, the open
// complaint, the history grid and the ONU MAC of that customer, or nothing.
void ComplaintScreen::searchUser()
{
    combo::clearList(ui_->feListCombo);
    apAddress_.clear();
    const QString typed = ui_->userIdEdit->text();
    const bool done = db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] { showSearch(findCustomer(typed)); });
    if (!done) showSearch({}); // a search that failed found nothing
}

// The statements of a search, each with the values the card shows of the customer found.
ComplaintScreen::SearchResult ComplaintScreen::findCustomer(const QString& typed)
{
    SearchResult found;
    const QString q = sql::text(typed.toLower());
    found.customer = complaint::readCustomer(
        *db_, "select * from cdata where id = '" + q + "' OR indicator='" + q + "' OR BA='" + q + "'OR MOBILE='" + q + "' and status='active'");
    if (!found.customer.found) return found;
    const complaint::Customer& c = found.customer;
    found.engineers = complaint::fieldEngineers(*db_, c.circle.trimmed(), c.cluster.trimmed());
    for (RowSet rs = db_->execute("SELECT IP,LIVE FROM af_site WHERE site='" + sql::text(c.ap.trimmed()) + "'"); !rs.atEnd(); rs.next()) {
        found.apAddress = rs.trimmed("IP");
        found.siteState = rs.trimmed("LIVE");
    }
    found.open = complaint::read(*db_, openComplaintOf(c.id.trimmed()));
    for (RowSet rs = db_->execute("select * from olt WHERE ID= '" + sql::text(c.id.trimmed()) + "'"); !rs.atEnd(); rs.next())
        found.onuMac = rs.value("MAC");
    return found;
}

void ComplaintScreen::showSearch(const SearchResult& found)
{
    showCustomer(found.customer);
    // The last engineer stays in the boxes; every one is in the list.
    ui_->feNameEdit->clear();
    ui_->feMobileEdit->clear();
    combo::clearList(ui_->feListCombo);
    combo::setText(ui_->feListCombo, {});
    for (const complaint::Engineer& engineer : found.engineers) {
        ui_->feNameEdit->setText(engineer.name.trimmed());
        ui_->feMobileEdit->setText(engineer.mobile.trimmed());
        combo::addItem(ui_->feListCombo, engineer.name, true);
    }
    apAddress_ = found.apAddress;
    if (found.customer.found) {
        QPalette palette = ui_->apEdit->palette();
        palette.setColor(QPalette::Base, found.siteState == QLatin1String("UP") ? Qt::green : Qt::red);
        ui_->apEdit->setPalette(palette);
    } else {
        ui_->apEdit->setPalette(QPalette()); // no site, no state
    }
    showComplaint(found.open, Shown::BySearch);
    ui_->onuMacEdit->setText(found.onuMac);
    if (found.customer.found) showHistoryOf(ui_->userIdEdit->text());
    else ui_->oldComplaintsGrid->clearGrid();
}

// The customer card; the empty customer empties it and leaves the search text as typed.
// Setting a list box's text runs none of its choices.
void ComplaintScreen::showCustomer(const complaint::Customer& c)
{
    customer_ = c;
    ui_->customerNameEdit->setText(c.name.trimmed());
    combo::setText(ui_->ssaCombo, c.cluster.trimmed());
    ui_->phoneEdit->setText(c.mobile.trimmed());
    ui_->addressEdit->setText(c.address.trimmed());
    combo::setText(ui_->circleCombo, c.circle.trimmed());
    ui_->serviceLabel->setText(c.service); // the service as stored: OPEN AP compares it trimmed
    ui_->baEdit->setText(c.ba.trimmed());
    ui_->policyLabel->setText(c.policy.trimmed());
    ui_->cbaEdit->setText(c.cba.trimmed());
    ui_->emailEdit->setText(c.email.trimmed());
    combo::setText(ui_->paidCombo, c.paid.trimmed());
    if (c.found) ui_->userIdEdit->setText(c.id.trimmed());
    ui_->apEdit->setText(c.ap.trimmed());
    ui_->portEdit->setText(c.port.trimmed());
    ui_->voiceIpEdit->setText(c.voiceIp.trimmed());
}

// The complaint section. The three ways here show a complaint differently, each on
// purpose; the differences are all below. The empty complaint (the search or the lookup
// found none) empties the section.
void ComplaintScreen::showComplaint(const complaint::Stored& c, Shown how)
{
    // Intended: the lookup by number shows the values trimmed, the search and Submit as stored.
    const auto shown = [how](const QString& value) { return how == Shown::ByLookup ? value.trimmed() : value; };
    // Intended: the lookup leaves the number box as the operator typed it.
    if (how != Shown::ByLookup) ui_->numberEdit->setText(c.id);
    ui_->complaintNameEdit->setText(shown(c.name));
    ui_->complaintPhoneEdit->setText(shown(c.mobile));
    // Intended: Submit shows the status in the category box.
    combo::setText(ui_->categoryCombo, how == Shown::BySubmit ? c.status : shown(c.category));
    historyBox::show(ui_->historyText, c.description.trimmed());
    combo::setText(ui_->engineerCombo, shown(c.fe));
    ui_->engineerPhoneEdit->setText(shown(c.feMobile));
    // The address box is the card's as well: without a complaint it shows the
    // customer's address again (once a complaint had put its own there).
    if (c.found) ui_->addressEdit->setText(shown(c.address));
    else if (complaint_.found) ui_->addressEdit->setText(customer_.address.trimmed());
    ui_->issueDateEdit->setText(shown(c.issueDate));
    if (how != Shown::BySubmit) {
        // Intended: Submit leaves the customer ID box and the status label alone.
        ui_->complaintUserIdEdit->setText(shown(c.userId));
        ui_->statusLabel->setText(c.status);
        // Intended: only the lookup by number moves the circle and SSA to the complaint's.
        if (how == Shown::ByLookup && c.found) {
            combo::setText(ui_->circleCombo, c.circle);
            combo::setText(ui_->ssaCombo, c.ssa);
        }
    }
    complaint_ = c;
    shownNumber_ = ui_->numberEdit->text();
}

// The customer's complaints in the grid, newest first.
void ComplaintScreen::showHistoryOf(const QString& userId)
{
    streamList(*db_, app_.dialogs(), "select ID,[Issue Date] from complain WHERE [User ID]= '" + sql::text(userId) + "'order by ID desc",
               *ui_->oldComplaintsGrid);
}

// Runs each time the complaint number box is left; the customer card stays as it is.
// A number that finds no complaint, or that the lookup cannot read, empties the section.
void ComplaintScreen::lookUpComplaint()
{
    combo::clearList(ui_->engineerCombo);
    ui_->closeButton->setEnabled(true);
    const bool done = db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        showComplaint(complaint::read(*db_, "select * from complain WHERE ID= '" + sql::text(ui_->numberEdit->text()) + "'"), Shown::ByLookup);
        showHistoryOf(ui_->complaintUserIdEdit->text());
        for (const complaint::Engineer& engineer : complaint::fieldEngineers(*db_, ui_->circleCombo->currentText(), ui_->ssaCombo->currentText()))
            combo::addItem(ui_->engineerCombo, engineer.name, true);
        const bool open = ui_->categoryCombo->currentText().trimmed() != QLatin1String("CLOSED");
        ui_->updateButton->setEnabled(open);
        ui_->closeButton->setEnabled(open);
    });
    if (!done) {
        showComplaint({}, Shown::ByLookup);
        ui_->oldComplaintsGrid->clearGrid();
    }
}

namespace {

const QString kNoCustomer = QStringLiteral("NO CUSTOMER IS SHOWN. SEARCH FOR THE CUSTOMER FIRST; NOTHING WAS STORED");
const QString kNoComplaint =
    QStringLiteral("NO COMPLAINT IS SHOWN. LOOK THE COMPLAINT UP BY ITS NUMBER OR SEARCH FOR ITS CUSTOMER FIRST; NOTHING WAS STORED");

} // namespace

bool ComplaintScreen::customerShown(const QString& title)
{
    if (customer_.found) return true;
    app_.dialogs().information(kNoCustomer, title);
    ui_->userIdEdit->setFocus();
    return false;
}

bool ComplaintScreen::complaintShown(const QString& title)
{
    if (complaint_.found && ui_->numberEdit->text() == shownNumber_) return true;
    app_.dialogs().information(kNoComplaint, title);
    ui_->numberEdit->setFocus();
    return false;
}

bool ComplaintScreen::phoneIsNumber(const QString& phone)
{
    if (sql::isPlainNumber(phone)) return true;
    app_.dialogs().information("PHONE MUST BE A NUMBER (DIGITS ONLY); NOTHING WAS STORED", "ZEZA");
    ui_->phoneEdit->setFocus();
    return false;
}

void ComplaintScreen::submitComplaint()
{
    if (!customerShown("ZEZA")) return;
    QString number;
    bool stored = false;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QString user = sql::text(ui_->userIdEdit->text());
        const complaint::Stored open = complaint::read(*db_, openComplaintOf(ui_->userIdEdit->text()));
        if (open.found) showComplaint(open, Shown::BySubmit);
        if (!ui_->numberEdit->text().isEmpty()) {
            app_.dialogs().information(" HAS ALREADY AN OPEN COMPLAIN", "ZEZA");
            return;
        }
        // Only the empty text counts as empty (blanks fill a field); the refusal names
        // each empty field by its caption.
        const auto textOf = [](QWidget* field) {
            auto* list = qobject_cast<QComboBox*>(field);
            return list ? list->currentText() : static_cast<QLineEdit*>(field)->text();
        };
        QStringList missing;
        for (QWidget* field : std::initializer_list<QWidget*>{ui_->userIdEdit, ui_->customerNameEdit, ui_->phoneEdit, ui_->newCategoryCombo,
                                                              ui_->feNameEdit, ui_->feMobileEdit, ui_->circleCombo, ui_->ssaCombo})
            if (textOf(field).isEmpty()) missing << captionOf(field);
        if (!missing.isEmpty()) {
            app_.dialogs().information("PLEASE FILL ALL THE DATA: " + missing.join(", "), "ZEZA");
            return;
        }
        const QString phone = ui_->phoneEdit->text().trimmed();
        if (!phoneIsNumber(phone)) return;

        const QStringList values = {ui_->customerNameEdit->text(), phone, sql::stampText(app_.clock().now()),
                                    ui_->newCategoryCombo->currentText(), "NEW", kNotClosed, ui_->ssaCombo->currentText(),
                                    ui_->feNameEdit->text(), ui_->feMobileEdit->text(), "0", ui_->addressEdit->text(), ui_->userIdEdit->text(),
                                    ui_->circleCombo->currentText(), ui_->apEdit->text(), app_.currentUser().name(), "NA",
                                    ui_->serviceLabel->text()};
        QStringList quoted;
        for (const QString& v : values) quoted << sql::text(v);
        // The number is the identity of the row this workstation inserted: another
        // workstation registering for the same customer at the same moment has its own.
        number = db_->executeInsert("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,"
                                    "address,[user id],circle,ap,ne,cat,srv) values('" + quoted.join("','") + "')");
        db_->execute("update cdata set name='" + sql::text(ui_->customerNameEdit->text()) + "',Mobile=" + phone + ",Address='"
                     + sql::text(ui_->addressEdit->text()) + "',OTC='" + sql::text(ui_->voiceIpEdit->text()) + "'where id='" + user + "'");
        stored = true;
    });
    if (!stored) return;
    ui_->registeredNumberLabel->setText(number);
    app_.dialogs().information("Complain Submitted Successfully with Complain No" + number, "ZEZA");
}

// Empties the card and the complaint section; lists, the status label, the port and
// ONU boxes, the grid and the buttons stay as they are. The screen then shows no
// customer and no complaint to write to.
void ComplaintScreen::clearScreen()
{
    customer_ = {};
    complaint_ = {};
    for (QLineEdit* box : {ui_->userIdEdit, ui_->customerNameEdit, ui_->phoneEdit, ui_->feNameEdit, ui_->feMobileEdit, ui_->numberEdit,
                           ui_->complaintNameEdit, ui_->complaintPhoneEdit, ui_->engineerPhoneEdit, ui_->addressEdit, ui_->issueDateEdit,
                           ui_->cbaEdit, ui_->emailEdit, ui_->baEdit, ui_->apEdit, ui_->voiceIpEdit, ui_->complaintUserIdEdit})
        box->clear();
    for (QComboBox* box : {ui_->ssaCombo, ui_->newCategoryCombo, ui_->categoryCombo, ui_->engineerCombo, ui_->paidCombo, ui_->circleCombo})
        combo::setText(box, {});
    ui_->updateTextEdit->clear();
    historyBox::show(ui_->historyText, {});
    ui_->serviceLabel->clear();
    ui_->policyLabel->clear();
}

void ComplaintScreen::showOpenComplaints()
{
    navigator_.switchScreen(this, "openComplaintBoard");
}

} // namespace k7t
