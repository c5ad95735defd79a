#pragma once
// The tools of the customer screen that reach outside the database: the LDAP tool and
// the registration portal, which fill the screen; the OLT gateway's VLAN check; the
// OLT's own web interface; the router tool; the web phone; and the OLT's address in
// the default browser.
//
// The tool actions ignore their errors: an unreachable page leaves the fields as they
// were, and the view shows what the browser shows for it.
#include <QString>
#include <optional>

class QWidget;

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;
class ShownSubscriber;

class CustomerNetworkTools {
public:
    // `screen` is the window whose closing ends a wait for a page.
    CustomerNetworkTools(AppContext& app, Ui::CustomerScreen& ui, Connection& db, ShownSubscriber& shown, const QWidget& screen);

    void checkLdap();
    void checkMtnl();
    void checkVlan();
    void openOlt();
    void openAp();
    void callSubscriber();
    void browseOlt();

private:
    std::optional<QString> directoryAnswer();

    AppContext& app_;
    Ui::CustomerScreen& ui_;
    Connection& db_;
    ShownSubscriber& shown_;
    const QWidget& screen_;
    // The customer's AP; nothing on this screen sets it.
    QString apAddress_;
};

} // namespace k7t
