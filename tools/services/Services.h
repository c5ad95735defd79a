#pragma once
// The outside services for the benchmarks and the drill: the project's simulator
// (noc-sim) and a mail server that accepts every message, each on a free loopback port,
// each stopped when its process object goes.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace k7t::services {

// noc-sim listening on a free port, started with `args` besides the port; its standard
// error goes to `errorFile` when one is given. `baseUrl` gets "http://127.0.0.1:<port>".
// None when it did not start.
std::unique_ptr<QProcess> startSimulator(const QStringList& args, const QString& errorFile, QString* baseUrl);

// Debian's interpreter with its aiosmtpd package (the first python3 on PATH may be
// another), keeping nothing. `url` gets "smtp://127.0.0.1:<port>". None when it did
// not start.
std::unique_ptr<QProcess> startMailServer(QString* url);

} // namespace k7t::services
