#pragma once
// A row of the VLAN pair pool (OLT), read once, by column name, with the values as
// stored; and the configuration script of a customer router carried in a pair.
#include <QString>
#include <optional>
#include <vector>

namespace k7t {

class Connection;
class Settings;

struct VlanPair {
    QString circle;
    QString ssa;
    QString site;
    QString service;
    QString outVlan;
    QString inVlan;
    QString id;  // the user ID holding the pair, "NA" while free
    QString mac; // "NA" while free
    QString sn;
};

// The pairs that `select` ("select * from OLT ...") gives, in the database's order.
std::vector<VlanPair> vlanPairs(Connection& db, const QString& select);
// The site's pairs that are not given out ("select * from OLT where  SITE=... AND ID ='NA'").
std::vector<VlanPair> freePairs(Connection& db, const QString& site);

// A pair asked for a user ID: the site's pair `outVlan`/`inVlan`, with the ONU's MAC.
struct PairRequest {
    QString user;
    QString mac;
    QString site;
    QString outVlan;
    QString inVlan;
};

// What giving a pair came to.
struct PairGrant {
    enum class Outcome {
        Given,       // the pair now holds the user ID and MAC
        AlreadyHeld, // the user ID (exactly as typed) holds a pair: nothing written
        Taken,       // another user ID holds the pair: nothing written
        NoSuchPair,  // the site has no such pair: nothing written
        NoneChosen,  // no site, outer or inner VLAN to give: nothing written
    };
    Outcome outcome = Outcome::NoSuchPair;
    // The inner VLAN of the last pair the server found for the user ID (letter case
    // and trailing blanks aside); that pair is the one written then. Empty when none.
    std::optional<QString> heldInVlan;
    QString holder; // Taken: the user ID holding the pair
    bool given() const { return outcome == Outcome::Given; }
    // Why nothing was written, for Taken, NoSuchPair and NoneChosen, without a full stop's tail.
    QString refusal() const;
};

// Gives the pair unless the user ID holds one already. The write takes the pair only
// while it is free ("NA") or held by this same user ID, in one statement: of two
// workstations that chose the same free pair, the first to write gets it and the other
// is told who holds it, instead of taking it over. Errors are the connection's.
PairGrant givePair(Connection& db, const PairRequest& request);

// The ONU's MAC address stored on every pair a user ID holds, by the inner VLAN screen
// and the ONU screen (each with its own statement), told in the same words by both.
namespace onumac {
inline const QString kStored = QStringLiteral("MAC UPDATED");
inline const QString kNotStored = QStringLiteral("MAC NOT STORED");
inline const QString kNoPair = QStringLiteral("NO OLT ROW FOR USER ID "); // followed by the user ID
// The pairs of `user` as the update leaves them, for Connection::executeAndConfirm.
QString readBack(const QString& user);
} // namespace onumac

// The script the operator pastes into the terminal of a customer router reaching the
// network over inner VLAN `vlan`: the router is named after the subscriber's telephone
// `number` and the VLAN. Lines end with CR LF; the script starts with a line break and
// ends with two empty lines. The blanks inside the lines are the router's as it takes them.
QString routerScript(const QString& vlan, const QString& number, const Settings& settings);

} // namespace k7t
