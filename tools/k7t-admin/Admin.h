#pragma once
// The work behind the k7t-admin command line: schema, demo data, CSV import, operators.
#include "core/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace k7t::admin {

// Tables that are kept by means outside the program and filled by import.
QStringList importableTables();

// Runs `work` on a connection to the configured database (the embedded file made with
// its schema when new; refused on a network share), in the errors-reported style. Returns the failure shown, else
// what `work` returns: an error text of its own, empty on success.
QString withDatabase(const DatabaseConfig& config, const std::function<QString(Connection&)>& work);

// Creates the schema in the configured database. Returns an error text, empty on success.
QString init(const DatabaseConfig& config);

struct SeedOptions {
    int customers = 200;
    int complaints = 60;
    int openComplaints = -1; // -1: one in twenty, at most one per customer
    QDateTime now = QDateTime::currentDateTime();
    bool force = false; // seed a database that holds operators already
};
// Fills a database with a demo operator and reference data for every screen, then
// generated customers and complaints. A database that holds operators is in use or
// seeded already, so it is refused unless `force`: the demo operator's known password
// stays out of a live database, and the demo rows are not added twice. Returns an
// error text, empty on success.
QString seedDemo(const DatabaseConfig& config, const SeedOptions& options);

struct FaultSeedOptions {
    int sites = 50000;
    int faults = 500000;
    int openFaults = 2000;
    int outages = 1000000;
    QDateTime now = QDateTime::currentDateTime();
    QString operatorMac = QStringLiteral("AA:BB:CC:00:00:01"); // the demo operator's workstation
};
// Fills a new database with the fault desk's data at NOC scale: the demo operator on
// the workstation `operatorMac`, circles and SSAs with their contacts, sites with their
// equipment (and some free equipment rows), faults (the newest `openFaults` open) and
// access-point outages, one a minute up to `now`. Returns an error text, empty on success.
QString seedFaults(const DatabaseConfig& config, const FaultSeedOptions& options);

// Loads FILE (CSV, header row of column names) into TABLE as one transaction: a bad
// row names its line and nothing is kept. Returns an error text, empty on success;
// `imported` receives the number of rows.
QString importCsv(const DatabaseConfig& config, const QString& table, const QString& file, int* imported = nullptr);

// Splits CSV text into records (quoted fields, doubled quotes, line breaks in quotes).
// Each record carries the line it starts on. Returns an error text on a broken quote.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};
QString parseCsv(const QString& text, QList<CsvRecord>* records);

QString addOperator(const DatabaseConfig& config, const QString& name, const QString& id, const QString& password);

// The demo operator that seed-demo creates.
inline const char* kDemoOperatorName = "DEMO OPERATOR";
inline const char* kDemoOperatorId = "9000000001";
inline const char* kDemoOperatorPassword = "demo123";

} // namespace k7t::admin
