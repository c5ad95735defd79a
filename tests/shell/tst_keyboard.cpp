// Keyboard work as desktop users expect it: a login typed and sent with Enter alone,
// Enter on a focused button, Tab out of a grid, captions that act as buttons reached
// by Tab and pressed by Space or Enter, Escape closing a window of its own, Tab in
// reading order on every screen, and focus frames shown after Enter.
#include "faults/FaultDesk.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/SessionFlow.h"
#include "screens/ScreenCatalog.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"
#include "widgets/ResultGrid.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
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
        QVERIFY(control<QPushButton>(login, "Command1")->isDefault());
        control<QLineEdit>(login, "Text1")->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "98");
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(login, "Text2"));
        QTest::keyClicks(QApplication::focusWidget(), "pw");
        key(Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(login, "Command1"));
        QVERIFY(t.dialogs().texts().isEmpty()); // moving on pressed nothing
        key(Qt::Key_Return);
        QCOMPARE(t.dialogs().texts(), QStringList{"WELCOME ASHA TO K7T CRM PORTAL"});
        QTRY_VERIFY(flow.mainWindow());
        flow.mainWindow()->close();
    }

    // Tab leaves the grid for the next control; the arrows still move between cells.
    void tabLeavesAGrid()
    {
        test::ScreenFixture t;
        QWidget* board = t.open("Form4");
        QVERIFY(QTest::qWaitForWindowActive(board->window()));
        auto* grid = control<ResultGrid>(board, "MSHFlexGrid1");
        grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), grid);
        key(Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != grid, "Tab stayed in the grid");
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);
        const QModelIndex before = grid->currentIndex();
        key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(grid->currentIndex() != before || grid->model()->rowCount() < 2);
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
        test::faults::seed(t);
        QWidget* faults = t.open("Form8");
        QVERIFY(QTest::qWaitForWindowActive(faults->window()));
        auto* caption = control<QLabel>(faults, "Label6");
        QVERIFY(caption->focusPolicy() & Qt::TabFocus);
        caption->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), caption);
        key(Qt::Key(press));
        QVERIFY(t.screen("Form11"));
    }

    // Enter on a focused button presses it; Escape closes a window of its own.
    void enterPressesAButtonAndEscapeCloses()
    {
        test::ScreenFixture t;
        QWidget* vlan = t.open("Form17");
        QVERIFY(QTest::qWaitForWindowActive(vlan));
        auto* button = vlan->findChild<QPushButton*>();
        QVERIFY(button);
        int pressed = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++pressed; });
        button->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QCOMPARE(pressed, 1);
        t.dialogs().clear();
        QTest::keyClick(vlan, Qt::Key_Escape);
        QTRY_VERIFY(!t.screen("Form17"));
    }

    // Tab walks every screen in the order the operator reads it: down a column, then on
    // to the next column to the right; it never jumps back up within a column.
    void tabOrderFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("form");
        QStringList forms = programScreens().keys();
        forms.sort();
        for (const QString& form : forms) QTest::newRow(qPrintable(form)) << form;
    }
    void tabOrderFollowsTheScreen()
    {
        QFETCH(QString, form);
        test::ScreenFixture t;
        t.mainWindow().resize(1366, 768);
        QWidget* screen = t.open(form);
        QVERIFY(screen);
        QCoreApplication::processEvents();
        QList<QWidget*> stops;
        for (QWidget* w = screen->nextInFocusChain(); w != screen && stops.size() < 500; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && screen->isAncestorOf(w)
                && !qobject_cast<QComboBox*>(w->parentWidget()))
                stops << w;
        QVERIFY(!stops.isEmpty());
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
        auto* user = control<QLineEdit>(login, "Text1");
        QTest::mouseClick(user, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), user);
        QVERIFY(!login->testAttribute(Qt::WA_KeyboardFocusChange));
        key(Qt::Key_Return);
        QStyleOption option;
        option.initFrom(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(login, "Text2"));
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY2(option.state & QStyle::State_KeyboardFocusChange, "the focus frame is not drawn");
        login->close();
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(KeyboardTest)

#include "tst_keyboard.moc"
