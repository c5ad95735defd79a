/*
 * Reads fault, equipment and operator rows by column name, keeping the last row each select
 * returns, and shapes contact data for the fault notices. Helpers normalise mobile columns and
 * test them, join mail addresses and list the contacts that have none, and take the equipment ID
 * from the tunnel line.
 */
#include "screens/faults/FaultRecords.h"

#include <algorithm>

#include "core/LastRow.h"
#include "core/SqlText.h"

namespace k7t::fault {

Stored read(Connection& db, const QString& select)
{
    // Without a row the result is a default Stored: found is false and every field is empty.
    return lastRow<Stored>(db, select, [](const RowSet& rs) {
               return Stored{.found = true,
                             .number = rs.value("fault id"),
                             .circle = rs.value("CIRCLE"),
                             .ssa = rs.value("SSA"),
                             .siteName = rs.value("SITE NAME"),
                             .history = rs.value("FAULT"),
                             .issueDate = rs.value("ISSUE DATE"),
                             .downTime = rs.value("DOWN TIME"),
                             .status = rs.value("STATUS"),
                             .id = rs.value("ID"),
                             .users = rs.value("USER")};
           })
        .value_or(Stored{});
}

std::optional<SiteEquipment> readSiteEquipment(Connection& db, const QString& select)
{
    return lastRow<SiteEquipment>(db, select, [](const RowSet& rs) {
        return SiteEquipment{rs.value("SERVICE"), rs.value("ip"), rs.value("VLAN"), rs.value("user"), rs.value("LIVE")};
    });
}

std::optional<QString> operatorAt(Connection& db, const QString& mac)
{
    return lastRow<QString>(db, "SELECT * FROM CRM WHERE MAC='" + sql::text(mac) + "'", [](const RowSet& rs) { return rs.trimmed(0); });
}

// Blanks are skipped anywhere, and the first other character ends the read. For example, " -00
// 12ab" gives "-12", and "12+3" stops at '+' and gives "12".
QString mobileNumber(const QString& column)
{
    QString digits;
    bool negative = false;
    bool started = false; // a sign or a digit seen
    for (const QChar c : column) {
        if (c.isSpace()) continue;
        if (!started && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            negative = c == QLatin1Char('-');
            started = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            started = true;
            // Leading zeros are dropped, so "000" and "-0" both give "0" with no sign.
            if (!digits.isEmpty() || c != QLatin1Char('0')) digits += c;
        } else {
            break;
        }
    }
    if (digits.isEmpty()) return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

QString whatsAppNumber(const QString& mobile) { return QStringLiteral("91") + mobile; }

QString equipmentId(const QString& tunnelLine)
{
    // The outer VLAN prefix is tried first. The fallback cuts 12 characters, so a shorter line
    // gives an empty ID.
    for (const QString& prefix : {kOuterVlan, kTunnelId})
        if (tunnelLine.startsWith(prefix)) return tunnelLine.mid(prefix.size()).trimmed();
    return tunnelLine.mid(12).trimmed();
}

QString mailTo(const fault::SsaContacts& ssa, const fault::CircleContacts& head)
{
    // Empty addresses keep their places; for example, "a;;b" results when the SDE TX has none.
    return ssa.sdeBbEmail.trimmed() + ";" + ssa.sdeTxEmail.trimmed() + ";" + head.headEmail.trimmed();
}

QString mailCc(const fault::SsaContacts& ssa, const QString& copies) { return ssa.gmEmail.trimmed() + ";" + copies; }

bool isMobile(const QString& mobile)
{
    // A sign or zeros alone fail; "-12" passes.
    return std::any_of(mobile.begin(), mobile.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

QStringList missingAddresses(const fault::SsaContacts& ssa, const fault::CircleContacts& head, bool reminded)
{
    QStringList missing;
    const struct {
        const char* contact;
        QString address;
        bool asked;
    } contacts[] = {{"SDE BB", ssa.sdeBbEmail, reminded}, {"SDE TX", ssa.sdeTxEmail, reminded}, {"CIRCLE HEAD", head.headEmail, true}, {"GM", ssa.gmEmail, reminded}};
    for (const auto& [contact, address, asked] : contacts)
        if (asked && address.trimmed().isEmpty()) missing << QLatin1String(contact) + QStringLiteral(" MAIL");
    return missing;
}

} // namespace k7t::fault
