-- K7T CRM schema for the embedded database.
-- Text compares as on the central server, without case and without trailing blanks
-- (collation SQLTEXT); date-time columns compare by the instant they name (collation
-- SQLDATETIME). The program registers both; an index takes its column's collation.
-- Statements are separated by lines that hold only the separator below.

CREATE TABLE IF NOT EXISTS CRM (
  NAME TEXT COLLATE SQLTEXT,
  CRM_ID TEXT COLLATE SQLTEXT,
  ROLE TEXT COLLATE SQLTEXT,
  PASSWORD TEXT COLLATE SQLTEXT,
  EMAIL TEXT COLLATE SQLTEXT,
  MAC TEXT COLLATE SQLTEXT DEFAULT 'NA',
  STATUS TEXT COLLATE SQLTEXT DEFAULT 'INACTIVE',
  crm_ip TEXT COLLATE SQLTEXT DEFAULT ''
);
--;
CREATE INDEX IF NOT EXISTS ix_crm_id ON CRM(CRM_ID);
--;
CREATE INDEX IF NOT EXISTS ix_crm_mac ON CRM(MAC);
--;
CREATE TABLE IF NOT EXISTS cdata (
  id TEXT COLLATE SQLTEXT,
  name TEXT COLLATE SQLTEXT,
  ssa TEXT COLLATE SQLTEXT,
  mobile TEXT COLLATE SQLTEXT,
  address TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT,
  REG_DATE TEXT COLLATE SQLDATETIME,
  BA TEXT COLLATE SQLTEXT,
  CBA TEXT COLLATE SQLTEXT,
  nas_ip TEXT COLLATE SQLTEXT,
  [CPE TYPE] TEXT COLLATE SQLTEXT,
  OTC TEXT COLLATE SQLTEXT,
  DN TEXT COLLATE SQLTEXT,
  EMAIL TEXT COLLATE SQLTEXT,
  status TEXT COLLATE SQLTEXT,
  PAID TEXT COLLATE SQLTEXT,
  indicator TEXT COLLATE SQLTEXT,
  LDAP TEXT COLLATE SQLTEXT,
  PORT TEXT COLLATE SQLTEXT,
  policy TEXT COLLATE SQLTEXT,
  PLAN TEXT COLLATE SQLTEXT,
  RENT TEXT COLLATE SQLTEXT,
  REMARKS TEXT COLLATE SQLTEXT,
  OUTSTANDING TEXT COLLATE SQLTEXT,
  SERVICE TEXT COLLATE SQLTEXT,
  DEPOSIT TEXT COLLATE SQLTEXT,
  AP TEXT COLLATE SQLTEXT,
  PHONE TEXT COLLATE SQLTEXT,
  ACT_DATE TEXT COLLATE SQLDATETIME,
  CLUSTER TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_id ON cdata(id);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_indicator ON cdata(indicator);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_ba ON cdata(BA);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_mobile ON cdata(mobile);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_otc ON cdata(OTC);
--;
CREATE INDEX IF NOT EXISTS ix_cdata_circle_service ON cdata(circle, SERVICE);
--;
CREATE TABLE IF NOT EXISTS complain (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT COLLATE SQLTEXT,
  mobile TEXT COLLATE SQLTEXT,
  [issue date] TEXT COLLATE SQLDATETIME,
  description TEXT COLLATE SQLTEXT,
  status TEXT COLLATE SQLTEXT,
  [close date] TEXT COLLATE SQLDATETIME,
  ssa TEXT COLLATE SQLTEXT,
  fe TEXT COLLATE SQLTEXT,
  [fe mob] TEXT COLLATE SQLTEXT,
  pending INTEGER,
  address TEXT COLLATE SQLTEXT,
  [user id] TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT,
  ap TEXT COLLATE SQLTEXT,
  ne TEXT COLLATE SQLTEXT,
  cat TEXT COLLATE SQLTEXT,
  srv TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_complain_user ON complain([user id]);
--;
CREATE INDEX IF NOT EXISTS ix_complain_status_pending ON complain(status, pending);
--;
CREATE INDEX IF NOT EXISTS ix_complain_issue ON complain([issue date]);
--;
-- The operator is in the index too: the NOC report counts closures per operator from
-- the index alone.
CREATE INDEX IF NOT EXISTS ix_complain_closed_by ON complain([close date], ne);
--;
-- The complaints that are not closed are a small part of the table: the board lists
-- them, every column, by pending hours straight from this index; the carried-forward
-- count finds them by issue date.
CREATE INDEX IF NOT EXISTS ix_complain_open_list ON complain(pending DESC, name, mobile, [issue date], description, status, [close date],
  ssa, fe, [fe mob], address, [user id], circle, ap, ne, cat, srv) WHERE status <> 'CLOSED';
--;
CREATE INDEX IF NOT EXISTS ix_complain_open_issue ON complain([issue date]) WHERE status <> 'CLOSED';
--;
CREATE TABLE IF NOT EXISTS OLT (
  circle TEXT COLLATE SQLTEXT,
  SSA TEXT COLLATE SQLTEXT,
  SITE TEXT COLLATE SQLTEXT,
  SERVICE TEXT COLLATE SQLTEXT,
  OUT_VLAN TEXT COLLATE SQLTEXT,
  IN_VLAN TEXT COLLATE SQLTEXT,
  ID TEXT COLLATE SQLTEXT DEFAULT 'NA',
  MAC TEXT COLLATE SQLTEXT DEFAULT 'NA',
  SN TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_olt_id ON OLT(ID);
--;
CREATE INDEX IF NOT EXISTS ix_olt_site ON OLT(SITE);
--;
-- The sites of a circle, SSA and service, read from the index alone.
CREATE INDEX IF NOT EXISTS ix_olt_place ON OLT(circle, SSA, SERVICE, SITE);
--;
CREATE TABLE IF NOT EXISTS af_site (
  circle TEXT COLLATE SQLTEXT,
  ssa TEXT COLLATE SQLTEXT,
  site TEXT COLLATE SQLTEXT,
  status TEXT COLLATE SQLTEXT,
  SERVICE TEXT COLLATE SQLTEXT,
  ip TEXT COLLATE SQLTEXT,
  VLAN TEXT COLLATE SQLTEXT,
  [user] TEXT COLLATE SQLTEXT,
  LIVE TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_af_site_site ON af_site(site);
--;
CREATE INDEX IF NOT EXISTS ix_af_site_circle ON af_site(circle);
--;
CREATE TABLE IF NOT EXISTS BTS (
  ID TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT,
  SSA TEXT COLLATE SQLTEXT,
  SSID TEXT COLLATE SQLTEXT,
  BNG TEXT COLLATE SQLTEXT,
  IP TEXT COLLATE SQLTEXT,
  SITE_NAME TEXT COLLATE SQLTEXT DEFAULT 'NA',
  EQUIPMENT_TYPE TEXT COLLATE SQLTEXT,
  STATUS TEXT COLLATE SQLTEXT,
  ZEZA_EQ TEXT COLLATE SQLTEXT,
  ZEZA_IP TEXT COLLATE SQLTEXT,
  ZEZA_PORT TEXT COLLATE SQLTEXT,
  ZEZA_PORT_TYPE TEXT COLLATE SQLTEXT,
  LMMP TEXT COLLATE SQLTEXT,
  [user] TEXT COLLATE SQLTEXT,
  LIVE TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_bts_id ON BTS(ID);
--;
CREATE INDEX IF NOT EXISTS ix_bts_site ON BTS(SITE_NAME);
--;
CREATE INDEX IF NOT EXISTS ix_bts_bng ON BTS(BNG);
--;
CREATE TABLE IF NOT EXISTS BTS_FAULT (
  [fault id] INTEGER PRIMARY KEY AUTOINCREMENT,
  CIRCLE TEXT COLLATE SQLTEXT,
  SSA TEXT COLLATE SQLTEXT,
  [SITE NAME] TEXT COLLATE SQLTEXT,
  FAULT TEXT COLLATE SQLTEXT,
  [ISSUE DATE] TEXT COLLATE SQLDATETIME,
  [CLOSE DATE] TEXT COLLATE SQLDATETIME,
  [DOWN TIME] INTEGER,
  STATUS TEXT COLLATE SQLTEXT,
  ID TEXT COLLATE SQLTEXT,
  [USER] TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_bts_fault_status ON BTS_FAULT(STATUS);
--;
CREATE TABLE IF NOT EXISTS olt_status (
  fault_id INTEGER PRIMARY KEY AUTOINCREMENT,
  status TEXT COLLATE SQLTEXT,
  down_time TEXT COLLATE SQLDATETIME,
  up_time TEXT COLLATE SQLDATETIME,
  rfo TEXT COLLATE SQLTEXT,
  on_the_part_of TEXT COLLATE SQLTEXT,
  IP TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT,
  ssa TEXT COLLATE SQLTEXT,
  equipment TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_status ON olt_status(status);
--;
CREATE TABLE IF NOT EXISTS AP_RFO (
  RFO TEXT COLLATE SQLTEXT
);
--;
CREATE TABLE IF NOT EXISTS circle (
  circle TEXT COLLATE SQLTEXT,
  CBH TEXT COLLATE SQLTEXT,
  CBHM TEXT COLLATE SQLTEXT,
  EMAIL TEXT COLLATE SQLTEXT,
  CGM TEXT COLLATE SQLTEXT,
  CGM_MOBILE TEXT COLLATE SQLTEXT,
  CGM_EMAIL TEXT COLLATE SQLTEXT
);
--;
CREATE TABLE IF NOT EXISTS ssa (
  circle TEXT COLLATE SQLTEXT,
  SSA TEXT COLLATE SQLTEXT,
  FE TEXT COLLATE SQLTEXT,
  FE_MOBILE TEXT COLLATE SQLTEXT,
  SDE_BB_MOBILE TEXT COLLATE SQLTEXT,
  SDE_BB_EMAIL TEXT COLLATE SQLTEXT,
  SDE_TX_MOBILE TEXT COLLATE SQLTEXT,
  SDE_TX_EMAIL TEXT COLLATE SQLTEXT,
  GM_MOBILE TEXT COLLATE SQLTEXT,
  GM_EMAIL TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_ssa_circle ON ssa(circle);
--;
CREATE TABLE IF NOT EXISTS FE (
  circle TEXT COLLATE SQLTEXT,
  ssa TEXT COLLATE SQLTEXT,
  CLUSTER TEXT COLLATE SQLTEXT,
  name TEXT COLLATE SQLTEXT,
  mobile TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_fe_circle ON FE(circle, CLUSTER);
--;
CREATE TABLE IF NOT EXISTS domain (
  id TEXT COLLATE SQLTEXT,
  dm TEXT COLLATE SQLTEXT,
  ph TEXT COLLATE SQLTEXT,
  [add] TEXT COLLATE SQLTEXT,
  dn TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT
);
--;
CREATE TABLE IF NOT EXISTS engineer (
  Engineer TEXT COLLATE SQLTEXT,
  Phone TEXT COLLATE SQLTEXT,
  AREA TEXT COLLATE SQLTEXT
);
--;
CREATE TABLE IF NOT EXISTS NGN (
  ngn_provider TEXT COLLATE SQLTEXT,
  circle TEXT COLLATE SQLTEXT,
  sip_domain TEXT COLLATE SQLTEXT,
  voip_vlan TEXT COLLATE SQLTEXT
);
--;
CREATE TABLE IF NOT EXISTS VOIP (
  CIRCLE TEXT COLLATE SQLTEXT,
  SERVICE TEXT COLLATE SQLTEXT,
  BNG TEXT COLLATE SQLTEXT,
  IP TEXT COLLATE SQLTEXT,
  ID TEXT COLLATE SQLTEXT DEFAULT 'NA'
);
--;
CREATE INDEX IF NOT EXISTS ix_voip_id ON VOIP(ID);
--;
CREATE INDEX IF NOT EXISTS ix_voip_ip ON VOIP(IP);
--;
CREATE INDEX IF NOT EXISTS ix_voip_circle ON VOIP(CIRCLE, SERVICE, BNG);
--;
CREATE INDEX IF NOT EXISTS ix_voip_bng ON VOIP(BNG, SERVICE, ID);
--;
CREATE TABLE IF NOT EXISTS offline_user (
  id TEXT COLLATE SQLTEXT,
  LDR TEXT COLLATE SQLTEXT,
  FS TEXT COLLATE SQLTEXT
);
--;
CREATE INDEX IF NOT EXISTS ix_offline_user_id ON offline_user(id);
--;
-- Fault desk: the faults not closed (of all, of a circle, of an SSA), a site's
-- equipment by its place, an SSA's contacts.
CREATE INDEX IF NOT EXISTS ix_bts_fault_open ON BTS_FAULT([fault id]) WHERE STATUS <> 'CLOSED';
--;
CREATE INDEX IF NOT EXISTS ix_bts_fault_open_circle ON BTS_FAULT(CIRCLE) WHERE STATUS <> 'CLOSED';
--;
CREATE INDEX IF NOT EXISTS ix_bts_fault_open_ssa ON BTS_FAULT(SSA) WHERE STATUS <> 'CLOSED';
--;
CREATE INDEX IF NOT EXISTS ix_af_site_place ON af_site(circle, ssa, site);
--;
CREATE INDEX IF NOT EXISTS ix_ssa_ssa ON ssa(SSA);
--;
-- The user and AP status screen counts the subscribers of a circle (and SSA) and
-- service by status and policy from this index alone.
CREATE INDEX IF NOT EXISTS ix_cdata_status_counts ON cdata(circle, SERVICE, status, policy);
--;
-- The SLA screen and the equipment register. Outages that are not closed, newest first
-- (the list the screen opens with and returns to after a closing); outages of a
-- status, of a status and circle, of a status, circle and SSA, each newest first
-- without a sort; outages that went down in a period, counted per equipment from the
-- index alone; the BNGs of a circle.
CREATE INDEX IF NOT EXISTS ix_olt_status_open ON olt_status(fault_id DESC) WHERE status <> 'CLOSED';
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_circle ON olt_status(status, circle);
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_ssa ON olt_status(status, circle, ssa);
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_down ON olt_status(down_time, circle, ssa, equipment);
--;
CREATE INDEX IF NOT EXISTS ix_bts_circle_bng ON BTS(circle, BNG);
--;
-- The availability report. The outages that overlap a period: those that went down in
-- it (ix_olt_status_down), and those that went down before it and came up in it or
-- later or are still down (ix_olt_status_up); one equipment's, by its address; those of
-- a circle or SSA: its registered equipment's by address, the others' by the circle
-- and SSA of their rows (ix_olt_status_place); the registered equipment by address, and
-- those of a circle or SSA from the index alone (ix_bts_place).
CREATE INDEX IF NOT EXISTS ix_olt_status_up ON olt_status(up_time, down_time);
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_ip_down ON olt_status(IP, down_time);
--;
CREATE INDEX IF NOT EXISTS ix_olt_status_place ON olt_status(circle, ssa);
--;
CREATE INDEX IF NOT EXISTS ix_bts_ip ON BTS(IP, SITE_NAME);
--;
CREATE INDEX IF NOT EXISTS ix_bts_place ON BTS(circle, SSA, SITE_NAME, IP);
