#include "shell/LoginScreen.h"

#include "core/AppContext.h"
#include "widgets/FieldKeys.h"
#include "core/SqlText.h"
#include "shell/OperatorRecord.h"
#include "ui_LoginScreen.h"

namespace k7t {

LoginScreen::LoginScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::LoginScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    FieldKeys::enterMovesNext({ui_->userIdEdit, ui_->passwordEdit});
    connect(ui_->loginButton, &QPushButton::clicked, this, &LoginScreen::login);
    connect(ui_->changePasswordButton, &QPushButton::clicked, this, &LoginScreen::changePassword);
}

LoginScreen::~LoginScreen() = default;

// Errors are ignored step by step. A database that cannot be reached or read is said
// so, with where it was looked for and the driver's reason (a database file that is
// missing, a folder or no database): it is not a wrong password.
void LoginScreen::login()
{
    const QString ip = app_.workstation().ipAddress();
    QString name;
    QString sessionMac;
    bool success = false;
    db_->run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
        const std::optional<ActionError> notOpened = db_->isOpen() ? std::nullopt : db_->lastError(); // the reason, before the select's own
        RowSet rs = OperatorRecord::withPassword(*db_, ui_->userIdEdit->text(), ui_->passwordEdit->text());
        for (; !rs.atEnd(); rs.next()) {
            const OperatorRecord op = OperatorRecord::from(rs);
            name = op.name;
            sessionMac = op.sessionMac;
        }
        // A database that opens but cannot answer (a file without the program's tables)
        // is said so too.
        if (name.isEmpty() && (!db_->isOpen() || db_->lastError())) {
            const DatabaseConfig& where = db_->config();
            const QString place = where.backend == DatabaseConfig::Backend::Odbc ? "server " + where.server : "file " + where.sqliteFile;
            const std::optional<ActionError> why = notOpened ? notOpened : db_->lastError();
            app_.dialogs().plain(QString(db_->isOpen() ? "THE DATABASE CANNOT BE READ (" : "THE DATABASE CANNOT BE REACHED (") + place
                                 + "): " + (why ? why->text : QString()));
            return;
        }
        if (name.isEmpty()) {
            app_.dialogs().plain("INVALID USER ID OR PASSWORD");
            return;
        }
        if (sessionMac != QLatin1String("NA")) {
            if (app_.dialogs().ask("YOU ARE ALREADY LOGGED IN FROM " + sessionMac + "LOG OUT PREVIOUS WINDOW", "K7T"))
                db_->execute("UPDATE CRM SET STATUS='INACTIVE',MAC='NA' WHERE CRM_ID='" + sql::text(ui_->userIdEdit->text()) + "'");
            return;
        }
        const QString mac = app_.workstation().MACAddressWMI();
        db_->execute("UPDATE CRM SET STATUS='ACTIVE',MAC='" + sql::text(mac) + "',crm_ip='" + sql::text(ip) + "' WHERE CRM_ID='"
                     + sql::text(ui_->userIdEdit->text()) + "'");
        app_.dialogs().plain("WELCOME " + name + " TO K7T CRM PORTAL");
        app_.currentUser().set(name);
        success = true;
    });
    if (success) {
        close();
        emit loggedIn();
    }
}

void LoginScreen::setChangePasswordAvailable(bool available) { ui_->changePasswordButton->setEnabled(available); }

void LoginScreen::changePassword()
{
    close();
    emit changePasswordRequested();
}

} // namespace k7t
