// Hostile input on every screen: each text box and combo box of each of the program's
// screens holds the same hostile text, and each action the operator can run is run (a
// button that starts disabled is first made usable as the operator does: the record
// looked up, the choice made). Nothing the operator types may change a statement, a
// request or a mail: only rows that hold what was typed change, at most a few per
// table; no row is lost; every request's keys are the program's own and every JSON
// body is valid; no mail carries a header that was typed; no error box is shown but
// the database's refusal of a text that is no number in a number box. And the program
// neither crashes nor hangs.
#include "k7t-admin/Admin.h"
#include "screens/ScreenCatalog.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>

using namespace k7t;

namespace {

// A table's rows, each row's values joined, as a multiset.
using Rows = QMap<QString, int>;
using Snapshot = QMap<QString, Rows>;

// Rows in `a` that are not in `b`.
QStringList missingFrom(const Rows& a, const Rows& b)
{
    QStringList rows;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        for (int n = b.value(it.key()); n < it.value(); ++n) rows << it.key();
    return rows;
}

// Changes that no single action of an operator makes in one table.
constexpr int kMostRowsChangedPerTable = 2;

// What the operator does first to make a button usable that starts disabled: looks a
// record up (its number typed into the box, the box left) or makes a choice.
struct Enabling {
    QString step;   // "leave:BOX" or "choose:COMBO"
    QString record; // for a look-up: the query giving the number looked up
};
const QString kOpenComplaint = "select max(ID) from complain where status<>'CLOSED'";
const QMap<QString, Enabling> kEnabling = {
    {"customerScreen submitButton", {"choose:siteCombo", {}}},
    {"complaintScreen updateButton", {"leave:numberEdit", kOpenComplaint}},
    {"complaintScreen closeButton", {"leave:numberEdit", kOpenComplaint}},
};

// The one error box an action may show for hostile input: the database's refusal of a
// text that is no number where its statement compares the box with a number column (a
// complaint number, an outage's fault_id). The key is "FORM ACTION", the value the box.
const QMap<QString, QString> kNumberBoxes = {
    {"complaintScreen updateButton", "numberEdit"},
    {"slaScreen closeOutageButton", "faultIdEdit"},
    {"slaScreen leave:faultIdEdit", "faultIdEdit"},
    // The status filter puts the focus into the fault ID box; with the AVAILABILITY
    // window (opened by the button before) in front, the SLA screen comes forward and
    // the focus goes back to where it was in it, so the box is left.
    {"slaScreen choose:statusCombo", "faultIdEdit"},
};

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    test::NocSim sim_;
    test::SmtpSink smtp_;
    std::unique_ptr<test::ScreenFixture> t;
    std::unique_ptr<Connection> reader_; // the snapshots' connection

