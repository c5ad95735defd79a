/*
 * Shows and edits the contact row of one circle in the CIRCLE table. The fault screen calls
 * fillFromFaultScreen, which reads the row through showCircle and puts it in the fields with
 * showRecord. UPDATE then checks that every field holds text and hands confirmUpdate the
 * statement, the row query and the not-found text.
 */
#include "screens/faults/CircleContactRegister.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "widgets/WindowPlacement.h"
#include "screens/faults/RegisterRecords.h"
#include "screens/faults/RegisterUpdate.h"
#include "ui_CircleContactRegister.h"

namespace k7t {

namespace {
// The circle's row: what the register shows and what its update writes.
QString circleRow(const QString& circle) { return "select * from CIRCLE where circle='" + sql::text(circle) + "'"; }
} // namespace

CircleContactRegister::CircleContactRegister(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::CircleContactRegister>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->updateButton, &QPushButton::clicked, this, &CircleContactRegister::update);
    centreOnScreen(this);
}

CircleContactRegister::~CircleContactRegister() = default;

// Errors are reported.
void CircleContactRegister::showCircle(const QString& circle)
{
    // Starts default, so a failed read still reaches showRecord and leaves the fields empty rather
    // than keeping the previous circle.
    fault::CircleContacts found;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(),
             [&] { found = fault::readCircleContacts(*db_, circleRow(circle)); });
    showRecord(found);
}

void CircleContactRegister::showRecord(const fault::CircleContacts& c)
{
    ui_->circleEdit->setText(c.circle.trimmed());
    ui_->headEdit->setText(c.head.trimmed());
    ui_->headMobileEdit->setText(c.headMobile.trimmed());
    ui_->headEmailEdit->setText(c.headEmail.trimmed());
    ui_->cgmEdit->setText(c.cgm.trimmed());
    ui_->cgmMobileEdit->setText(c.cgmMobile.trimmed());
    ui_->cgmEmailEdit->setText(c.cgmEmail.trimmed());
}

// A contact cannot be blanked here: every field must hold text.
void CircleContactRegister::update()
{
    if (!allFilled(app_, {ui_->circleEdit, ui_->headEdit, ui_->headMobileEdit, ui_->headEmailEdit, ui_->cgmEdit, ui_->cgmMobileEdit, ui_->cgmEmailEdit})) return;
    // Every written value passes through sql::text before it is put between the quotes.
    const auto v = [](const QLineEdit* field) { return sql::text(field->text()); };
    // The WHERE takes the circle from the circle field at the time UPDATE is pressed, not the
    // circle last shown, so editing that field aims the update at another row.
    confirmUpdate(app_, *db_,
                  "UPDATE CIRCLE SET CBH='" + v(ui_->headEdit) + "',CBHM='" + v(ui_->headMobileEdit) + "',EMAIL='" + v(ui_->headEmailEdit) + "',CGM='" + v(ui_->cgmEdit)
                      + "',CGM_MOBILE='" + v(ui_->cgmMobileEdit) + "',CGM_EMAIL='" + v(ui_->cgmEmailEdit) + "' WHERE CIRCLE='" + v(ui_->circleEdit) + "'",
                  circleRow(ui_->circleEdit->text()), "NO CIRCLE " + ui_->circleEdit->text());
}

void CircleContactRegister::fillFromFaultScreen(const QString& circle, const QString&, const QString&)
{
    showCircle(circle);
}

} // namespace k7t
