// noc-sim: plays the outside web services of K7T CRM on loopback (OLT gateway and web
// phone, LDAP tool, registration portal, SMS gateway, WhatsApp API, complaint-closed
// hook, policy and AP pages) and records every request it receives.
//
//   noc-sim [--port P] [--https-port P] [--host 127.0.0.1] [--data FILE] [--log FILE]
//           [--fault PATH=MODE[,share=S][,delay_ms=N][,short_by=B]]... [--fault-seed N]
//
// The first line on stdout is "LISTENING <port>" once the server accepts connections;
// with --https-port, the second is "LISTENING HTTPS <port>": an OLT's web interface over
// HTTPS, with a certificate made at start-up that signs itself.
#include "Routes.h"
#include "SelfSigned.h"

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "noc-sim: %s\n", qPrintable(message));
    return 1;
}

// The data file: given, else the copy beside the binary, else the one in the sources.
QString dataFile(const QString& given)
{
    if (!given.isEmpty()) return given;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("noc-sim-data.json");
    if (QFileInfo::exists(beside)) return beside;
    return QStringLiteral(NOC_SIM_SOURCE_DATA);
}

bool isLoopback(const QString& host)
{
    return host == "localhost" || QHostAddress(host).isLoopback();
}

// A port option's value; false when it is not a port (0 picks a free one).
bool portValue(const QString& text, int* port)
{
    bool ok = false;
    *port = text.toInt(&ok);
    return ok && *port >= 0 && *port <= 65535;
}

// Binds the server; the port bound, or -1.
int bind(httplib::Server& server, const QString& host, int port)
{
    // Browsers keep several connections open; each idle one holds a worker.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // An answer goes out in two writes (headers, then body); without this the second
    // waits for the client's delayed acknowledgement on a kept-alive connection, some
    // 40 ms that no real gateway adds.
    server.set_tcp_nodelay(true);
    // A kept-alive connection serves a hundred requests and waits five seconds for the
    // next, as a plain web server's defaults have it; the library's own default ends it
    // after five requests, which no gateway does.
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(5);
    if (port == 0) return server.bind_to_any_port(host.toStdString());
    return server.bind_to_port(host.toStdString(), port) ? port : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("noc-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription("Simulator of the outside web services of K7T CRM, on loopback.");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on; 0 picks a free one.", "P", "8765");
    const QCommandLineOption httpsOption("https-port", "Also serve an OLT's web interface over HTTPS on port P; 0 picks a free one.", "P");
    const QCommandLineOption hostOption("host", "Loopback address to listen on.", "HOST", "127.0.0.1");
    const QCommandLineOption dataOption("data", "The data file (JSON).", "FILE");
    const QCommandLineOption logOption("log", "Append every request to FILE as one JSON line.", "FILE");
    const QCommandLineOption faultOption("fault", "Fail requests to PATH (a regular expression) as MODE (slow, hang, 500, reset, truncate), for a share S of them; repeatable.", "PATH=MODE[,share=S][,delay_ms=N][,short_by=B]");
    const QCommandLineOption seedOption("fault-seed", "Seed of the choice of the requests that fail.", "N", "1");
    parser.addOptions({portOption, httpsOption, hostOption, dataOption, logOption, faultOption, seedOption});
    parser.process(app);

    int port = 0;
    if (!portValue(parser.value(portOption), &port)) return fail("--port needs a number from 0 to 65535");
    const bool https = parser.isSet(httpsOption);
    int httpsPort = 0;
    if (https && !portValue(parser.value(httpsOption), &httpsPort)) return fail("--https-port needs a number from 0 to 65535");
    const QString host = parser.value(hostOption);
    if (!isLoopback(host)) return fail("--host must be a loopback address: " + host);

    nocsim::World world(parser.value(logOption));
    QString error;
    const QString data = dataFile(parser.value(dataOption));
    if (!world.data.load(data, &error)) return fail(error);
    world.faults.reseed(parser.value(seedOption).toUInt());
    for (const QString& text : parser.values(faultOption)) {
        nocsim::FaultRule rule;
        if (!nocsim::Faults::parse(text, &rule, &error)) return fail(error);
        world.faults.set(std::move(rule));
    }

    httplib::Server server;
    nocsim::installRoutes(server, world);
    const int bound = bind(server, host, port);
    if (bound <= 0) return fail(QStringLiteral("cannot listen on %1:%2").arg(host, parser.value(portOption)));

    nocsim::SelfSigned certificate;
    std::unique_ptr<httplib::SSLServer> secure;
    int secureBound = 0;
    if (https) {
        nocsim::makeSelfSigned(host.toStdString(), &certificate);
        if (!certificate.ok()) return fail("cannot make the self-signed certificate");
        secure = std::make_unique<httplib::SSLServer>(certificate.certificate, certificate.key);
        if (!secure->is_valid()) return fail("cannot set up HTTPS with the self-signed certificate");
        nocsim::installOltWebRoutes(*secure, world);
        secureBound = bind(*secure, host, httpsPort);
        if (secureBound <= 0) return fail(QStringLiteral("cannot listen on %1:%2").arg(host, parser.value(httpsOption)));
    }

    std::printf("LISTENING %d\n", bound);
    if (https) std::printf("LISTENING HTTPS %d\n", secureBound);
    std::fflush(stdout);
    std::thread secureThread;
    if (secure) secureThread = std::thread([&secure] { secure->listen_after_bind(); });
    std::fprintf(stderr, "noc-sim: data %s, log %s\n", qPrintable(data),
                 world.log.file().isEmpty() ? "in memory (GET /sim/requests)" : qPrintable(world.log.file()));
    const bool listened = server.listen_after_bind();
    if (secure) {
        secure->stop();
        secureThread.join();
    }
    return listened ? 0 : 1;
}
