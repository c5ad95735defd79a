#include "screens/complaints/ComplaintScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "widgets/FieldNames.h"
#include "shell/Navigator.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintRecords.h"
#include "export/GridExport.h"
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
    ui_->WebBrowser1->setWaitSeconds(app_.settings().pageWaitSeconds());
    ui_->WebBrowser1->setDialogs(&app_.dialogs());
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &ComplaintScreen::tick);

    FieldKeys::enterMovesNext({ui_->Text1, ui_->Text6});
    FieldKeys::onFocusLost(ui_->Text6, [this] {
        if (!closing_) lookUpComplaint();
    });
    FieldKeys::onDoubleClick(ui_->Text10, [this] { stampDate(); });

    connect(ui_->Combo4, &QComboBox::activated, this, &ComplaintScreen::circleChosen);
    connect(ui_->Combo5, &QComboBox::activated, this, &ComplaintScreen::ssaChosen);
    connect(ui_->Combo7, &QComboBox::activated, this, &ComplaintScreen::engineerChosen);
    connect(ui_->Combo3, &QComboBox::activated, this, &ComplaintScreen::complaintEngineerChosen);
    connect(ui_->Command8, &QPushButton::clicked, this, &ComplaintScreen::searchUser);
    connect(ui_->Command1, &QPushButton::clicked, this, &ComplaintScreen::submitComplaint);
    connect(ui_->Command2, &QPushButton::clicked, this, &ComplaintScreen::updateComplaint);
    connect(ui_->Command3, &QPushButton::clicked, this, &ComplaintScreen::closeComplaint);
    connect(ui_->Command6, &QPushButton::clicked, this, &ComplaintScreen::clearScreen);
    connect(ui_->Command7, &QPushButton::clicked, this, &ComplaintScreen::showOpenComplaints);
    connect(ui_->Command5, &QPushButton::clicked, this, &ComplaintScreen::updateCustomer);
    connect(ui_->MSHFlexGrid1, &ResultGrid::exportRequested, this, [this] { exportGrid(app_, *ui_->MSHFlexGrid1); });
    connect(ui_->Command10, &QPushButton::clicked, this, &ComplaintScreen::updateVoiceIp);
    connect(ui_->Command4, &QPushButton::clicked, this, &ComplaintScreen::openAp);
    connect(ui_->Label26, &LinkButton::clicked, this, &ComplaintScreen::showPolicyPage);
    connect(ui_->Label29, &LinkButton::clicked, this, &ComplaintScreen::fetchAp);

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
    ui_->Label13->setText("YOU ARE LOGIN AS " + app_.currentUser().name());
    ui_->Command3->setEnabled(false);
    ui_->MSHFlexGrid1->setColumnWidthTwips(0, 1000);
    ui_->MSHFlexGrid1->setColumnWidthTwips(1, 2500);
    combo::addItems(ui_->Combo6, {"YES", "NO"});
    ui_->Text11->setText(sql::clockText(app_.clock().now()));
    combo::addItems(ui_->Combo1, kNewComplaintCategories, true);
    combo::addItems(ui_->Combo2, kCategories);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo4, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void ComplaintScreen::tick() { ui_->Text11->setText(sql::stampText(app_.clock().now())); }

void ComplaintScreen::circleChosen()
{
    combo::clearList(ui_->Combo5);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo5, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->Combo4->currentText()) + "'", "SSA"));
    });
}

// The SSA's default engineer and phone.
void ComplaintScreen::ssaChosen()
{
    ui_->Text12->clear();
    ui_->Text13->clear();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * from domain where id='" + sql::text(ui_->Combo5->currentText()) + "'"); !rs.atEnd(); rs.next()) {
            ui_->Text12->setText(rs.value(1));
            ui_->Text13->setText(rs.value(2));
        }
    });
}

void ComplaintScreen::engineerChosen()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto named = complaint::fieldEngineersNamed(*db_, ui_->Combo4->currentText(), ui_->Combo5->currentText(), ui_->Combo7->currentText());
        if (named.empty()) return;
        ui_->Text12->setText(ui_->Combo7->currentText());
        ui_->Text13->setText(named.back().mobile.trimmed());
    });
}

void ComplaintScreen::complaintEngineerChosen()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto named = complaint::fieldEngineersNamed(*db_, ui_->Combo4->currentText(), ui_->Combo5->currentText(), ui_->Combo3->currentText());
        if (!named.empty()) ui_->Text5->setText(named.back().mobile.trimmed());
    });
}

