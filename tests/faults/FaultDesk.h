/*
 * Seeds a test database with the fault desk's reference data and inserts faults straight into
 * BTS_FAULT. seed fills circles, SSAs, af_site and BTS rows, then adds the workstation operator
 * under kMac. addFault writes one BTS_FAULT row and returns the largest fault id.
 */
#pragma once
// The fault desk's world for its tests: circles, SSAs with their contacts, sites and
// their equipment, the operator of this workstation, and faults stored directly.
#include "core/SqlText.h"
#include "support/TestApp.h"

namespace k7t::test::fault {

// The workstation's MAC address as TestApp pins it.
inline const QString kMac = QStringLiteral("AA:BB:CC:00:00:01");

inline void seed(TestApp& t)
{
    t.exec("insert into circle values('MAHARASHTRA','RAVI HEAD','9800000009','head@k7t.test','CGM ONE','9800000010','cgm@zeza.test')");
    // This circle name has surrounding spaces, as do some email, SERVICE, ip, VLAN, user, SSID and
    // BNG values below.
    t.exec("insert into circle values(' GUJARAT ','GUJ HEAD','9800000019','guj@k7t.test','CGM TWO','9800000020','cgm2@zeza.test')");
    t.exec("insert into ssa values('MAHARASHTRA','PUNE','ANIL FE','9800000001','9800000002',' sdebb@zeza.test ','9800000003','sdetx@zeza.test',"
           "'9800000004','gm@zeza.test')");
    t.exec("insert into ssa values('MAHARASHTRA','NASHIK','NASHIK FE','9800000011','9800000012','bb.nsk@zeza.test','9800000013',"
           "'tx.nsk@zeza.test','9800000014','gm.nsk@zeza.test')");
    // Columns not named in this list are left to the table's defaults.
    const QString site = "insert into af_site(circle,ssa,site,status,SERVICE,ip,VLAN,[user],LIVE) values(";
    t.exec(site + "'MAHARASHTRA','PUNE','PUNE-AP-01','ACTIVE',' AF ',' 10.1.1.2 ',' 301 ','25 ','UP')");
    t.exec(site + "'MAHARASHTRA','PUNE','PUNE-OLT-01','ACTIVE','FTTH','10.1.1.1','302','40','DOWN')");
    // An inactive, down site with user '0', alongside the active ones in PUNE.
    t.exec(site + "'MAHARASHTRA','PUNE','PUNE-OLD-01','INACTIVE','AF','10.1.1.9','309','0','DOWN')");
    t.exec(site + "'MAHARASHTRA','NASHIK','NASHIK-AP-01','ACTIVE','AF','10.2.1.2','401','12','UP')");
    t.exec("insert into BTS(ID,circle,SSA,SSID,BNG,IP,SITE_NAME,LIVE) values('T100','MAHARASHTRA','PUNE',' SSID-100 ',' BNG-PUNE ','10.5.5.1','PUNE-AP-01','UP')");
    t.exec("insert into BTS(ID,circle,SSA,SSID,BNG,IP,SITE_NAME,LIVE) values('T200','MAHARASHTRA','NASHIK','SSID-200','BNG-NSK','10.5.6.1','NASHIK-AP-01','DOWN')");
    // Registers the operator against kMac, the address TestApp pins for this workstation.
    t.addOperator("NOC OPERATOR", "9000000001", "secret", kMac);
}

// A fault stored directly; returns its number.
inline QString addFault(TestApp& t, const QString& ssa, const QString& site, const QString& issued, const QString& id,
                        const QString& status = "OPEN", const QString& history = "4-Jan-23 8:00 PM FAULT OPEN BY: OLD OPERATOR\r\nFAULT: SITE DOWN")
{
    // Only history passes through sql::text; the other arguments are spliced in as given. The
    // close date, down time and user are fixed values.
    t.exec("insert into BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) values('MAHARASHTRA','"
           + ssa + "','" + site + "','" + sql::text(history) + "','" + issued + "','4/4/1970','0','" + status + "','" + id + "','25')");
    // The largest id is the new row's only when ids rise with each insert.
    return t.value("select max([fault id]) from BTS_FAULT");
}

} // namespace k7t::test::fault
