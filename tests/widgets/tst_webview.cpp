// The embedded web view against the simulator's pages: bounded waits that keep
// serving events, forms filled and submitted, the body text read back, and page
// reads that give exactly the page asked for.
#include "widgets/WebView.h"
#include "core/Dialogs.h"
#include "support/NocSim.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;

class WebViewTest : public QObject {
    Q_OBJECT
    NocSim sim;

    QUrl at(const QString& pathAndQuery) const { return QUrl(sim.baseUrl() + pathAndQuery); }

private slots:
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    void waitForAPageThatNeverEndsStopsAtTheLimit_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("trickling") << "/sim/hang?seconds=60";
        QTest::newRow("silent") << "/sim/hang?seconds=60&mode=silent";
    }
    void waitForAPageThatNeverEndsStopsAtTheLimit()
    {
        QFETCH(QString, page);
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(2);
        window.show();
        int served = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++served; });
        tick.start(50);

        web->load(at(page));
        QVERIFY(web->isBusy());
        QCOMPARE(web->url(), at(page));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!web->waitForPage());
        QVERIFY2(clock.elapsed() >= 1900, "the wait ended before its limit");
        QVERIFY2(served > 5, "the window's events were not served during the wait");
        QVERIFY(web->isBusy()); // the page is still coming; the operator may see it arrive
        web->stop();
    }

    // Any text reaches the field as typed; a text box drops line breaks, as it does
    // for a user's paste.
    void fillsAndSubmitsTheFirstFormAndReadsTheAnswer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        const QString quotes = QStringLiteral("it's a&b c#d+e=\"f\"");
        QTest::newRow("quotes and query characters") << quotes << quotes;
        const QString backslash = QStringLiteral("C:\\noc\\ \\\" \\n </script><!-- ${x} %1");
        QTest::newRow("backslashes and script text") << backslash << backslash;
        const QString emoji = QString::fromUtf8("😀 नमस्ते ₹500 \u2028\u2029 end");
        QTest::newRow("emoji and line separators") << emoji << emoji;
        QTest::newRow("line breaks") << QStringLiteral("LINE 1\nLINE 2\r\nLINE 3") << QStringLiteral("LINE 1LINE 2LINE 3");
    }
    void fillsAndSubmitsTheFirstFormAndReadsTheAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        window.show();
        sim.clearLog();

        web->load(at("/easyldapbeta"));
        QVERIFY(web->waitForPage());
        QVERIFY(!web->isBusy());
        QCOMPARE(web->bodyText().size(), 227);

        QVERIFY(web->setFormField("UserName", typed));
        QVERIFY(!web->setFormField("NoSuchField", "x"));
        QVERIFY(web->submitForm());
        QVERIFY(web->isBusy());
        QVERIFY(web->waitForPage());
        QVERIFY(web->waitWhileBodyLength(227));
        QCOMPARE(web->url().path(), QStringLiteral("/easyldapbeta/search"));
        QVERIFY(web->bodyText().contains("DIRECTORY SEARCH RESULT"));

        const auto searches = sim.requestsTo("/easyldapbeta/search");
        QCOMPARE(searches.size(), 1);
        QCOMPARE(NocSim::queryValue(searches.first(), "UserName"), sent);
    }

    // An answer that the page writes in later: the wait goes on while the page
    // keeps its holding text.
    void waitsWhileThePageKeepsItsLength()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        web->load(at("/elite/"));
        QVERIFY(web->waitForPage());
        QVERIFY(web->setFormField("telno", "23456789"));
        QVERIFY(web->submitForm());
        QVERIFY(web->waitForPage());
        QVERIFY(web->waitWhileBodyLength(82));
        QVERIFY2(web->bodyText().contains("SUNITA VERMA"), qPrintable(web->bodyText()));
    }

    void aPageWithoutAFormOrBodyRefusesQuietly()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(10);
        QVERIFY(web->bodyText().isEmpty()); // nothing loaded yet: an empty page
        web->load(at("/olt/usage.php?ip=10.1.1.1&mac="));
        QVERIFY(web->waitForPage());
        QVERIFY(!web->setFormField("UserName", "x"));
        QVERIFY(!web->submitForm());
        QVERIFY(!web->isBusy());
        QVERIFY(web->waitForPage());
    }

    void aFailedLoadEndsTheWaitWithFalse()
    {
        const int port = test::freePort();
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        web->load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        QVERIFY(!web->waitForPage());
        QVERIFY(!web->isBusy());
    }

    // loadAndWait() gives the body of exactly the page asked for, or says how it
    // ended, though the view still shows the page before.
    void loadAndWaitTellsHowThePageEnded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("body");
        const auto loaded = int(LoadOutcome::Loaded), failed = int(LoadOutcome::Failed), late = int(LoadOutcome::TimedOut);
        QTest::newRow("loaded") << at("/ap.php?bb=k7t0000008&ip=10.1.1.8").toString() << loaded << "RAJKOT-AP-01";
        const QString odd = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8("a b'~\"<>é&#+%|")));
        QTest::newRow("loaded, escaped characters") << at("/ap.php?bb=" + odd + "&ip=1").toString() << loaded << "";
        QTest::newRow("loaded, characters the browser escapes") << at("/ap.php?bb=o'neil|`x`&ip=1").toString() << loaded << "";
        QTest::newRow("nothing sent") << at("/ap.php?bb=test-ap-late&ip=1").toString() << late << "";
        QTest::newRow("trickling") << at("/sim/hang?seconds=10").toString() << late << "";
        QTest::newRow("HTTP 500") << at("/ap.php?bb=test-ap-error&ip=1").toString() << failed << "";
        QTest::newRow("not found") << at("/nowhere/ap.php?bb=k7t0000008&ip=1").toString() << failed << "";
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/ap.php?bb=k7t0000008").arg(test::freePort()) << failed << "";
    }
    void loadAndWaitTellsHowThePageEnded()
    {
        QFETCH(QString, address);
        QFETCH(int, outcome);
        QFETCH(QString, body);
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(2);
        window.show();
        const LoadResult earlier = web->loadAndWait(at("/ap.php?bb=k7t0000002&ip=1"));
        QCOMPARE(int(earlier.outcome), int(LoadOutcome::Loaded));
        QCOMPARE(earlier.body, QString("PUNE-AP-01"));

        const LoadResult result = web->loadAndWait(QUrl(address));
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.body, body);
        QVERIFY(!web->isHeld());
        web->stop();
    }

    // While a page loads the view names it over the page shown before (an old error
    // page is never read as the new answer) and the screen's cursor is busy; a page that
    // does not answer in time is named with the limit.
    void aLoadShowsWhatItWaitsFor()
    {
        QWidget window;
        auto* screen = new QWidget(&window);
        auto* web = new WebView(screen);
        web->setWaitSeconds(2);
        window.show();
        QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=test-ap-error&ip=1")).outcome), int(LoadOutcome::Failed));
        QCOMPARE(web->notice(), QString());

        QString during;
        bool busyCursor = false;
        QTimer::singleShot(300, web, [&] {
            during = web->notice();
            busyCursor = window.cursor().shape() == Qt::BusyCursor;
        });
        web->setWaitSeconds(20);
        QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=test-ap-slow&ip=1")).outcome), int(LoadOutcome::Loaded));
        QCOMPARE(during, QString("LOADING %1 \u2026").arg(at("/ap.php").toString()));
        QVERIFY2(busyCursor, "the screen showed no busy cursor during the load");
        QCOMPARE(web->notice(), QString());
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

        web->setWaitSeconds(2);
        QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=test-ap-late&ip=1")).outcome), int(LoadOutcome::TimedOut));
        QCOMPARE(web->notice(), QString("NO ANSWER FROM %1 WITHIN 2 SECONDS").arg(at("/ap.php").toString()));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        web->stop();
    }

    // While an action waits for its page, the view is its own: another loadAndWait()
    // is refused without loading, and a load() starts when the wait has ended.
    void aViewWaitedForIsTheWaitersAlone()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        window.show();
        sim.clearLog();
        bool nested = false;
        QTimer::singleShot(300, web, [&] {
            QVERIFY(web->isHeld());
            QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=k7t0000002&ip=1")).outcome), int(LoadOutcome::InUse));
            web->load(at("/waba_complaint_closed.php?mobile=1&cn=2"));
            nested = true;
        });
        const LoadResult result = web->loadAndWait(at("/ap.php?bb=test-ap-slow&ip=1"));
        QVERIFY(nested);
        QCOMPARE(int(result.outcome), int(LoadOutcome::Loaded));
        QCOMPARE(result.body, QString("SLOW-AP-01"));
        QCOMPARE(sim.requestsTo("/ap.php").size(), 1);
        QCOMPARE(sim.requestsTo("/waba_complaint_closed.php").size(), 0);
        QVERIFY(!web->isHeld());
        QVERIFY(web->waitForPage());
        QCOMPARE(web->url().path(), QString("/waba_complaint_closed.php"));
        QCOMPARE(sim.requestsTo("/waba_complaint_closed.php").size(), 1);
    }

    // A page that load() started and nobody reads (a notification) finishes before
    // loadAndWait() loads its own page in its place.
    void aPageLoadedForNobodyFinishesFirst()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        QStringList ended;
        connect(web, &WebView::pageLoaded, web, [&](bool ok) { ended << web->url().path() + (ok ? " ok" : " failed"); });
        web->load(at("/sim/hang?seconds=2&mode=silent"));
        const LoadResult result = web->loadAndWait(at("/ap.php?bb=k7t0000002&ip=1"));
        QCOMPARE(int(result.outcome), int(LoadOutcome::Loaded));
        QCOMPARE(ended, QStringList({"/sim/hang ok", "/ap.php ok"}));
    }

    // Closing the window while an action waits must not destroy the screen under the
    // action: the wait ends, the action goes on to its end, then the window closes.
    void closingTheWindowEndsTheWaitAndClosesAfterwards_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::newRow("waiting for a page") << false;
        QTest::newRow("reading a page") << true;
    }
    void closingTheWindowEndsTheWaitAndClosesAfterwards()
    {
        QFETCH(bool, reading);
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* web = new WebView(window);
        web->setWaitSeconds(120);
        window->show();
        QTimer::singleShot(300, window, [window] { window->close(); });

        // Ended by the close, long before its limit.
        if (reading) {
            QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=test-ap-late&ip=3")).outcome), int(LoadOutcome::Closing));
        } else {
            web->load(at("/sim/hang?seconds=60"));
            QVERIFY(!web->waitForPage());
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Later waits of the closing window end at once.
        QVERIFY(!web->waitForPage());
        QCOMPARE(int(web->loadAndWait(at("/ap.php?bb=k7t0000002&ip=1")).outcome), int(LoadOutcome::Closing));
        QCOMPARE(web->bodyText(), QString());

        QTRY_VERIFY_WITH_TIMEOUT(!window, 20000); // closed and gone once the action returned
    }

    // Requests asked while the view is busy wait for their turn, each of them, and are
    // sent in the order asked once the page before them has come: a page loading, an
    // action waiting for its page, an action working a page in several steps (fill,
    // submit, wait). The view names them meanwhile.
    void everyRequestAskedMeanwhileIsSentInOrder_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::newRow("a page loading") << "load";
        QTest::newRow("an action waiting for its page") << "loadAndWait";
        QTest::newRow("an action working a page in steps") << "hold";
    }
    void everyRequestAskedMeanwhileIsSentInOrder()
    {
        QFETCH(QString, busy);
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        window.show();
        sim.clearLog();
        QStringList waiting;
        QString line;
        QTimer::singleShot(300, web, [&] {
            web->load(at("/olt/onu_restart.php?ip=1&mac=A"), "REBOOT ONU");
            web->load(at("/olt/onu_status.php?ip=1&mac=A"));
            waiting = web->waitingRequests();
            auto* shown = web->findChild<QLabel*>("waitingRequests");
            if (shown && shown->isVisible()) line = shown->text();
        });
        const QUrl slow = at("/ap.php?bb=test-ap-slow&ip=1");
        if (busy == "load") {
            web->load(slow);
        } else if (busy == "loadAndWait") {
            QCOMPARE(int(web->loadAndWait(slow).outcome), int(LoadOutcome::Loaded));
        } else {
            const auto steps = web->holdRequests();
            QCOMPARE(int(web->loadAndWait(slow).outcome), int(LoadOutcome::Loaded));
            QTest::qWait(500); // the action's next steps: the view stays the action's
            QCOMPARE(sim.requestsTo("/olt/onu_restart.php").size(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty() && !web->isBusy() && web->waitingRequests().isEmpty(), 20000);
        QCOMPARE(waiting, QStringList({"REBOOT ONU", at("/olt/onu_status.php").toString()}));
        QCOMPARE(line, "WAITING TO SEND: REBOOT ONU, " + at("/olt/onu_status.php").toString());
        QStringList sent;
        for (const QJsonObject& r : sim.requests())
            if (r.value("path").toString() != "/favicon.ico") sent << r.value("path").toString();
        QCOMPARE(sent, QStringList({"/ap.php", "/olt/onu_restart.php", "/olt/onu_status.php"}));
        QCOMPARE(web->url().path(), QString("/olt/onu_status.php"));
        QVERIFY(!web->findChild<QLabel*>("waitingRequests")->isVisible());
    }

    // A page that gives no answer within the limit no longer holds back the requests
    // behind it: they go.
    void requestsBehindAPageWithoutAnAnswerGo()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(1);
        window.show();
        sim.clearLog();
        web->load(at("/ap.php?bb=test-ap-late&ip=1"));
        web->load(at("/olt/onu_status.php?ip=1&mac=A"), "CHECK ONU");
        QCOMPARE(web->waitingRequests(), QStringList{"CHECK ONU"});
        QTRY_VERIFY_WITH_TIMEOUT(web->lastEndedWas(at("/olt/onu_status.php?ip=1&mac=A")), 10000);
        QVERIFY(web->lastLoadAccepted());
        QCOMPARE(sim.requestsTo("/olt/onu_status.php").size(), 1);
    }

    // Requests still waiting when their window is closed are not sent: the operator is
    // told which, and whoever waits for such a page learns it did not come.
    void requestsLeftWaitingByAClosedWindowAreRefusedAloud()
    {
        ScriptedDialogs dialogs;
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* web = new WebView(window);
        web->setDialogs(&dialogs, "K7T FTTH");
        web->setWaitSeconds(20);
        window->show();
        sim.clearLog();
        QStringList ended;
        const QUrl reset = at("/olt/onu_reset.php?ip=1&mac=A");
        connect(web, &WebView::pageLoaded, web, [&, web](bool ok) { ended << QString(ok ? "ok" : "failed") + (web->lastEndedWas(reset) ? " reset" : ""); });
        web->load(at("/ap.php?bb=test-ap-slow&ip=1"));
        web->load(at("/olt/onu_restart.php?ip=1&mac=A"), "REBOOT ONU");
        web->load(reset, "RESET ONU");
        window->close();
        QTRY_VERIFY(!window);
        QCOMPARE(dialogs.texts(), QStringList{"NOT SENT, THE WINDOW WAS CLOSED WHILE THEY WAITED THEIR TURN: REBOOT ONU, RESET ONU"});
        QCOMPARE(dialogs.last().title, QString("K7T FTTH"));
        QCOMPARE(dialogs.last().kind, MessageKind::Exclamation);
        // The one refused, then the other (the page under way ends with its window).
        QCOMPARE(ended.mid(0, 2), QStringList({"failed", "failed reset"}));
        QTest::qWait(2500);
        QCOMPARE(sim.requestsTo("/olt/onu_restart.php").size() + sim.requestsTo("/olt/onu_reset.php").size(), 0);
    }

    // The body's text with every line break as CR LF, whatever the browser gave: LF, CR
    // LF and a lone CR each end one line.
    void pageTextEndsEveryLineWithCrLf_data()
    {
        QTest::addColumn<QString>("innerText");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "USER ID k7t0001" << "USER ID k7t0001";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("LF") << "A\nB" << "A\r\nB";
        QTest::newRow("CR LF") << "A\r\nB" << "A\r\nB";
        QTest::newRow("lone CR") << "A\rB" << "A\r\nB";
        QTest::newRow("mixed") << "A\nB\r\nC\rD" << "A\r\nB\r\nC\r\nD";
        QTest::newRow("trailing LF") << "A\n" << "A\r\n";
        QTest::newRow("trailing CR") << "A\r" << "A\r\n";
        QTest::newRow("trailing CR LF") << "A\r\n" << "A\r\n";
        QTest::newRow("empty lines") << "\n\nA" << "\r\n\r\nA";
        QTest::newRow("CR then CR LF: two lines") << "A\r\r\nB" << "A\r\n\r\nB";
        QTest::newRow("LF then CR: two lines") << "A\n\rB" << "A\r\n\r\nB";
    }
    void pageTextEndsEveryLineWithCrLf()
    {
        QFETCH(QString, innerText);
        QFETCH(QString, text);
        QCOMPARE(pageText(innerText), text);
    }

    // A page brings a carriage return to the body's text only through a script: the
    // browser turns every CR of a page's source into a line feed as it reads it. One that
    // a script writes into preformatted text comes through, and is one line end.
    void aCarriageReturnAScriptWritesIsOneLineEnd()
    {
        QWidget window;
        auto* web = new WebView(&window);
        web->setWaitSeconds(20);
        web->load(QUrl(QStringLiteral("data:text/html,<pre id=p>SOURCE\rCR</pre><pre id=s></pre>"
                                      "<script>document.getElementById('s').textContent = 'A\\rB\\r\\nC';</script>")));
        QVERIFY(web->waitForPage());
        QCOMPARE(web->bodyText(), QString("SOURCE\r\nCR\r\nA\r\nB\r\nC"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(WebViewTest)

#include "tst_webview.moc"
