#include "screens/complaints/OpenComplaintBoard.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "shell/Navigator.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintRecords.h"
#include "screens/complaints/NocPerformanceReport.h"
#include "screens/reports/CountedList.h"
#include "export/GridExport.h"
#include "widgets/HistoryBox.h"
#include "ui_OpenComplaintBoard.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>


namespace k7t {

using Style = Connection::Style;

namespace {

const QString kAllOpen = QStringLiteral("select *  from complain where Status <>'") + "CLOSED" + "' order by pending desc";

} // namespace

OpenComplaintBoard::OpenComplaintBoard(AppContext& app, Navigator& navigator, QWidget* parent)
    : QWidget(parent), app_(app), navigator_(navigator), ui_(std::make_unique<Ui::OpenComplaintBoard>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->circleFilterCombo, &QComboBox::activated, this, &OpenComplaintBoard::chooseCircle);
    connect(ui_->ssaFilterCombo, &QComboBox::activated, this, &OpenComplaintBoard::chooseSsa);
    connect(ui_->statusFilterCombo, &QComboBox::activated, this, &OpenComplaintBoard::chooseStatus);
    connect(ui_->serviceFilterCombo, &QComboBox::activated, this, &OpenComplaintBoard::chooseService);
    connect(ui_->nocPerformanceButton, &QPushButton::clicked, this, &OpenComplaintBoard::nocPerformance);
    connect(ui_->exportButton, &QPushButton::clicked, this, &OpenComplaintBoard::exportList);
    connect(ui_->complaintsGrid, &ResultGrid::exportRequested, this, &OpenComplaintBoard::exportList);
    connect(ui_->backButton, &QPushButton::clicked, this, &OpenComplaintBoard::back);
    FieldKeys::enterMovesNext({ui_->statusFilterCombo, ui_->numberEdit, ui_->userIdEdit});
    FieldKeys::onFocusLost(ui_->numberEdit, [this] { lookupNumber(); });
    FieldKeys::onFocusLost(ui_->userIdEdit, [this] { lookupUser(); });
    FieldKeys::onDoubleClick(ui_->startDateEdit, [this] { stampNow(ui_->startDateEdit); });
    FieldKeys::onDoubleClick(ui_->endDateEdit, [this] { stampNow(ui_->endDateEdit); });
    // A day chosen from the calendar is the whole day: from its first minute to its last.
    addCalendar(ui_->startDateEdit, QTime(0, 0), QStringLiteral("startDate"));
    addCalendar(ui_->endDateEdit, QTime(23, 59), QStringLiteral("endDate"));
    load();
}

OpenComplaintBoard::~OpenComplaintBoard() = default;

void OpenComplaintBoard::load()
{
    // The boxes start empty, their prompts ("SELECT STATUS", ...) shown as placeholders.
    combo::addItems(ui_->serviceFilterCombo, {"FTTH", "BBOWIFI", "AF", "MTNL"});
    combo::addItems(ui_->statusCombo, {"OPEN", "OPEN-FE", "SITE-DOWN"});
    combo::addItems(ui_->statusFilterCombo, {"ALL", "CLOSED", "OPEN", "NEW", "VOIP", "OPEN-FE"}, true);

    // ID, name, mobile, issue date, description, status, (close date keeps its width),
    // ssa, fe, fe mob, pending, address, user id, circle.
    const int widths[] = {800, 2000, 1200, 1200, 2000, 800, -1, 1200, 1200, 800, 1000, 3000, 2000, 2000};
    for (int col = 0; col < int(std::size(widths)); ++col)
        if (widths[col] > 0) ui_->complaintsGrid->setColumnWidthTwips(col, widths[col]);

    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleFilterCombo, trimmedValues(*db_, "select CIRCLE from CIRCLE", "CIRCLE"), true);
        showList(kAllOpen);
    });
}

void OpenComplaintBoard::showList(const QString& statement) { showCountedList(*db_, app_.dialogs(), statement, *ui_->complaintsGrid, *ui_->counterLabel); }

void OpenComplaintBoard::chooseCircle()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const QString circle = sql::text(ui_->circleFilterCombo->currentText());
        showList("select * from complain where Status<>'CLOSED'and CIRCLE= '" + circle + "'order by pending desc");
        combo::clearList(ui_->ssaFilterCombo);
        combo::addItems(ui_->ssaFilterCombo, trimmedValues(*db_, "select DISTINCT CLUSTER from FE where circle='" + circle + "'", "CLUSTER"));
    });
}

void OpenComplaintBoard::chooseSsa()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from complain where Status<>'CLOSED'and SSA='" + sql::text(ui_->ssaFilterCombo->currentText()) + "' AND CIRCLE='"
                 + sql::text(ui_->circleFilterCombo->currentText()) + "' order by pending desc ");
    });
}

void OpenComplaintBoard::chooseStatus()
{
    const QString status = ui_->statusFilterCombo->currentText();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        if (status == QLatin1String("ALL")) showList(kAllOpen);
        else showList("select * from complain where Status='" + sql::text(status) + "' order by pending desc");
    });
}

void OpenComplaintBoard::chooseService()
{
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        showList(QStringLiteral("select * from complain where Status <>'") + "CLOSED" + "'and srv='"
                 + sql::text(ui_->serviceFilterCombo->currentText()) + "' order by pending desc");
    });
}

