#include "shell/PasswordScreen.h"

#include "core/AppContext.h"
#include "widgets/FieldKeys.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "shell/OperatorRecord.h"
#include "ui_PasswordScreen.h"

namespace k7t {

PasswordScreen::PasswordScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::PasswordScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    FieldKeys::enterMovesNext({ui_->userIdEdit, ui_->oldPasswordEdit, ui_->newPasswordEdit, ui_->repeatPasswordEdit});
    // A window of its own: Escape closes it (and brings the login screen back).
    FieldKeys::escapeCloses(this);
    connect(ui_->changeButton, &QPushButton::clicked, this, &PasswordScreen::change);
}

PasswordScreen::~PasswordScreen() = default;

// CHANGE: the first error ends the action and is shown. The password is changed as
// soon as the update has run; a failed SMS after it does not undo that.
void PasswordScreen::change()
{
    Dialogs& dialogs = app_.dialogs();
    const QString userId = ui_->userIdEdit->text();
    if (userId.isEmpty() || ui_->oldPasswordEdit->text().isEmpty() || ui_->newPasswordEdit->text().isEmpty() || ui_->repeatPasswordEdit->text().isEmpty()) {
        dialogs.information("BLANK NOT ALLOWED", "K7T");
        return;
    }
    if (ui_->newPasswordEdit->text() != ui_->repeatPasswordEdit->text()) {
        dialogs.information("NEW PASSWORD AND REPEAT PASSWORD MISMATCH PLEASE TRY AGAIN", "K7T");
        return;
    }
    db_->run(Connection::Style::ReportErrors, dialogs, [&] {
        const QString lookup = "SELECT * FROM CRM WHERE CRM_ID='" + sql::text(userId) + "'";
        QString name;
        for (RowSet rs = db_->execute(lookup); !rs.atEnd(); rs.next()) name = OperatorRecord::from(rs).name;
        if (name.isEmpty()) {
            dialogs.information("INCORRECT USER ID PLEASE TRY AGAIN", "K7T");
            return;
        }
        // The old password is compared as the login compares it, by the database; the
        // name for the SMS comes from the operator's row it finds.
        const RowSet withOld = OperatorRecord::withPassword(*db_, userId, ui_->oldPasswordEdit->text());
        if (withOld.atEnd()) {
            dialogs.information("INCORRECT OLD PASSWORD TRY AGAIN", "K7T");
            return;
        }
        name = OperatorRecord::from(withOld).name;
        db_->execute("UPDATE CRM SET PASSWORD='" + sql::text(ui_->repeatPasswordEdit->text()) + "'WHERE CRM_ID='" + sql::text(userId) + "' ");
        dialogs.information("PASSWORD CHANGED SUCCESSFULLY", "K7T");
        Notifier(app_, this)
            .SendSms(userId, "DEAR " + name + " YOUR K7T CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL "
                                 + app_.settings().passwordHelpPhone());
    });
}

} // namespace k7t
