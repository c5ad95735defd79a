/*
 * Starts the drill's mail server as a child Python process and later tells it to stop failing.
 * start deletes the log and its calm marker from any earlier run. It finds a free local port by
 * listening on port 0 and closing it, then launches the embedded aiosmtpd script with the port,
 * log path, fault share, hang time, seed and comma-joined modes as arguments. It then polls that
 * port until it answers. calm only creates the marker file, which the script checks before drawing
 * each fault.
 */
#include "MailSink.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace drill {

namespace {

// Run by Debian's interpreter with -c: the server, its faults and its log.
const char* const kServer = R"PY(
import asyncio, json, os, random, sys, threading
from email.parser import BytesHeaderParser
from aiosmtpd.controller import Controller

port, log, share, hang_ms, seed, modes = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6].split(",")
chance = random.Random(seed)
lock = threading.Lock()

def note(reference, fault, stored):
    with lock, open(log, "a") as f:
        f.write(json.dumps({"reference": reference, "fault": fault, "stored": stored}) + "\n")
        f.flush()
        os.fsync(f.fileno())

class Handler:
    async def handle_DATA(self, server, session, envelope):
        headers = BytesHeaderParser().parsebytes(envelope.original_content)
        reference = (headers.get("Message-ID") or "").strip().strip("<>").split("@")[0]
        fault = ""
        if not os.path.exists(log + ".calm") and chance.random() < share:
            fault = chance.choice(modes)
        if fault == "451":
            note(reference, fault, False)
            return "451 4.3.0 Temporary failure, try again later"
        note(reference, fault, True)
        if fault == "hang":
            await asyncio.sleep(hang_ms / 1000.0)
        if fault == "drop":
            server.transport.abort()
        return "250 OK"

controller = Controller(Handler(), hostname="127.0.0.1", port=port)
controller.start()
threading.Event().wait()
)PY";

} // namespace

// The returned sink holds a process only after the port accepted a connection; on every early
// return the process stays in the local unique_ptr, is destroyed with it, and url stays empty.
MailSink MailSink::start(const QString& log, double faultShare, const QStringList& modes, int hangMs, unsigned seed)
{
    MailSink sink;
    sink.log = log;
    // An old calm marker would switch off every fault from the first message, and an old log would
    // mix an earlier run's arrivals into this run's notice verdict.
    for (const QString& f : {log, log + ".calm"}) QFile::remove(f);
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return sink;
    const quint16 port = probe.serverPort();
    probe.close();
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start("/usr/bin/python3", {"-c", QString::fromUtf8(kServer), QString::number(port), log, QString::number(faultShare),
                                        QString::number(hangMs), QString::number(seed), modes.join(',')});
    if (!process->waitForStarted(30000)) return sink;
    // Up to 100 tries, each a connect wait of at most 200 ms plus a 100 ms sleep, so about 30
    // seconds at most for the interpreter to load aiosmtpd and bind the port.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200)) {
            sink.url = QStringLiteral("smtp://127.0.0.1:%1").arg(port);
            sink.process = std::move(process);
            return sink;
        }
        // An interpreter that has already exited will never answer, so waiting out the remaining
        // tries would only delay the failure.
        if (process->state() != QProcess::Running) return sink;
        QThread::msleep(100);
    }
    return sink;
}

void MailSink::calm() const
{
    // Only the file's existence matters: the script tests os.path.exists on it before each draw,
    // so opening it empty is enough and nothing is written.
    QFile f(log + ".calm");
    f.open(QIODevice::WriteOnly);
}

} // namespace drill
