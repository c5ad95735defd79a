#pragma once
// The outside web services for tests: starts the project's simulator `noc-sim` on a free
// loopback port with a fresh request log, and reads back what it received. It serves an
// OLT's web interface over HTTPS on a second port, with a certificate that signs itself.
// Each logged request is a JSON object: {"method", "path", "query": [[key, value], ...]
// (decoded, in the order sent), "rawQuery", "headers": {name: value}, "body", "form"}.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace k7t::test {

class NocSim {
public:
    NocSim();
    ~NocSim(); // stops the simulator
    NocSim(const NocSim&) = delete;
    NocSim& operator=(const NocSim&) = delete;

    // Starts the simulator with its shipped data file, or with `dataFile`, and waits
    // until it listens. False (with errorText()) when it could not be started.
    bool start();
    bool start(const QString& dataFile);
    QString errorText() const { return error_; }

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    int port() const { return port_; }
    QString httpsBaseUrl() const; // "https://127.0.0.1:<https port>"
    int httpsPort() const { return httpsPort_; }
    QString logFile() const;

    // Every request received so far, oldest first.
    QList<QJsonObject> requests() const;
    // Those whose (decoded) path is `path`.
    QList<QJsonObject> requestsTo(const QString& path) const;
    void clearLog();

    // Fault modes at run time (/sim/faults): `rule` is "PATH=MODE[,share=S][,delay_ms=N]"
    // (modes slow, hang, 500, reset, truncate). False, with errorText(), when refused.
    bool setFault(const QString& rule);
    // Drops every rule and restarts the choice of failing requests from `seed`.
    bool clearFaults(unsigned seed = 1);

    // Reading a logged request.
    static QList<QPair<QString, QString>> query(const QJsonObject& request);
    static QString queryValue(const QJsonObject& request, const QString& key);
    static QStringList queryKeys(const QJsonObject& request);
    static QString header(const QJsonObject& request, const QString& name); // name without regard to case

private:
    bool control(const QList<QPair<QString, QString>>& pairs);

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    int httpsPort_ = 0;
    QString error_;
};

// A mail server for tests: a real SMTP server (aiosmtpd, tests/support/smtp_sink.py) on
// a free loopback port, as strict as many real ones (no SMTPUTF8, 7-bit headers, lines
// of at most 998 characters, CR LF only), that keeps every message it takes in a
// maildir as received; messages() decodes them with Python's standards-following reader.
struct Mail {
    QString from;             // address of the From header
    QStringList to;           // addresses of the To header
    QStringList cc;           // addresses of the Cc header
    QString subject;          // decoded
    QString htmlBody;         // decoded text of the text/html part, empty when none
    QString textBody;         // decoded text of the text/plain part, empty when none
    QString envelopeFrom;     // MAIL FROM
    QStringList envelopeTo;   // RCPT TO, every recipient the message was delivered to
    QString raw;              // the message as received
    QStringList defects;      // what the reader found wrong in the message, its parts and every header
    QString toHeader;         // the To and Cc headers as received (folded lines included)
    QString ccHeader;
    QStringList toNames;      // display names of the To and Cc addresses, decoded
    QStringList ccNames;
    QString date;             // the Date header, in ISO form with its offset
};

class SmtpSink {
public:
    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // AuthWithoutTls: the server also offers AUTH, without STARTTLS. `delayMs`: how
    // long the server takes to answer the end of each message. `port`: a given port
    // (a server that comes up where mail was refused before); 0 picks a free one.
    enum class Offer { Plain, AuthWithoutTls };
    bool start(Offer offer = Offer::Plain, int delayMs = 0, int port = 0);
    QString errorText() const { return error_; }
    // Every AUTH the server was sent ("PLAIN user"), in order.
    QStringList authAttempts() const;
    // From now on the server answers `command` ("MAIL", "RCPT" or "DATA") with `reply`
    // ("550 5.1.1 No such user"); an empty reply lets it answer as it does.
    bool setReply(const QString& command, const QString& reply);
    int port() const { return port_; }
    QString url() const; // "smtp://127.0.0.1:<port>"

    // Every message received so far, in the order of arrival.
    QList<Mail> messages() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString error_;
    mutable QList<QPair<QString, Mail>> cache_; // file name, decoded message
};

// The messages of any maildir, oldest first, decoded as SmtpSink::messages() does.
QList<Mail> readMaildir(const QString& maildir);
// The requests of a simulator's log file, oldest first (NocSim::requests()).
QList<QJsonObject> readRequestLog(const QString& file);

// A loopback port where nothing listens now: a connection to it is refused.
int freePort();

// A service `process` starts ends with the test's process, however that ends: its own
// end, a crash, an abort (Qt Test's watchdog) or a kill. Called before the start. On
// Linux the system kills the service when the test's process is gone (Terminate: asks it
// to end, for a script that then stops what it started); elsewhere the service ends with
// its owner's destructor only.
enum class Ending { Kill, Terminate };
void endsWithTheTest(QProcess& process, Ending ending = Ending::Kill);

} // namespace k7t::test
