#pragma once
// What the registers of the fault desk share when they write a row: the operator's
// Yes to "ARE YOU SURE TO UPDATE", the statement, and the message after it; and the
// refusal of the contact registers while a field is empty.
#include <QString>
#include <initializer_list>

class QLineEdit;

namespace k7t {

class AppContext;
class Connection;

// Opens the connection, asks, on Yes runs `statement` and tells "DATA UPDATED
// SUCCESSFULLY", closes the connection. The first error ends it and is shown. An update
// that matched no row is not told as done: `readBack` (the select of the row meant)
// confirms it as every "nothing was written" of the program is, and without a row the
// operator reads `missing` ("NO CIRCLE GOA") and that nothing was updated.
void confirmUpdate(AppContext& app, Connection& db, const QString& statement, const QString& readBack, const QString& missing);

// True when every one of `fields` holds text; otherwise the operator is told
// "PLEASE ENTER ALL THE DATA" and the caption of the first empty field, before any
// connection is made.
bool allFilled(AppContext& app, std::initializer_list<const QLineEdit*> fields);

} // namespace k7t
