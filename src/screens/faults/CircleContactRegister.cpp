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
    connect(ui_->Command1, &QPushButton::clicked, this, &CircleContactRegister::update);
    centreOnScreen(this);
}

CircleContactRegister::~CircleContactRegister() = default;

// Errors are reported.
void CircleContactRegister::showCircle(const QString& circle)
{
    faults::CircleContacts found;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(),
             [&] { found = faults::readCircleContacts(*db_, circleRow(circle)); });
    showRecord(found);
}

void CircleContactRegister::showRecord(const faults::CircleContacts& c)
{
    ui_->Text1->setText(c.circle.trimmed());
    ui_->Text2->setText(c.head.trimmed());
    ui_->Text3->setText(c.headMobile.trimmed());
    ui_->Text4->setText(c.headEmail.trimmed());
    ui_->Text5->setText(c.cgm.trimmed());
    ui_->Text6->setText(c.cgmMobile.trimmed());
    ui_->Text7->setText(c.cgmEmail.trimmed());
}

// A contact cannot be blanked here: every field must hold text.
void CircleContactRegister::update()
{
    if (!allFilled(app_, {ui_->Text1, ui_->Text2, ui_->Text3, ui_->Text4, ui_->Text5, ui_->Text6, ui_->Text7})) return;
    const auto v = [](const QLineEdit* field) { return sql::text(field->text()); };
    confirmUpdate(app_, *db_,
                  "UPDATE CIRCLE SET CBH='" + v(ui_->Text2) + "',CBHM='" + v(ui_->Text3) + "',EMAIL='" + v(ui_->Text4) + "',CGM='" + v(ui_->Text5)
                      + "',CGM_MOBILE='" + v(ui_->Text6) + "',CGM_EMAIL='" + v(ui_->Text7) + "' WHERE CIRCLE='" + v(ui_->Text1) + "'",
                  circleRow(ui_->Text1->text()), "NO CIRCLE " + ui_->Text1->text());
}

void CircleContactRegister::fillFromFaultScreen(const QString& circle, const QString&, const QString&)
{
    showCircle(circle);
}

} // namespace k7t
