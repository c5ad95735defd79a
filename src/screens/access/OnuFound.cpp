/*
 * Keeps what take() recorded and checks it at each click. The checks nest: onuToSendTo runs
 * oltToSendTo, which runs customerShown. A refused click therefore shows one exclamation, for the
 * first condition unmet, and the check returns false.
 */
#include "screens/access/OnuFound.h"

#include "core/AppContext.h"
#include "screens/access/OnuRecord.h"
#include "ui_OnuConfigScreen.h"

namespace k7t {

namespace {

const QString kNothingSent = QStringLiteral("NOTHING WAS SENT");
const QString kNoCustomer = QStringLiteral("NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. %1");
const QString kOtherUserId = QStringLiteral("THE SCREEN SHOWS USER ID %1, NOT THE ONE IN THE SEARCH BOX: SEARCH IT FIRST. %2");
const QString kNoOltAddress = QStringLiteral("NO OLT IP FOR SITE %1: NOTHING WAS SENT");
const QString kNoOnu = QStringLiteral("NO ONU FOUND FOR USER ID %1: NOTHING WAS SENT");

} // namespace

OnuFound::OnuFound(AppContext& app, const Ui::OnuConfigScreen& ui) : app_(app), ui_(ui) {}

// The search box shows the found customer's user ID by now.
void OnuFound::take(const OnuRecord& r)
{
    customer_ = r.found;
    // The ID is read from the search box, the same box customerShown compares it with later. After
    // a search that found nobody it stays empty, and customer_ alone refuses.
    userId_ = r.found ? ui_.userIdEdit->text() : QString();
    // A blank or all-space address or MAC counts as none: " " leaves the flag false.
    oltAddress_ = r.found && !r.oltAddress.trimmed().isEmpty();
    onu_ = r.found && !r.mac.trimmed().isEmpty();
    telephone_ = r.telephone;
}

void OnuFound::forget()
{
    customer_ = false;
    userId_.clear();
    oltAddress_ = false;
    onu_ = false;
}

bool OnuFound::customerShown(const QString& notDone) const
{
    if (!customer_) app_.dialogs().exclamation(kNoCustomer.arg(notDone), kOnuTitle);
    else if (ui_.userIdEdit->text() != userId_) app_.dialogs().exclamation(kOtherUserId.arg(userId_, notDone), kOnuTitle);
    else return true;
    return false;
}

bool OnuFound::oltToSendTo() const
{
    if (!customerShown(kNothingSent)) return false;
    if (!oltAddress_) app_.dialogs().exclamation(kNoOltAddress.arg(ui_.oltNameEdit->text()), kOnuTitle);
    return oltAddress_;
}

bool OnuFound::onuToSendTo() const
{
    if (!oltToSendTo()) return false;
    if (onu_ && !ui_.onuMacEdit->text().trimmed().isEmpty()) return true;
    app_.dialogs().exclamation(kNoOnu.arg(ui_.userIdEdit->text()), kOnuTitle);
    return false;
}

} // namespace k7t
