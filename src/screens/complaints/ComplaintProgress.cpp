#include "screens/complaints/ComplaintProgress.h"

#include "core/AppContext.h"
#include "core/GrowingHistory.h"
#include "core/LineEnds.h"
#include "core/SqlText.h"
#include "gateways/GatewayAddress.h"
#include "gateways/notify/Notifier.h"
#include "screens/complaints/ComplaintHistory.h"
#include "widgets/WebView.h"
#include "widgets/HistoryBox.h"
#include "ui_ComplaintScreen.h"

#include <QLocale>
#include <memory>

namespace k7t {

ComplaintProgress::ComplaintProgress(AppContext& app, Connection& db, Ui::ComplaintScreen& ui, QWidget& screen,
                                     std::function<bool(const QString& title)> complaintShown)
    : app_(app), db_(db), ui_(ui), screen_(screen), complaintShown_(std::move(complaintShown))
{
}

void ComplaintProgress::updateComplaint()
{
    if (!complaintShown_("K7T")) return;
    db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QString number = ui_.numberEdit->text();
        const QString text = crLfLineEnds(ui_.updateTextEdit->toPlainText());
        if (text.isEmpty()) {
            app_.dialogs().information("PLEASE FILL UPDATE", "K7T");
        } else {
            const QString entry = "@" + sql::stampText(app_.clock().now()) + " Update by: " + app_.currentUser().name() + "@" + "Update: " + text;
            const QDateTime end = app_.clock().now();
            const QString select = "SELECT * FROM COMPLAIN WHERE ID='" + sql::text(number) + "'";
            const complaint::Stored written = complaint::writeOnStored(db_, select, complaint::read(db_, select), [&](const complaint::Stored& s) {
                const qint64 pending = complaint::pendingHours(s.issueDate, end);
                const QString history = s.description.trimmed() + entry;
                return history::Write{"update complain  set Status='OPEN',Pending='" + QString::number(pending) + "',Description='"
                                          + sql::text(history) + "',cat='" + sql::text(ui_.categoryCombo->currentText()) + "' where id='"
                                          + sql::text(ui_.numberEdit->text()) + "'" + complaint::unchangedHistory(s.description),
                                      history};
            });
            historyBox::show(ui_.historyText, (written.found ? written.description.trimmed() : historyBox::shown(ui_.historyText)) + entry);
            app_.dialogs().information("COMPLAINT UPDATED", "K7T CRM");
        }
        if (ui_.categoryCombo->currentText() == QLatin1String("WIRE DOWN"))
            db_.execute("update offline_user SET LDR='" + sql::text(ui_.categoryCombo->currentText()) + "'where id='"
                        + sql::text(ui_.complaintUserIdEdit->text()) + "' and FS<>'CLOSED'");
    });
}

void ComplaintProgress::closeComplaint()
{
    if (!complaintShown_("K7T")) return;
    const QString number = ui_.numberEdit->text();
    bool closed = false;
    db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QDateTime closing = app_.clock().now();
        const QString closeStamp = sql::stampText(closing);
        const QString select = "select * from complain where id='" + sql::text(number) + "'";
        const complaint::Stored stored = complaint::read(db_, select);
        if (!stored.found) throw ActionError{-1, "there is no complaint number " + number};
        const QString op = app_.currentUser().name();
        if (op.isEmpty()) {
            app_.dialogs().information("YOU ARE NOT LOGIN PLEASE CLOSE WINDO AND LOGIN AGAIN", "K7T");
            return;
        }
        const QString entry = "@" + sql::stampText(app_.clock().now()) + " Closed by: " + op;
        complaint::writeOnStored(db_, select, stored, [&](const complaint::Stored& s) {
            const qint64 pending = complaint::pendingHours(s.issueDate, closing);
            const QString history = s.description.trimmed() + entry;
            return history::Write{"update complain  set Status='CLOSED',description='" + sql::text(history) + "',[close date]='"
                                      + sql::text(closeStamp) + "',Pending='" + QString::number(pending) + "',ne='" + sql::text(op) + "',cat='"
                                      + sql::text(ui_.categoryCombo->currentText()) + "'where id='" + sql::text(number) + "'"
                                      + complaint::unchangedHistory(s.description),
                                  history};
        });
        closed = true;
    });
    if (!closed) return;
    notifyClosed(gatewayAddress(app_.settings().complaintHookBaseUrl(), "/waba_complaint_closed.php",
                                {{"mobile", ui_.complaintPhoneEdit->text()}, {"cn", ui_.numberEdit->text()}}));
    app_.dialogs().information("CLOSED SUCCESSFULLY", "K7T");
    // The notification still goes out as formed, but a complaint without mobile reaches
    // nobody through it, and the operator hears so.
    if (ui_.complaintPhoneEdit->text().trimmed().isEmpty())
        app_.dialogs().information(Notifier::missingRecipientsText({QStringLiteral("CUSTOMER MOBILE")}), "K7T");
    ui_.updateButton->setEnabled(false);
    ui_.closeButton->setEnabled(false);
    ui_.baEdit->setFocus();
}

// The complaint-closed notification is the page the view loads (while a page action of
// the screen waits for the view, it loads once that is done). It is kept in the outbox
// from before the load until its page has come, and sent again from there if it does not.
void ComplaintProgress::notifyClosed(const QUrl& hook)
{
    WebView* view = ui_.pageView;
    const auto settle = Notifier(app_, &screen_).journalPageRequest(Notice::Kind::Hook, ui_.complaintPhoneEdit->text(), hook);
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = QObject::connect(view, &WebView::pageLoaded, view, [view, hook, settle, ended] {
        if (!view->lastEndedWas(hook)) return; // another page of the screen
        QObject::disconnect(*ended);
        if (view->lastLoadAccepted()) settle(std::nullopt);
        else settle(ActionError{-1, QStringLiteral("The complaint hook did not answer with its page")});
    });
    view->load(hook);
}

void ComplaintProgress::stampDate()
{
    QTextCursor cursor = ui_.updateTextEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QLocale::system().toString(app_.clock().now(), QLocale::ShortFormat));
    ui_.updateTextEdit->setTextCursor(cursor);
}

} // namespace k7t
