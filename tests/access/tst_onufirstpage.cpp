// The first page of a session, as the operator meets it: the main window opened
// maximised, the ONU screen chosen from its menu, a request to the OLT gateway. The web
// engine starts with that page, which takes seconds; meanwhile the view names the page
// it loads, drawn before the engine starts and never covered by the browser, and the
// main window stays maximised before, during and after.
//
// An executable of its own: the web engine starts with the first page of a process
// only, so this test has the process to itself. Its main() makes the application as the
// program's does, shared OpenGL contexts asked for beforehand. The offscreen platform
// of the tests draws no OpenGL, so the same check runs once more on a window system of
// its own (an X server, Xvfb), where the browser's first page makes
// Qt make the main window's native window anew.
#include "shell/MainWindow.h"
#include "widgets/WebView.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

using namespace k7t;
using test::control;
using test::NocSim;

namespace {

// Watches a view: whether its loading line was painted before the browser came into it.
class FirstPaint : public QObject {
public:
    FirstPaint(WebView* view, QLabel* notice) : view_(view), notice_(notice)
    {
        view->installEventFilter(this);
        notice->installEventFilter(this);
    }
    bool paintedBeforeBrowser = false;
    bool browserCame = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == notice_ && event->type() == QEvent::Paint && !browserCame) paintedBeforeBrowser = true;
        if (watched == view_ && event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) browserCame = true;
        return false;
    }

private:
    WebView* view_;
    QLabel* notice_;
};

// Maximised as the widget knows it and as the window system's window is.
QString maximised(const QWidget& w)
{
    const bool widget = w.isMaximized();
    const bool native = w.windowHandle() && (w.windowHandle()->windowStates() & Qt::WindowMaximized);
    return widget && native ? QString() : QStringLiteral("not maximised: the widget %1, its native window %2").arg(widget ? "is" : "is not", native ? "is" : "is not");
}

} // namespace

class OnuFirstPageTest : public QObject {
    Q_OBJECT
    NocSim sim;

private slots:
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    void firstPageShowsItsLineAtOnceAndKeepsTheWindowMaximised()
    {
        test::ScreenFixture t;
        t.useSimulator(sim);
        t.exec("insert into cdata(id,name,indicator,circle,ssa,AP,SERVICE) values('k7t0001','RAHUL PATIL','2025550101','MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH')");
        t.exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','1100','1001','k7t0001','D8:0D:17:AA:00:01','ZTEG0001')");
        t.exec(QStringLiteral("insert into af_site(circle,ssa,site,status,SERVICE,ip,LIVE) values('MAHARASHTRA','PUNE','PUNE-OLT-01','ACTIVE','FTTH','127.0.0.1:%1','UP')")
                   .arg(sim.httpsPort()));
        MainWindow& main = t.mainWindow();
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(maximised(main), QString());
        const QRect whole = main.geometry();

        control<QAction>(&main, "openOnuConfigAction")->trigger();
        QWidget* screen = t.screen("onuConfigScreen");
        QVERIFY(screen);
        control<QLineEdit>(screen, "userIdEdit")->setText("k7t0001");
        control<QPushButton>(screen, "searchButton")->click();
        auto* view = control<WebView>(screen, "gatewayView");
        auto* notice = control<QLabel>(view, "pageNotice");
        FirstPaint watch(view, notice);

        QVERIFY(sim.setFault("/olt/onu_status.php=slow,delay_ms=1500"));
        control<QPushButton>(screen, "checkOnuButton")->click(); // CHECK ONU: the session's first page
        QVERIFY(view->isBusy());
        QVERIFY(watch.browserCame);
        QVERIFY2(view->notice().startsWith("LOADING " + sim.baseUrl() + "/olt/onu_status.php"), qPrintable(view->notice()));
        QVERIFY2(watch.paintedBeforeBrowser, "the loading line was not drawn before the web engine started");
        QCOMPARE(maximised(main), QString());

        // Once the browser is shown, while the answer is on its way: the line is over it.
        QWidget* atCentre = nullptr;
        QString during;
        QTimer::singleShot(700, view, [&] {
            atCentre = view->childAt(view->rect().center());
            during = maximised(main);
        });
        QVERIFY(view->waitForPage());
        QVERIFY(sim.clearFaults());
        QCOMPARE(atCentre, notice);
        QCOMPARE(during, QString());
        QTest::qWait(300);
        QCOMPARE(maximised(main), QString());
        QCOMPARE(main.geometry(), whole);
        QVERIFY(main.windowHandle()->isVisible());
        QCOMPARE(view->notice(), QString());
        QVERIFY2(view->bodyText().contains(QString::number(sim.httpsPort())), qPrintable(view->bodyText()));
    }

    // The check above in a process of its own on an X server of its own; both end with
    // the test, however it ends.
    void firstPageOnAWindowSystem()
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) QSKIP("this is the run on the window system");
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) QSKIP("no X server (Xvfb) on this machine");
        QProcess server;
        test::endsWithTheTest(server);
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        QVERIFY2(server.waitForStarted(), qPrintable(server.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
        const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();

        QProcess run;
        test::endsWithTheTest(run);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"firstPageShowsItsLineAtOnceAndKeepsTheWindowMaximised"});
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        server.terminate();
        server.waitForFinished(10000);
        // What failed there, without the web engine's talk.
        QByteArrayList failures;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("FAIL!") || line.startsWith("   Actual") || line.startsWith("   Expected") || line.startsWith("   Loc")) failures << line;
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, failures.join('\n').constData());
        QVERIFY2(output.contains("PASS   : OnuFirstPageTest::firstPageShowsItsLineAtOnceAndKeepsTheWindowMaximised()"), output.right(2000).constData());
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(OnuFirstPageTest)

#include "tst_onufirstpage.moc"
