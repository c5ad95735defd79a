#include "screens/complaints/ComplaintRecords.h"

#include "core/LastRow.h"
#include "core/SqlText.h"

namespace k7t::complaint {

namespace {

QString engineersOf(const QString& circle, const QString& ssa)
{
    return "select * from FE where circle='" + sql::text(circle) + "' and CLUSTER='" + sql::text(ssa) + "'";
}

std::vector<Engineer> engineers(Connection& db, const QString& select)
{
    std::vector<Engineer> found;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) found.push_back({rs.value("NAME"), rs.value("MOBILE")});
    return found;
}

} // namespace

Stored read(Connection& db, const QString& select)
{
    return lastRow<Stored>(db, select, [](const RowSet& rs) {
        return Stored{.found = true,
                      .id = rs.value("ID"),
                      .name = rs.value("name"),
                      .mobile = rs.value("mobile"),
                      .issueDate = rs.value("issue date"),
                      .description = rs.value("description"),
                      .status = rs.value("status"),
                      .ssa = rs.value("ssa"),
                      .fe = rs.value("fe"),
                      .feMobile = rs.value("fe mob"),
                      .address = rs.value("address"),
                      .userId = rs.value("user id"),
                      .circle = rs.value("circle"),
                      .category = rs.value("cat")};
           })
        .value_or(Stored{});
}

Customer readCustomer(Connection& db, const QString& select)
{
    return lastRow<Customer>(db, select, [](const RowSet& rs) {
        return Customer{.found = true,
                        .id = rs.value("id"),
                        .name = rs.value("name"),
                        .mobile = rs.value("mobile"),
                        .address = rs.value("address"),
                        .circle = rs.value("circle"),
                        .cluster = rs.value("CLUSTER"),
                        .service = rs.value("SERVICE"),
                        .ba = rs.value("BA"),
                        .policy = rs.value("policy"),
                        .cba = rs.value("CBA"),
                        .email = rs.value("EMAIL"),
                        .paid = rs.value("PAID"),
                        .ap = rs.value("AP"),
                        .port = rs.value("PORT"),
                        .voiceIp = rs.value("OTC")};
           })
        .value_or(Customer{});
}

Engineer registeredEngineer(const RowSet& row) { return {row.value("Engineer"), row.value("Phone")}; }

std::vector<Engineer> fieldEngineers(Connection& db, const QString& circle, const QString& ssa)
{
    return engineers(db, engineersOf(circle, ssa));
}

std::vector<Engineer> fieldEngineersNamed(Connection& db, const QString& circle, const QString& ssa, const QString& name)
{
    return engineers(db, engineersOf(circle, ssa) + "and name='" + sql::text(name) + "'");
}

} // namespace k7t::complaint
