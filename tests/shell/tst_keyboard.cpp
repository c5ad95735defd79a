// Keyboard work as desktop users expect it, on screens opened as the operator opens
// them from the menu of a running main window: a login typed and sent with Enter alone,
// Enter on a focused button, Tab out of a grid, captions that act as buttons reached
// by Tab and pressed by Space or Enter, Tab in reading order on every screen, focus
// frames shown after Enter; and every window of its own opening over the main window,
// found again from the WINDOW menu and closed by Escape.
#include "faults/FaultDesk.h"
#include "shell/OperatorWay.h"
#include "shell/OutboxIndicator.h"
#include "support/ComplaintRows.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"
#include "widgets/LinkButton.h"
#include "widgets/ResultGrid.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOption>
#include <QScrollArea>
#include <QLineEdit>
#include <QPushButton>

using namespace k7t;
using test::control;

class KeyboardTest : public QObject {
    Q_OBJECT

    static void key(Qt::Key k)
    {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, k);
    }

private slots:
    // User ID, Enter, password, Enter (the focus is on LOGIN then), Enter: logged in.
    void loginByEnterAlone()
    {
        test::ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        QVERIFY(QTest::qWaitForWindowActive(login));
        QVERIFY(control<QPushButton>(login, "loginButton")->isDefault());
        control<QLineEdit>(login, "userIdEdit")->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "98");
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(login, "passwordEdit"));
        QTest::keyClicks(QApplication::focusWidget(), "pw");
        key(Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(login, "loginButton"));
        QVERIFY(t.dialogs().texts().isEmpty()); // moving on pressed nothing
        key(Qt::Key_Return);
        QCOMPARE(t.dialogs().texts(), QStringList{"WELCOME ASHA TO K7T CRM PORTAL"});
        QTRY_VERIFY(flow.mainWindow());
        flow.mainWindow()->close();
    }

    // Tab leaves the grid for the next control, from a cell amid the rows of the open
    // complaints; the arrows still move between the cells.
    void tabLeavesAGrid()
    {
        test::ScreenFixture t;
        for (const char* name : {"ASHA", "RAVI", "MEENA"}) test::addComplaint(t, {.name = name});
        std::unique_ptr<SessionFlow> flow;
        QWidget* board = test::openAsOperator(t, flow, "openComplaintBoard");
        QVERIFY(board);
        QVERIFY(QTest::qWaitForWindowActive(board->window()));
        auto* grid = control<ResultGrid>(board, "complaintsGrid");
        QTRY_VERIFY(grid->model()->rowCount() >= 3 && grid->model()->columnCount() >= 2);
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QCOMPARE(QApplication::focusWidget(), grid);
        key(Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != grid, "Tab stayed in the grid");
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);
        const QModelIndex before = grid->currentIndex();
        key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(grid->currentIndex().row() == before.row() + 1);
    }

    // The fault screen's captions open their registers from the keyboard.
    void captionsAnswerSpaceAndEnter_data()
    {
        QTest::addColumn<int>("press");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void captionsAnswerSpaceAndEnter()
    {
        QFETCH(int, press);
        test::ScreenFixture t;
        test::fault::seed(t);
        std::unique_ptr<SessionFlow> flow;
        QWidget* faults = test::openAsOperator(t, flow, "faultScreen");
        QVERIFY(faults);
        QVERIFY(QTest::qWaitForWindowActive(faults->window()));
        auto* caption = control<LinkButton>(faults, "ssaRegisterLink");
        QVERIFY(caption->focusPolicy() & Qt::TabFocus);
        caption->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), caption);
        key(Qt::Key(press));
        QVERIFY(t.screen("ssaContactRegister"));
    }

    // Enter on a focused button presses it.
    void enterPressesAButton()
    {
        test::ScreenFixture t;
        std::unique_ptr<SessionFlow> flow;
        QWidget* vlan = test::openAsOperator(t, flow, "innerVlanScreen");
        QVERIFY(vlan);
        QVERIFY(QTest::qWaitForWindowActive(vlan));
        auto* button = vlan->findChild<QPushButton*>();
        QVERIFY(button);
        int pressed = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++pressed; });
        button->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QCOMPARE(pressed, 1);
    }

    // Every window of its own, opened the operator's way while the main window stands
    // away from the corner of the screen: it opens over the main window (not in the
    // corner under the title bar), the WINDOW menu lists it beside the child screens
    // and brings it back to the front from behind another window, and Escape closes it.
    void windowsOfTheirOwn_data()
    {
        QTest::addColumn<QString>("form"); // "" for the notices window
        for (const QString& form : test::everyForm())
            if (form != "loginScreen" && form != "passwordScreen" && programScreens().value(form).kind == ScreenEntry::Kind::Separate)
                QTest::newRow(qPrintable(form)) << form;
        QTest::newRow("notices") << QString();
    }
    void windowsOfTheirOwn()
    {
        QFETCH(QString, form);
        test::ScreenFixture t;
        MainWindow& main = t.mainWindow();
        main.setGeometry(160, 120, 600, 420);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        std::unique_ptr<SessionFlow> flow;
        QVERIFY(test::chooseMenuItem(main, "openMenu", "COMPLAIN")); // a child screen to list beside it
        const auto openIt = [&]() -> QWidget* {
            if (!form.isEmpty()) return test::openAsOperator(t, flow, form);
            auto* notices = main.findChild<OutboxIndicator*>("outboxIndicator");
            if (notices) notices->click();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "outboxWindow" && w->isVisible()) return w;
            return nullptr;
        };
        QWidget* window = openIt();
        QVERIFY(window);
        QVERIFY(window->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->frameGeometry();
        QVERIFY2(frame.topLeft() != QPoint(0, 0), "the window opened in the corner of the screen");
        QVERIFY2(main.frameGeometry().contains(frame.center()),
                 qPrintable(QStringLiteral("the window stands at %1,%2 %3x%4, not over the main window")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Centred on the main window, to its frame's width, where the screen has room.
        const QPoint off = frame.center() - main.frameGeometry().center();
        if (window->screen()->availableGeometry().contains(frame))
            QVERIFY2(qAbs(off.x()) <= 4 && qAbs(off.y()) <= 4, qPrintable(QStringLiteral("%1,%2 off the main window's centre").arg(off.x()).arg(off.y())));

        // Another window in front of it; the WINDOW menu lists both and brings it back.
        QWidget* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        auto* windows = main.findChild<QMenu*>("windowMenu");
        QVERIFY(windows);
        QVERIFY(main.menuBar()->actions().contains(windows->menuAction()));
        QCOMPARE(main.menuBar()->actions().indexOf(windows->menuAction()), 2); // after OPEN and REPORTS
        windows->popup(main.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(windows->isVisible());
        QStringList listed;
        for (const QAction* item : windows->actions())
            if (!item->isSeparator()) listed << item->text();
        QVERIFY2(listed.contains(window->windowTitle()) && listed.contains(t.screen("complaintScreen")->windowTitle()), qPrintable(listed.join(", ")));
        windows->close();
        QVERIFY(test::chooseMenuItem(main, "windowMenu", window->windowTitle()));
        QVERIFY(QTest::qWaitForWindowActive(window));
        delete other;

        // Moved by the operator and closed by Escape, it opens again where it was left.
        const QPoint left = main.frameGeometry().topLeft() + QPoint(30, 20);
        window->move(left);
        QPointer<QWidget> gone(window);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY2(!gone || !gone->isVisible(), "Escape left the window open");
        QTRY_VERIFY(!gone);
        window = openIt();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->frameGeometry().topLeft(), left);
    }

    // Tab walks every screen in the order the operator reads it: down a column, then on
    // to the next column to the right; it never jumps back up within a column.
    void tabOrderFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("form");
        for (const QString& form : test::everyForm()) QTest::newRow(qPrintable(form)) << form;
    }
    void tabOrderFollowsTheScreen()
    {
        QFETCH(QString, form);
        test::ScreenFixture t;
        t.mainWindow().resize(1366, 768);
        std::unique_ptr<SessionFlow> flow;
        QWidget* screen = test::openAsOperator(t, flow, form);
        QVERIFY(screen);
        QCoreApplication::processEvents();
        QList<QWidget*> stops;
        for (QWidget* w = screen->nextInFocusChain(); w != screen && stops.size() < 500; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && screen->isAncestorOf(w)
                && !qobject_cast<QComboBox*>(w->parentWidget()))
                stops << w;
        QVERIFY(!stops.isEmpty() || form == "nocWall"); // the wall is only looked at: nothing to type in or press
        for (QWidget* w : stops)
            QVERIFY2(!qobject_cast<QScrollArea*>(w), qPrintable(w->objectName() + " is a frame, not a control, and takes the focus"));
        // Tab leaves a multi-line box as any other field, even one that takes text.
        for (QWidget* w : stops) {
            if (!qobject_cast<QAbstractScrollArea*>(w) || !w->isEnabled()) continue;
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key_Tab);
            QVERIFY2(!w->hasFocus(), qPrintable("Tab stays in " + w->objectName()));
        }
        const auto at = [screen](QWidget* w) { return QRect(w->mapTo(screen, QPoint()), w->size()); };
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect from = at(stops[i - 1]), to = at(stops[i]);
            const bool up = to.bottom() < from.top();
            QVERIFY2(!up || to.left() > from.left(),
                     qPrintable(QStringLiteral("Tab goes back up from %1 to %2").arg(stops[i - 1]->objectName(), stops[i]->objectName())));
        }
    }

    // After Enter moves the focus (a mouse click before it hid the frames) the control
    // that has it shows its focus frame.
    void enterShowsTheFocusFrame()
    {
        test::ScreenFixture t;
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        QVERIFY(QTest::qWaitForWindowActive(login));
        auto* user = control<QLineEdit>(login, "userIdEdit");
        QTest::mouseClick(user, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), user);
        QVERIFY(!login->testAttribute(Qt::WA_KeyboardFocusChange));
        key(Qt::Key_Return);
        QStyleOption option;
        option.initFrom(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(login, "passwordEdit"));
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY2(option.state & QStyle::State_KeyboardFocusChange, "the focus frame is not drawn");
        login->close();
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(KeyboardTest)

#include "tst_keyboard.moc"
