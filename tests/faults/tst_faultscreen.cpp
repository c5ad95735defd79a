// The fault screen on a real database file, with the simulator's SMS gateway and
// WhatsApp API and a real SMTP server: selectors and site card, loading by number,
// opening, update with its notices, closing, and the refusals.
#include "widgets/FieldNames.h"
#include "widgets/LinkButton.h"
#include "widgets/ResultGrid.h"
#include "faults/FaultDesk.h"
#include "gateways/notify/Outbox.h"
#include "gateways/notify/OutboxPump.h"
#include "screens/ScreenCatalog.h"
#include "screens/faults/FaultScreen.h"
#include "support/NocSim.h"
#include "support/QueryPlans.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace k7t;
using k7t::test::control;
using k7t::test::items;
using k7t::test::Mail;
using k7t::test::NocSim;
using k7t::test::SmtpSink;
namespace desk = k7t::test::fault;

namespace {

// The copies for an opening mail. The empty item between the two ";" must be dropped, because the
// opening tests expect exactly three copies after the GM.
const QString kOpenCc = "noc1@k7t.test;;noc2@k7t.test;noc3@k7t.test";
// The copies an update mail carries in place of the opening ones.
const QString kUpdateCc = "upd1@k7t.test;upd2@k7t.test;upd3@k7t.test";
// Appended after "PH: " at the end of every mail body.
const QString kPhones = "020-1111/020-2222/020-3333";
// The simulator's request paths for SMS and WhatsApp; the tests filter its log by them.
const QString kSms = "/api/swsendSingle.asp";
const QString kWhatsApp = "/instance000000/sendMessage";
// The refusal shown when UPDATE FT, or CLOSE FT with a number typed, finds no loaded fault.
const QString kNoFault = "NO FAULT LOADED: ENTER THE FT NUMBER OF THE FAULT AND LEAVE THE BOX TO LOAD IT; NOTHING WAS WRITTEN";

// A time on the same fixed day the seeded issue dates use, so the clock and the stored stamps can
// be compared directly.
QDateTime at(int hour, int minute) { return QDateTime(QDate(2023, 1, 4), QTime(hour, minute)); }

} // namespace

// Drives the fault screen against a seeded database file. Every test starts with three faults: two
// open ones (T100 in PUNE, T200 in NASHIK) and one closed in PUNE. The simulator and the SMTP sink
// are shared, so mails() counts only what arrived after init.
class FaultScreenTest : public QObject {
    Q_OBJECT

    NocSim sim;
    // Shared across tests; mailsBefore marks where the current test's mails begin.
    SmtpSink smtp;
    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;
    // Set in init after seeding, so the seeded faults' mails, if any, are not counted.
    qsizetype mailsBefore = 0;

    using Where = std::source_location;
    // Finds a control on the screen by object name. The source_location defaults at the call site,
    // so a missing control is reported at the test line that asked for it.
    template <typename T>
    T* c(const char* name, const Where& where = Where::current()) { return control<T>(screen, name, where); }
    QComboBox* combo(const char* name, const Where& where = Where::current()) { return c<QComboBox>(name, where); }
    QLabel* label(const char* name, const Where& where = Where::current()) { return c<QLabel>(name, where); }
    void click(const char* name, const Where& where = Where::current()) { c<QPushButton>(name, where)->click(); }
    ResultGrid* grid() { return c<ResultGrid>("openFaultsGrid"); }
    // The tunnel line's background. The tests compare it with pure red (no equipment, or the
    // initial line) and pure green.
    QColor tunnelColour() { return label("tunnelLabel")->palette().color(QPalette::Window); }

    // The mails received since the test began.
    QList<Mail> mails() { return smtp.messages().mid(mailsBefore); }

    // Circle, SSA, site and equipment chosen as the operator does.
    void chooseEquipment(const QString& ssa = "PUNE", const QString& site = "PUNE-AP-01")
    {
        // The order matters: each choice fills the next list. In the seed, the equipment carries
        // the site's name.
        test::choose(combo("circleCombo"), "MAHARASHTRA");
        test::choose(combo("ssaCombo"), ssa);
        test::choose(combo("siteCombo"), site);
        test::choose(combo("equipmentCombo"), site);
    }
    // Focus, text, leave: the load happens when the box loses focus. A number set without leaving
    // the box loads nothing, as the "typed" case of closingRefusals shows.
    void load(const QString& number)
    {
        QLineEdit* box = c<QLineEdit>("numberEdit");
        box->setFocus();
        box->setText(number);
        test::leave(box);
    }
    QStringList column(int col) { return test::column(grid(), col); }

