#include "screens/faults/FaultOpening.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/WorkstationOperator.h"

namespace k7t {

namespace {
// Close date of a fault that is not closed.
const QString kNotClosed = QStringLiteral("4/4/1970");
} // namespace

QString FaultOpening::open(const Chosen& chosen)
{
    QString number;
    db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        for (const QString& field : {chosen.circle, chosen.ssa, chosen.site, chosen.equipment, chosen.kind}) {
            if (field.isEmpty()) {
                app_.dialogs().information("PLEASE FILL ALL THE DATA", "ZEZA");
                return;
            }
        }
        const QString opened = sql::stampText(app_.clock().now());
        // A fault is stored with the equipment it is on, never with a made-up one.
        const QString id = fault::equipmentId(chosen.tunnelLine);
        if (id.isEmpty()) {
            app_.dialogs().information("NO EQUIPMENT CHOSEN: CHOOSE THE SITE'S EQUIPMENT OR LOAD A FAULT OF IT; NOTHING WAS STORED", "ZEZA");
            return;
        }
        const QString history = opened + " FAULT OPEN BY: " + author_.name() + "\r\n" + "FAULT: " + chosen.kind;
        QStringList values = {chosen.circle, chosen.ssa, chosen.site, history, opened, kNotClosed, "0", "OPEN", id, chosen.users};
        for (QString& v : values) v = sql::text(v);
        // The number is the identity of the row this workstation inserted: another
        // workstation's fault may come in at the same moment.
        number = db_.executeInsert(
            " INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) VALUES('"
            + values.join("','") + "')");
        app_.dialogs().information("Fault Submitted Successfully with FT No" + number, "ZEZA");

        fault::SsaContacts contacts = fault::readSsaContacts(db_, "SELECT * FROM ssa WHERE ssa='" + sql::text(chosen.ssa) + "'");
        const bool reminded = app_.dialogs().ask("SEND REMINDER TO ZEZA", "K7T NOC");
        if (!reminded) contacts.sdeBbEmail = contacts.sdeTxEmail = contacts.gmEmail = QString();
        const fault::CircleContacts head = fault::readCircleContacts(db_, "select * from circle where circle='" + sql::text(chosen.circle) + "'");
        // Contacts without an address are named before the mail goes to the others (or,
        // with no address at all, is refused as a mail without recipient).
        if (const QStringList missing = fault::missingAddresses(contacts, head, reminded); !missing.isEmpty())
            app_.dialogs().information(Notifier::missingRecipientsText(missing), "K7T NOC");
        const QString body = "Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows <BR>FAULT ID : " + number
                             + "<BR>FAULT : " + chosen.kind + "<BR>FAULT OPEN TIME : " + opened + "<BR>USER AFFECTED : " + chosen.users
                             + "<BR><BR>Thanks and Regard <BR>K7T NOC <BR>PH: " + app_.settings().nocPhoneNumbers();
        notifier_.SendMail(fault::mailTo(contacts, head), fault::mailCc(contacts, app_.settings().faultOpenMailCc()),
                           "K7T##" + chosen.circle + "##" + chosen.ssa + "##" + chosen.site + "##" + number, body);
    });
    return number;
}

} // namespace k7t
