#pragma once
// Watching the statements the gateway sends, for checking them elsewhere: an observer
// of the text handed to the ODBC driver, and a file of every distinct statement in
// the text SQL Server would be sent (after the Unicode-literal rewrite), whichever
// backend it went to: one JSON array of [backend, text for SQL Server, text as
// written] a line, written when the environment variable K7T_CAPTURE_SQL names the
// file. Neither costs anything when unused.
#include <QString>
#include <functional>

namespace k7t::StatementCapture {

using Observer = std::function<void(const QString& text)>;

// Sees each text exactly as the ODBC driver is handed it; an empty observer ends that.
void setDriverObserver(Observer observer);
void handedToDriver(const QString& text);

// Sees each statement the gateway is given, as written, whichever backend it goes to;
// an empty observer ends that.
void setStatementObserver(Observer observer);

// Adds the statement to the capture file once per process; `backend` names where it went.
// The statement observer sees it too.
void record(const char* backend, const QString& statement);

} // namespace k7t::StatementCapture