// Finds the customer by user ID, telephone number, BA or mobile (a mobile finds only
// active customers) and shows the card, the engineer, the AP state, the open
// complaint, the history grid and the ONU MAC of that customer, or nothing.
void ComplaintScreen::searchUser()
{
    combo::clearList(ui_->Combo7);
    apAddress_.clear();
    const QString typed = ui_->Text1->text();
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
    ui_->Text12->clear();
    ui_->Text13->clear();
    combo::clearList(ui_->Combo7);
    combo::setText(ui_->Combo7, {});
    for (const complaint::Engineer& engineer : found.engineers) {
        ui_->Text12->setText(engineer.name.trimmed());
        ui_->Text13->setText(engineer.mobile.trimmed());
        combo::addItem(ui_->Combo7, engineer.name, true);
    }
    apAddress_ = found.apAddress;
    if (found.customer.found) {
        QPalette palette = ui_->Text18->palette();
        palette.setColor(QPalette::Base, found.siteState == QLatin1String("UP") ? Qt::green : Qt::red);
        ui_->Text18->setPalette(palette);
    } else {
        ui_->Text18->setPalette(QPalette()); // no site, no state
    }
    showComplaint(found.open, Shown::BySearch);
    ui_->Text21->setText(found.onuMac);
    if (found.customer.found) showHistoryOf(ui_->Text1->text());
    else ui_->MSHFlexGrid1->clearGrid();
}

// The customer card; the empty customer empties it and leaves the search text as typed.
// Setting a list box's text runs none of its choices.
void ComplaintScreen::showCustomer(const complaint::Customer& c)
{
    customer_ = c;
    ui_->Text2->setText(c.name.trimmed());
    combo::setText(ui_->Combo5, c.cluster.trimmed());
    ui_->Text4->setText(c.mobile.trimmed());
    ui_->Text8->setText(c.address.trimmed());
    combo::setText(ui_->Combo4, c.circle.trimmed());
    ui_->Label22->setText(c.service); // the service as stored: OPEN AP compares it trimmed
    ui_->Text3->setText(c.ba.trimmed());
    ui_->Label27->setText(c.policy.trimmed());
    ui_->Text16->setText(c.cba.trimmed());
    ui_->Text17->setText(c.email.trimmed());
    combo::setText(ui_->Combo6, c.paid.trimmed());
    if (c.found) ui_->Text1->setText(c.id.trimmed());
    ui_->Text18->setText(c.ap.trimmed());
    ui_->Text19->setText(c.port.trimmed());
    ui_->Text20->setText(c.voiceIp.trimmed());
}

// The complaint section. The three ways here show a complaint differently, each on
// purpose; the differences are all below. The empty complaint (the search or the lookup
// found none) empties the section.
void ComplaintScreen::showComplaint(const complaint::Stored& c, Shown how)
{
    // Intended: the lookup by number shows the values trimmed, the search and Submit as stored.
    const auto shown = [how](const QString& value) { return how == Shown::ByLookup ? value.trimmed() : value; };
    // Intended: the lookup leaves the number box as the operator typed it.
    if (how != Shown::ByLookup) ui_->Text6->setText(c.id);
    ui_->Text7->setText(shown(c.name));
    ui_->Text9->setText(shown(c.mobile));
    // Intended: Submit shows the status in the category box.
    combo::setText(ui_->Combo2, how == Shown::BySubmit ? c.status : shown(c.category));
    ui_->Label7->setText(c.description.trimmed());
    combo::setText(ui_->Combo3, shown(c.fe));
    ui_->Text5->setText(shown(c.feMobile));
    // The address box is the card's as well: without a complaint it shows the
    // customer's address again (once a complaint had put its own there).
    if (c.found) ui_->Text8->setText(shown(c.address));
    else if (complaint_.found) ui_->Text8->setText(customer_.address.trimmed());
    ui_->Text14->setText(shown(c.issueDate));
    if (how != Shown::BySubmit) {
        // Intended: Submit leaves the customer ID box and the status label alone.
        ui_->Text15->setText(shown(c.userId));
        ui_->Label34->setText(c.status);
        // Intended: only the lookup by number moves the circle and SSA to the complaint's.
        if (how == Shown::ByLookup && c.found) {
            combo::setText(ui_->Combo4, c.circle);
            combo::setText(ui_->Combo5, c.ssa);
        }
    }
    complaint_ = c;
    shownNumber_ = ui_->Text6->text();
}

