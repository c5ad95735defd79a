// The simulator's fault modes, seen from a client over real HTTP: each mode fails the way
// a real service does, only on the paths and the share of requests it is set for, and a
// seed makes the choice repeatable.
#include "support/NocSim.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtTest/QTest>

using k7t::test::NocSim;

namespace {

// What one request gave the client: the network error, the HTTP status (0 when no answer came, as
// after a reset), the body read, the length the headers promised (0 when they promised none) and
// the time taken.
struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    qint64 declaredLength = -1;
    qint64 elapsedMs = 0;
};

} // namespace

// One simulator serves every check; it starts once in initTestCase(), and init() clears its faults
// before each check, so each check sets only the rules it is about.
class TestSimFaults : public QObject {
    Q_OBJECT

    NocSim sim_;
    QNetworkAccessManager net_;

    // Sends a GET to the simulator and waits in a local event loop until the reply finishes,
    // however it ends; the answer is gathered only after that.
    Answer get(const QString& pathAndQuery, int timeoutMs = 20000)
    {
        QNetworkRequest request(QUrl(sim_.baseUrl() + pathAndQuery));
        // The only bound on the wait: a reply that moves no bytes for this long is aborted with
        // OperationCanceledError, which hangUntilTheClientGivesUp() uses with 700 ms against a 10
        // s hang.
        request.setTransferTimeout(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = net_.get(request);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.elapsedMs = clock.elapsed();
        a.error = reply->error();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.declaredLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A reply that was aborted or reset may be closed, and then no body is read.
        if (reply->isOpen()) a.body = reply->readAll();
        reply->deleteLater();
        return a;
    }

private slots:
    void initTestCase() { QVERIFY2(sim_.start(), qPrintable(sim_.errorText())); }
    // A failed clear stops the check with the simulator's reason before any request is sent.
    void init() { QVERIFY2(sim_.clearFaults(), qPrintable(sim_.errorText())); }

    void modes_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("expectedError");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("fault"); // as the request log names it

        const QString sms = "/api/swsendSingle.asp?username=u&password=p&sender=K7T&sendto=919800000001&message=hi";
        QTest::newRow("500") << "/api/swsendSingle.asp=500" << sms << int(QNetworkReply::InternalServerError) << 500 << "500";
        QTest::newRow("a refusal: 404") << "/api/swsendSingle.asp=404" << sms << int(QNetworkReply::ContentNotFoundError) << 404 << "404";
        // Qt names no error of its own for 429, so the client sees the general UnknownContentError
        // with status 429.
        QTest::newRow("too many requests: 429") << "/api/swsendSingle.asp=429" << sms << int(QNetworkReply::UnknownContentError) << 429 << "429";
        QTest::newRow("reset before any answer") << "/olt/.*=reset" << "/olt/onu_status.php?ip=10.1.1.1&mac=x"
                                                 << int(QNetworkReply::RemoteHostClosedError) << 0 << "reset";
        QTest::newRow("slow, then the real answer") << "/policy.php=slow,delay_ms=400" << "/policy.php?bb=k7t0000001&ip=1"
                                                    << int(QNetworkReply::NoError) << 200 << "slow";
        // The rule is set on /policy.php but the request goes to /ap.php, so the request gets a
        // normal answer and its log entry names no fault.
        QTest::newRow("another path answers normally") << "/policy.php=500" << "/ap.php?bb=k7t0000001&ip=1"
                                                       << int(QNetworkReply::NoError) << 200 << "";
    }
    void modes()
    {
        QFETCH(QString, rule);
        QFETCH(QString, request);
        QFETCH(int, expectedError);
        QFETCH(int, expectedStatus);
        QFETCH(QString, fault);
        QVERIFY2(sim_.setFault(rule), qPrintable(sim_.errorText()));
        const Answer a = get(request);
        QCOMPARE(int(a.error), expectedError);
        QCOMPARE(a.status, expectedStatus);
        // The slow rule's delay_ms is 400, so the whole request took at least that long.
        if (rule.contains("slow")) QVERIFY2(a.elapsedMs >= 400, qPrintable(QString::number(a.elapsedMs)));
        // The log is looked up by path without the query, e.g. "/policy.php" for
        // "/policy.php?bb=k7t0000001&ip=1".
        const QString path = request.section('?', 0, 0);
        // A client may send a request again once when a kept-alive connection closes
        // before any answer; each time the fault befalls it.
        const auto logged = sim_.requestsTo(path);
        QVERIFY(!logged.isEmpty() && logged.size() <= 2);
        for (const QJsonObject& r : logged) QCOMPARE(r.value("fault").toString(), fault);
        // Emptied so the next row's lookup sees only its own requests.
        sim_.clearLog();
    }

