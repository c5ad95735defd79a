// Every screen on the screens a NOC has: a 1366 x 768 laptop, a 1024 x 768 monitor, and
// the laptop at a scale factor of 1.5 (911 x 512 device-independent pixels, which is
// what the layouts see). A child screen keeps the room its layout needs and scrolls
// inside the main window; a window of its own fits the screen. No control lies outside
// the screen's area or on top of another.
#include "core/SqlText.h"
#include "gateways/notify/Outbox.h"
#include "screens/ScreenCatalog.h"
#include "shell/MainWindow.h"
#include "shell/OutboxIndicator.h"
#include "shell/OutboxWindow.h"
#include "support/DemoData.h"
#include "support/OutboxNotices.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <tuple>

using namespace k7t;

namespace {

// The controls an operator sees and uses, each taken whole (a combo box's own line
// edit or a grid's scroll bars are part of it).
void collectControls(QWidget* parent, QWidget* screen, QList<QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(screen)) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w)
                             || (label && !label->text().isEmpty());
        if (control) out << w;
        else collectControls(w, screen, out);
    }
}

// Scrolls `scroller` as little as shows all of `c` (or its start, where it is larger).
void scrollTo(QScrollArea* scroller, QWidget* c)
{
    const QRect r(c->mapTo(scroller->widget(), QPoint()), c->size());
    const QSize room = scroller->viewport()->size();
    for (auto [bar, start, length, size] : {std::tuple(scroller->horizontalScrollBar(), r.x(), r.width(), room.width()),
                                            std::tuple(scroller->verticalScrollBar(), r.y(), r.height(), room.height())}) {
        if (start + length > bar->value() + size) bar->setValue(start + length - size);
        if (start < bar->value()) bar->setValue(start);
    }
}

QString describe(QWidget* w, QWidget* screen)
{
    const QRect r(w->mapTo(screen, QPoint()), w->size());
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// With K7T_SCREENS_FOLDER set (scripts/screenshots), the pictures of the screens at
// 1366 x 768 for the documentation, as the operator sees them.
void keepPicture(const QString& form, const QSize& desk, QWidget* window)
{
    const QString folder = qEnvironmentVariable("K7T_SCREENS_FOLDER");
    if (folder.isEmpty() || desk != QSize(1366, 768)) return;
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(QDir(folder).filePath(form + ".png")));
}

} // namespace

class ScreenSizesTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlReachable_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("desk");
        const QList<QPair<QString, QSize>> desks = {
            {"1366x768", QSize(1366, 768)}, {"1024x768", QSize(1024, 768)}, {"1366x768 at scale 1.5", QSize(911, 512)}};
        QStringList forms = programScreens().keys();
        forms.sort();
        for (const QString& form : forms)
            for (const auto& [name, size] : desks) QTest::newRow(qPrintable(form + " " + name)) << form << size;
    }
    void everyControlReachable()
    {
        QFETCH(QString, form);
        QFETCH(QSize, desk);
        test::ScreenFixture t;
        if (form == QLatin1String("availabilityScreen")) // last month of the demo data, its charts drawn
            QCOMPARE(test::seedSmallDemo(t, QDateTime(QDate(2026, 1, 4), QTime(21, 15))), QString());
        MainWindow& main = t.mainWindow();
        main.resize(desk);
        QWidget* screen = t.open(form);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
        QCoreApplication::processEvents();

        if (screen->isWindow()) {
            // A window of its own fits the desk, its title bar and a task bar left over.
            const QSize needed = screen->minimumSizeHint();
            QVERIFY2(needed.width() <= desk.width() && needed.height() <= desk.height() - 70,
                     qPrintable(QStringLiteral("needs %1x%2").arg(needed.width()).arg(needed.height())));
        } else {
            // The screen gets at least what its layout needs and scrolls for the rest.
            auto* scroller = qobject_cast<QScrollArea*>(screen->parentWidget()->parentWidget());
            QVERIFY2(scroller, "a child screen stands in a scrolling frame");
            const QSize needed = screen->minimumSizeHint();
            QVERIFY2(screen->width() >= needed.width() && screen->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1x%2 of %3x%4").arg(screen->width()).arg(screen->height()).arg(needed.width()).arg(needed.height())));
            const QSize view = scroller->viewport()->size();
            QCOMPARE(scroller->horizontalScrollBar()->maximum(), qMax(0, screen->width() - view.width()));
            QCOMPARE(scroller->verticalScrollBar()->maximum(), qMax(0, screen->height() - view.height()));
        }

        QList<QWidget*> controls;
        collectControls(screen, screen, controls);
        QVERIFY(!controls.isEmpty());
        const QRect area = screen->rect();
        // What the operator sees of a child screen: the main window's frame area.
        QWidget* view = screen->isWindow() ? screen : qobject_cast<QMdiArea*>(main.centralWidget())->viewport();
        for (QWidget* c : controls) {
            const QRect r(c->mapTo(screen, QPoint()), c->size());
            QVERIFY2(area.contains(r), qPrintable(describe(c, screen) + " lies outside the screen"));
            QVERIFY2(!r.isEmpty(), qPrintable(describe(c, screen) + " has no room"));
            // Scrolled into view as far as the scroll areas it stands in go, inner first.
            for (QWidget* p = c->parentWidget(); p && p != view; p = p->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(p)) scrollTo(scroller, c);
            const QRect seen(c->mapTo(view, QPoint()), c->size());
            const QRect shown = seen & view->rect();
            QVERIFY2(shown.width() >= qMin(seen.width(), view->width()) && shown.height() >= qMin(seen.height(), view->height()),
                     qPrintable(describe(c, screen) + " cannot be scrolled into view"));
        }
        keepPicture(form, desk, screen->isWindow() ? screen : &main);
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect a(controls[i]->mapTo(screen, QPoint()), controls[i]->size());
                const QRect b(controls[j]->mapTo(screen, QPoint()), controls[j]->size());
                if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
                QVERIFY2(!a.intersects(b), qPrintable(describe(controls[i], screen) + " overlaps " + describe(controls[j], screen)));
            }
    }

    // The WINDOW menu with screens open and the notices window with a notice in each
    // state: on the laptop's screen, whole, nothing cut off.
    void windowMenuAndNoticesFitTheLaptop()
    {
        test::ScreenFixture t;
        MainWindow& main = t.mainWindow();
        main.resize(1366, 768);
        main.move(0, 0);
        QVERIFY(t.open("complaintScreen"));
        QVERIFY(t.open("voiceIpScreen"));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QMenu* windowMenu = main.findChild<QMenu*>("windowMenu");
        QVERIFY(windowMenu);
        windowMenu->popup(main.menuBar()->mapToGlobal(main.menuBar()->actionGeometry(windowMenu->menuAction()).bottomLeft()));
        QVERIFY(QTest::qWaitForWindowExposed(windowMenu));
        QVERIFY(windowMenu->actions().size() >= 3); // two screens and the line between
        QVERIFY2(QRect(0, 0, 1366, 768).contains(windowMenu->geometry()), "the WINDOW menu lies outside the screen");
        QImage picture = main.grab().toImage();
        {
            QPainter painter(&picture);
            painter.drawPixmap(main.mapFromGlobal(windowMenu->pos()), windowMenu->grab());
        }
        windowMenu->hide();
        keepImage("WindowMenu", picture);

        const auto outbox = Outbox::open(t.app());
        const auto notice = [&](Notice::Kind kind, const QString& to) { return test::addNotice(*outbox, to, kind); };
        outbox->failed(notice(Notice::Kind::Sms, "9800000001"), "The SMS gateway did not answer within 15 s");
        outbox->refused(notice(Notice::Kind::WhatsApp, "919800000002"), "HTTP 401 Unauthorized: invalid token");
        const qint64 old = notice(Notice::Kind::Mail, "sdebb@zeza.test; gm@zeza.test");
        t.app().clock().set(t.app().clock().now().addDays(2));
        outbox->failed(old, "SMTP 421 service not available");
        auto* indicator = main.findChild<OutboxIndicator*>();
        QVERIFY(indicator);
        indicator->refresh();
        QVERIFY(indicator->isVisible());
        indicator->click();
        OutboxWindow* notices = indicator->window();
        QVERIFY(notices);
        QVERIFY(QTest::qWaitForWindowExposed(notices));
        QVERIFY2(QRect(0, 0, 1366, 768).contains(notices->frameGeometry()), "the notices window lies outside the screen");
        keepImage("Notices", notices->grab().toImage());
        notices->close();
    }

    // The NOC wall with figures in every tile (circles more than its lists show, a
    // notice waiting and one needing attention, availability below the target): on
    // the laptop's and the monitor's screen whole.
    void nocWallWithFiguresFits()
    {
        test::ScreenFixture t;
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 30));
        t.app().clock().set(now);
        t.app().currentUser().set("op1");
        const QStringList circles = {"NORTH", "SOUTH", "EAST", "WEST", "CENTRAL"};
        for (int i = 0; i < 120; ++i) {
            const QDateTime issued = now.addSecs(-3600LL * ((i * 37) % (24 * 30)));
            const bool closed = i % 3 != 0;
            t.exec(QStringLiteral("insert into complain(name,[issue date],status,[close date],circle) values('C','%1','%2','%3','%4')")
                       .arg(sql::stampText(issued), closed ? "CLOSED" : (i % 2 ? "OPEN" : "NEW"),
                            closed ? sql::stampText(issued.addSecs(3600LL * (1 + i % 40))) : QStringLiteral("4/4/1990 12:00:00 AM"), circles[i % 5]));
        }
        for (int i = 0; i < 11; ++i)
            t.exec(QStringLiteral("insert into BTS_FAULT(CIRCLE,STATUS,[ISSUE DATE]) values('%1','%2','%3')")
                       .arg(circles[i % 5], i == 10 ? "CLOSED" : "OPEN", sql::stampText(now.addDays(-1))));
        for (int i = 0; i < 7; ++i)
            t.exec(QStringLiteral("insert into olt_status(status,down_time,up_time,IP,circle,ssa,equipment) values('%1','%2',%3,'10.1.%4.1','%5','S','AP %4')")
                       .arg(i < 4 ? "OPEN" : "CLOSED", sql::stampText(now.addSecs(-3600LL * (1 + i * 20))),
                            i < 4 ? QStringLiteral("NULL") : "'" + sql::stampText(now.addSecs(-3600LL * (i * 20))) + "'")
                       .arg(i)
                       .arg(circles[i % 3]));
        const auto outbox = Outbox::open(t.app());
        const auto notice = [&](const QString& to) { return test::addNotice(*outbox, to); };
        outbox->failed(notice("9800000001"), "The SMS gateway did not answer within 15 s");
        outbox->refused(notice("9800000002"), "HTTP 401 Unauthorized: invalid token");

        MainWindow& main = t.mainWindow();
        main.resize(1366, 768);
        QWidget* wall = t.open("nocWall");
        QVERIFY(wall);
        QVERIFY(QTest::qWaitFor([&] { return wall->findChild<QLabel*>("faultsByCircleFigure3") != nullptr; }, 20000));
        wall->setGeometry(0, 0, 1366, 768 - 70);
        QVERIFY(QTest::qWaitForWindowExposed(wall));
        QCoreApplication::processEvents();
        keepImage("nocWall", wall->grab().toImage());
        for (const QSize desk : {QSize(1366, 768), QSize(1024, 768)}) {
            const QSize needed = wall->minimumSizeHint();
            QVERIFY2(needed.width() <= desk.width() && needed.height() <= desk.height() - 70,
                     qPrintable(QStringLiteral("needs %1x%2 on %3x%4").arg(needed.width()).arg(needed.height()).arg(desk.width()).arg(desk.height())));
        }
        wall->close();
    }

private:
    static void keepImage(const QString& name, const QImage& picture)
    {
        const QString folder = qEnvironmentVariable("K7T_SCREENS_FOLDER");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QVERIFY(picture.save(QDir(folder).filePath(name + ".png")));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(ScreenSizesTest)

#include "tst_screensizes.moc"
