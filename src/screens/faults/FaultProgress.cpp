/*
 * Updates and closes the fault shown on the screen by appending a stamped entry to its stored
 * history. Each action does its database work inside db_.run: update ignores errors and close
 * reports them. appendToHistory reads the row, builds the write through history::writeOnStored and
 * shows the result in the history box. After its writes and reads, update sends SMS and WhatsApp
 * to five contacts and one mail, then tells the operator which numbers and addresses were missing.
 */
#include "screens/faults/FaultProgress.h"

#include "core/AppContext.h"
#include "core/GrowingHistory.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/WorkstationOperator.h"

#include <QPlainTextEdit>

namespace k7t {

namespace {

// One step of an action whose steps run whatever failed before: a failure abandons
// that step only.
void step(const std::function<void()>& work)
{
    // Only ActionError is swallowed; any other exception leaves the step and the action that runs
    // it.
    try {
        work();
    } catch (const ActionError&) {
    }
}

} // namespace

void FaultProgress::update(const QString& number, const QString& update, const Place& place)
{
    if (!loaded_()) return;
    const QDateTime now = app_.clock().now();
    // Stays "0" whenever the history write or the hour count fails, and the mail body then reports
    // 0 hours.
    QString downTime = QStringLiteral("0");
    // Left default when their reads fail, so every number becomes "0" and goes to nobody.
    fault::SsaContacts contacts;
    fault::CircleContacts head;
    // Every read and write comes before the first send: a send serves the window's
    // events, and another action of the screen may take the connection meanwhile.
    db_.run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
        // The same select serves the first read and every re-read inside appendToHistory.
        const QString select = "SELECT * FROM BTS_FAULT WHERE [FAULT ID]='" + sql::text(number) + "'";
        const QString entry = historyEntry(" UPDATE BY ", update);
        step([&] {
            // The statement is built on the row as stored at the write, so the down hours come
            // from that row's issue date.
            appendToHistory(select, entry, [&](const fault::Stored& stored, const QString& quotedHistory) {
                // Hour marks from the opening to now; an issue date that is no date leaves them at 0.
                step([&] { downTime = QString::number(history::hoursSince(stored.issueDate, now)); });
                return "update bts_fault  set fault='" + quotedHistory + "',[DOWN TIME]='" + downTime + "'where [FAULT ID]='"
                       + sql::text(number) + "'";
            });
        });
        // Separate steps: a failed SSA read still lets the circle read run.
        step([&] { contacts = fault::readSsaContacts(db_, "SELECT * FROM ssa WHERE ssa='" + sql::text(place.ssa) + "'"); });
        step([&] { head = fault::readCircleContacts(db_, "select * from circle where circle='" + sql::text(place.circle) + "'"); });
    });

    // Each column becomes bare digits or "0"; for example, " 0123" gives "123".
    QString feMobile = fault::mobileNumber(contacts.feMobile);
    QString bbMobile = fault::mobileNumber(contacts.sdeBbMobile);
    QString txMobile = fault::mobileNumber(contacts.sdeTxMobile);
    QString gmMobile = fault::mobileNumber(contacts.gmMobile);
    // No: the ZEZA engineers' numbers and addresses are emptied; their sends still go out.
    const bool reminded = app_.dialogs().ask("SEND REMINDER TO ZEZA", "K7T NOC");
    // Cleared numbers fail isMobile and go to nobody. They are not listed as missing, because
    // their `asked` follows `reminded`.
    if (!reminded) {
        bbMobile = txMobile = gmMobile = QString();
        contacts.sdeBbEmail = contacts.sdeTxEmail = contacts.gmEmail = QString();
    }
    const QString message = "Fault updated by k7t NOC for " + place.ssa + " " + place.site + " update " + update;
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
    // Each SMS and each WhatsApp message is its own step, so one failed send stops neither the
    // other channel nor the later contacts.
    for (const auto& send : sends) {
        const bool reached = fault::isMobile(send.mobile);
        // The field engineer and the circle head are always asked for, so a missing number of
        // theirs is always reported.
        if (!reached && send.asked) missing << QLatin1String(send.contact) + QStringLiteral(" MOBILE");
        const Notifier::To to = reached ? Notifier::To::Someone : Notifier::To::Nobody;
        step([&] { notifier_.SendSms(send.mobile, message, to); });
        // The country code is put in front even of "0", but `to` still says nobody.
        step([&] { notifier_.SendWhatsApp(fault::whatsAppNumber(send.mobile), message, to); });
    }
    // Missing mail addresses follow the missing mobiles in the one dialog shown at the end.
    missing << fault::missingAddresses(contacts, head, reminded);
    const QString body = "Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : " + number + "<BR>UPDATE : " + update
                         + "<BR>DOWN TIME : " + downTime + " HOURS<BR><BR>Thanks and Regard<BR>K7T NOC<BR>PH: " + app_.settings().nocPhoneNumbers();
    step([&] {
        notifier_.SendMail(fault::mailTo(contacts, head), fault::mailCc(contacts, app_.settings().faultUpdateMailCc()),
                           "K7T##" + place.circle + "##" + place.ssa + "##" + place.site + "##" + number + "##UPDATE", body);
    });
    if (!missing.isEmpty()) app_.dialogs().information(Notifier::missingRecipientsText(missing), "K7T NOC");
}

