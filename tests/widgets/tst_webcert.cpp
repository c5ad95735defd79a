// Pages whose certificate signs itself, as an OLT's web interface does: the operator is
// warned with the host and the fault and decides; Yes holds for that host for the rest
// of the run, No leaves the page unloaded. Pages over plain HTTP are never questioned.
#include "core/Dialogs.h"
#include "widgets/WebView.h"
#include "support/NocSim.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;

// The accepted hosts are kept for the whole run, so the cases build on each other in
// the order they are written: 127.0.0.1 is refused first, then accepted.
class WebCertTest : public QObject {
    Q_OBJECT
    NocSim sim;

    struct Window {
        QWidget widget;
        WebView* web = new WebView(&widget);
        Window(Dialogs* dialogs)
        {
            web->setWaitSeconds(20);
            web->setDialogs(dialogs);
            widget.show();
        }
    };

    QUrl oltPage(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("https://%1:%2/").arg(host).arg(sim.httpsPort()));
    }

    // The warning names the host and says what is wrong with the certificate.
    static void verifyWarning(const ScriptedDialogs::Box& box, const QString& host)
    {
        QCOMPARE(box.kind, MessageKind::Question);
        QCOMPARE(box.title, QStringLiteral("CERTIFICATE WARNING"));
        const QRegularExpression fault("^The certificate of " + QRegularExpression::escape(host) + " cannot be trusted: \\S.{4,}\\n");
        QVERIFY2(fault.match(box.text).hasMatch(), qPrintable(box.text));
        QVERIFY2(box.text.contains("Go on to " + host + " anyway"), qPrintable(box.text));
    }

private slots:
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    void refusedCertificateLeavesThePageUnloaded()
    {
        ScriptedDialogs dialogs;
        dialogs.answerNext(false);
        Window window(&dialogs);
        sim.clearLog();
        const LoadResult result = window.web->loadAndWait(oltPage());
        QCOMPARE(result.outcome, LoadOutcome::Failed);
        QVERIFY(result.body.isEmpty());
        QCOMPARE(dialogs.boxes().size(), 1);
        verifyWarning(dialogs.last(), "127.0.0.1");
        QVERIFY2(sim.requestsTo("/").isEmpty(), "the page was asked for after the refusal");

        // A No is not remembered: the next load asks again.
        dialogs.answerNext(false);
        QCOMPARE(window.web->loadAndWait(oltPage()).outcome, LoadOutcome::Failed);
        QCOMPARE(dialogs.boxes().size(), 2);
    }

    void viewWithoutDialogsRefusesUnasked()
    {
        Window window(nullptr);
        QCOMPARE(window.web->loadAndWait(oltPage()).outcome, LoadOutcome::Failed);
        QVERIFY(sim.requestsTo("/").isEmpty());
    }

    void acceptedHostLoadsAndIsNotAskedAgain()
    {
        ScriptedDialogs dialogs;
        dialogs.answerNext(true);
        Window window(&dialogs);
        sim.clearLog();
        const LoadResult result = window.web->loadAndWait(oltPage());
        QCOMPARE(result.outcome, LoadOutcome::Loaded);
        QVERIFY2(result.body.contains("OLT web interface"), qPrintable(result.body));
        QCOMPARE(dialogs.boxes().size(), 1);
        verifyWarning(dialogs.last(), "127.0.0.1");

        // The operator works on in the page: the login goes through the same connection.
        QVERIFY(window.web->setFormField("User", "admin"));
        QVERIFY(window.web->setFormField("pass", "secret"));
        QVERIFY(window.web->submitForm());
        QVERIFY(window.web->waitForPage());
        QVERIFY2(window.web->bodyText().contains("Logged in as admin."), qPrintable(window.web->bodyText()));
        QCOMPARE(NocSim::queryValue(sim.requestsTo("/").last(), "User"), QString()); // posted, not in the address
        QCOMPARE(sim.requestsTo("/").last().value("method").toString(), QStringLiteral("POST"));

        // Another view, later in the same run: the host is trusted, nothing is asked.
        ScriptedDialogs other;
        Window second(&other);
        QCOMPARE(second.web->loadAndWait(oltPage()).outcome, LoadOutcome::Loaded);
        QVERIFY2(other.boxes().isEmpty(), qPrintable(other.texts().join('|')));
        QCOMPARE(dialogs.boxes().size(), 1);
    }

    // The trust belongs to the host it was given to; another name of the same
    // server is questioned afresh.
    void anotherHostIsStillQuestioned()
    {
        ScriptedDialogs dialogs;
        dialogs.answerNext(false);
        Window window(&dialogs);
        QCOMPARE(window.web->loadAndWait(oltPage("localhost")).outcome, LoadOutcome::Failed);
        QCOMPARE(dialogs.boxes().size(), 1);
        verifyWarning(dialogs.last(), "localhost");
    }

    void plainHttpPageIsNotQuestioned()
    {
        ScriptedDialogs dialogs;
        Window window(&dialogs);
        const LoadResult result = window.web->loadAndWait(QUrl(sim.baseUrl() + "/"));
        QCOMPARE(result.outcome, LoadOutcome::Loaded);
        QVERIFY(result.body.contains("noc-sim"));
        QVERIFY(dialogs.boxes().isEmpty());
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(WebCertTest)
#include "tst_webcert.moc"