    // Every table's rows, read on one connection kept open for the whole row of cases:
    // a connection per reading would read the database's schema anew each time. Each
    // statement stands alone, so it sees what the actions have written.
    Snapshot snapshot()
    {
        Snapshot s;
        if (!reader_) {
            reader_ = std::make_unique<Connection>(t->app().database());
            reader_->setStyle(Connection::Style::ReportErrors);
        }
        try {
            reader_->open();
            QStringList tables;
            for (RowSet rs = reader_->execute("select name from sqlite_master where type='table' and name not like 'sqlite%' order by name"); !rs.atEnd(); rs.next())
                tables << rs.value(0);
            for (const QString& table : tables) {
                Rows rows;
                for (RowSet rs = reader_->execute("select * from [" + table + "]"); !rs.atEnd(); rs.next()) {
                    QStringList values;
                    for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i);
                    ++rows[values.join('|')];
                }
                s.insert(table, rows);
            }
        } catch (const ActionError& e) {
            QTest::qFail(qPrintable("snapshot: " + e.shown()), __FILE__, __LINE__);
        }
        return s;
    }

    // Every editable field of the screen holds `text`; the texts they hold (a field
    // with a length limit holds the start of it). `kept` keeps what it holds. A field
    // that holds the text already (typed for the action before, and left as it was) is
    // not typed into again: the long text would only be laid out again, box by box,
    // which takes most of the time of the whole test.
    static QStringList typeEverywhere(QWidget* screen, const QString& text, const QWidget* kept = nullptr)
    {
        QStringList held;
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget()) || e == kept) continue;
            if (e->text() != text.left(e->maxLength())) e->setText(text);
            held << e->text();
        }
        for (QPlainTextEdit* e : screen->findChildren<QPlainTextEdit*>()) {
            if (e->isReadOnly()) continue;
            if (e->toPlainText() != text) e->setPlainText(text);
            held << e->toPlainText();
        }
        for (QComboBox* c : screen->findChildren<QComboBox*>()) {
            if (!c->isEditable() || !c->isEnabled()) continue;
            if (c->currentText() != text.left(c->lineEdit() ? c->lineEdit()->maxLength() : text.size())) c->setEditText(text);
            held << c->currentText();
        }
        held.removeAll(QString());
        held.removeDuplicates();
        return held;
    }

    // The database after an action against before it: no row lost, and only rows that
    // hold one of the typed texts added or changed, a few per table.
    static void checkRows(const Snapshot& before, const Snapshot& after, const QStringList& typed, const QString& what)
    {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const Rows now = after.value(it.key());
            const QStringList gone = missingFrom(it.value(), now);
            const QStringList added = missingFrom(now, it.value());
            const QString where = what + " on table " + it.key();
            QVERIFY2(gone.size() <= added.size(), qPrintable(where + ": rows lost, e.g. " + gone.value(0).left(200)));
            QVERIFY2(added.size() <= kMostRowsChangedPerTable,
                     qPrintable(QStringLiteral("%1: %2 rows changed").arg(where).arg(added.size())));
            for (const QString& row : added) {
                const bool holdsTyped = std::any_of(typed.cbegin(), typed.cend(), [&](const QString& s) { return row.contains(s); });
                QVERIFY2(holdsTyped, qPrintable(where + ": a row changed that holds nothing typed: " + row.left(300)));
            }
        }
        QCOMPARE(after.keys(), before.keys());
    }

    // What reached the outside services: keys are the program's own, bodies valid JSON.
    void checkRequests(const QString& what)
    {
        for (const QJsonObject& r : sim_.requests()) {
            for (const QString& key : test::NocSim::queryKeys(r))
                QVERIFY2(!key.contains("injected"), qPrintable(what + ": a typed key reached " + r.value("path").toString()));
            if (test::NocSim::header(r, "Content-Type").startsWith("application/json")) {
                QJsonParseError error;
                QJsonDocument::fromJson(r.value("body").toString().toUtf8(), &error);
                QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(what + ": JSON body broken: " + r.value("body").toString().left(200)));
            }
        }
        for (const test::Mail& m : smtp_.messages()) {
            const QString headers = m.raw.section("\r\n\r\n", 0, 0) + m.raw.section("\n\n", 0, 0);
            QVERIFY2(!headers.contains("\nX-Injected", Qt::CaseInsensitive), qPrintable(what + ": a typed mail header was sent"));
        }
    }

    // A choice made or a box left, as the operator does.
    static void run(QWidget* screen, const QString& action)
    {
        const QString name = action.section(':', -1);
        if (action.startsWith("choose:")) {
            auto* c = screen->findChild<QComboBox*>(name);
            if (c && c->isEnabled()) emit c->activated(c->currentIndex());
        } else if (auto* e = screen->findChild<QLineEdit*>(name)) {
            test::leave(e);
        }
    }

    // Makes a disabled button usable as the operator does; the texts the fields then hold.
    QStringList enable(QWidget* screen, const QString& what, const QString& text, const QStringList& typed)
    {
        const auto found = kEnabling.find(what);
        if (found == kEnabling.cend()) {
            [&] { QFAIL(qPrintable(what + ": disabled, and nothing the operator does is known to enable it")); }();
            return typed;
        }
        if (found->record.isEmpty()) {
            run(screen, found->step);
            return typed;
        }
        // The record looked up, then everything else typed again over what it showed.
        auto* box = screen->findChild<QLineEdit*>(found->step.section(':', -1));
        if (!box) {
            [&] { QFAIL(qPrintable(what + ": no box " + found->step)); }();
            return typed;
        }
        box->setText(t->value(found->record));
        test::leave(box);
        return typeEverywhere(screen, text, box);
    }

    // An error box is a failure unless it is the database's refusal of what the
    // action's number box holds.
    void checkBoxes(QWidget* screen, const QString& what)
    {
        QString refusal;
        if (const auto* box = screen && kNumberBoxes.contains(what) ? screen->findChild<QLineEdit*>(kNumberBoxes.value(what)) : nullptr)
            // The value as the error's text carries it: up to a NUL character.
            refusal = "Error 245: Conversion failed when converting the varchar value '" + box->text().section(QChar(0), 0, 0) + "' to data type int.";
        for (const ScriptedDialogs::Box& box : t->dialogs().boxes())
            QVERIFY2(!box.text.startsWith("Error ") || box.text == refusal, qPrintable(what + ": shown \"" + box.text.left(300) + "\""));
    }

