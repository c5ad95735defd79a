// The user and AP status screen: its lists, the counting rules (exact, letter case
// included; the policy trimmed, the status not), the sites of each choice in the grid,
// and the grid's export.
#include "widgets/ResultGrid.h"
#include "shell/MainWindow.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace k7t;
using test::control;
using Counts = QList<int>; // all, active, inactive, suspended, marked for deletion, deleted
// Registering Counts as a metatype lets QTest::addColumn<Counts> and QFETCH carry the six numbers
// through each data row.
Q_DECLARE_METATYPE(Counts)

class UserApStatusTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    QComboBox* box(const char* name) { return control<QComboBox>(screen, name); }
    ResultGrid* grid() { return control<ResultGrid>(screen, "sitesGrid"); }
    // The labels are read in the same order as Counts and captionsOf, so the two lists compare
    // position by position.
    QStringList captions()
    {
        QStringList shown;
        for (const char* name : {"allUsersLabel", "activeLabel", "inactiveLabel", "suspendedLabel", "markedForDeletionLabel", "deletedLabel"})
            shown << control<QLabel>(screen, name)->text();
        return shown;
    }
    // For example, {3, 1, 1, 1, 0, 0} gives "ALL USER: 3", "ACTIVE: 1", "INACTIVE: 1", "SUSPENDED:
    // 1", "MFD: 0", "DELETED: 0". n must hold at least six entries.
    static QStringList captionsOf(const Counts& n)
    {
        return {"ALL USER: " + QString::number(n[0]), "ACTIVE: " + QString::number(n[1]), "INACTIVE: " + QString::number(n[2]),
                "SUSPENDED: " + QString::number(n[3]), "MFD: " + QString::number(n[4]), "DELETED: " + QString::number(n[5])};
    }
    // Ids run u1, u2 and so on from subscribers_, so the inserts within one test never share an
    // id.
    void subscriber(const QString& circle, const QString& ssa, const QString& service, const QString& status, const QString& policy)
    {
        // A null QString becomes an unquoted SQL NULL and an empty one becomes '', so the data
        // rows can tell a null policy from an empty one.
        const auto literal = [](const QString& v) { return v.isNull() ? QString("NULL") : "'" + v + "'"; };
        t->exec("insert into cdata(id,circle,ssa,SERVICE,status,policy) values('u" + QString::number(++subscribers_) + "','" + circle + "','" + ssa
                + "','" + service + "'," + literal(status) + "," + literal(policy) + ")");
    }
    void site(const QString& id, const QString& circle, const QString& ssa, const QString& name, const QString& type, const QString& status)
    {
        t->exec("insert into BTS(ID,circle,SSA,SITE_NAME,EQUIPMENT_TYPE,STATUS) values('" + id + "','" + circle + "','" + ssa + "','" + name + "','" + type
                + "','" + status + "')");
    }
    int subscribers_ = 0;

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        // One circle has a trailing space and one a leading space. The circle box is expected to
        // list them trimmed and sorted.
        for (const char* c : {"MAHARASHTRA ", "GUJARAT", " KARNATAKA"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        // The SSA "PUNE " is stored with a trailing space, while the sites and subscribers use
        // "PUNE". The SSA box is expected to list it as PUNE.
        for (const char* s : {"PUNE ", "NASHIK", "MUMBAI"}) t->exec(QString("insert into ssa(circle,SSA) values('MAHARASHTRA','%1')").arg(s));
        t->exec("insert into ssa(circle,SSA) values('GUJARAT','SURAT')");
        // T3 is inserted before T1 and T2. Lists in insertion order (T3, T2, T5) therefore differ
        // from lists sorted by site name (T2, T1, T3). T4 (inactive) and F1 (named NA) appear in
        // no expected grid.
        site("T3", "MAHARASHTRA", "PUNE", "PUNE-OLT-02", "OLT", "ACTIVE");
        site("T1", "MAHARASHTRA", "PUNE", "PUNE-AP-01", "AP SECTOR", "ACTIVE");
        site("T2", "MAHARASHTRA", "NASHIK", "NASHIK-OLT-01", "OLT", "ACTIVE");
        site("T4", "MAHARASHTRA", "PUNE", "PUNE-OLT-09", "OLT", "INACTIVE");
        site("F1", "MAHARASHTRA", "PUNE", "NA", "OLT", "ACTIVE");
        site("T5", "GUJARAT", "SURAT", "SURAT-OLT-01", "OLT", "ACTIVE");
        // MAHARASHTRA's FTTH lines are u1 (active), u2 (suspended by its policy) and u3 (inactive,
        // in NASHIK). These give the base counts {3, 1, 1, 1, 0, 0}. u4 is AF, and GUJARAT holds
        // one deleted FTTH line and one BBOWIFI line marked for deletion.
        subscriber("MAHARASHTRA", "PUNE", "FTTH", "active", "FTTH_100M");
        subscriber("MAHARASHTRA", "PUNE", "FTTH", "active", "Zeza_Susp");
        subscriber("MAHARASHTRA", "NASHIK", "FTTH", "inactive", "FTTH_100M");
        subscriber("MAHARASHTRA", "PUNE", "AF", "active", "AF_10M");
        subscriber("GUJARAT", "SURAT", "FTTH", "DELETED", "FTTH_100M");
        subscriber("GUJARAT", "SURAT", "BBOWIFI", "MarkedForDeletion", "BB_50M");
        QAction* item = control<QAction>(&t->mainWindow(), "openUserApStatusAction");
        // The screen can only be opened through this menu action, so a disabled action would leave
        // screen null.
        QVERIFY(item->isEnabled());
        item->trigger();
        screen = t->screen("userApStatus");
        QVERIFY(screen);
    }
    void cleanup()
    {
        // Every test starts from the fixture and rows that init builds again.
        t.reset();
        // Without this reset, the next test's ids would continue from where the last test stopped.
        subscribers_ = 0;
    }

    void opensMaximisedWithItsLists()
    {
        QCOMPARE(screen->windowTitle(), QString("USER AND AP STATUS"));
        auto* frame = test::frameOf(screen);
        QVERIFY(frame);
        QVERIFY(frame->isMaximized());
        // The circles are sorted, while the services keep the order FTTH then BBOWIFI.
        QCOMPARE(test::items(box("circleCombo")), QStringList({"GUJARAT", "KARNATAKA", "MAHARASHTRA"}));
        QCOMPARE(test::items(box("serviceCombo")), QStringList({"FTTH", "BBOWIFI"}));
        // Each box starts on a placeholder that is not one of its items.
        QCOMPARE(box("circleCombo")->currentText(), QString("SELECT CIRCLE"));
        QCOMPARE(box("ssaCombo")->currentText(), QString("SELECT SSA"));
        QCOMPARE(box("serviceCombo")->currentText(), QString("SERVICE"));
        // Until a choice is made, the labels carry no numbers.
        QCOMPARE(captions(), QStringList({"ALL USER", "ACTIVE", "INACTIVE", "SUSPENDED", "MFD", "DELETED"}));
        QCOMPARE(control<QPushButton>(screen, "exportButton")->text(), QString("EXCEL EXPORT"));
        // Each caption label's buddy must be the combo it names.
        for (const auto& [caption, field] : {std::pair{"CIRCLE", "circleCombo"}, {"SSA", "ssaCombo"}, {"SERVICE", "serviceCombo"}}) {
            QWidget* buddy = test::buddyOf(screen, caption);
            QVERIFY2(buddy, caption);
            QCOMPARE(buddy->objectName(), QString(field));
        }
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // Each row adds one PUNE FTTH subscriber, and added is what it adds to the base counts. Status
    // must match exactly, case and spaces included. The policy is trimmed but its case must match.
    // An empty policy with status active counts as active, while a null policy counts in neither
    // ACTIVE nor SUSPENDED.
    void countingRules_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<Counts>("added");
        QTest::newRow("active") << "active" << "FTTH_100M" << Counts{1, 1, 0, 0, 0, 0};
        QTest::newRow("active, empty policy") << "active" << "" << Counts{1, 1, 0, 0, 0, 0};
        // Traced: {3, 1, 1, 1, 0, 0} plus {1, 0, 0, 1, 0, 0} gives ALL 4 and SUSPENDED 2.
        QTest::newRow("suspended") << "active" << "Zeza_Susp" << Counts{1, 0, 0, 1, 0, 0};
        QTest::newRow("suspended, policy padded") << "active" << "  Zeza_Susp " << Counts{1, 0, 0, 1, 0, 0};
        QTest::newRow("policy in other case") << "active" << "ZEZA_SUSP" << Counts{1, 1, 0, 0, 0, 0};
        QTest::newRow("Active") << "Active" << "FTTH_100M" << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("status padded") << "active " << "FTTH_100M" << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("active, null policy") << "active" << QString() << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("null status") << QString() << "FTTH_100M" << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("inactive") << "inactive" << QString() << Counts{1, 0, 1, 0, 0, 0};
        QTest::newRow("INACTIVE") << "INACTIVE" << "x" << Counts{1, 0, 0, 0, 0, 0};
        QTest::newRow("MarkedForDeletion") << "MarkedForDeletion" << "x" << Counts{1, 0, 0, 0, 1, 0};
        QTest::newRow("DELETED") << "DELETED" << QString() << Counts{1, 0, 0, 0, 0, 1};
        QTest::newRow("deleted") << "deleted" << "x" << Counts{1, 0, 0, 0, 0, 0};
        // The suspending policy only counts when the status is exactly "active", so this row adds
        // to ALL only.
        QTest::newRow("other word") << "SUSPENDED" << "Zeza_Susp" << Counts{1, 0, 0, 0, 0, 0};
    }
    // One more subscriber of the circle's FTTH lines over the two there are already
    // (one active, one suspended) and the one inactive of another SSA.
    void countingRules()
    {
        QFETCH(QString, status);
        QFETCH(QString, policy);
        QFETCH(Counts, added);
        subscriber("MAHARASHTRA", "PUNE", "FTTH", status, policy);
        // The service is chosen first; with the circle chosen first, no service would be set yet.
        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("circleCombo"), "MAHARASHTRA");
        Counts expected{3, 1, 1, 1, 0, 0};
        for (int i = 0; i < 6; ++i) expected[i] += added[i];
        QCOMPARE(captions(), captionsOf(expected));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // A circle chosen while the service box still says "SERVICE" counts subscribers of
    // the service "SERVICE": none.
    void circleBeforeServiceCountsNothing()
    {
        test::choose(box("circleCombo"), "MAHARASHTRA");
        // No subscriber has the service "SERVICE", yet the grid still lists the circle's active
        // sites in name order.
        QCOMPARE(captions(), captionsOf({0, 0, 0, 0, 0, 0}));
        QCOMPARE(test::column(grid(), 0), QStringList({"T2", "T1", "T3"}));
    }

    void circleAndSsaChoices()
    {
        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("circleCombo"), "MAHARASHTRA");
        QCOMPARE(test::items(box("ssaCombo")), QStringList({"MUMBAI", "NASHIK", "PUNE"}));
        QCOMPARE(grid()->textAt(0, 0), QString("ID"));
        // The fixture's row text joins one value per column with '|', so the number of separators
        // plus one is the BTS table's column count.
        QCOMPARE(grid()->cols(), t->rows("select * from BTS limit 1").first().count('|') + 1);
        QCOMPARE(test::column(grid(), 0), QStringList({"T2", "T1", "T3"}));
        QCOMPARE(captions(), captionsOf({3, 1, 1, 1, 0, 0}));

        test::choose(box("ssaCombo"), "PUNE");
        // T4 is inactive and F1 is named NA, so PUNE lists two sites. The counts drop to u1 and
        // u2.
        QCOMPARE(test::column(grid(), 0), QStringList({"T1", "T3"}));
        QCOMPARE(captions(), captionsOf({2, 1, 0, 1, 0, 0}));

        // Choosing another circle lists its SSAs only.
        test::choose(box("circleCombo"), "GUJARAT");
        QCOMPARE(test::items(box("ssaCombo")), QStringList({"SURAT"}));
        // The SSA box keeps "PUNE" although it is not listed. The counts still follow GUJARAT
        // alone: its deleted FTTH line u5.
        QCOMPARE(box("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(captions(), captionsOf({1, 0, 0, 0, 0, 1}));
    }

    // A service ignores circle and SSA: FTTH counts FTTH lines of every circle and lists
    // the OLTs; any other counts every line that is not FTTH and lists every active site.
    void serviceChoices()
    {
        test::choose(box("circleCombo"), "GUJARAT");
        test::choose(box("serviceCombo"), "FTTH");
        // The GUJARAT choice is ignored. Traced: u1, u2, u3 and u5 give {4, 1, 1, 1, 0, 1}.
        QCOMPARE(captions(), captionsOf({4, 1, 1, 1, 0, 1}));
        QCOMPARE(test::column(grid(), 0), QStringList({"T3", "T2", "T5"}));
        test::choose(box("serviceCombo"), "BBOWIFI");
        // The lines that are not FTTH are u4 (AF, active) and u6 (marked for deletion).
        QCOMPARE(captions(), captionsOf({2, 1, 0, 0, 1, 0}));
        QCOMPARE(test::column(grid(), 0), QStringList({"T3", "T1", "T2", "T5"}));
    }

    void exportTakesTheWholeGrid()
    {
        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("circleCombo"), "MAHARASHTRA");
        control<QPushButton>(screen, "exportButton")->click();
        QCOMPARE(t->desktop().openedUrls().size(), 1);
        QVERIFY(t->desktop().openedUrls().first().toLocalFile().endsWith(".xlsx"));
        const QString clip = QGuiApplication::clipboard()->text();
        QCOMPARE(clip, grid()->tabText());
        QVERIFY(clip.startsWith("ID\tcircle\tSSA\t"));
        // A header line and the three site rows T2, T1 and T3 need exactly three line breaks, so
        // no break follows the last row.
        QCOMPARE(clip.count('\n'), 3);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }
};

QTEST_MAIN(UserApStatusTest)
#include "tst_userapstatus.moc"
