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
    connect(ui_->Command1, &QPushButton::clicked, this, &SsaContactRegister::update);
    centreOnScreen(this);
}

SsaContactRegister::~SsaContactRegister() = default;

// Errors are reported.
void SsaContactRegister::showSsa(const QString& circle, const QString& ssa)
{
    faults::SsaContacts found;
    db_->run(Connection::Style::ReportErrors, app_.dialogs(),
             [&] { found = faults::readSsaContacts(*db_, ssaRow(ssa)); });
    if (found.found) {
        found.circle = circle;
        found.ssa = ssa;
    }
    showRecord(found);
}

void SsaContactRegister::showRecord(const faults::SsaContacts& s)
{
    ui_->Text1->setText(s.circle);
    ui_->Text2->setText(s.ssa);
    ui_->Text3->setText(s.fe.trimmed());
    ui_->Text4->setText(s.feMobile.trimmed());
    ui_->Text5->setText(s.sdeBbMobile.trimmed());
    ui_->Text6->setText(s.sdeBbEmail.trimmed());
    ui_->Text7->setText(s.sdeTxMobile.trimmed());
    ui_->Text8->setText(s.sdeTxEmail.trimmed());
    ui_->Text9->setText(s.gmMobile.trimmed());
    ui_->Text10->setText(s.gmEmail.trimmed());
}

// A contact cannot be blanked here: every field must hold text. The circle is not written.
void SsaContactRegister::update()
{
    if (!allFilled(app_, {ui_->Text1, ui_->Text2, ui_->Text3, ui_->Text4, ui_->Text5, ui_->Text6, ui_->Text7, ui_->Text8, ui_->Text9, ui_->Text10}))
        return;
    const auto v = [](const QLineEdit* field) { return sql::text(field->text()); };
    confirmUpdate(app_, *db_,
                  "UPDATE SSA SET FE='" + v(ui_->Text3) + "',FE_MOBILE='" + v(ui_->Text4) + "',SDE_BB_MOBILE='" + v(ui_->Text5) + "',SDE_BB_EMAIL='"
                      + v(ui_->Text6) + "',SDE_TX_MOBILE='" + v(ui_->Text7) + "',SDE_TX_EMAIL='" + v(ui_->Text8) + "',GM_MOBILE='" + v(ui_->Text9)
                      + "',GM_EMAIL='" + v(ui_->Text10) + "' WHERE SSA='" + v(ui_->Text2) + "'",
                  ssaRow(ui_->Text2->text()), "NO SSA " + ui_->Text2->text());
}

void SsaContactRegister::fillFromFaultScreen(const QString& circle, const QString& ssa, const QString&)
{
    showSsa(circle, ssa);
}

} // namespace k7t