void OpenComplaintBoard::lookupNumber()
{
    complaint::Stored c;
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        c = complaint::read(*db_, "select * from complain WHERE ID= '" + sql::text(ui_->numberEdit->text()) + "'");
    });
    showComplaint(c, Lookup::ByNumber);
}

// Every complaint of the customer, closed ones included: the last one returned stays.
void OpenComplaintBoard::lookupUser()
{
    complaint::Stored c;
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        c = complaint::read(*db_, "select * from complain WHERE [User ID]= '" + sql::text(ui_->userIdEdit->text()) + "'");
    });
    showComplaint(c, Lookup::ByUser);
}

// The detail boxes show the complaint a lookup found and only that: nothing found (or
// a lookup that failed) empties them, and the box the operator typed into keeps the
// typed text. The two lookups show a complaint differently, each on purpose; the
// differences are all below.
void OpenComplaintBoard::showComplaint(const complaint::Stored& c, Lookup by)
{
    // Intended: the lookup by number shows every value trimmed, the one by user some as stored.
    const auto shown = [by](const QString& value) { return by == Lookup::ByNumber ? value.trimmed() : value; };
    ui_->customerNameLabel->setText(shown(c.name));
    combo::setText(ui_->statusCombo, c.status.trimmed());
    combo::setText(ui_->engineerCombo, shown(c.fe));
    ui_->engineerPhoneEdit->setText(shown(c.feMobile));
    ui_->customerPhoneLabel->setText(shown(c.mobile));
    if (by == Lookup::ByUser) ui_->numberEdit->setText(c.id.trimmed());
    else ui_->userIdEdit->setText(c.userId.trimmed());
    // The history and the action box belong to the complaint shown, whichever lookup found it.
    historyBox::show(ui_->historyText, c.description.trimmed());
    ui_->actionTakenEdit->clear();
}

void OpenComplaintBoard::stampNow(QLineEdit* box) { box->setText(sql::stampText(app_.clock().now())); }

// The button at the end of a date box, or Alt+Down or F4 in the box, opens a calendar;
// the day chosen there goes into the box in the pattern the statements carry, at `time`
// of that day. Typing and the double click for now stay as they are. `role` names the
// button and its calendar ("startDate": startDateCalendarButton, startDateCalendar).
void OpenComplaintBoard::addCalendar(QLineEdit* box, QTime time, const QString& role)
{
    QAction* open = box->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(role + "CalendarButton");
    open->setText(QStringLiteral("CHOOSE A DAY"));
    open->setToolTip(QStringLiteral("CHOOSE A DAY (ALT+DOWN)"));
    open->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::Key_F4)});
    open->setShortcutContext(Qt::WidgetShortcut);
    connect(open, &QAction::triggered, this, [this, box, time, role] { showCalendar(box, time, role); });
}

// The calendar drops down under the box, on the day the box holds (today when it holds
// none). A click or Enter chooses a day; Escape or a click elsewhere leaves the box as it was.
void OpenComplaintBoard::showCalendar(QLineEdit* box, QTime time, const QString& role)
{
    auto* calendar = new QCalendarWidget(box);
    calendar->setObjectName(role + "Calendar");
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar->setGridVisible(true);
    const auto held = sql::parseDateTime(box->text());
    calendar->setSelectedDate(held ? held->date() : app_.clock().now().date());
    const auto choose = [box, calendar, time](QDate day) {
        box->setText(sql::stampText(QDateTime(day, time)));
        calendar->close();
        box->setFocus(Qt::PopupFocusReason);
    };
    connect(calendar, &QCalendarWidget::clicked, box, choose);
    connect(calendar, &QCalendarWidget::activated, box, choose);
    calendar->adjustSize();
    calendar->move(box->mapToGlobal(QPoint(0, box->height())));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

// The report over the period in the two date boxes. Bounds that are no date and time
// would be compared as plain text and give figures that mean nothing, so they are
// refused here, naming the box.
void OpenComplaintBoard::nocPerformance()
{
    const QString from = ui_->startDateEdit->text();
    const QString to = ui_->endDateEdit->text();
    QStringList bad;
    const auto check = [&bad](const QString& caption, const QString& value) {
        if (value.isEmpty()) bad << QStringLiteral("THE %1 BOX IS EMPTY.").arg(caption);
        else if (!sql::parseDateTime(value)) bad << QStringLiteral("THE %1 BOX HOLDS \"%2\", WHICH IS NOT A DATE AND TIME.").arg(caption, value);
    };
    check(QStringLiteral("START DATE"), from);
    check(QStringLiteral("END DATE"), to);
    if (!bad.isEmpty()) {
        bad << QStringLiteral("CHOOSE A DAY FROM A DATE BOX'S CALENDAR (ALT+DOWN), DOUBLE-CLICK THE BOX FOR NOW, OR TYPE A DATE AND TIME LIKE %1. "
                              "NO REPORT WAS MADE.")
                   .arg(sql::stampText(app_.clock().now()));
        app_.dialogs().exclamation(bad.join('\n'), QStringLiteral("K7T NOC"));
        return;
    }
    if (auto* report = qobject_cast<NocPerformanceReport*>(navigator_.openScreen("nocPerformanceReport"))) report->report(from, to);
}

void OpenComplaintBoard::exportList() { exportGrid(app_, *ui_->complaintsGrid); }

void OpenComplaintBoard::back()
{
    navigator_.switchScreen(this, "complaintScreen");
}

} // namespace k7t
