/*
 * Runs the select a caller built and copies named columns of its rows into one of four plain
 * structs, one reader per struct. Each reader walks the whole row set and overwrites every field
 * on each row. A select that returns no row leaves the default struct: found false and every text
 * empty. The caller picks the table, the filter and the columns the select returns.
 */
#include "screens/faults/RegisterRecords.h"

#include "core/Database.h"

namespace k7t::fault {

OutageClosing readOutageClosing(Connection& db, const QString& select)
{
    OutageClosing o;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) {
        // Set inside the loop, so it is true exactly when the select returned at least one row.
        o.found = true;
        o.rfo = rs.value("rfo");
        o.party = rs.value("on_the_part_of");
        o.ip = rs.value("IP");
    }
    return o;
}

Equipment readEquipment(Connection& db, const QString& select)
{
    Equipment e;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) {
        e.found = true;
        e.id = rs.value("ID");
        e.circle = rs.value("circle");
        e.ssa = rs.value("SSA");
        e.ssid = rs.value("SSID");
        e.bng = rs.value("BNG");
        e.ip = rs.value("IP");
        e.siteName = rs.value("SITE_NAME");
        e.type = rs.value("EQUIPMENT_TYPE");
        e.status = rs.value("STATUS");
        e.zezaEquipment = rs.value("ZEZA_EQ");
        e.zezaIp = rs.value("ZEZA_IP");
        e.zezaPort = rs.value("ZEZA_PORT");
        e.zezaPortType = rs.value("ZEZA_PORT_TYPE");
        e.media = rs.value("LMMP");
        e.users = rs.value("user");
        e.live = rs.value("LIVE");
    }
    return e;
}

CircleContacts readCircleContacts(Connection& db, const QString& select)
{
    CircleContacts c;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) {
        c.found = true;
        c.circle = rs.value("circle");
        c.head = rs.value("CBH");
        c.headMobile = rs.value("CBHM");
        c.headEmail = rs.value("EMAIL");
        c.cgm = rs.value("CGM");
        c.cgmMobile = rs.value("CGM_MOBILE");
        c.cgmEmail = rs.value("CGM_EMAIL");
    }
    return c;
}

SsaContacts readSsaContacts(Connection& db, const QString& select)
{
    SsaContacts s;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) {
        s.found = true;
        // circle and SSA come as stored and untrimmed; SsaContactRegister replaces both with the
        // texts it was given when a row is found.
        s.circle = rs.value("circle");
        s.ssa = rs.value("SSA");
        s.fe = rs.value("FE");
        s.feMobile = rs.value("FE_MOBILE");
        s.sdeBbMobile = rs.value("SDE_BB_MOBILE");
        s.sdeBbEmail = rs.value("SDE_BB_EMAIL");
        s.sdeTxMobile = rs.value("SDE_TX_MOBILE");
        s.sdeTxEmail = rs.value("SDE_TX_EMAIL");
        s.gmMobile = rs.value("GM_MOBILE");
        s.gmEmail = rs.value("GM_EMAIL");
    }
    return s;
}

} // namespace k7t::fault
