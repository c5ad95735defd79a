// The ODBC path to SQL Server as the driver manager and FreeTDS take it. A small TDS
// listener on loopback plays the server: it answers the pre-login, the login (as
// "Microsoft SQL Server") and every request with "done", and keeps what it was sent,
// so the test reads what reached the wire: the login's values and the statements' text.
#include "core/Database.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintHistory.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest/QTest>
#include <clocale>
#include <future>
#include <mutex>
#include <thread>

using namespace k7t;

namespace {

class TdsListener {
public:
    struct Login {
        quint32 packetSize = 0;
        QString user, app, server, database;
    };

    // `answer`: the text every "select name ..." is answered with.
    explicit TdsListener(const QString& answer = {}) : answer_(answer)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_ = std::thread([this, &listening] { serve(listening); });
        port_ = port.get();
    }
    ~TdsListener() { thread_.join(); }

    quint16 port() const { return port_; }
    Login login() const
    {
        std::lock_guard lock(mutex_);
        return login_;
    }
    QStringList batches() const
    {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    // One message: packets up to the one marked last. Empty when the client went away.
    static QByteArray readMessage(QTcpSocket& s, quint8* type)
    {
        QByteArray message;
        for (;;) {
            while (s.bytesAvailable() < 8)
                if (!s.waitForReadyRead(10000)) return {};
            const QByteArray header = s.read(8);
            *type = quint8(header[0]);
            const int length = qFromBigEndian<quint16>(header.constData() + 2) - 8;
            while (s.bytesAvailable() < length)
                if (!s.waitForReadyRead(10000)) return {};
            message += s.read(length);
            if (header[1] & 0x01) return message;
        }
    }

    static void send(QTcpSocket& s, quint8 type, const QByteArray& payload)
    {
        QByteArray header(8, '\0');
        header[0] = char(type);
        header[1] = 0x01; // last packet of the message
        qToBigEndian<quint16>(quint16(payload.size() + 8), header.data() + 2);
        header[6] = 1;
        s.write(header + payload);
        s.waitForBytesWritten(10000);
    }

    static QByteArray done(quint64 rows)
    {
        QByteArray d(13, '\0');
        d[0] = char(0xFD);
        qToLittleEndian<quint16>(rows ? 0x10 : 0x00, d.data() + 1); // DONE_COUNT when rows were changed
        qToLittleEndian<quint64>(rows, d.data() + 5);
        return d;
    }

    static QByteArray preloginAnswer()
    {
        // VERSION and ENCRYPTION (not supported), then the terminator and the values.
        QByteArray a;
        a += char(0x00), a += QByteArray::fromHex("000b0006");
        a += char(0x01), a += QByteArray::fromHex("00110001");
        a += char(0xFF);
        a += QByteArray::fromHex("0f0007d00000") + char(0x02);
        return a;
    }

    static QByteArray loginAck()
    {
        const QString name = QStringLiteral("Microsoft SQL Server");
        QByteArray body;
        body += char(0x01);                         // T-SQL
        body += QByteArray::fromHex("74000004");    // TDS 7.4
        body += char(name.size());
        body += QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        body += QByteArray::fromHex("0f0007d0");    // server version
        QByteArray token(3, '\0');
        token[0] = char(0xAD);
        qToLittleEndian<quint16>(quint16(body.size()), token.data() + 1);
        return token + body + done(0);
    }

    // One row of one NVARCHAR column "name" holding `text`.
    static QByteArray row(const QString& text)
    {
        const QString column = QStringLiteral("name");
        QByteArray r = QByteArray::fromHex("81" "0100" "00000000" "0100" "e7" "401f" "0904d00034");
        r += char(column.size());
        r += QByteArray(reinterpret_cast<const char*>(column.utf16()), column.size() * 2);
        r += char(0xD1);
        QByteArray length(2, '\0');
        qToLittleEndian<quint16>(quint16(text.size() * 2), length.data());
        r += length + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return r + done(1);
    }

    static QString loginText(const QByteArray& login, int field)
    {
        const char* at = login.constData() + 36 + 4 * field;
        const int offset = qFromLittleEndian<quint16>(at), chars = qFromLittleEndian<quint16>(at + 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(login.constData() + offset), chars);
    }

    void serve(std::promise<quint16>& listening)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(20000)) return;
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        for (;;) {
            quint8 type = 0;
            const QByteArray message = readMessage(*s, &type);
            if (message.isEmpty()) return;
            std::lock_guard lock(mutex_);
            switch (type) {
            case 0x12: send(*s, 0x04, preloginAnswer()); break;
            case 0x10:
                login_.packetSize = qFromLittleEndian<quint32>(message.constData() + 8);
                login_.user = loginText(message, 1);
                login_.app = loginText(message, 3);
                login_.server = loginText(message, 4);
                login_.database = loginText(message, 8);
                send(*s, 0x04, loginAck());
                break;
            case 0x01: { // a batch: its headers, then the statement as UTF-16
                const quint32 headers = qFromLittleEndian<quint32>(message.constData());
                batches_ << QString::fromUtf16(reinterpret_cast<const char16_t*>(message.constData() + headers),
                                               (message.size() - headers) / 2);
                const QString& batch = batches_.last();
                send(*s, 0x04, batch.startsWith("select name") ? row(answer_) : done(batch.startsWith("insert") ? 1 : 0));
                break;
            }
            default: send(*s, 0x04, done(0)); break;
            }
        }
    }

    const QString answer_;
    std::thread thread_;
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    Login login_;
    QStringList batches_;
};

