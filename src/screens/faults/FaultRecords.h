#pragma once
// The rows the fault desk reads, each read once, by column name, into a struct that
// holds the values as stored (nothing trimmed): the screen decides what it trims.
#include "screens/faults/RegisterRecords.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace k7t {

class Connection;

namespace fault {

// A row of BTS_FAULT.
struct Stored {
    bool found = false;
    QString number; // [fault id]
    QString circle;
    QString ssa;
    QString siteName;
    QString history; // FAULT
    QString issueDate;
    QString downTime;
    QString status;
    QString id; // the equipment's tunnel ID or outer VLAN
    QString users; // [USER]: the users the fault affects
};

// The fault that `select` ("select * from bts_fault ...") gives; the last row wins.
Stored read(Connection& db, const QString& select);

// A row of af_site: one equipment of a site.
struct SiteEquipment {
    QString service;
    QString ip;
    QString vlan;
    QString users; // [user]
    QString live;
};

// The equipment rows of `select` ("select * from af_site ..."), the last one; none when
// there is no row.
std::optional<SiteEquipment> readSiteEquipment(Connection& db, const QString& select);

// The name of the operator whose session runs on this workstation's MAC address
// ("SELECT * FROM CRM WHERE MAC='...'", trimmed first column of the last row); none
// without such a row.
std::optional<QString> operatorAt(Connection& db, const QString& mac);

// A mobile column as the gateways take it: read as a number (blanks skipped, an
// optional sign and the digits up to the first other character, 0 without a digit)
// and written as its digits, with "-" for a negative number and nothing else.
QString mobileNumber(const QString& column);
// The same with the country code in front, as the WhatsApp API takes it.
QString whatsAppNumber(const QString& mobile);

// The equipment ID that the site card's tunnel line shows: the text after
// "OUTER VLAN : " (an equipment chosen) or "TUNNEL ID : " (a fault loaded), else after
// the first 12 characters; empty when the line carries no ID.
QString equipmentId(const QString& tunnelLine);

// The caption prefixes of the site card's tunnel line.
inline const QString kOuterVlan = QStringLiteral("OUTER VLAN : ");
inline const QString kTunnelId = QStringLiteral("TUNNEL ID : ");

// What the fault screen shows of one record: the place in the selectors, the
// equipment's card and the fault loaded. Every load shows one whole record: what it
// found, and nothing of the record shown before. The empty record (nothing found)
// clears every field.
struct OnScreen {
    QString circle;
    QString ssa;
    QString site;
    QString equipment;   // the equipment box: the site's entry, or the SSID of a fault's equipment
    QString serviceLine; // "SERVICE: ..." (a site's equipment) or "BNG: ..." (a fault's equipment)
    QString ipLine;      // "IP: ..."
    QString tunnelLine;  // kOuterVlan or kTunnelId and the ID
    QString users;       // users on the site, or affected by the fault
    QString state;       // LIVE of the equipment: "UP" shows the tunnel line green
    QString number;      // the FT number of the fault loaded; empty when none is
    QString history;     // the fault's history text
};

// Mail recipients of a fault notice: To the SDE BB, the SDE TX and the circle head;
// Cc the GM and the configured copies (`copies`, addresses separated by ";"). Each
// address without its surrounding blanks; empty places stay in the lists, and the mail
// transport skips them.
QString mailTo(const fault::SsaContacts& ssa, const fault::CircleContacts& head);
QString mailCc(const fault::SsaContacts& ssa, const QString& copies);
// Whether a mobile number (mobileNumber's text) is one: it holds a digit other than 0.
bool isMobile(const QString& mobile);
// The contacts of a fault mail whose address the registers do not hold ("SDE TX MAIL"),
// in the mail's order; the ZEZA engineers only when `reminded` (else the operator left
// them out).
QStringList missingAddresses(const fault::SsaContacts& ssa, const fault::CircleContacts& head, bool reminded);

} // namespace fault
} // namespace k7t
