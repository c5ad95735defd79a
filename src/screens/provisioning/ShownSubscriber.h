#pragma once
// The subscriber the customer screen shows: the record a look-up found, the lists that
// follow from it and from the operator's choices (sites, the site's free VLAN pairs,
// field engineers), and the fields worked out from those choices (the engineer's
// mobile and cluster, the voice and Wi-Fi fields, the OLT address).
#include <QString>
#include <QStringList>
#include <optional>

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;

// The subscriber a look-up (CHECK LDAP, MTNL) found, with the lists it fills: all the
// screen shows of it. The empty record is "nothing found".
struct LookedUpCustomer {
    QString userId; // the user ID it was found under; empty: nothing found
    QString circle;
    QString ssa;
    QString service;
    QStringList ssas;      // the SSA list (MTNL)
    QStringList sites;     // the site list of the circle, SSA and service
    QStringList engineers; // the engineer list of the circle and SSA, "name mobile"
    QString telephone;
    QString directoryNumber;
    QString status;
    QString directoryMarker;
};

class ShownSubscriber {
public:
    ShownSubscriber(AppContext& app, Ui::CustomerScreen& ui, Connection& db);

    // The lists the screen opens with, and the empty record.
    void load();

    // Shows `record` in place of whatever the screen showed: the subscriber and the
    // lists its look-up filled, and every field that follows from a subscriber as the
    // screen opens with it (name, address, mobile, MAC, site, pair, OLT address,
    // engineer, voice and Wi-Fi), so nothing of an earlier subscriber stays on screen
    // or goes into SUBMIT, which waits for a site to be chosen again. The user ID stays
    // as typed when nothing was found. The boxes left empty show their placeholders.
    void show(const LookedUpCustomer& record);

    // The operator's choices in the selectors.
    void ssaChosen();
    void serviceChosen();
    void siteChosen();
    void engineerChosen();
    void providerChosen();

    // The sites of the circle, SSA and service; on the open connection.
    QStringList siteNames(const QString& circle, const QString& ssa, const QString& service);
    // The field engineers of the circle and SSA, "name mobile"; on the open connection.
    QStringList engineerItems(const QString& circle, const QString& ssa);
    // The sites of the circle, SSA and service shown into the emptied site list; on the
    // open connection.
    void fillSites(const QString& service);
    // The field engineers of the circle and SSA shown into the emptied list; on the
    // open connection.
    void fillEngineers();

    // The subscriber the last look-up found (telephone, directory number, status and
    // marker are kept from it); CLEAR leaves it.
    LookedUpCustomer& record() { return record_; }
    const LookedUpCustomer& record() const { return record_; }
    // Whether the screen shows a looked-up subscriber whose user ID is not the one
    // typed: a record of someone else.
    bool showsAnotherSubscriber() const;
    // The site chosen last (none since the record was shown) and whether it had an OLT
    // address: until then the OLT IP caption is no address.
    const std::optional<QString>& site() const { return site_; }
    bool oltAddressFound() const { return oltAddressFound_; }

private:
    AppContext& app_;
    Ui::CustomerScreen& ui_;
    Connection& db_;
    LookedUpCustomer record_;
    QString oltIpCaption_; // the OLT IP caption while no site's address is shown
    std::optional<QString> site_;
    bool oltAddressFound_ = false;
};

} // namespace k7t