DatabaseConfig freeTdsTo(const TdsListener& listener)
{
    DatabaseConfig c;
    c.backend = DatabaseConfig::Backend::Odbc;
    c.odbcDriver = "FreeTDS";
    c.server = QStringLiteral("127.0.0.1,%1").arg(listener.port());
    c.password = "pw";
    c.packetSize = 8192; // not the driver's own default, so that it shows where it came from
    return c;
}

} // namespace

class OdbcServerTest : public QObject {
    Q_OBJECT
private slots:
    // A workstation whose own character set is not UTF-8, as Windows' code pages are:
    // the driver is then told which one the program's text is in, or guesses wrong.
    void initTestCase() { std::setlocale(LC_CTYPE, "C"); }

    // The packet size and the program's name are sent in the login; the catalogue and
    // the login name as configured.
    void loginCarriesTheConfiguredValues()
    {
        TdsListener listener;
        {
            Connection c(freeTdsTo(listener));
            const auto failure = c.attempt([&] {});
            QVERIFY2(!failure, qPrintable(failure ? failure->shown() : QString()));
        }
        const TdsListener::Login login = listener.login();
        QCOMPARE(login.packetSize, 8192u);
        QCOMPARE(login.app, QString("K7T CRM"));
        QCOMPARE(login.user, QString("sa"));
        QCOMPARE(login.database, QString("test"));
    }

    // Text in any script reaches the server as written, inside a Unicode literal (the
    // gateway writes N'...'), and comes back as stored (the driver is told the
    // program reads text as UTF-8); the history's guarded write then names the history
    // exactly as the server holds it, so the server's comparison finds it.
    void textInAnyScriptReachesTheServerAndComesBack()
    {
        const QString text = QStringLiteral("राम कुमार, சென்னை 😀 O'Hara -- /* [x] */");
        TdsListener listener(text);
        {
            Connection c(freeTdsTo(listener));
            const auto failure = c.attempt([&] {
                c.execute("insert into cdata(id,name) values('7','" + QString(text).replace("'", "''") + "')");
                QCOMPARE(c.affectedRows(), 1);
                QString stored;
                for (RowSet rs = c.execute("select name from cdata where id='7'"); !rs.atEnd(); rs.next()) stored = rs.value("name");
                QCOMPARE(stored, text);
                c.execute("update complain set description=N'x' where ID=7" + complaint::unchangedHistory(stored));
            });
            QVERIFY2(!failure, qPrintable(failure ? failure->shown() : QString()));
        }
        const QStringList batches = listener.batches().filter(QRegularExpression("cdata|complain"));
        QCOMPARE(batches, (QStringList{"insert into cdata(id,name) values(N'7',N'" + sql::text(text) + "')",
                                       "select name from cdata where id=N'7'",
                                       "update complain set description=N'x' where ID=7 and coalesce(CAST(description AS NVARCHAR(MAX)),N'')=N'" + sql::text(text) + "'"}));
    }
};

QTEST_GUILESS_MAIN(OdbcServerTest)
#include "tst_odbcserver.moc"
