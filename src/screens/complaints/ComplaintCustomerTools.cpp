#include "screens/complaints/ComplaintCustomerTools.h"

#include "core/AppContext.h"
#include "core/RouterTool.h"
#include "core/SqlText.h"
#include "gateways/GatewayAddress.h"
#include "widgets/WebView.h"
#include "ui_ComplaintScreen.h"

namespace k7t {

ComplaintCustomerTools::ComplaintCustomerTools(AppContext& app, Connection& db, Ui::ComplaintScreen& ui, const QString& apAddress,
                                               std::function<bool(const QString& title)> customerShown,
                                               std::function<bool(const QString& phone)> phoneIsNumber)
    : app_(app), db_(db), ui_(ui), apAddress_(apAddress), customerShown_(std::move(customerShown)), phoneIsNumber_(std::move(phoneIsNumber))
{
}

void ComplaintCustomerTools::updateCustomer()
{
    if (!customerShown_("ZEZA")) return;
    const QString phone = ui_.phoneEdit->text().trimmed();
    if (!phoneIsNumber_(phone)) return;
    const bool stored = db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        db_.execute("update cdata set AP='" + sql::text(ui_.apEdit->text()) + "',name='" + sql::text(ui_.customerNameEdit->text())
                    + "',Mobile=" + phone + ",Address='" + sql::text(ui_.addressEdit->text()) + "',CBA='" + sql::text(ui_.cbaEdit->text())
                    + "',EMAIL='" + sql::text(ui_.emailEdit->text()) + "',PAID='" + sql::text(ui_.paidCombo->currentText()) + "'where id='"
                    + sql::text(ui_.userIdEdit->text()) + "'");
    });
    if (stored) app_.dialogs().information("DATA UPDATED", "ZEZA");
}

// The write is conditional on the address being free of other customers, so that
// of two workstations giving one address out at the same moment only one succeeds;
// the other finds the address taken since its check and names the new holder.
void ComplaintCustomerTools::updateVoiceIp()
{
    if (!customerShown_("ZEZA")) return;
    db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QString address = sql::text(ui_.voiceIpEdit->text());
        const QString user = sql::text(ui_.userIdEdit->text().trimmed());
        const auto holder = [&] {
            QString owner; // the last row's
            for (RowSet rs = db_.execute("SELECT ID FROM CDATA WHERE OTC='" + address + "'"); !rs.atEnd(); rs.next()) owner = rs.value("ID");
            return owner;
        };
        QString owner = holder();
        if (owner.isEmpty()) {
            const int written = db_.executeAndConfirm("update cdata set  OTC='" + address + "'where id='" + user
                                                          + "' and not exists (select 1 from cdata where OTC='" + address + "' and id<>'" + user
                                                          + "')",
                                                      "select * from cdata where id='" + user + "' and OTC='" + address + "'");
            if (written == 0) owner = holder(); // empty too when no customer has this ID
        }
        if (owner.isEmpty()) app_.dialogs().information("DATA UPDATED", "ZEZA");
        else app_.dialogs().information("IP ALREADY IN USE FOR USER " + owner, "K7T CRM");
    });
}

void ComplaintCustomerTools::openAp()
{
    if (apAddress_.isEmpty()) {
        app_.dialogs().information("AP NOT UPDATED IN CRM", "K7T");
        return;
    }
    if (ui_.serviceLabel->text().trimmed() != QLatin1String("FTTH")) {
        startRouterTool(app_, apAddress_);
    } else if (!app_.desktop().openUrl(QUrl("https://" + apAddress_))) {
        app_.dialogs().plain(ActionError{-1, "no web browser could open https://" + apAddress_}.shown());
    }
}

namespace {

// A second page action while one waits for the view is refused with this.
const QString kPageStillLoading = QStringLiteral("PAGE STILL LOADING, PLEASE WAIT");

} // namespace

// Loads the page host's page `path` for the customer in the card and waits for it.
// The ID and NAS address read last stay when the customer is not found. The action
// goes on with the ID it loaded the page for (`userId`), whatever happens meanwhile;
// while another page action waits for the view, this one is refused.
LoadResult ComplaintCustomerTools::loadCustomerPage(const QString& path, QString& userId)
{
    if (ui_.pageView->isHeld()) {
        app_.dialogs().plain(kPageStillLoading);
        return {LoadOutcome::InUse, {}};
    }
    db_.run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
        RowSet rs = db_.execute("select ID, NAS_IP from CDATA WHERE  id='" + sql::text(ui_.userIdEdit->text()) + "'");
        if (!rs.atEnd()) {
            pageNasIp_ = rs.trimmed("nas_ip");
            pageUserId_ = rs.trimmed("id");
        }
    });
    userId = pageUserId_;
    const LoadResult page =
        ui_.pageView->loadAndWait(gatewayAddress("http://" + app_.settings().pageHost(), path, {{"bb", userId}, {"ip", pageNasIp_}}));
    if (page.outcome == LoadOutcome::InUse) app_.dialogs().plain(kPageStillLoading);
    return page;
}

void ComplaintCustomerTools::showPolicyPage()
{
    QString userId;
    loadCustomerPage("/policy.php", userId);
}

// The AP page's body is the name of the customer's AP, empty while the customer is
// offline; a name is stored as the customer's AP. Only the page asked for, loaded
// completely, counts: one that did not come in time, failed, or was cut short by the
// window closing changes nothing and shows nothing.
void ComplaintCustomerTools::fetchAp()
{
    if (!customerShown_("K7T CRM")) return;
    const QString shownId = ui_.userIdEdit->text();
    QString userId;
    const LoadResult page = loadCustomerPage("/ap.php", userId);
    if (!page.loaded()) return;
    const QString ap = page.body.trimmed();
    // The card may show another customer by now: it gets this customer's AP only if not.
    if (ui_.userIdEdit->text() == shownId) ui_.apEdit->setText(ap);
    if (!ap.isEmpty() && shownId.size() < 50) {
        db_.run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
            db_.execute("update cdata set ap='" + sql::text(ap) + "' WHERE ID='" + sql::text(userId) + "'");
        });
        app_.dialogs().information("AP UPDATED", "TORVALE KIRSO");
    } else {
        app_.dialogs().plain("OFFLINE");
    }
}

} // namespace k7t
