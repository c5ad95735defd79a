#pragma once
// The rows the fault desk's screens (the fault screen, the SLA screen, the registers) read, each read once, by
// column name, into a struct that holds the values as stored (nothing trimmed; a NULL
// reads as the empty text): a screen decides what it trims.
#include <QString>
#include <QStringList>

namespace k7t {

class Connection;

namespace fault {

// What the SLA screen shows of an outage (olt_status) before closing it.
struct OutageClosing {
    bool found = false;
    QString rfo;
    QString party; // on_the_part_of
    QString ip;
};

// The outage that `select` ("select rfo,on_the_part_of,IP from olt_status ...") gives; the last row wins.
OutageClosing readOutageClosing(Connection& db, const QString& select);

// A row of BTS: one equipment on a BNG.
struct Equipment {
    bool found = false;
    QString id; // the tunnel ID
    QString circle;
    QString ssa;
    QString ssid;
    QString bng;
    QString ip;
    QString siteName; // "NA" while free
    QString type;
    QString status;
    QString zezaEquipment;
    QString zezaIp;
    QString zezaPort;
    QString zezaPortType;
    QString media; // LMMP
    QString users; // [user]
    QString live;  // LIVE: UP or DOWN
};

// The equipment that `select` ("select * from bts ...") gives; the last row wins.
Equipment readEquipment(Connection& db, const QString& select);

// A row of circle: the partner's circle head and ZEZA's CGM.
struct CircleContacts {
    bool found = false;
    QString circle;
    QString head;       // CBH
    QString headMobile; // CBHM
    QString headEmail;  // EMAIL
    QString cgm;
    QString cgmMobile;
    QString cgmEmail;
};

// The circle that `select` ("select * from CIRCLE ...") gives; the last row wins.
CircleContacts readCircleContacts(Connection& db, const QString& select);

// A row of ssa: the partner's field engineer and ZEZA's SDE BB, SDE TX and GM.
struct SsaContacts {
    bool found = false;
    QString circle;
    QString ssa;
    QString fe;
    QString feMobile;
    QString sdeBbMobile;
    QString sdeBbEmail;
    QString sdeTxMobile;
    QString sdeTxEmail;
    QString gmMobile;
    QString gmEmail;
};

// The SSA that `select` ("select * from SSA ...") gives; the last row wins.
SsaContacts readSsaContacts(Connection& db, const QString& select);

} // namespace fault
} // namespace k7t
