// OPEN FAULT: a new fault on the chosen site, its FT number told to the operator and
// announced by mail to the SSA's ZEZA engineers and the circle head.
#include "core/AppContext.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/FaultScreen.h"
#include "ui_FaultScreen.h"

namespace k7t {

namespace {
// Close date of a fault that is not closed.
const QString kNotClosed = QStringLiteral("4/4/1970");
} // namespace

// A failing statement or mail ends the action and is shown; what was stored before it
// stays stored. The grid lists every fault not closed afterwards, whatever happened.
void FaultScreen::openFault()
{
    const QString circle = ui_->Combo1->currentText();
    const QString ssa = ui_->Combo2->currentText();
    const QString site = ui_->Combo3->currentText();
    const QString kind = ui_->Combo5->currentText();
    const QString users = ui_->Label10->text();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        for (const QString& field : {circle, ssa, site, ui_->Combo4->currentText(), kind}) {
            if (field.isEmpty()) {
                app_.dialogs().information("PLEASE FILL ALL THE DATA", "ZEZA");
                return;
            }
        }
        const QString opened = sql::stampText(app_.clock().now());
        // A fault is stored with the equipment it is on, never with a made-up one.
        const QString id = fault::equipmentId(ui_->Label3->text());
        if (id.isEmpty()) {
            app_.dialogs().information("NO EQUIPMENT CHOSEN: CHOOSE THE SITE'S EQUIPMENT OR LOAD A FAULT OF IT; NOTHING WAS STORED", "ZEZA");
            return;
        }
        const QString history = opened + " FAULT OPEN BY: " + operatorName() + "\r\n" + "FAULT: " + kind;
        QStringList values = {circle, ssa, site, history, opened, kNotClosed, "0", "OPEN", id, users};
        for (QString& v : values) v = sql::text(v);
        // The number is the identity of the row this workstation inserted: another
        // workstation's fault may come in at the same moment.
        const QString number = db_->executeInsert(
            " INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) VALUES('"
            + values.join("','") + "')");
        lastOpened_ = number;
        app_.dialogs().information("Fault Submitted Successfully with FT No" + number, "ZEZA");

        faults::SsaContacts contacts = faults::readSsaContacts(*db_, "SELECT * FROM ssa WHERE ssa='" + sql::text(ssa) + "'");
        const bool reminded = app_.dialogs().ask("SEND REMINDER TO ZEZA", "K7T NOC");
        if (!reminded) contacts.sdeBbEmail = contacts.sdeTxEmail = contacts.gmEmail = QString();
        const faults::CircleContacts head = faults::readCircleContacts(*db_, "select * from circle where circle='" + sql::text(circle) + "'");
        // Contacts without an address are named before the mail goes to the others (or,
        // with no address at all, is refused as a mail without recipient).
        if (const QStringList missing = fault::missingAddresses(contacts, head, reminded); !missing.isEmpty())
            app_.dialogs().information(Notifier::missingRecipientsText(missing), "K7T NOC");
        const QString body = "Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows <BR>FAULT ID : " + number
                             + "<BR>FAULT : " + kind + "<BR>FAULT OPEN TIME : " + opened + "<BR>USER AFFECTED : " + users
                             + "<BR><BR>Thanks and Regard <BR>K7T NOC <BR>PH: " + app_.settings().nocPhoneNumbers();
        notifier_->SendMail(fault::mailTo(contacts, head), fault::mailCc(contacts, app_.settings().faultOpenMailCc()),
                            "K7T##" + circle + "##" + ssa + "##" + site + "##" + number, body);
    });
    // The counter is left as it was.
    listOpenFaults();
}

} // namespace k7t