    // For WhatsApp, the number is the "phone" field of the JSON body; for SMS, it is the sendto
    // query value. The list keeps the order of the requests.
    static QStringList sentTo(const QList<QJsonObject>& requests, bool whatsApp)
    {
        QStringList numbers;
        for (const QJsonObject& r : requests)
            numbers << (whatsApp ? QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object().value("phone").toString()
                                 : NocSim::queryValue(r, "sendto"));
        return numbers;
    }

private slots:
    // Both servers must be up before any fixture is pointed at them.
    void initTestCase()
    {
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorText()));
    }

    void init()
    {
        // Settings are set before seeding and before the screen opens, so the screen reads the
        // copies, the phone line and the simulator's URLs.
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim);
        Settings& s = t->app().settings();
        s.set(Setting::SmtpUrl, smtp.url());
        s.set(Setting::FaultOpenMailCc, kOpenCc);
        s.set(Setting::FaultUpdateMailCc, kUpdateCc);
        s.set(Setting::NocPhoneNumbers, kPhones);
        desk::seed(*t);
        // T100 and T200 are open and 302 is closed, so the grid starts with two faults and the
        // counter at 2.
        desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 8:00 PM", "T100");
        desk::addFault(*t, "NASHIK", "NASHIK-AP-01", "4-Jan-23 8:10 PM", "T200");
        desk::addFault(*t, "PUNE", "PUNE-OLT-01", "3-Jan-23 8:10 PM", "302", "CLOSED");
        // Drops any requests made during seeding, so each test sees only its own.
        sim.clearLog();
        mailsBefore = smtp.messages().size();
        // As the operator opens it: the main window's menu item.
        QAction* item = control<QAction>(&t->mainWindow(), "openFaultAction");
        // The menu item's caption is checked, because it is also the screen's title.
        QCOMPARE(item->text(), QString("BTS FAULT"));
        item->trigger();
        // Triggering the action opens the screen; it is then found by object name.
        screen = t->screen("faultScreen");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

    void opensMaximisedWithListsAndCounter()
    {
        QCOMPARE(screen->objectName(), QString("faultScreen"));
        QCOMPARE(screen->windowTitle(), QString("BTS FAULT"));
        auto* frame = test::frameOf(screen);
        QVERIFY(frame && frame->isMaximized());
        // The circles come back sorted alphabetically.
        QCOMPARE(items(combo("circleCombo")), QStringList({"GUJARAT", "MAHARASHTRA"}));
        QCOMPARE(items(combo("faultKindCombo")), QStringList({"SITE DOWN", "LINK FLAPPING", "BANDWIDTH ISSUE", "AP DOWN"}));
        // Row 0 of the grid is the header, so a grid showing three faults has four rows.
        QCOMPARE(grid()->textAt(0, 0), QString("fault id"));
        // Only unclosed faults are listed: the closed 302 on PUNE-OLT-01 is absent.
        QCOMPARE(column(3), QStringList({"PUNE-AP-01", "NASHIK-AP-01"}));
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 2"));
        // The prompt is the box's placeholder, never its text.
        QCOMPARE(c<QLineEdit>("numberEdit")->text(), QString());
        QCOMPARE(c<QLineEdit>("numberEdit")->placeholderText(), QString("ENTER FT"));
        // The tunnel line starts with a zero ID, shown in red.
        QCOMPARE(label("tunnelLabel")->text(), QString("TUNNEL ID: 0"));
        QCOMPARE(tunnelColour(), QColor(0xff, 0, 0));
        QVERIFY(c<QPlainTextEdit>("historyText")->isReadOnly());
        // Every field is named by its caption: a label whose buddy it is, or the caption
        // that acts as a button and opens the field's register.
        const QList<QPair<QString, QString>> captions = {{"siteCaption", "siteCombo"}, {"faultKindCaption", "faultKindCombo"},
                                                         {"numberCaption", "numberEdit"}, {"noteCaption", "noteEdit"},
                                                         {"historyCaption", "historyText"}};
        // Each caption label must have the named field as its buddy, so its text names the field.
        for (const auto& [caption, field] : captions) {
            QLabel* l = label(caption.toLatin1().constData());
            QVERIFY2(l->buddy(), qPrintable(caption));
            QCOMPARE(l->buddy()->objectName(), field);
        }
        const QList<QPair<QString, QString>> links = {
            {"circleRegisterLink", "circleCombo"}, {"ssaRegisterLink", "ssaCombo"}, {"equipmentRegisterLink", "equipmentCombo"}};
        // A combo whose caption is a link button takes as its accessible name the link's text as
        // captionText gives it.
        for (const auto& [link, field] : links)
            QCOMPARE(combo(field.toLatin1().constData())->accessibleName(), captionText(c<LinkButton>(link.toLatin1().constData())->text()));
        QCOMPARE(c<LinkButton>("equipmentRegisterLink")->text(), QString("SELECT EQUIPMENT : "));
    }

    // Choosing a circle or an SSA lists its unclosed faults; a site lists its active
    // equipment; the equipment fills the card, coloured by its state.
    void selectorsNarrowTheGridAndFillTheCard()
    {
        // A circle lists its SSAs; the grid still holds both open faults, since both are in that
        // circle.
        test::choose(combo("circleCombo"), "MAHARASHTRA");
        QCOMPARE(items(combo("ssaCombo")), QStringList({"NASHIK", "PUNE"}));
        QCOMPARE(column(3), QStringList({"PUNE-AP-01", "NASHIK-AP-01"}));
        // The SSA narrows the grid and the counter to its own open fault, and lists its sites.
        test::choose(combo("ssaCombo"), "PUNE");
        QCOMPARE(items(combo("siteCombo")), QStringList({"PUNE-AP-01", "PUNE-OLT-01"}));
        QCOMPARE(column(3), QStringList({"PUNE-AP-01"}));
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 1"));

        // Choosing a site lists its equipment and empties the card until an equipment is chosen.
        test::choose(combo("siteCombo"), "PUNE-AP-01");
        QCOMPARE(items(combo("equipmentCombo")), QStringList({"PUNE-AP-01"}));
        QCOMPARE(label("tunnelLabel")->text(), QString());
        test::choose(combo("equipmentCombo"), "PUNE-AP-01");
        QCOMPARE(label("serviceLabel")->text(), QString("SERVICE: AF"));
        QCOMPARE(label("ipLabel")->text(), QString("IP: 10.1.1.2"));
        QCOMPARE(label("tunnelLabel")->text(), QString("OUTER VLAN : 301"));
        // The users line keeps a trailing blank; the same "25 " is what an opening stores in USER.
        QCOMPARE(label("usersLabel")->text(), QString("25 "));
        QCOMPARE(tunnelColour(), QColor(0, 0xff, 0));

        // Changing the site empties the previous equipment's card.
        test::choose(combo("siteCombo"), "PUNE-OLT-01");
        QCOMPARE(label("serviceLabel")->text(), QString());
        test::choose(combo("equipmentCombo"), "PUNE-OLT-01");
        // This equipment's line turns red, unlike PUNE-AP-01's green line.
        QCOMPARE(label("tunnelLabel")->text(), QString("OUTER VLAN : 302"));
        QCOMPARE(tunnelColour(), QColor(0xff, 0, 0));
    }

    // A circle whose SSA is chosen empty lists nothing and changes no card.
    void emptySelectorListsNothing()
    {
        // A circle with no SSAs leaves the SSA list empty, the grid empty and the counter at zero.
        test::choose(combo("circleCombo"), "GUJARAT");
        QCOMPARE(items(combo("ssaCombo")), QStringList());
        QCOMPARE(column(0), QStringList());
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 0"));
    }

    void loadingByNumber()
    {
        // Faults are found by their ID column, which holds the tunnel ID.
        const QString pune = t->value("select [fault id] from BTS_FAULT where ID='T100'");
        load(pune);
        QCOMPARE(combo("circleCombo")->currentText(), QString("MAHARASHTRA"));
        QCOMPARE(combo("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(combo("siteCombo")->currentText(), QString("PUNE-AP-01"));
        // The selectors show the fault's own texts even where these are not items of their lists.
        QCOMPARE(combo("equipmentCombo")->currentText(), QString("SSID-100"));
        QCOMPARE(items(combo("ssaCombo")), QStringList()); // lists are not refilled
        QCOMPARE(c<QPlainTextEdit>("historyText")->toPlainText(), QString("4-Jan-23 8:00 PM FAULT OPEN BY: OLD OPERATOR\nFAULT: SITE DOWN"));
        QCOMPARE(label("tunnelLabel")->text(), QString("TUNNEL ID : T100"));
        QCOMPARE(label("serviceLabel")->text(), QString("BNG: BNG-PUNE"));
        QCOMPARE(label("ipLabel")->text(), QString("IP: 10.5.5.1"));
        QCOMPARE(tunnelColour(), QColor(0, 0xff, 0));

        // A loaded fault's users line has no trailing blank, unlike the "25 " shown when the
        // equipment is chosen.
        QCOMPARE(label("usersLabel")->text(), QString("25"));
        QCOMPARE(tunnelColour(), QColor(0, 0xff, 0));

        // The focus passing through the selectors chooses nothing: the fault stays.
        QVERIFY(QTest::qWaitForWindowActive(screen->window()));
        // Focus entering each selector by Tab must not count as a choice, which would clear the
        // loaded fault.
        for (const char* box : {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo"}) {
            combo(box)->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(combo(box)->hasFocus());
        }
        c<QPlainTextEdit>("noteEdit")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(c<QPlainTextEdit>("noteEdit")->hasFocus());
        // Checked in one comparison, so a failure shows all three values together.
        QCOMPARE(c<QLineEdit>("numberEdit")->text() + "|" + combo("ssaCombo")->currentText() + "|" + label("tunnelLabel")->text(), pune + "|PUNE|TUNNEL ID : T100");
        QCOMPARE(c<QPlainTextEdit>("historyText")->toPlainText(), QString("4-Jan-23 8:00 PM FAULT OPEN BY: OLD OPERATOR\nFAULT: SITE DOWN"));

        // A fault whose equipment is not in BTS shows no card of another equipment;
        // the line turns red.
        const QString orphan = desk::addFault(*t, "PUNE", "PUNE-OLT-01", "4-Jan-23 8:20 PM", "T999");
        // T999 has no BTS row, so the card must not keep, or look up, the previous equipment.
        load(orphan);
        QCOMPARE(label("tunnelLabel")->text(), QString("TUNNEL ID : T999"));
        QCOMPARE(combo("siteCombo")->currentText(), QString("PUNE-OLT-01"));
        QCOMPARE(label("serviceLabel")->text(), QString());
        QCOMPARE(label("ipLabel")->text(), QString());
        QCOMPARE(combo("equipmentCombo")->currentText(), QString());
        QCOMPARE(tunnelColour(), QColor(0xff, 0, 0));

        // A click into the number box empties it and the history: no fault is loaded,
        // and UPDATE FT writes nothing.
        QTest::mouseClick(c<QLineEdit>("numberEdit"), Qt::LeftButton);
        // A click in the box clears it and the history, and with them the loaded fault.
        QCOMPARE(c<QLineEdit>("numberEdit")->text(), QString());
        QCOMPARE(c<QPlainTextEdit>("historyText")->toPlainText(), QString());
        c<QPlainTextEdit>("noteEdit")->setPlainText("NOTE");
        // The whole table is snapshotted as text, so any change to any row would show.
        const QString before = t->rows("select * from BTS_FAULT").join('\n');
        click("updateFaultButton");
        // The only dialog is the no-fault refusal; no confirmation is asked first.
        QCOMPARE(t->dialogs().texts(), QStringList({kNoFault}));
        QCOMPARE(t->rows("select * from BTS_FAULT").join('\n'), before);
    }

    // After every load the screen shows what that load found and nothing of the record
    // before: fault A loaded, then a number of no fault, a text that is no number, fault
    // B, or another circle, SSA, site or equipment chosen. UPDATE FT and CLOSE FT then
    // touch no row of A: they refuse while no fault is loaded, or act on B.
    void aLoadShowsOnlyWhatItFound_data()
    {
        // "load" loads value as a number; any other value names the combo that gets value chosen.
        QTest::addColumn<QString>("then");  // what the operator does after loading A
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown"); // circle, SSA, site, equipment, the card's four lines, FT number, history
        QTest::addColumn<QStringList>("boxes"); // the messages of loading
        QTest::addColumn<bool>("writesB");
        // Ten empty strings, one for each column of shown.
        const QStringList nothing(10);
        // Everything empty except index 8, the FT box, which keeps the text that was loaded.
        auto typed = [&](const QString& number) {
            QStringList l = nothing;
            l[8] = number;
            return l;
        };
        // A number with no fault clears the screen silently; a non-number gets the digits-only
        // message.
        QTest::newRow("A, then a number of no fault") << "load" << "999" << typed("999") << QStringList() << false;
        QTest::newRow("A, then a text that is no number") << "load" << "12a" << typed("12a") << QStringList({"FT NUMBER MUST BE A NUMBER (DIGITS ONLY)"})
                                                          << false;
        // "B" stands for fault B, whose number is only known when the test runs; index 8 is
        // replaced at that point.
        QTest::newRow("A, then B") << "load" << "B"
                                   << QStringList({"MAHARASHTRA", "NASHIK", "NASHIK-AP-01", "SSID-200", "BNG: BNG-NSK", "IP: 10.5.6.1", "TUNNEL ID : T200",
                                                   "12", "B", "4-Jan-23 8:10 PM FAULT OPEN BY: OLD OPERATOR\nFAULT: B"})
                                   << QStringList() << true;
        // Choosing at one level clears every level below it and drops the loaded fault.
        QTest::newRow("A, then another circle") << "circleCombo" << "GUJARAT" << QStringList({"GUJARAT", "", "", "", "", "", "", "", "", ""}) << QStringList()
                                                << false;
        QTest::newRow("A, then another SSA") << "ssaCombo" << "NASHIK" << QStringList({"MAHARASHTRA", "NASHIK", "", "", "", "", "", "", "", ""})
                                             << QStringList() << false;
        QTest::newRow("A, then another site") << "siteCombo" << "PUNE-OLT-01" << QStringList({"MAHARASHTRA", "PUNE", "PUNE-OLT-01", "", "", "", "", "", "", ""})
                                              << QStringList() << false;
        // Choosing A's site's equipment again fills the card from the BTS register, in the
        // equipment's form, and clears the FT box and the history.
        QTest::newRow("A, then its site's equipment")
            << "equipmentCombo" << "PUNE-AP-01"
            << QStringList({"MAHARASHTRA", "PUNE", "PUNE-AP-01", "PUNE-AP-01", "SERVICE: AF", "IP: 10.1.1.2", "OUTER VLAN : 301", "25 ", "", ""})
            << QStringList() << false;
    }
    void aLoadShowsOnlyWhatItFound()
    {
        QFETCH(QString, then);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, boxes);
        QFETCH(bool, writesB);
        const QString a = t->value("select [fault id] from BTS_FAULT where ID='T100'");
        // B, with its own history, is stored on NASHIK.
        const QString b = desk::addFault(*t, "NASHIK", "NASHIK-AP-01", "4-Jan-23 8:10 PM", "T200", "OPEN",
                                         "4-Jan-23 8:10 PM FAULT OPEN BY: OLD OPERATOR\r\nFAULT: B");
        // B's USER is set to "12" so the users line shows a value that belongs to B and not to A.
        t->exec("update BTS_FAULT set [USER]='12' where [fault id]=" + b);
        // The lists as far as A's equipment, then A loaded over them.
        chooseEquipment();
        load(a);
        QCOMPARE(label("tunnelLabel")->text(), QString("TUNNEL ID : T100"));
        QCOMPARE(c<QPlainTextEdit>("historyText")->toPlainText(), QString("4-Jan-23 8:00 PM FAULT OPEN BY: OLD OPERATOR\nFAULT: SITE DOWN"));
        // Only the messages of the second step are compared.
        t->dialogs().clear();

        if (then == "load") load(value == "B" ? b : value);
        else test::choose(combo(qPrintable(then)), value);
        // The FT box should show B's real number.
        if (value == "B") shown[8] = b;
        const QStringList onScreen = {combo("circleCombo")->currentText(),    combo("ssaCombo")->currentText(),
                                      combo("siteCombo")->currentText(),      combo("equipmentCombo")->currentText(),
                                      label("serviceLabel")->text(),          label("ipLabel")->text(),
                                      label("tunnelLabel")->text(),           label("usersLabel")->text(),
                                      c<QLineEdit>("numberEdit")->text(),     c<QPlainTextEdit>("historyText")->toPlainText()};
        QCOMPARE(onScreen, shown);
        QCOMPARE(t->dialogs().texts(), boxes);
        // Expected red when the tunnel line is empty or the second step was a load, and green only
        // when the equipment was chosen again.
        QCOMPARE(tunnelColour(), shown[6].isEmpty() || then == "load" ? QColor(0xff, 0, 0) : QColor(0, 0xff, 0));

        // The writes: an update, then a closing, each with its Yes ready.
        t->dialogs().clear();
        // These four columns change under an update or a closing.
        const QString row = "select FAULT,STATUS,[DOWN TIME],[CLOSE DATE] from BTS_FAULT where [fault id]=";
        const QString aBefore = t->value(row + a);
        const QString bBefore = t->value(row + b);
        c<QPlainTextEdit>("noteEdit")->setPlainText("NOT FOR A");
        // 21:30 is after B's 8:10 PM opening, which gives B one hour mark.
        t->app().clock().set(at(21, 30));
        // Both buttons are pressed, each with its Yes queued, so any write they could make is
        // made.
        for (const char* button : {"updateFaultButton", "closeFaultButton"}) {
            t->dialogs().answerNext(true);
            click(button);
        }
        // Whatever the screen did, A's row must be unchanged.
        QCOMPARE(t->value(row + a), aBefore);
        if (writesB) {
            // B is updated, then closed, at 9:30 PM. Its down time is 1: from 8:10 to 9:30 only
            // the 9:00 mark is crossed. The closing keeps that value and writes the close date in
            // the issue date's format.
            QCOMPARE(t->dialogs().texts(), QStringList({"SEND REMINDER TO ZEZA", "ARE YOU SURE TO CLOSE"}));
            QCOMPARE(t->value(row + b), "4-Jan-23 8:10 PM FAULT OPEN BY: OLD OPERATOR\r\nFAULT: B"
                                        "\r\n01/04/2023 9:30 PM UPDATE BY NOC OPERATOR\r\nUPDATE: NOT FOR A"
                                        "\r\n01/04/2023 9:30 PM CLOSED BY NOC OPERATOR\r\nUPDATE: NOT FOR A|CLOSED|1|4-Jan-23 9:30 PM");
            QVERIFY(!sim.requestsTo(kSms).isEmpty());
        } else {
            // CLOSE FT wants a number first.
            QCOMPARE(t->dialogs().texts(), QStringList({kNoFault, shown[8] == "999" ? kNoFault : "PLEASE ENTER FT NUMBER AND RESOLUTION"}));
            QCOMPARE(t->value(row + b), bBefore);
            // A refused action neither sends nor mails anything.
            QVERIFY(sim.requests().isEmpty());
            QVERIFY(mails().isEmpty());
        }
    }

    // An operator without a mouse: Tab to each list, its first letters to choose, Enter
    // on OPEN FT and on the reminder's Yes; the fault is stored as by the mouse.
    void keyboardAloneOpensAFault()
    {
        // Keystrokes go to the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(screen->window()));
        // Asks the application, not the screen, so focus outside the screen would be seen too.
        const auto focused = [] { return QApplication::focusWidget(); };
        // Presses Tab from whatever has focus until the named widget has it. It gives up after 60
        // presses, so a widget outside the tab chain fails the test instead of hanging it.
        const auto tabTo = [&](const char* name) {
            for (int i = 0; i < 60; ++i) {
                if (focused()->objectName() == name) return true;
                QTest::keyClick(focused(), Qt::Key_Tab);
            }
            return false;
        };
        for (const auto& [list, choice] : {std::pair{"circleCombo", "MAHARASHTRA"}, {"ssaCombo", "PUNE"}, {"siteCombo", "PUNE-AP-01"},
                                           {"equipmentCombo", "PUNE-AP-01"}, {"faultKindCombo", "LINK FLAPPING"}}) {
            QVERIFY2(tabTo(list), list);
            // Types the choice's letters into the list, which selects the matching item.
            QTest::keyClicks(focused(), choice);
            // Compared trimmed, so only the choice's text matters.
            QCOMPARE(combo(list)->currentText().trimmed(), QString(choice));
        }
        QVERIFY(tabTo("openFaultButton"));
        t->dialogs().answerNext(true);
        // Return on the focused OPEN FT button acts as a click.
        QTest::keyClick(focused(), Qt::Key_Return);
        const QString number = t->value("select max([fault id]) from BTS_FAULT");
        // First the number, then the reminder question answered by the queued Yes.
        QCOMPARE(t->dialogs().texts(), QStringList({"Fault Submitted Successfully with FT No" + number, "SEND REMINDER TO ZEZA"}));
        QVERIFY(t->value("select FAULT from BTS_FAULT where [fault id]=" + number).endsWith("FAULT: LINK FLAPPING"));
    }

    // The main path: the fault is stored with the equipment's ID as shown (no blank
    // from the caption's prefix), the operator learns its number and the mail goes out.
    void openingStoresTheFaultAndMails()
    {
        // At 21:05 the stamps show the minute unpadded, as "9:5 PM".
        t->app().clock().set(at(21, 5));
        chooseEquipment();
        test::choose(combo("faultKindCombo"), "LINK FLAPPING");
        t->dialogs().answerNext(true);
        click("openFaultButton");

        const QString number = t->value("select max([fault id]) from BTS_FAULT");
        // The screen keeps the number it was told, and it must be the newest row's.
        QCOMPARE(static_cast<FaultScreen*>(screen)->lastOpened(), number);
        QCOMPARE(t->dialogs().texts(), QStringList({"Fault Submitted Successfully with FT No" + number, "SEND REMINDER TO ZEZA"}));
        // The first box (the number) and the last box (the reminder question) carry different
        // titles.
        QCOMPARE(t->dialogs().boxes().first().title, QString("ZEZA"));
        QCOMPARE(t->dialogs().boxes().last().title, QString("K7T NOC"));
        // ID is the outer VLAN shown on the card (301), without the caption's blank. USER is the
        // users line as shown, "25 " with its blank. A new fault starts with the fixed close date,
        // down time 0 and status OPEN.
        QCOMPARE(t->value("select CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER] from BTS_FAULT where [fault id]="
                          + number),
                 QString("MAHARASHTRA|PUNE|PUNE-AP-01|4-Jan-23 9:5 PM FAULT OPEN BY: NOC OPERATOR\r\nFAULT: LINK FLAPPING|4-Jan-23 9:5 PM|4/4/1970|0|OPEN|301|25 "));
        // The new fault is added at the end of the grid.
        QCOMPARE(column(0).last(), number);
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 1")); // the counter still counts the SSA chosen

        const QList<Mail> got = mails();
        QCOMPARE(got.size(), 1);
        // To holds SDE BB, SDE TX and the circle head. Cc holds the GM, then the three configured
        // copies, with the empty item of kOpenCc gone.
        QCOMPARE(got[0].to, QStringList({"sdebb@zeza.test", "sdetx@zeza.test", "head@k7t.test"}));
        QCOMPARE(got[0].cc, QStringList({"gm@zeza.test", "noc1@k7t.test", "noc2@k7t.test", "noc3@k7t.test"}));
        QCOMPARE(got[0].subject, "K7T##MAHARASHTRA##PUNE##PUNE-AP-01##" + number);
        // The body carries the users value with its trailing blank and ends with the configured
        // phone line.
        QCOMPARE(got[0].htmlBody, "Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows <BR>FAULT ID : " + number
                                      + "<BR>FAULT : LINK FLAPPING<BR>FAULT OPEN TIME : 4-Jan-23 9:5 PM<BR>USER AFFECTED : 25 "
                                        "<BR><BR>Thanks and Regard <BR>K7T NOC <BR>PH: 020-1111/020-2222/020-3333");
        // An opening sends no SMS or WhatsApp; only updates do.
        QVERIFY(sim.requestsTo(kSms).isEmpty());
        QVERIFY(sim.requestsTo(kWhatsApp).isEmpty());
    }

    // No to the reminder: the mail goes to the circle head only, with the configured copies.
    void noReminderMailsTheCircleHeadOnly()
    {
        chooseEquipment();
        test::choose(combo("faultKindCombo"), "SITE DOWN");
        t->dialogs().answerNext(false);
        click("openFaultButton");
        const QList<Mail> got = mails();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].to, QStringList({"head@k7t.test"}));
        QCOMPARE(got[0].cc, QStringList({"noc1@k7t.test", "noc2@k7t.test", "noc3@k7t.test"}));
        // The envelope has four recipients: the circle head and the three copies.
        QCOMPARE(got[0].envelopeTo.size(), 4);
    }

    // A fault loaded by number lends its tunnel ID to the next opening.
    void openingAfterALoadStoresTheTunnelId()
    {
        // Loading T200 fills the selectors with NASHIK's values, which the opening then uses
        // without any list being chosen again.
        load(t->value("select [fault id] from BTS_FAULT where ID='T200'"));
        test::choose(combo("faultKindCombo"), "AP DOWN");
        t->dialogs().answerNext(true);
        click("openFaultButton");
        // The stored ID and site are those of the loaded fault.
        QCOMPARE(t->value("select ID,[SITE NAME] from BTS_FAULT where [fault id]=(select max([fault id]) from BTS_FAULT)"), QString("T200|NASHIK-AP-01"));
    }

    // Nothing is stored and nothing mailed; the grid is listed afresh all the same.
    void openingRefusals_data()
    {
        // Each box row leaves that box empty. "tunnelLabel" leaves the card empty while every box
        // has text. "initial" puts text in the four boxes over the screen's initial tunnel line.
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        const QString fill = "PLEASE FILL ALL THE DATA";
        for (const char* box : {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo", "faultKindCombo"}) QTest::newRow(box) << box << fill;
        QTest::newRow("no equipment ID") << "tunnelLabel" << "NO EQUIPMENT CHOSEN: CHOOSE THE SITE'S EQUIPMENT OR LOAD A FAULT OF IT; NOTHING WAS STORED";
        QTest::newRow("initial tunnel line") << "initial" << "NO EQUIPMENT CHOSEN: CHOOSE THE SITE'S EQUIPMENT OR LOAD A FAULT OF IT; NOTHING WAS STORED";
    }
    void openingRefusals()
    {
        QFETCH(QString, empty);
        QFETCH(QString, message);
        // "X" in each box, nothing chosen: the tunnel line stays at its initial zero ID.
        if (empty == "initial") {
            for (const char* box : {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo"}) combo(box)->setEditText("X");
        } else {
            chooseEquipment();
            // Choosing the site again empties the card. Typing the equipment's name fills its box
            // but leaves the card empty.
            if (empty == "tunnelLabel") {
                // The card is emptied with the site; the equipment typed, not chosen.
                test::choose(combo("siteCombo"), "PUNE-AP-01");
                combo("equipmentCombo")->setEditText("PUNE-AP-01");
            }
            else if (empty != "faultKindCombo") combo(empty.toLatin1().constData())->setEditText(QString());
        }
        if (empty != "faultKindCombo") test::choose(combo("faultKindCombo"), "SITE DOWN");
        // The count is taken before a fault is stored behind the screen's back. The expected count
        // is one more, so only that row is added, and nothing by the click.
        const QString before = t->value("select count(*) from BTS_FAULT");
        desk::addFault(*t, "PUNE", "PUNE-OLT-01", "4-Jan-23 8:30 PM", "302"); // stored meanwhile: the grid shows it after the refusal
        click("openFaultButton");
        QCOMPARE(t->dialogs().texts(), QStringList({message}));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->value("select count(*) from BTS_FAULT").toInt(), before.toInt() + 1);
        // One header row plus three open faults (T100, T200 and the row just stored), so the
        // refusal still relisted the grid.
        QCOMPARE(grid()->rows(), 4);
        QVERIFY(mails().isEmpty());
    }

    // The note's lines are stored with CR LF between them, as the rest of the history.
    void noteLineEndsAreStoredAsCrLf_data()
    {
        // Whatever the line ends typed, each is stored as CR LF.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("LF") << "FE ON SITE\nSPLICING" << "FE ON SITE\r\nSPLICING";
        QTest::newRow("CR LF") << "FE ON SITE\r\nSPLICING" << "FE ON SITE\r\nSPLICING";
        QTest::newRow("lone CR") << "FE ON SITE\rSPLICING" << "FE ON SITE\r\nSPLICING";
    }
    void noteLineEndsAreStoredAsCrLf()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A fault whose history is a single line, so the update's entry is easy to read in the
        // stored text.
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 9:03 PM", "T100", "OPEN", "OPENED");
        load(number);
        t->app().clock().set(at(21, 58));
        c<QPlainTextEdit>("noteEdit")->setPlainText(typed);
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        QCOMPARE(t->value("select FAULT from BTS_FAULT where [fault id]=" + number),
                 "OPENED\r\n01/04/2023 9:58 PM UPDATE BY NOC OPERATOR\r\nUPDATE: " + stored);
    }

    // Down hours count the hour marks between the opening and the update.
    void updateAppendsCountsAndNotifies_data()
    {
        // Hour marks crossed: 9:03 to 9:58 crosses none, so 0. 8:59 to 9:58 crosses 9:00, so 1.
        // 9:58 to 10:03 crosses 10:00, so 1. From 9:58 PM on the day before to 10:03 PM crosses
        // every mark from 10 PM that day to 10 PM this day, so 25.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("downTime");
        QTest::newRow("9:03 -> 9:58") << "4-Jan-23 9:03 PM" << at(21, 58) << "0";
        QTest::newRow("8:59 -> 9:58") << "4-Jan-23 8:59 PM" << at(21, 58) << "1";
        QTest::newRow("9:58 -> 10:03") << "4-Jan-23 9:58 PM" << at(22, 3) << "1";
        QTest::newRow("a day and 5 minutes") << "3-Jan-23 9:58 PM" << at(22, 3) << "25";
    }
    void updateAppendsCountsAndNotifies()
    {
        QFETCH(QString, opened);
        QFETCH(QDateTime, now);
        QFETCH(QString, downTime);
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", opened, "T100", "OPEN", "OPENED");
        load(number);
        t->app().clock().set(now);
        c<QPlainTextEdit>("noteEdit")->setPlainText("FIBRE CUT AT KM 4");
        t->dialogs().answerNext(true);
        click("updateFaultButton");

        // At 22:03 the stamp is "10:3 PM", with an unpadded minute; the other rows run at 21:58.
        const QString stamp = now.time().hour() == 22 ? "01/04/2023 10:3 PM" : "01/04/2023 9:58 PM";
        const QString history = "OPENED\r\n" + stamp + " UPDATE BY NOC OPERATOR\r\nUPDATE: FIBRE CUT AT KM 4";
        QCOMPARE(t->value("select FAULT,[DOWN TIME],STATUS from BTS_FAULT where [fault id]=" + number), history + "|" + downTime + "|OPEN");
        // The history box shows the stored CR LF as a bare line feed.
        QCOMPARE(c<QPlainTextEdit>("historyText")->toPlainText(), QString(history).replace("\r\n", "\n"));
        QCOMPARE(t->dialogs().texts(), QStringList({"SEND REMINDER TO ZEZA"}));

        // FE, SDE BB, SDE TX, GM, circle head: "91" and the digits for WhatsApp.
        const QStringList numbers = {"9800000001", "9800000002", "9800000003", "9800000004", "9800000009"};
        QStringList whatsApp;
        for (const QString& n : numbers) whatsApp << "91" + n;
        QCOMPARE(sentTo(sim.requestsTo(kSms), false), numbers);
        QCOMPARE(sentTo(sim.requestsTo(kWhatsApp), true), whatsApp);
        const QString message = "Fault updated by k7t NOC for PUNE PUNE-AP-01 update FIBRE CUT AT KM 4";
        // The SMS text names the SSA, the site and the note.
        QCOMPARE(NocSim::queryValue(sim.requestsTo(kSms).first(), "message"), message);

        const QList<Mail> got = mails();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].to, QStringList({"sdebb@zeza.test", "sdetx@zeza.test", "head@k7t.test"}));
        // An update mail's copies are the update list, not the opening list.
        QCOMPARE(got[0].cc, QStringList({"gm@zeza.test", "upd1@k7t.test", "upd2@k7t.test", "upd3@k7t.test"}));
        QCOMPARE(got[0].subject, "K7T##MAHARASHTRA##PUNE##PUNE-AP-01##" + number + "##UPDATE");
        QCOMPARE(got[0].htmlBody, "Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : " + number
                                      + "<BR>UPDATE : FIBRE CUT AT KM 4<BR>DOWN TIME : " + downTime
                                      + " HOURS<BR><BR>Thanks and Regard<BR>K7T NOC<BR>PH: 020-1111/020-2222/020-3333");
    }

    // Numbers as the contact register holds them: blanks, a sign, leading zeros, trailing text.
    void mobileNumbersCarryDigitsOnly()
    {
        // Examples: " 98 0000 0001" gives 9800000001. "+9800000002" keeps its digits. "09800000003
        // (OFFICE)" loses both its text and its leading zero. A NULL gives "0", and on WhatsApp
        // "910".
        t->exec("update ssa set FE_MOBILE=' 98 0000 0001',SDE_BB_MOBILE='+9800000002',SDE_TX_MOBILE='09800000003 (OFFICE)',GM_MOBILE=NULL where SSA='PUNE'");
        load(t->value("select [fault id] from BTS_FAULT where ID='T100'"));
        c<QPlainTextEdit>("noteEdit")->setPlainText("CHECK");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        QCOMPARE(sentTo(sim.requestsTo(kSms), false), QStringList({"9800000001", "9800000002", "9800000003", "0", "9800000009"}));
        QCOMPARE(sentTo(sim.requestsTo(kWhatsApp), true), QStringList({"919800000001", "919800000002", "919800000003", "910", "919800000009"}));
    }

    // No to the reminder: FE and circle head as always, the ZEZA numbers emptied.
    void updateWithoutReminder()
    {
        // No to the reminder: five sends still go out. SDE BB, SDE TX and GM are sent as empty
        // numbers, which WhatsApp shows as a bare "91".
        load(t->value("select [fault id] from BTS_FAULT where ID='T100'"));
        c<QPlainTextEdit>("noteEdit")->setPlainText("WORKING");
        t->dialogs().answerNext(false);
        click("updateFaultButton");
        QCOMPARE(sentTo(sim.requestsTo(kSms), false), QStringList({"9800000001", "", "", "", "9800000009"}));
        QCOMPARE(sentTo(sim.requestsTo(kWhatsApp), true), QStringList({"919800000001", "91", "91", "91", "919800000009"}));
        const QList<Mail> got = mails();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].to, QStringList({"head@k7t.test"}));
        QCOMPARE(got[0].cc, QStringList({"upd1@k7t.test", "upd2@k7t.test", "upd3@k7t.test"}));
    }

    // A failing gateway skips its send only; the mail still goes.
    void updateGoesOnPastFailingSends()
    {
        // A free port with nothing listening, so every SMS fails while WhatsApp still reaches the
        // simulator.
        t->app().settings().set(Setting::SmsGatewayBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(test::freePort()));
        load(t->value("select [fault id] from BTS_FAULT where ID='T100'"));
        c<QPlainTextEdit>("noteEdit")->setPlainText("X");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        // All five WhatsApp sends go out despite the failing SMS.
        QCOMPARE(sim.requestsTo(kWhatsApp).size(), 5);
        QCOMPARE(mails().size(), 1);
        QVERIFY(t->value("select FAULT from BTS_FAULT where ID='T100'").endsWith("UPDATE: X"));
    }

    // Contacts the registers hold no number or address for: the opening's mail and the
    // update's sends go to the others (a send to nobody still goes out as formed, but is
    // not kept in the outbox), and the operator is told whom the action missed. Contacts
    // left out by No to the reminder are not named.
    void missingRecipientsAreNamed_data()
    {
        // kept counts only SMS with a number, since a send to nobody is not kept.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("remind");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("kept"); // SMS kept in the outbox while the gateway fails
        // Opening sends no SMS, so nothing is kept either way. An update with the reminder has
        // three numbers left, GM and circle head missing. Without the reminder only the FE's is
        // left.
        QTest::newRow("opening") << "openFaultButton" << true << "SDE TX MAIL, CIRCLE HEAD MAIL" << 0;
        QTest::newRow("opening, no reminder") << "openFaultButton" << false << "CIRCLE HEAD MAIL" << 0;
        QTest::newRow("update") << "updateFaultButton" << true << "GM MOBILE, CIRCLE HEAD MOBILE, SDE TX MAIL, CIRCLE HEAD MAIL" << 3;
        QTest::newRow("update, no reminder") << "updateFaultButton" << false << "CIRCLE HEAD MOBILE, CIRCLE HEAD MAIL" << 1;
    }
    void missingRecipientsAreNamed()
    {
        QFETCH(QString, button);
        QFETCH(bool, remind);
        QFETCH(QString, missing);
        QFETCH(int, kept);
        // Blank, empty and NULL values alike count as missing.
        t->exec("update ssa set GM_MOBILE=NULL,SDE_TX_EMAIL=' ' where SSA='PUNE'");
        t->exec("update circle set CBHM='',EMAIL=NULL where circle='MAHARASHTRA'");
        // The simulator answers the SMS path with 500 for this test; the scope guard clears that
        // even when a check fails.
        QVERIFY(sim.setFault(kSms + "=500"));
        auto clearFaults = qScopeGuard([&] { sim.clearFaults(); });
        if (button == "openFaultButton") {
            chooseEquipment();
            test::choose(combo("faultKindCombo"), "SITE DOWN");
        } else {
            load(t->value("select [fault id] from BTS_FAULT where ID='T100'"));
            c<QPlainTextEdit>("noteEdit")->setPlainText("CHECK");
        }
        t->dialogs().answerNext(remind);
        click(button.toLatin1().constData());
        // The last box names the missing contacts, in the order the row lists them.
        QCOMPARE(t->dialogs().last().text, "MISSING RECIPIENTS, NOT NOTIFIED: " + missing);
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(mails().size(), 1);
        // Five SMS are still formed and sent on an update, including the ones to nobody.
        QCOMPARE(sim.requestsTo(kSms).size(), button == "updateFaultButton" ? 5 : 0);
        QCOMPARE(Outbox::open(t->app())->waitingCount(), kept);
    }

    // The SMS gateway refusing through an update: the update is stored and the other
    // notices go; the five SMS wait in the outbox, and once the gateway answers again the
    // retry loop brings them as first formed.
    void refusedSmsOfAnUpdateArriveOnceTheGatewayAnswers()
    {
        // SMS refused for the whole first part; the guard lifts the fault even on failure.
        QVERIFY(sim.setFault(kSms + "=500"));
        auto clearFaults = qScopeGuard([&] { sim.clearFaults(); });
        load(t->value("select [fault id] from BTS_FAULT where ID='T100'"));
        c<QPlainTextEdit>("noteEdit")->setPlainText("FE ON SITE");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        const QList<QJsonObject> refused = sim.requestsTo(kSms);
        QCOMPARE(refused.size(), 5);
        QCOMPARE(sim.requestsTo(kWhatsApp).size(), 5);
        QCOMPARE(mails().size(), 1);
        // All five refused SMS wait in the outbox; WhatsApp and the mail went through at once.
        QCOMPARE(Outbox::open(t->app())->waitingCount(), 5);

        // The gateway answers again, and the log is emptied, so only the retries are counted.
        QVERIFY(sim.clearFaults());
        sim.clearLog();
        // The pump is started and the application clock moved forward. The test then polls until
        // the outbox is empty and nothing is in flight.
        OutboxPump pump(t->app(), 20);
        pump.start();
        t->app().clock().advance(30);
        QTRY_COMPARE(Outbox::open(t->app())->waitingCount(), 0);
        QTRY_COMPARE(pump.inFlight(), 0);
        QList<QJsonObject> arrived = sim.requestsTo(kSms);
        QCOMPARE(arrived.size(), 5);
        // The raw queries are compared sorted, because retries need not come in the order of the
        // first attempts.
        auto query = [](const QJsonObject& r) { return r.value("rawQuery").toString(); };
        QStringList sentFirst, sentAgain;
        for (const QJsonObject& r : refused) sentFirst << query(r);
        for (const QJsonObject& r : arrived) sentAgain << query(r);
        sentFirst.sort();
        sentAgain.sort();
        QCOMPARE(sentAgain, sentFirst);
        // The retry loop resends only what was refused: no WhatsApp, no second mail.
        QCOMPARE(sim.requestsTo(kWhatsApp).size(), 0);
        QCOMPARE(mails().size(), 1);
    }

    // Updates append; closing appends its entry, keeps the down hours and tells nobody.
    void updateTwiceThenCloseKeepsDownHours()
    {
        // Opened at 8:59 PM, so the 9:58 update counts 1 and the 10:10 update counts 2 (the 9:00
        // and 10:00 marks).
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 8:59 PM", "T100", "OPEN", "OPENED");
        load(number);
        t->app().clock().set(at(21, 58));
        c<QPlainTextEdit>("noteEdit")->setPlainText("FIRST");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        t->app().clock().set(at(22, 10));
        c<QPlainTextEdit>("noteEdit")->setPlainText("SECOND");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        QCOMPARE(t->value("select [DOWN TIME] from BTS_FAULT where [fault id]=" + number), QString("2"));
        sim.clearLog();
        const qsizetype mailed = mails().size();

        // At 23:30 the 11:00 mark is crossed as well, yet the closing keeps the 2 already stored.
        t->app().clock().set(at(23, 30));
        c<QPlainTextEdit>("noteEdit")->setPlainText("SPLICED");
        t->dialogs().clear();
        t->dialogs().answerNext(true);
        click("closeFaultButton");
        // Only the confirmation appears; no reminder is asked on closing.
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO CLOSE"}));
        QCOMPARE(t->value("select FAULT,[DOWN TIME],STATUS,[CLOSE DATE] from BTS_FAULT where [fault id]=" + number),
                 QString("OPENED\r\n01/04/2023 9:58 PM UPDATE BY NOC OPERATOR\r\nUPDATE: FIRST"
                         "\r\n01/04/2023 10:10 PM UPDATE BY NOC OPERATOR\r\nUPDATE: SECOND"
                         "\r\n01/04/2023 11:30 PM CLOSED BY NOC OPERATOR\r\nUPDATE: SPLICED|2|CLOSED|4-Jan-23 11:30 PM"));
        QVERIFY(!column(0).contains(number));
        // The fault stored for this test is closed; T100 and T200 remain open.
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 2"));
        // Closing sends nothing and mails nothing.
        QVERIFY(sim.requests().isEmpty());
        QCOMPARE(mails().size(), mailed);
    }

    // A note of several lines is stored and sent with CR LF between its lines, as the
    // history's own stamps are; the box itself gives a bare line feed.
    void aNoteOfTwoLinesKeepsCrLf()
    {
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 8:59 PM", "T100", "OPEN", "OPENED");
        load(number);
        t->app().clock().set(at(21, 58));
        c<QPlainTextEdit>("noteEdit")->setPlainText("FIBRE CUT AT KM 4\nSPLICING BY 6 PM");
        // The box itself holds a bare line feed between the two lines.
        QCOMPARE(c<QPlainTextEdit>("noteEdit")->toPlainText(), QString("FIBRE CUT AT KM 4\nSPLICING BY 6 PM"));
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        const QString note = "FIBRE CUT AT KM 4\r\nSPLICING BY 6 PM";
        QCOMPARE(t->value("select FAULT from BTS_FAULT where [fault id]=" + number),
                 "OPENED\r\n01/04/2023 9:58 PM UPDATE BY NOC OPERATOR\r\nUPDATE: " + note);
        const QString message = "Fault updated by k7t NOC for PUNE PUNE-AP-01 update " + note;
        QCOMPARE(NocSim::queryValue(sim.requestsTo(kSms).first(), "message"), message);
        const QJsonObject whatsApp = QJsonDocument::fromJson(sim.requestsTo(kWhatsApp).first().value("body").toString().toUtf8()).object();
        // The WhatsApp JSON carries the same text as the SMS, CR LF included.
        QCOMPARE(whatsApp.value("body").toString(), message);
        const QList<Mail> got = mails();
        QCOMPARE(got.size(), 1);
        // The mail keeps the CR LF inside its HTML body as well.
        QVERIFY2(got[0].htmlBody.contains("<BR>UPDATE : " + note + "<BR>DOWN TIME"), qPrintable(got[0].htmlBody));

        t->app().clock().set(at(22, 10));
        c<QPlainTextEdit>("noteEdit")->setPlainText("SPLICED\nLINK UP");
        t->dialogs().answerNext(true);
        // The closing entry joins its own two lines with CR LF too.
        click("closeFaultButton");
        QVERIFY(t->value("select FAULT from BTS_FAULT where [fault id]=" + number)
                    .endsWith("\r\n01/04/2023 10:10 PM CLOSED BY NOC OPERATOR\r\nUPDATE: SPLICED\r\nLINK UP"));
    }

    // A fault never updated keeps its down time "0" when closed.
    void closingANewFaultKeepsZero()
    {
        // T200 was never updated, so its down time is still "0" however late it is closed.
        const QString number = t->value("select [fault id] from BTS_FAULT where ID='T200'");
        load(number);
        t->app().clock().set(at(23, 59));
        c<QPlainTextEdit>("noteEdit")->setPlainText("DONE");
        t->dialogs().answerNext(true);
        click("closeFaultButton");
        QCOMPARE(t->value("select [DOWN TIME],STATUS from BTS_FAULT where [fault id]=" + number), QString("0|CLOSED"));
        // Only T100 is left open.
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 1"));
    }

    void closingRefusals_data()
    {
        // number is "T100" to load that fault, "typed" to put its number in the box without
        // leaving it, or a literal text typed into the box.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("boxes");
        const QStringList enter = {"PLEASE ENTER FT NUMBER AND RESOLUTION"};
        QTest::newRow("no resolution") << "T100" << "" << true << enter;
        QTest::newRow("no number") << "" << "DONE" << true << enter;
        // The prompt's own text typed into the box counts as no number.
        QTest::newRow("the box's prompt typed") << "ENTER FT" << "DONE" << true << enter;
        QTest::newRow("a number typed, not loaded") << "typed" << "DONE" << true << QStringList({kNoFault});
        // A loaded fault with a resolution, but No to the question: nothing is written.
        QTest::newRow("No to the question") << "T100" << "DONE" << false << QStringList({"ARE YOU SURE TO CLOSE"});
    }
    void closingRefusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, resolution);
        QFETCH(bool, yes);
        QFETCH(QStringList, boxes);
        // Taken before any action, so any write to T100 shows in the comparison below.
        const QString before = t->value("select FAULT,STATUS from BTS_FAULT where ID='T100'");
        const QString t100 = t->value("select [fault id] from BTS_FAULT where ID='T100'");
        if (number == "T100") load(t100);
        else c<QLineEdit>("numberEdit")->setText(number == "typed" ? t100 : number);
        c<QPlainTextEdit>("noteEdit")->setPlainText(resolution);
        t->dialogs().answerNext(yes);
        click("closeFaultButton");
        QCOMPARE(t->dialogs().texts(), boxes);
        QCOMPARE(t->value("select FAULT,STATUS from BTS_FAULT where ID='T100'"), before);
        // The counter stays at two open faults after every refusal.
        QCOMPARE(label("openCountLabel")->text(), QString("OPEN FAULT: 2"));
    }

    // The operator is this workstation's session; without one, the name found last.
    void operatorFoundByTheWorkstation()
    {
        const QString number = t->value("select [fault id] from BTS_FAULT where ID='T100'");
        load(number);
        c<QPlainTextEdit>("noteEdit")->setPlainText("A");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        // No CRM row matches any workstation any more, so the second update falls back to the name
        // found last.
        t->exec("update CRM set MAC='NA'");
        c<QPlainTextEdit>("noteEdit")->setPlainText("B");
        t->dialogs().answerNext(true);
        click("updateFaultButton");
        const QString history = t->value("select FAULT from BTS_FAULT where [fault id]=" + number);
        // Both entries carry the same operator name.
        QCOMPARE(history.count("UPDATE BY NOC OPERATOR"), 2);
    }

    // The screen's searches go through their indexes.
    // The statements the screen sends as an operator opens a fault and loads one use
    // their indexes.
    void searchesUseTheirIndexes()
    {
        // Records every statement sent from here on, covering both the opening and the load.
        const test::SentStatements sent;
        chooseEquipment();
        test::choose(combo("faultKindCombo"), "LINK FLAPPING");
        t->dialogs().answerNext(true);
        click("openFaultButton");
        load(t->value("select max([fault id]) from BTS_FAULT"));
        // Each pair is a pattern on the statement's text and the index its plan must use.
        const QList<QPair<QString, QString>> searches = {
            {"^select \\* from BTS_FAULT where STATUS<>'CLOSED'$", "ix_bts_fault_open"},
            {"^select \\* from BTS_FAULT where\\s+CIRCLE=", "ix_bts_fault_open_circle"},
            {"^select \\* from BTS_FAULT where\\s+SSA=", "ix_bts_fault_open_ssa"},
            {"^select distinct site from af_site where circle=", "ix_af_site_place"},
            {"^select \\* from af_site where circle=", "ix_af_site_place"},
            {"^SELECT \\* FROM ssa WHERE ssa=", "ix_ssa_ssa"},
            {"^select \\* from BTS where id=", "ix_bts_id"},
            {"^SELECT \\* FROM CRM WHERE MAC=", "ix_crm_mac"},
        };
        // Returns a description of each search that did not use its index, and an empty string
        // when all did.
        const QString miss = test::indexMisses(sent, t->databaseFile(), searches);
        QVERIFY2(miss.isEmpty(), qPrintable(miss));
    }

    // The captions open the registers through the navigator, filled with the circle and
    // SSA the screen shows.
    void captionsOpenTheRegisters()
    {
        chooseEquipment();
        // All three registers open at once; each is checked below by its object name.
        for (const char* caption : {"circleRegisterLink", "ssaRegisterLink", "equipmentRegisterLink"}) QTest::mouseClick(c<LinkButton>(caption), Qt::LeftButton);
        for (const char* form : {"circleContactRegister", "ssaContactRegister", "equipmentRegister"}) QVERIFY2(t->screen(form), form);
        auto text = [&](const char* form, const char* name) { return control<QLineEdit>(t->screen(form), name)->text(); };
        // Each register opens filled with the circle and SSA the screen shows, and with their
        // contacts.
        QCOMPARE(text("circleContactRegister", "circleEdit") + "|" + text("circleContactRegister", "headEdit"), QString("MAHARASHTRA|RAVI HEAD"));
        QCOMPARE(text("ssaContactRegister", "ssaEdit") + "|" + text("ssaContactRegister", "feEdit"), QString("PUNE|ANIL FE"));
    }

    // Placeholders are never values. Opened with nothing chosen, the screen and the
    // registers its captions open hold no text in any box: a prompt is a placeholder,
    // shown greyed. Their actions pressed with every box untouched store no
    // placeholder in any column; where a value is needed they refuse, naming its field.
    void untouchedActionsStoreNoPlaceholder()
    {
        for (const char* caption : {"circleRegisterLink", "ssaRegisterLink", "equipmentRegisterLink"}) QTest::mouseClick(c<LinkButton>(caption), Qt::LeftButton);
        // One entry per form: the button that stores on it and the refusal expected when every box
        // is untouched.
        struct Untouched {
            const char* form;
            const char* button; // the button that stores
            QString refusal;
        };
        const QList<Untouched> screens = {
            {"faultScreen", "openFaultButton", "PLEASE FILL ALL THE DATA"},
            {"circleContactRegister", "updateButton", "PLEASE ENTER ALL THE DATA: CIRCLE IS EMPTY"},
            {"ssaContactRegister", "updateButton", "PLEASE ENTER ALL THE DATA: CIRCLE IS EMPTY"},
            {"equipmentRegister", "updateButton", "PLEASE CHOOSE THE EQUIPMENT: TUNNEL ID IS EMPTY; NOTHING WAS UPDATED"}};
        QStringList placeholders;
        for (const auto& [form, button, refusal] : screens) {
            QWidget* w = t->screen(form);
            QVERIFY2(w, form);
            // Every text box must be empty on opening; any prompt must be a placeholder, which is
            // collected for the final check.
            for (const QLineEdit* box : w->findChildren<QLineEdit*>()) {
                QVERIFY2(box->text().isEmpty(), qPrintable(QString(form) + " " + box->objectName() + " shows " + box->text()));
                if (!box->placeholderText().isEmpty()) placeholders << box->placeholderText();
            }
            for (const QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
                QVERIFY2(box->toPlainText().isEmpty(), qPrintable(QString(form) + " " + box->objectName()));
                if (!box->placeholderText().isEmpty()) placeholders << box->placeholderText();
            }
            for (const QComboBox* box : w->findChildren<QComboBox*>())
                if (!box->placeholderText().isEmpty()) placeholders << box->placeholderText();
        }
        // The FT box's prompt must be among the collected placeholders, so the final check covers
        // it.
        QVERIFY(placeholders.contains("ENTER FT"));

        // A snapshot of every table the four forms can write, compared before and after the
        // refusals.
        const QStringList tables = {"BTS_FAULT", "BTS", "circle", "ssa"};
        const auto everything = [&] {
            QStringList rows;
            for (const QString& table : tables) rows << t->rows("select * from " + table);
            return rows;
        };
        const QStringList before = everything();
        for (const auto& [form, button, refusal] : screens) {
            t->dialogs().clear();
            // Each form's store button, pressed with nothing entered, must give exactly its
            // refusal.
            control<QPushButton>(t->screen(form), button)->click();
            QCOMPARE(t->dialogs().texts(), QStringList({refusal}));
        }
        t->dialogs().clear();
        // With the number box untouched, update and close are refused as for an empty box.
        click("updateFaultButton");
        click("closeFaultButton");
        QCOMPARE(t->dialogs().texts(), QStringList({kNoFault, "PLEASE ENTER FT NUMBER AND RESOLUTION"}));
        // No table changed during any of the refusals.
        QCOMPARE(everything(), before);

        // A fault opened with the number box untouched: no column holds a prompt.
        chooseEquipment();
        test::choose(combo("faultKindCombo"), "SITE DOWN");
        t->dialogs().answerNext(true);
        click("openFaultButton");
        // One row more: the fault just opened.
        QCOMPARE(everything().size(), before.size() + 1);
        // Every column of every row is checked against every collected placeholder.
        for (const QString& row : everything())
            for (const QString& value : row.split('|'))
                for (const QString& placeholder : placeholders) QVERIFY2(!value.contains(placeholder), qPrintable(row));
    }
};

// Expands to the test's main function, set up for a web engine.
K7T_TEST_MAIN_WITH_WEBENGINE(FaultScreenTest)

#include "tst_faultscreen.moc"
