// UPDATE FT and CLOSE FT on the fault in the number box: an entry appended to its
// history as stored at that moment; an update recounts the down hours and tells the
// field engineer, the ZEZA engineers and the circle head by SMS, WhatsApp and mail.
#include "core/AppContext.h"
#include "core/GrowingHistory.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/FaultScreen.h"
#include "ui_FaultScreen.h"

namespace k7t {

namespace {

// One step of an action whose steps run whatever failed before: a failure abandons
// that step only.
void step(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ActionError&) {
    }
}

} // namespace

// Only the fault shown is updated; beyond that nothing is checked and no failure is
// shown.
void FaultScreen::updateFault()
{
    if (!faultLoaded()) return;
    const QString number = ui_->Text1->text();
    const QString update = note();
    const QString circle = ui_->Combo1->currentText();
    const QString ssa = ui_->Combo2->currentText();
    const QString site = ui_->Combo3->currentText();
    const QDateTime now = app_.clock().now();
    QString downTime = QStringLiteral("0");
    faults::SsaContacts contacts;
    faults::CircleContacts head;
    // Every read and write comes before the first send: a send serves the window's
    // events, and another action of the screen may take the connection meanwhile.
    db_->run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
        const QString select = "SELECT * FROM BTS_FAULT WHERE [FAULT ID]='" + sql::text(number) + "'";
        const QString entry = historyEntry(" UPDATE BY ", update);
        step([&] {
            appendToHistory(select, entry, [&](const fault::Stored& stored, const QString& quotedHistory) {
                // Hour marks from the opening to now; an issue date that is no date leaves them at 0.
                step([&] { downTime = QString::number(history::hoursSince(stored.issueDate, now)); });
                return "update bts_fault  set fault='" + quotedHistory + "',[DOWN TIME]='" + downTime + "'where [FAULT ID]='"
                       + sql::text(number) + "'";
            });
        });
        step([&] { contacts = faults::readSsaContacts(*db_, "SELECT * FROM ssa WHERE ssa='" + sql::text(ssa) + "'"); });
        step([&] { head = faults::readCircleContacts(*db_, "select * from circle where circle='" + sql::text(circle) + "'"); });
    });

    QString feMobile = fault::mobileNumber(contacts.feMobile);
    QString bbMobile = fault::mobileNumber(contacts.sdeBbMobile);
    QString txMobile = fault::mobileNumber(contacts.sdeTxMobile);
    QString gmMobile = fault::mobileNumber(contacts.gmMobile);
    // No: the ZEZA engineers' numbers and addresses are emptied; their sends still go out.
    const bool reminded = app_.dialogs().ask("SEND REMINDER TO ZEZA", "K7T NOC");
    if (!reminded) {
        bbMobile = txMobile = gmMobile = QString();
        contacts.sdeBbEmail = contacts.sdeTxEmail = contacts.gmEmail = QString();
    }
    const QString message = "Fault updated by k7t NOC for " + ssa + " " + site + " update " + update;
    // A send to a contact without number still goes out as it stands, but reaches
    // nobody and is not kept; the operator hears whom the register had no number for.
    QStringList missing;
    const struct {
        const char* contact;
        QString mobile;
        bool asked;
    } sends[] = {{"FE", feMobile, true},
                 {"SDE BB", bbMobile, reminded},
                 {"SDE TX", txMobile, reminded},
                 {"GM", gmMobile, reminded},
                 {"CIRCLE HEAD", fault::mobileNumber(head.headMobile), true}};
    for (const auto& send : sends) {
        const bool reached = fault::isMobile(send.mobile);
        if (!reached && send.asked) missing << QLatin1String(send.contact) + QStringLiteral(" MOBILE");
        const Notifier::To to = reached ? Notifier::To::Someone : Notifier::To::Nobody;
        step([&] { notifier_->SendSms(send.mobile, message, to); });
        step([&] { notifier_->SendWhatsApp(fault::whatsAppNumber(send.mobile), message, to); });
    }
    missing << fault::missingAddresses(contacts, head, reminded);
    const QString body = "Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : " + number + "<BR>UPDATE : " + update
                         + "<BR>DOWN TIME : " + downTime + " HOURS<BR><BR>Thanks and Regard<BR>K7T NOC<BR>PH: " + app_.settings().nocPhoneNumbers();
    step([&] {
        notifier_->SendMail(fault::mailTo(contacts, head), fault::mailCc(contacts, app_.settings().faultUpdateMailCc()),
                            "K7T##" + circle + "##" + ssa + "##" + site + "##" + number + "##UPDATE", body);
    });
    if (!missing.isEmpty()) app_.dialogs().information(Notifier::missingRecipientsText(missing), "K7T NOC");
}

// Closing keeps the down hours of the last update and tells nobody.
void FaultScreen::closeFault()
{
    const QString number = ui_->Text1->text();
    const QString resolution = note();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        if (resolution.isEmpty() || !sql::isPlainNumber(number)) {
            app_.dialogs().information("PLEASE ENTER FT NUMBER AND RESOLUTION", "K7T NOC");
            return;
        }
        if (!faultLoaded()) return;
        if (!app_.dialogs().ask("ARE YOU SURE TO CLOSE", "K7T NOC")) return;
        const QString entry = historyEntry(" CLOSED BY ", resolution);
        const QString closed = sql::stampText(app_.clock().now());
        appendToHistory("select * from bts_fault where [fault id]='" + number + "'", entry,
                        [&](const fault::Stored&, const QString& quotedHistory) {
                            return "UPDATE BTS_FAULT SET FAULT='" + quotedHistory + "',STATUS='CLOSED',[CLOSE DATE]='" + closed
                                   + "' where [fault id]='" + number + "'";
                        });
    });
    showOpenFaults();
}

} // namespace k7t