    // The headers promise the whole page; half of it comes (or all but its last bytes),
    // then the connection closes.
    void truncatedBody_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("shortBy"); // -1: half
        QTest::newRow("half") << "/easyldapbeta/search=truncate" << -1;
        QTest::newRow("short by 9 bytes") << "/easyldapbeta/search=truncate,short_by=9" << 9;
    }
    void truncatedBody()
    {
        QFETCH(QString, rule);
        QFETCH(int, shortBy);
        const QString ldap = "/easyldapbeta/search?UserName=k7t0000001";
        // The page fetched without a fault gives the length and bytes the cut page is measured
        // against.
        const Answer whole = get(ldap);
        QCOMPARE(whole.error, QNetworkReply::NoError);
        QVERIFY2(sim_.setFault(rule), qPrintable(sim_.errorText()));
        const Answer cut = get(ldap);
        QCOMPARE(cut.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(cut.declaredLength, qint64(whole.body.size()));
        // For a 100-byte page, "half" expects the first 50 bytes and short_by=9 the first 91.
        QCOMPARE(cut.body, whole.body.left(shortBy < 0 ? whole.body.size() / 2 : whole.body.size() - shortBy));
    }

    // An answer that never comes: the client's own time limit ends the wait.
    void hangUntilTheClientGivesUp()
    {
        QVERIFY2(sim_.setFault("/elite/enquiry=hang,delay_ms=10000"), qPrintable(sim_.errorText()));
        const Answer a = get("/elite/enquiry?telno=23456789", 700);
        QCOMPARE(a.error, QNetworkReply::OperationCanceledError);
        // The 700 ms limit, not the simulator's delay, ended the request.
        QVERIFY(a.elapsedMs < 10000);
    }

    // A share of the requests fails, the same ones again with the same seed; the
    // simulator's own pages never fail.
    void shareIsRepeatableBySeed()
    {
        auto run = [this] {
            QString pattern;
            for (int i = 0; i < 40; ++i)
                pattern += get("/waba_complaint_closed.php?mobile=1&cn=" + QString::number(i)).status == 500 ? 'x' : '.';
            return pattern;
        };
        // Seeds the share choice with 7; clearing again with 7 before the second run restarts the
        // same sequence of choices.
        QVERIFY(sim_.clearFaults(7));
        QVERIFY(sim_.setFault("/waba_complaint_closed.php=500,share=0.5"));
        // In force only for the first run; the second run's pattern must still equal the first.
        QVERIFY(sim_.setFault("/sim/.*=500"));
        const QString first = run();
        // With a share of 0.5 over 40 requests, both marks are expected, or the share did nothing.
        QVERIFY2(first.contains('x') && first.contains('.'), qPrintable(first));
        QVERIFY(sim_.clearFaults(7));
        QVERIFY(sim_.setFault("/waba_complaint_closed.php=500,share=0.5"));
        QCOMPARE(run(), first);
        QCOMPARE(get("/sim/requests").status, 200);
    }

    void refusedRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("no mode") << "/olt/.*";
        QTest::newRow("unknown mode") << "/olt/.*=explode";
        QTest::newRow("share above 1") << "/olt/.*=500,share=2";
        QTest::newRow("delay too long") << "/olt/.*=slow,delay_ms=999999";
        QTest::newRow("not an expression") << "/olt/(=500";
        QTest::newRow("short_by for another mode") << "/olt/.*=500,short_by=9";
        // A truncate short by 0 bytes would cut nothing, so it is refused like the others.
        QTest::newRow("short_by of nothing") << "/olt/.*=truncate,short_by=0";
    }
    void refusedRules()
    {
        QFETCH(QString, rule);
        QVERIFY(!sim_.setFault(rule));
        // Each refusal must come with a reason in errorText().
        QVERIFY2(!sim_.errorText().isEmpty(), "the simulator says why");
    }
};

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_simfaults.moc"
