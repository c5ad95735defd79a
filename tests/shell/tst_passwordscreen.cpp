// The password change as an operator meets it: from the login screen's CHANGE
// PASSWORD, through the refusals, to the change, its SMS and a login with the new
// password on the fresh login screen.
#include "screens/ScreenCatalog.h"
#include "shell/SessionFlow.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;
using k7t::test::control;

// Each test slot runs against a new fixture and session flow built by init, so the database,
// settings and dialog log start over for every row. The SMS simulator is started once for the
// whole case, and only its request log is cleared between tests.
class PasswordScreenTest : public QObject {
    Q_OBJECT
    NocSim sim;
    // Recreated in init for each test. It holds the application, its database and the scripted
    // dialogs whose log the checks read.
    std::unique_ptr<test::ScreenFixture> t;
    // Built in init after the fixture's settings and operators are in place, so it sees them.
    // Reset in cleanup after the top-level widgets are queued for deletion.
    std::unique_ptr<SessionFlow> flow;

    // The login screen's CHANGE PASSWORD, as the operator presses it.
    QWidget* openFromLogin()
    {
        // Returns null instead of failing, so each caller can QVERIFY the result. The login screen
        // is held by a QPointer because the click is expected to replace it.
        QPointer<LoginScreen> login = flow->showLogin();
        auto* change = control<QPushButton>(login, "changePasswordButton");
        // A disabled button yields null, so the caller fails here rather than after a click the
        // button would ignore.
        if (!change->isEnabled()) return nullptr;
        QTest::mouseClick(change, Qt::LeftButton);
        QWidget* screen = flow->passwordScreen();
        // The password screen must take the login's place: it exists and shows, and the login is
        // hidden.
        if (!screen || !screen->isVisible() || login->isVisible()) return nullptr;
        return screen;
    }

    // Fills the four fields in the order ID, old, new, repeat. Each field is cleared first, so a
    // second fill on the same screen replaces the earlier text instead of appending to it. Keys go
    // through QTest, so each field's length limit applies just as it does for an operator.
    void fill(QWidget* screen, const QString& id, const QString& old, const QString& fresh, const QString& repeat)
    {
        const QList<QPair<const char*, QString>> fields{{"userIdEdit", id}, {"oldPasswordEdit", old}, {"newPasswordEdit", fresh}, {"repeatPasswordEdit", repeat}};
        for (const auto& [name, value] : fields) {
            auto* field = control<QLineEdit>(screen, name);
            field->clear();
            QTest::keyClicks(field, value);
        }
    }