private slots:
    void initTestCase()
    {
        // The simulator's own data, with the registration portal's "please wait" page
        // held for a moment rather than the demo's second and a half: the page is still
        // waited out, once in every row of cases.
        QFile shipped(K7T_SOURCE_DIR "/tools/noc-sim/noc-sim-data.json");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QJsonObject data = QJsonDocument::fromJson(shipped.readAll()).object();
        QVERIFY(data.contains("portalDelayMs"));
        data.insert("portalDelayMs", 100);
        QFile quick(dir_.filePath("noc-sim-data.json"));
        QVERIFY(quick.open(QIODevice::WriteOnly));
        quick.write(QJsonDocument(data).toJson());
        quick.close();
        QVERIFY2(sim_.start(quick.fileName()), qPrintable(sim_.errorText()));
        QVERIFY2(smtp_.start(), qPrintable(smtp_.errorText()));
    }

    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim_);
        t->app().settings().set(Setting::SmtpUrl, smtp_.url());
        t->app().currentUser().set("op1");
        admin::SeedOptions seed;
        seed.customers = 12;
        seed.complaints = 8;
        seed.openComplaints = 2; // for the complaint screen's buttons, which a look-up of an open one enables
        seed.now = QDateTime(QDate(2023, 1, 4), QTime(9, 0));
        const QString error = admin::seedDemo(t->app().database(), seed);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanup()
    {
        reader_.reset();
        t.reset();
    }

    void everyScreenEveryAction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "O'Brien";
        QTest::newRow("doubled quotes") << "x''y'''z";
        QTest::newRow("statement") << "'; drop table cdata; --";
        QTest::newRow("or true") << "x' OR '1'='1";
        QTest::newRow("percent escapes") << "%27%20OR%20%271%27%3D%271";
        QTest::newRow("ampersand and key") << "a&injected=1";
        QTest::newRow("hash") << "9100#frag";
        QTest::newRow("plus") << "+91 98";
        QTest::newRow("line break and header") << "x\r\nX-Injected: 1";
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("NUL") << QString("ab") + QChar(0) + "cd'";
        QTest::newRow("right to left and emoji") << QString::fromUtf8("\u202Eabc \xF0\x9F\x98\x80 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
        QTest::newRow("100000 characters") << QString(49999, QLatin1Char('\'')) + "x" + QString(50000, QLatin1Char('y'));
    }
    void everyScreenEveryAction()
    {
        QFETCH(QString, text);
        for (const QString& form : programScreens().keys()) {
            QPointer<QWidget> screen = t->open(form);
            QVERIFY2(screen, qPrintable(form));
            QStringList actions;
            for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
                if (!b->objectName().isEmpty() && !b->objectName().startsWith("qt_")) actions << b->objectName();
            for (QComboBox* c : screen->findChildren<QComboBox*>()) actions << "choose:" + c->objectName();
            for (QLineEdit* e : screen->findChildren<QLineEdit*>())
                if (!e->objectName().isEmpty() && !e->isReadOnly()) actions << "leave:" + e->objectName();

            // The database as the action before left it: the next action's "before",
            // unless the screen was opened anew or made usable by a look-up since. What
            // typing changed in between counts to the next action, checked as strictly.
            std::optional<Snapshot> known;
            for (const QString& action : actions) {
                if (!screen) {
                    screen = t->open(form);
                    known.reset();
                }
                QVERIFY2(screen, qPrintable(form));
                const QString what = form + " " + action;
                QStringList typed = typeEverywhere(screen, text);
                t->dialogs().clear();
                for (int i = 0; i < 4; ++i) t->dialogs().answerNext(true);
                auto* button = screen->findChild<QAbstractButton*>(action);
                if (button && !button->isEnabled()) {
                    typed = enable(screen, what, text, typed);
                    known.reset();
                    if (QTest::currentTestFailed()) return;
                    QVERIFY2(button->isEnabled(), qPrintable(what + ": still disabled after the operator's step"));
                }
                const Snapshot before = known ? *known : snapshot();
                sim_.clearLog();
                if (button) {
                    if (button->isVisibleTo(screen)) button->click();
                } else {
                    run(screen, action);
                }
                known = snapshot();
                checkRows(before, *known, typed, what);
                if (QTest::currentTestFailed()) return;
                checkRequests(what);
                if (QTest::currentTestFailed()) return;
                checkBoxes(screen, what);
                if (QTest::currentTestFailed()) return;
            }
        }
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(HostileInputTest)

#include "tst_hostileinput.moc"