void FaultProgress::close(const QString& number, const QString& resolution)
{
    db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        // The input check comes before the loaded check, so a bad entry shows only its own
        // message.
        if (resolution.isEmpty() || !sql::isPlainNumber(number)) {
            app_.dialogs().information("PLEASE ENTER FT NUMBER AND RESOLUTION", "K7T NOC");
            return;
        }
        if (!loaded_()) return;
        // Declining writes nothing; the down time and the notices are left untouched.
        if (!app_.dialogs().ask("ARE YOU SURE TO CLOSE", "K7T NOC")) return;
        const QString entry = historyEntry(" CLOSED BY ", resolution);
        const QString closed = sql::stampText(app_.clock().now());
        // The number goes in unquoted, after the check above has limited it to a plain number. The
        // fault returned is not used.
        appendToHistory("select * from bts_fault where [fault id]='" + number + "'", entry,
                        [&](const fault::Stored&, const QString& quotedHistory) {
                            return "UPDATE BTS_FAULT SET FAULT='" + quotedHistory + "',STATUS='CLOSED',[CLOSE DATE]='" + closed
                                   + "' where [fault id]='" + number + "'";
                        });
    });
}

QString FaultProgress::historyEntry(const QString& by, const QString& note)
{
    // Opens with CR LF so that the entry starts a new line after the trimmed history. A closing
    // also carries "UPDATE: " before its note.
    return "\r\n" + sql::usStampText(app_.clock().now()) + by + author_.name() + "\r\n" + "UPDATE: " + note;
}

fault::Stored FaultProgress::appendToHistory(const QString& select, const QString& entry,
                                             const std::function<QString(const fault::Stored&, const QString&)>& statement)
{
    // The first read, the re-read function and the builder all use the same select; the builder is
    // applied to the row as read.
    const fault::Stored written = history::writeOnStored<fault::Stored>(
        db_, fault::read(db_, select), select, QStringLiteral("FAULT"), [&] { return fault::read(db_, select); },
        [&](const fault::Stored& s) {
            const QString history = s.history.trimmed() + entry;
            // The new history is quoted for the statement, and history::unchanged's text is added
            // to it for the history as read.
            return history::Write{statement(s, sql::text(history)) + history::unchanged("FAULT", s.history), history};
        },
        QStringLiteral("fault"));
    // When no fault was found, nothing was written, yet the box still shows its current text with
    // the entry appended.
    history_.setPlainText((written.found ? written.history.trimmed() : history_.toPlainText()) + entry);
    return written;
}

} // namespace k7t