    // Reads the saved PASSWORD for a CRM_ID straight from the database, apart from any screen. A
    // refused change can then be shown to leave the stored value as it was.
    QString passwordOf(const QString& id) { return t->value("select PASSWORD from CRM where CRM_ID='" + id + "'"); }
    // The requests the simulator logged at the SMS send endpoint since the last clearLog. Their
    // count tells whether a change sent its message.
    QList<QJsonObject> smsSent() { return sim.requestsTo("/api/swsendSingle.asp"); }

private slots:
    // Starts the simulator once for the whole case; if it cannot start, the case fails with the
    // simulator's own error text.
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    // Each test gets the SMS gateway pointed at the simulator and a help phone that the success
    // SMS ends with. Two operators are seeded: one whose ID is a mobile number, with old1 as
    // password, and one with a mixed-case ID. The flow is built last so it reads these settings,
    // and the log is cleared so nothing from setup counts.
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->app().settings().set(Setting::SmsGatewayBaseUrl, sim.baseUrl());
        t->app().settings().set(Setting::PasswordHelpPhone, "9810012345");
        t->addOperator("RAVI KUMAR", "9876543210", "old1");
        t->addOperator("ASHA RANI", "AshaNoc", "secret  "); // stored with trailing blanks
        flow = std::make_unique<SessionFlow>(t->app(), programScreens());
        sim.clearLog();
    }

    // Top-level widgets are only scheduled for deletion, then the flow is dropped. qWait(0) lets
    // the event loop carry out those deferred deletes before the next init builds a new fixture.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->deleteLater();
        flow.reset();
        QTest::qWait(0);
    }

    // Each caption is matched by its exact text, the spacing of "USER NAME : " included, and its
    // buddy must be the matching field, so a label's shortcut lands in the right edit.
    void screenLayout()
    {
        QWidget* screen = openFromLogin();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("passwordScreen"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("K7T CRM PASSWORD CHANGE"));
        const QList<QPair<QString, QString>> labels{
            {"USER NAME : ", "userIdEdit"}, {"OLD PASSWORD", "oldPasswordEdit"}, {"NEW PASSWORD", "newPasswordEdit"}, {"REPEAT PASSWORD", "repeatPasswordEdit"}};
        for (const auto& [caption, field] : labels) {
            QLabel* label = nullptr;
            for (QLabel* l : screen->findChildren<QLabel*>())
                if (l->text() == caption) label = l;
            QVERIFY2(label, qPrintable(caption));
            QVERIFY(label->buddy());
            QCOMPARE(label->buddy()->objectName(), field);
        }
        QCOMPARE(control<QPushButton>(screen, "changeButton")->text(), QStringLiteral("CHANGE"));
        QCOMPARE(control<QLineEdit>(screen, "userIdEdit")->echoMode(), QLineEdit::Normal);
        // The user ID echoes plainly and the three password fields mask their text. Typing
        // "12345678901" into each leaves "1234567890", which shows a ten-character limit.
        for (const char* name : {"oldPasswordEdit", "newPasswordEdit", "repeatPasswordEdit"}) {
            auto* field = control<QLineEdit>(screen, name);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QTest::keyClicks(field, "12345678901");
            QCOMPARE(field->text(), QStringLiteral("1234567890"));
        }

        // Enter moves on like Tab and presses nothing.
        QApplication::setActiveWindow(screen);
        // Focus moves only in an active window, so the test waits for activation before it presses
        // Return.
        QVERIFY(QTest::qWaitForWindowActive(screen));
        control<QLineEdit>(screen, "userIdEdit")->setFocus();
        // Each Return must move focus to the next name in this list. The fourth lands on the
        // CHANGE button, and Return is never pressed on the button itself.
        for (const char* next : {"oldPasswordEdit", "newPasswordEdit", "repeatPasswordEdit", "changeButton"}) {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        // No box appeared, so Return in a field moved focus without starting the change.
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // Each row gives the four fields in fill order and the one message expected. The blank rows
    // leave out one field each. The mismatch row differs only in letter case (new1 and New1), so
    // new and repeat are compared case by case.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        const QString blank = "BLANK NOT ALLOWED";
        QTest::newRow("no user ID") << QStringList{"", "old1", "new1", "new1"} << blank;
        QTest::newRow("no old password") << QStringList{"9876543210", "", "new1", "new1"} << blank;
        QTest::newRow("no new password") << QStringList{"9876543210", "old1", "", "new1"} << blank;
        QTest::newRow("no repeat") << QStringList{"9876543210", "old1", "new1", ""} << blank;
        QTest::newRow("mismatch") << QStringList{"9876543210", "old1", "new1", "New1"}
                                  << "NEW PASSWORD AND REPEAT PASSWORD MISMATCH PLEASE TRY AGAIN";
        QTest::newRow("unknown user ID") << QStringList{"9999999999", "old1", "new1", "new1"}
                                         << "INCORRECT USER ID PLEASE TRY AGAIN";
        // An ID holding quotes is refused with the same message as any ID not in CRM.
        QTest::newRow("quote in user ID") << QStringList{"98' or '1'='1", "old1", "new1", "new1"}
                                          << "INCORRECT USER ID PLEASE TRY AGAIN";
        QTest::newRow("wrong old password") << QStringList{"9876543210", "old2", "new1", "new1"}
                                            << "INCORRECT OLD PASSWORD TRY AGAIN";
    }
    // Every refusal must give exactly one Information box titled K7T, leave the first operator's
    // password at old1 and send no SMS.
    void refusals()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QWidget* screen = openFromLogin();
        QVERIFY(screen);
        fill(screen, fields[0], fields[1], fields[2], fields[3]);
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList{message});
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(t->dialogs().last().title, QStringLiteral("K7T"));
        QCOMPARE(passwordOf("9876543210"), QStringLiteral("old1"));
        QVERIFY(smsSent().isEmpty());
    }

    // The old password is taken where the login takes it, and only there: the same
    // text is accepted or refused by both screens alike (the letter case and trailing
    // blanks, which the login's database does not count, used to refuse the change).
    void oldPasswordAsTheLoginTakesIt_data()
    {
        // stored is the operator's saved password, typed is what goes into both the old-password
        // field and the login's password field, and taken says whether both accept it. Per the
        // rows, letter case and trailing blanks on either side do not count, but a leading blank
        // does.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the same") << "old1" << "old1" << true;
        QTest::newRow("other letter case") << "old1" << "OLD1" << true;
        QTest::newRow("typed trailing blanks") << "old1" << "old1  " << true;
        QTest::newRow("stored trailing blanks") << "secret  " << "secret" << true;
        QTest::newRow("stored leading blank, typed without") << " lead" << "lead" << false;
        QTest::newRow("leading blank typed as stored") << " lead" << " lead" << true;
        QTest::newRow("leading blank typed, none stored") << "old1" << " old1" << false;
        QTest::newRow("another password") << "old1" << "old2" << false;
    }
    void oldPasswordAsTheLoginTakesIt()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        // A third operator is added for each row, so every row seeds its own stored value without
        // touching the two operators from init.
        t->addOperator("TEST OPERATOR", "9000000001", stored);
        // The change, to the password stored, so the login after it meets the same one.
        QPointer<QWidget> screen = openFromLogin();
        QVERIFY(screen);
        // The new password equals the stored one, so the login below checks typed against the same
        // stored text the change checked it against.
        fill(screen, "9000000001", typed, stored, stored);
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList{taken ? "PASSWORD CHANGED SUCCESSFULLY" : "INCORRECT OLD PASSWORD TRY AGAIN"});
        QCOMPARE(smsSent().size(), taken ? 1 : 0);
        // The stored value matches in both outcomes, since a taken change writes back the same
        // text.
        QCOMPARE(passwordOf("9000000001"), stored);
        // Closing the screen must destroy it. QTRY_VERIFY waits on the QPointer until the deferred
        // deletion clears it, and the flow then shows a login screen.
        screen->close();
        QTRY_VERIFY(!screen);

        LoginScreen* login = flow->loginScreen();
        QVERIFY(login && login->isVisible());
        // Clearing the log leaves texts() holding only the login's answer.
        t->dialogs().clear();
        QTest::keyClicks(control<QLineEdit>(login, "userIdEdit"), "9000000001");
        QTest::keyClicks(control<QLineEdit>(login, "passwordEdit"), typed);
        QTest::mouseClick(control<QPushButton>(login, "loginButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList{taken ? "WELCOME TEST OPERATOR TO K7T CRM PORTAL" : "INVALID USER ID OR PASSWORD"});
    }

    // A wrong old password for a known ID, then an unknown ID on the same screen. The second
    // attempt must report the unknown ID, so it is judged afresh rather than repeating the first
    // refusal.
    void unknownUserAfterAWrongPassword()
    {
        QWidget* screen = openFromLogin();
        QVERIFY(screen);
        fill(screen, "9876543210", "nope", "new1", "new1");
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        fill(screen, "1111111111", "nope", "new1", "new1");
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(),
                 (QStringList{"INCORRECT OLD PASSWORD TRY AGAIN", "INCORRECT USER ID PLEASE TRY AGAIN"}));
    }

    // typedId is what the operator enters, and storedId is the CRM_ID as saved. In the second row
    // the lower-case ID must find the mixed-case record, and the new password is the typed old
    // one. The first row's new password holds a quote, an ampersand, a hash, a plus and a blank,
    // which must come through both the save and the later login.
    void changeThenLogInWithTheNewPassword_data()
    {
        QTest::addColumn<QString>("typedId");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::newRow("mobile number") << "9876543210" << "9876543210" << "RAVI KUMAR" << "old1" << "n'w&1#+ x";
        QTest::newRow("stored trailing blanks, ID in other case") << "ashanoc" << "AshaNoc" << "ASHA RANI" << "secret" << "secret";
    }
    void changeThenLogInWithTheNewPassword()
    {
        QFETCH(QString, typedId);
        QFETCH(QString, storedId);
        QFETCH(QString, name);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QPointer<QWidget> screen = openFromLogin();
        QVERIFY(screen);
        fill(screen, typedId, old, fresh, fresh);

        // It starts at -1, so a final 0 proves the callback ran while the success box was open and
        // found no SMS yet.
        int smsWhileMessageOpen = -1;
        t->dialogs().onMessage([&](const ScriptedDialogs::Box& box) {
            if (box.text == "PASSWORD CHANGED SUCCESSFULLY") smsWhileMessageOpen = smsSent().size();
        });
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        // The callback captures locals by reference, so it is removed before they leave scope.
        t->dialogs().onMessage({});

        QCOMPARE(t->dialogs().texts(), QStringList{"PASSWORD CHANGED SUCCESSFULLY"});
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(t->dialogs().last().title, QStringLiteral("K7T"));
        QCOMPARE(smsWhileMessageOpen, 0); // the SMS goes out after the message is closed
        // The update is read back under the stored ID, so a lower-case typed ID still updates the
        // mixed-case record.
        QCOMPARE(passwordOf(storedId), fresh);

        const auto sms = smsSent();
        QCOMPARE(sms.size(), 1);
        // The SMS goes to the ID as typed, not as stored; in the second row that is "ashanoc".
        QCOMPARE(NocSim::queryValue(sms.first(), "sendto"), typedId);
        // The text names the operator from the record and ends with the help phone set in init.
        QCOMPARE(NocSim::queryValue(sms.first(), "message"),
                 "DEAR " + name + " YOUR K7T CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL 9810012345");

        // The screen stays with its fields; closing it brings a fresh login screen.
        QVERIFY(screen->isVisible());
        // After success the screen keeps what was typed; it neither clears its fields nor closes
        // itself.
        QCOMPARE(control<QLineEdit>(screen, "userIdEdit")->text(), typedId);
        screen->close();
        QTRY_VERIFY(!screen);
        LoginScreen* login = flow->loginScreen();
        QVERIFY(login && login->isVisible());
        // The login screen that comes back has both fields empty.
        QVERIFY(control<QLineEdit>(login, "userIdEdit")->text().isEmpty());
        QVERIFY(control<QLineEdit>(login, "passwordEdit")->text().isEmpty());

        t->dialogs().clear();
        QTest::keyClicks(control<QLineEdit>(login, "userIdEdit"), typedId);
        QTest::keyClicks(control<QLineEdit>(login, "passwordEdit"), fresh);
        QTest::mouseClick(control<QPushButton>(login, "loginButton"), Qt::LeftButton);
        // The new password must be accepted: the welcome names the operator, and the main window
        // opens.
        QCOMPARE(t->dialogs().texts(), QStringList{"WELCOME " + name + " TO K7T CRM PORTAL"});
        QVERIFY(flow->mainWindow() && flow->mainWindow()->isVisible());
    }

    // Closing the screen while the SMS is still on its way: the screen stays until the
    // change has ended, then closes and the login screen comes back.
    void closingWhileTheSmsWaits()
    {
        QTcpServer silent; // takes the request and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The gateway now points at a server that accepts the connection and never replies, so the
        // SMS stays pending. PageWaitSeconds is raised to 120 for this test.
        t->app().settings().set(Setting::SmsGatewayBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        t->app().settings().set(Setting::PageWaitSeconds, "120");
        QPointer<QWidget> screen = openFromLogin();
        QVERIFY(screen);
        fill(screen, "9876543210", "old1", "new1", "new1");
        t->dialogs().onMessage([&](const ScriptedDialogs::Box&) {
            // When the success box shows, a close is queued for 500 ms later, while the SMS still
            // waits. The timer uses the screen as its context, so it is dropped if the screen is
            // gone by then.
            QTimer::singleShot(500, screen, [screen] { screen->close(); });
        });
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        t->dialogs().onMessage({});
        QVERIFY(screen); // not destroyed under the running action
        QCOMPARE(t->dialogs().texts(), QStringList{"PASSWORD CHANGED SUCCESSFULLY"});
        QCOMPARE(passwordOf("9876543210"), QStringLiteral("new1"));
        // The screen may close only after the pending SMS ends, so the test waits up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!screen, 20000);
        QVERIFY(flow->loginScreen() && flow->loginScreen()->isVisible());
    }

    void aFailedSmsDoesNotUndoTheChange()
    {
        // A free port with nothing listening on it makes the SMS request fail.
        t->app().settings().set(Setting::SmsGatewayBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(test::freePort()));
        QWidget* screen = openFromLogin();
        QVERIFY(screen);
        fill(screen, "9876543210", "old1", "new1", "new1");
        QTest::mouseClick(control<QPushButton>(screen, "changeButton"), Qt::LeftButton);
        // Two boxes are expected: the success message first, then one starting with "Error ". The
        // password stays new1, so a failed SMS leaves the change in place.
        QCOMPARE(t->dialogs().boxes().size(), 2);
        QCOMPARE(t->dialogs().texts().first(), QStringLiteral("PASSWORD CHANGED SUCCESSFULLY"));
        QVERIFY2(t->dialogs().last().text.startsWith("Error "), qPrintable(t->dialogs().last().text));
        QCOMPARE(passwordOf("9876543210"), QStringLiteral("new1"));
    }
};

// Builds a main function with a QApplication that runs every private slot, with init and cleanup
// around each test.
QTEST_MAIN(PasswordScreenTest)
#include "tst_passwordscreen.moc"