// The customer's complaints in the grid, newest first.
void ComplaintScreen::showHistoryOf(const QString& userId)
{
    RowSet rs = db_->execute("select ID,[Issue Date] from complain WHERE [User ID]= '" + sql::text(userId) + "'order by ID desc");
    ui_->MSHFlexGrid1->bind(rs);
}

// Runs each time the complaint number box is left; the customer card stays as it is.
// A number that finds no complaint, or that the lookup cannot read, empties the section.
void ComplaintScreen::lookUpComplaint()
{
    combo::clearList(ui_->Combo3);
    ui_->Command3->setEnabled(true);
    const bool done = db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        showComplaint(complaint::read(*db_, "select * from complain WHERE ID= '" + sql::text(ui_->Text6->text()) + "'"), Shown::ByLookup);
        showHistoryOf(ui_->Text15->text());
        for (const complaint::Engineer& engineer : complaint::fieldEngineers(*db_, ui_->Combo4->currentText(), ui_->Combo5->currentText()))
            combo::addItem(ui_->Combo3, engineer.name, true);
        const bool open = ui_->Combo2->currentText().trimmed() != QLatin1String("CLOSED");
        ui_->Command2->setEnabled(open);
        ui_->Command3->setEnabled(open);
    });
    if (!done) {
        showComplaint({}, Shown::ByLookup);
        ui_->MSHFlexGrid1->clearGrid();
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
    ui_->Text1->setFocus();
    return false;
}

bool ComplaintScreen::complaintShown(const QString& title)
{
    if (complaint_.found && ui_->Text6->text() == shownNumber_) return true;
    app_.dialogs().information(kNoComplaint, title);
    ui_->Text6->setFocus();
    return false;
}

// The phone goes into the customer record as a number, so it must be one.
bool ComplaintScreen::phoneIsNumber(const QString& phone)
{
    if (sql::isPlainNumber(phone)) return true;
    app_.dialogs().information("PHONE MUST BE A NUMBER (DIGITS ONLY); NOTHING WAS STORED", "ZEZA");
    ui_->Text4->setFocus();
    return false;
}

void ComplaintScreen::submitComplaint()
{
    if (!customerShown("ZEZA")) return;
    QString number;
    bool stored = false;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QString user = sql::text(ui_->Text1->text());
        const complaint::Stored open = complaint::read(*db_, openComplaintOf(ui_->Text1->text()));
        if (open.found) showComplaint(open, Shown::BySubmit);
        if (!ui_->Text6->text().isEmpty()) {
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
        for (QWidget* field : std::initializer_list<QWidget*>{ui_->Text1, ui_->Text2, ui_->Text4, ui_->Combo1, ui_->Text12, ui_->Text13,
                                                              ui_->Combo4, ui_->Combo5})
            if (textOf(field).isEmpty()) missing << captionOf(field);
        if (!missing.isEmpty()) {
            app_.dialogs().information("PLEASE FILL ALL THE DATA: " + missing.join(", "), "ZEZA");
            return;
        }
        const QString phone = ui_->Text4->text().trimmed();
        if (!phoneIsNumber(phone)) return;

        const QStringList values = {ui_->Text2->text(), phone, sql::stampText(app_.clock().now()), ui_->Combo1->currentText(), "NEW",
                                    kNotClosed, ui_->Combo5->currentText(), ui_->Text12->text(), ui_->Text13->text(), "0",
                                    ui_->Text8->text(), ui_->Text1->text(), ui_->Combo4->currentText(), ui_->Text18->text(),
                                    app_.currentUser().name(), "NA", ui_->Label22->text()};
        QStringList quoted;
        for (const QString& v : values) quoted << sql::text(v);
        // The number is the identity of the row this workstation inserted: another
        // workstation registering for the same customer at the same moment has its own.
        number = db_->executeInsert("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,"
                                    "address,[user id],circle,ap,ne,cat,srv) values('" + quoted.join("','") + "')");
        db_->execute("update cdata set name='" + sql::text(ui_->Text2->text()) + "',Mobile=" + phone + ",Address='"
                     + sql::text(ui_->Text8->text()) + "',OTC='" + sql::text(ui_->Text20->text()) + "'where id='" + user + "'");
        stored = true;
    });
    if (!stored) return;
    ui_->Label16->setText(number);
    app_.dialogs().information("Complain Submitted Successfully with Complain No" + number, "ZEZA");
}

} // namespace k7t
