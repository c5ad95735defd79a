/*
 * Loads one SSA's contact row into the form, lets the operator edit it and writes the contacts
 * back to the same row. showSsa reads through readSsaContacts and hands the result to showRecord.
 * update checks every field, then builds an UPDATE keyed on the SSA box. It passes that statement,
 * with ssaRow as the read-back, to confirmUpdate, which asks the operator and reports the result.
 */
#include "screens/faults/SsaContactRegister.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "widgets/WindowPlacement.h"
#include "screens/faults/RegisterRecords.h"
#include "screens/faults/RegisterUpdate.h"
#include "ui_SsaContactRegister.h"

namespace k7t {

namespace {
// The SSA's row: what the register shows and what its update writes.
QString ssaRow(const QString& ssa) { return "select * from SSA where SSA='" + sql::text(ssa) + "'"; }
} // namespace

SsaContactRegister::SsaContactRegister(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::SsaContactRegister>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->updateButton, &QPushButton::clicked, this, &SsaContactRegister::update);
    centreOnScreen(this);
}

SsaContactRegister::~SsaContactRegister() = default;

// Errors are reported.
void SsaContactRegister::showSsa(const QString& circle, const QString& ssa)
{
    // If the read does not return, the assignment never happens and found stays default, so every
    // field is emptied.
    fault::SsaContacts found;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(),
             [&] { found = fault::readSsaContacts(*db_, ssaRow(ssa)); });
    if (found.found) {
        // The texts given replace the stored ones, untrimmed, so the SSA box keys the later update
        // with the SSA as the caller gave it.
        found.circle = circle;
        found.ssa = ssa;
    }
    showRecord(found);
}

void SsaContactRegister::showRecord(const fault::SsaContacts& s)
{
    ui_->circleEdit->setText(s.circle);
    ui_->ssaEdit->setText(s.ssa);
    // Contacts are trimmed for display, so a save writes them back without the blanks stored
    // around them.
    ui_->feEdit->setText(s.fe.trimmed());
    ui_->feMobileEdit->setText(s.feMobile.trimmed());
    ui_->sdeBbMobileEdit->setText(s.sdeBbMobile.trimmed());
    ui_->sdeBbEmailEdit->setText(s.sdeBbEmail.trimmed());
    ui_->sdeTxMobileEdit->setText(s.sdeTxMobile.trimmed());
    ui_->sdeTxEmailEdit->setText(s.sdeTxEmail.trimmed());
    ui_->gmMobileEdit->setText(s.gmMobile.trimmed());
    ui_->gmEmailEdit->setText(s.gmEmail.trimmed());
}

// A contact cannot be blanked here: every field must hold text. The circle is not written.
void SsaContactRegister::update()
{
    if (!allFilled(app_, {ui_->circleEdit, ui_->ssaEdit, ui_->feEdit, ui_->feMobileEdit, ui_->sdeBbMobileEdit, ui_->sdeBbEmailEdit, ui_->sdeTxMobileEdit, ui_->sdeTxEmailEdit, ui_->gmMobileEdit, ui_->gmEmailEdit}))
        return;
    const auto v = [](const QLineEdit* field) { return sql::text(field->text()); };
    // The read-back select and the NO SSA message use the same SSA box text as the WHERE, so they
    // refer to the row the update aimed at.
    confirmUpdate(app_, *db_,
                  "UPDATE SSA SET FE='" + v(ui_->feEdit) + "',FE_MOBILE='" + v(ui_->feMobileEdit) + "',SDE_BB_MOBILE='" + v(ui_->sdeBbMobileEdit) + "',SDE_BB_EMAIL='"
                      + v(ui_->sdeBbEmailEdit) + "',SDE_TX_MOBILE='" + v(ui_->sdeTxMobileEdit) + "',SDE_TX_EMAIL='" + v(ui_->sdeTxEmailEdit) + "',GM_MOBILE='" + v(ui_->gmMobileEdit)
                      + "',GM_EMAIL='" + v(ui_->gmEmailEdit) + "' WHERE SSA='" + v(ui_->ssaEdit) + "'",
                  ssaRow(ui_->ssaEdit->text()), "NO SSA " + ui_->ssaEdit->text());
}

void SsaContactRegister::fillFromFaultScreen(const QString& circle, const QString& ssa, const QString&)
{
    // The equipment ID the fault screen passes is not needed here and is dropped.
    showSsa(circle, ssa);
}

} // namespace k7t
