#pragma once
// The tools on the complaint screen's customer card: store the edited card, give a
// voice IP address, open the customer's AP, and the policy and AP pages of the page
// host. The screen owns them and hands them what they work on.
#include <QString>
#include <functional>

namespace Ui { class ComplaintScreen; }

namespace k7t {

class AppContext;
class Connection;
struct LoadResult;

class ComplaintCustomerTools {
public:
    // `apAddress` is the screen's remembered AP address, read when OPEN AP runs.
    // `customerShown` says whether the card shows a customer found by a search, and
    // refuses under the title it is given when it does not; `phoneIsNumber` refuses a
    // phone that cannot go into the customer record.
    ComplaintCustomerTools(AppContext& app, Connection& db, Ui::ComplaintScreen& ui, const QString& apAddress,
                           std::function<bool(const QString& title)> customerShown, std::function<bool(const QString& phone)> phoneIsNumber);

    void updateCustomer();
    // Stores the voice IP address unless a customer (this one included) holds it.
    void updateVoiceIp();
    // FTTH sites in the browser, every other AP in the router tool.
    void openAp();
    void showPolicyPage();
    // Reads the customer's AP from the AP page and stores it.
    void fetchAp();

private:
    LoadResult loadCustomerPage(const QString& path, QString& userId);

    AppContext& app_;
    Connection& db_;
    Ui::ComplaintScreen& ui_;
    const QString& apAddress_;
    std::function<bool(const QString& title)> customerShown_;
    std::function<bool(const QString& phone)> phoneIsNumber_;
    // What the Status and AP labels read last: the customer's ID and NAS address. An
    // action reads them once, at its start.
    QString pageUserId_;
    QString pageNasIp_;
};

} // namespace k7t
