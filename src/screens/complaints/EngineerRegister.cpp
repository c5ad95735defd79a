/*
 * Keeps a form over the engineer table. The constructor wires the list and buttons and then fills
 * the list once. Choosing from the list or searching by name reads every engineer row and fills
 * the boxes from the rows whose trimmed name matches. Adding inserts name, phone and area as a new
 * row, and updating rewrites the phone of every row with the typed name. Every database step goes
 * through `db_->run`, which reports errors in the application's dialogs. Only the write steps
 * first require a login.
 */
#include "screens/complaints/EngineerRegister.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintRecords.h"
#include "ui_EngineerRegister.h"

namespace k7t {

using Style = Connection::Style;

namespace {
// The caption of every dialog this screen shows, also handed to the login check.
const QString kTitle = QStringLiteral("ZEZA");
}

EngineerRegister::EngineerRegister(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::EngineerRegister>()), db_(app.connection())
{
    ui_->setupUi(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // A child QWidget paints no background of its own without auto-fill, so the white Window
    // colour set above would not show.
    setAutoFillBackground(true);
    connect(ui_->engineerListCombo, &QComboBox::activated, this, &EngineerRegister::choose);
    connect(ui_->addButton, &QPushButton::clicked, this, &EngineerRegister::add);
    connect(ui_->updateButton, &QPushButton::clicked, this, &EngineerRegister::updatePhone);
    connect(ui_->searchButton, &QPushButton::clicked, this, &EngineerRegister::search);
    connect(ui_->clearButton, &QPushButton::clicked, this, &EngineerRegister::clearFields);
    load();
}

EngineerRegister::~EngineerRegister() = default;

// The list holds the names as the screen opened; names added later show on the next opening.
void EngineerRegister::load()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        QStringList names;
        // Names are trimmed here so they match the trimmed comparison in `choose`.
        for (RowSet rs = db_->execute("SELECT * FROM engineer"); !rs.atEnd(); rs.next()) names << complaint::registeredEngineer(rs).name.trimmed();
        combo::addItems(ui_->engineerListCombo, names);
    });
    combo::setText(ui_->engineerListCombo, QString()); // the box shows its placeholder
}

// The screen compares the names itself, exactly: case and blanks count.
void EngineerRegister::choose()
{
    const QString chosen = ui_->engineerListCombo->currentText();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("SELECT * FROM engineer"); !rs.atEnd(); rs.next()) {
            const complaint::Engineer engineer = complaint::registeredEngineer(rs);
            // The loop does not stop at the first match. With two rows named "A", the boxes end up
            // holding the second row's values.
            if (engineer.name.trimmed() != chosen) continue;
            ui_->nameEdit->setText(engineer.name.trimmed());
            ui_->phoneEdit->setText(engineer.mobile.trimmed());
        }
    });
}

void EngineerRegister::search()
{
    // The typed name is not trimmed, while stored names are. So "A " finds nothing, and a search
    // that finds nothing leaves the phone box as it was.
    const QString name = ui_->nameEdit->text();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select * from engineer"); !rs.atEnd(); rs.next()) {
            const complaint::Engineer engineer = complaint::registeredEngineer(rs);
            if (engineer.name.trimmed() == name) ui_->phoneEdit->setText(engineer.mobile.trimmed());
        }
    });
}

void EngineerRegister::add()
{
    if (!app_.requireLogin(kTitle)) return;
    // Only name and phone are required; the area may go in empty.
    if (ui_->nameEdit->text().isEmpty() || ui_->phoneEdit->text().isEmpty()) {
        app_.dialogs().exclamation("Please insert all data", kTitle);
        return;
    }
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        db_->execute("insert into engineer values('" + sql::text(ui_->nameEdit->text()) + "','" + sql::text(ui_->phoneEdit->text()) + "','"
                     + sql::text(ui_->areaEdit->text()) + "')");
    });
    // The success message shows only when `run` reports the insert went through. A failure has
    // already been reported by the run.
    if (done) app_.dialogs().information("DATA SUBMITED SUCCESSFULY", kTitle);
}

// Every row with the name gets the phone. A name that is not registered changes
// nothing, and the operator is told so instead of being told it was updated.
void EngineerRegister::updatePhone()
{
    if (!app_.requireLogin(kTitle)) return;
    // Filled from `executeAndConfirm`, which is given the update and a select for the same name.
    // Zero leads to the not-registered message below.
    int changed = 0;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const QString name = sql::text(ui_->nameEdit->text());
        changed = db_->executeAndConfirm("UPDATE engineer set Phone='" + sql::text(ui_->phoneEdit->text()) + "'where Engineer='" + name + "'",
                                         "select * from engineer where Engineer='" + name + "'");
    });
    if (!done) return;
    if (changed == 0) app_.dialogs().exclamation("NO ENGINEER NAMED " + ui_->nameEdit->text() + " IS REGISTERED. NOTHING WAS UPDATED.", kTitle);
    else app_.dialogs().information("DATA UPDATED SUCCESSFULY", kTitle);
}

void EngineerRegister::clearFields()
{
    // The area box and the list's choice are left as they are.
    ui_->nameEdit->clear();
    ui_->phoneEdit->clear();
}

} // namespace k7t
