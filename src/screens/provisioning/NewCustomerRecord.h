#pragma once
// The record of a newly provisioned subscriber and how it is stored: the customer row,
// the installation logged as a complaint that is already closed, and the site's VLAN
// pair given to the line. The customer screen's SUBMIT (CustomerSubmitter) stores it
// here, and so can anything else that must act exactly as SUBMIT does (a benchmark).
#include "screens/provisioning/VlanPair.h"

#include <QDateTime>
#include <QString>

namespace k7t {

class Clock;
class Connection;

// What SUBMIT takes from the customer screen, as the screen shows it: an empty text
// where a box shows only its placeholder.
struct NewCustomerRecord {
    QString userId;
    QString name;
    QString ssa;
    QString mobile;
    QString address;
    QString circle;
    QString voiceDomain;  // SIP domain "/" VOIP VLAN
    QString wifi;         // Wi-Fi name "/" Wi-Fi password
    QString voiceAccount; // SIP user "/" SIP password
    QString directoryNumber;
    QString status;
    QString telephone;
    QString directoryMarker;
    QString service;
    QString site;
    QString cluster;
    QString engineer;       // the engineer list's item: name, blank, mobile
    QString engineerMobile;
    QString mac;
    QString outVlan;
    QString inVlan;
    QString operatorName; // who registered the line
};

// What storing a record came to.
struct StoreOutcome {
    enum class Result {
        Duplicate,   // the user ID is stored already: nothing written
        Stored,      // customer and complaint; the pair given, the one already held,
                     // or none when no pair of the site was chosen (pair.outcome says which)
        PairRefused, // another user ID holds the chosen pair: nothing written
    };
    Result result = Result::Duplicate;
    int duplicates = 0; // stored customers whose ID is the typed one
    PairGrant pair;
};

// The stored customers whose ID, without the blanks around it, is exactly `userId`
// (letter case and blanks count; the typed text is taken as it is). One indexed
// look-up: the server's comparison (letter case and trailing blanks aside) plus the
// IDs that begin with a blank or a control character, compared exactly here.
int duplicateCount(Connection& db, const QString& userId);
// The look-up it runs.
QString duplicateLookup(const QString& userId);

// The statements, as the server is sent them. A packed column (SIP domain and VLAN,
// Wi-Fi, voice account) left empty is stored as its two empty halves, "/", as the
// other screens store a line without them.
QString customerInsert(const NewCustomerRecord& c, const QDateTime& now);
QString installationInsert(const NewCustomerRecord& c, const QDateTime& issued, const QDateTime& closed);

// Stores the subscriber unless the ID is known: the customer row, the complaint and
// the pair in one transaction, so a failing statement (thrown, the connection's error)
// or a pair that another user ID holds leaves nothing of the three behind. Without a
// pair of the site chosen (none chosen, or the site has none free), the customer and
// the complaint are stored and no pair is given.
StoreOutcome storeNewCustomer(Connection& db, const NewCustomerRecord& c, const Clock& clock);

} // namespace k7t
