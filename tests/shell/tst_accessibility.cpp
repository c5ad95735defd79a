// What a screen reader and the eye get from every screen, each opened as the operator
// opens it from the menu of a running main window: each input the operator types in or
// chooses from has a visible label whose buddy it is and is read by that label's
// caption (a combo box not by the value it shows, the text box of an editable box not
// without a name); a label that shows a value is read by its value and described by
// its caption; the terse captions explain themselves in a tooltip; and every caption
// stands out from the colour behind it by a contrast ratio of at least 4.5:1.
#include "shell/OperatorWay.h"
#include "widgets/LinkButton.h"
#include "widgets/ResultGrid.h"
#include "support/Contrast.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <cmath>

using namespace k7t;
using k7t::test::contrast;

namespace {

// Inputs without a label of their own, each with its reason; they are still read by a name.
const QHash<QString, QString> kUnlabelled = {
    {"onuConfigScreen/wifiPasswordEdit", "its caption WIFI PASSWORD is the button that sends the Wi-Fi settings to the 5 GHz radio"},
    {"complaintScreen/apEdit", "its caption AP is the button that opens the AP's page"},
    {"complaintScreen/historyText", "the complaint's history has no caption on the form"},
    {"openComplaintBoard/historyText", "the complaint's history has no caption on the form"},
    {"faultScreen/circleCombo", "its caption SELECT CIRCLE is the button that opens the circle's contacts"},
    {"faultScreen/ssaCombo", "its caption SELECT SSA is the button that opens the SSA's contacts"},
    {"faultScreen/equipmentCombo", "its caption SELECT EQUIPMENT is the button that opens the equipment's details"},
};

// Captions too short to be understood without their meaning.
const QRegularExpression kTerse(QStringLiteral("\\b(BA|CBA|RFO|NGN|FE)\\b"));

// A box the operator types in or chooses from; a read-only box that takes no focus
// (the complaint screen's clock) only shows.
bool isInput(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
        const QWidget* owner = w->parentWidget();
        if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) return false; // part of its box
        return !(line->isReadOnly() && line->focusPolicy() == Qt::NoFocus);
    }
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w);
}

// A caption as a screen reader says it: "&Name :" is "Name".
QString spoken(const QString& caption)
{
    QString text = QString(caption).remove('&').trimmed();
    if (text.endsWith(':')) text.chop(1);
    return text.trimmed();
}

QString caption(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
    return {};
}

// The colour a caption is painted on: that of the nearest widget that fills its background.
QColor backgroundOf(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(p->backgroundRole());
    return {};
}

// What assistive technology reads of a control.
QString read(QObject* control, QAccessible::Text what)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    return a ? a->text(what) : QString();
}

// Every part of the accessible tree below `node` that takes text or a choice, with
// where it stands ("circleCombo/QLineEdit").
void inputsBelow(QAccessibleInterface* node, const QString& where, QList<QPair<QString, QAccessibleInterface*>>& out, int depth = 0)
{
    if (!node || depth > 40) return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A web page's own forms are the page's, not the screen's.
        if (!child || child->state().invisible || (child->object() && child->object()->inherits("QWebEngineView"))) continue;
        const QString name = child->object() ? child->object()->objectName() : QString();
        const QString here = where + "/" + (name.isEmpty() && child->object() ? child->object()->metaObject()->className() : name);
        const QAccessible::Role role = child->role();
        if (role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::SpinBox) out << qMakePair(here, child);
        // A list's items are its values, not inputs of their own.
        if (role != QAccessible::List && role != QAccessible::Table && role != QAccessible::Tree) inputsBelow(child, here, out, depth + 1);
    }
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    std::unique_ptr<SessionFlow> flow;

    // The screen as the operator opens it: the login window, or from the menu.
    QWidget* open(const QString& form)
    {
        t = std::make_unique<test::ScreenFixture>();
        return test::openAsOperator(*t, flow, form);
    }

    template <typename Check>
    void overVisible(QWidget* screen, Check&& check)
    {
        for (QWidget* w : screen->findChildren<QWidget*>())
            if (!w->isWindow() && w->isVisibleTo(screen)) check(w);
    }

    // A row for every screen.
    static void everyScreen()
    {
        QTest::addColumn<QString>("form");
        for (const QString& form : test::everyForm()) QTest::newRow(qPrintable(form)) << form;
    }

private slots:
    void cleanup()
    {
        flow.reset();
        t.reset();
    }

    // Each input is read by its label's caption, asked as a screen reader asks it.
    void everyInputIsLabelled_data() { everyScreen(); }
    void everyInputIsLabelled()
    {
        QFETCH(QString, form);
        QWidget* screen = open(form);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
        QHash<QWidget*, QLabel*> labelOf;
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->buddy() && label->isVisibleTo(screen)) labelOf.insert(label->buddy(), label);
        int inputs = 0;
        QStringList faults;
        overVisible(screen, [&](QWidget* w) {
            if (!isInput(w)) return;
            ++inputs;
            const QString where = form + "/" + w->objectName();
            const QString name = read(w, QAccessible::Name);
            if (kUnlabelled.contains(where)) {
                if (labelOf.contains(w)) faults << where + " has a label now: take it off the list";
                if (name.isEmpty()) faults << where + " is read without a name";
                return;
            }
            QLabel* label = labelOf.value(w);
            if (!label) faults << where + " has no label whose buddy it is";
            else if (name != spoken(label->text())) faults << QStringLiteral("%1 is read as \"%2\", not by its caption \"%3\"").arg(where, name, spoken(label->text()));
        });
        // Nothing in the screen's accessible tree takes or shows text or a choice without
        // a name: not the text box inside an editable box, not a read-only box.
        QList<QPair<QString, QAccessibleInterface*>> parts;
        inputsBelow(QAccessible::queryAccessibleInterface(screen), form, parts);
        for (const auto& [where, part] : parts)
            if (part->text(QAccessible::Name).isEmpty()) faults << where + " is read without a name";
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY(inputs > 0 || form == "nocPerformanceReport" || form == "nocWall"); // the wall is only looked at
        QVERIFY(parts.size() >= inputs);
    }

    // A label that shows a value (the board's customer name and phone) is read by the
    // value; the caption that names it describes it.
    void valuesReadAsValues()
    {
        QStringList valueLabels;
        for (const QString& form : test::everyForm()) {
            QWidget* screen = open(form);
            QVERIFY2(screen, qPrintable(form));
            for (QLabel* caption : screen->findChildren<QLabel*>()) {
                auto* value = qobject_cast<QLabel*>(caption->buddy());
                if (!value) continue;
                const QString where = form + "/" + value->objectName();
                valueLabels << where;
                value->setText("RAVI KUMAR 9100000001");
                QCOMPARE(read(value, QAccessible::Name), QString("RAVI KUMAR 9100000001"));
                QCOMPARE(read(value, QAccessible::Description), spoken(caption->text()));
            }
            cleanup();
        }
        QVERIFY2(valueLabels.contains("openComplaintBoard/customerNameLabel") && valueLabels.contains("openComplaintBoard/customerPhoneLabel"), qPrintable(valueLabels.join(", ")));
    }

    // A grid is read by a name of its own, not by its first cell.
    void everyGridIsNamed_data() { everyScreen(); }
    void everyGridIsNamed()
    {
        QFETCH(QString, form);
        QWidget* screen = open(form);
        QVERIFY(screen);
        overVisible(screen, [&](QWidget* w) {
            if (qobject_cast<ResultGrid*>(w))
                QVERIFY2(!read(w, QAccessible::Name).isEmpty(), qPrintable(form + "/" + w->objectName() + " is read without a name"));
        });
    }

    void terseCaptionsExplainThemselves_data() { everyScreen(); }
    void terseCaptionsExplainThemselves()
    {
        QFETCH(QString, form);
        QWidget* screen = open(form);
        QVERIFY(screen);
        overVisible(screen, [&](QWidget* w) {
            const QString text = caption(w);
            if (!kTerse.match(text).hasMatch()) return;
            QVERIFY2(!w->toolTip().isEmpty(), qPrintable(form + "/" + w->objectName() + " \"" + text + "\" has no tooltip"));
            // The box it names shows the meaning too.
            if (const auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) QCOMPARE(label->buddy()->toolTip(), w->toolTip());
        });
    }

    void captionsStandOut_data() { everyScreen(); }
    void captionsStandOut()
    {
        QFETCH(QString, form);
        QWidget* screen = open(form);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
        int captions = 0;
        overVisible(screen, [&](QWidget* w) {
            // A read-only box in a colour of its own (the fault history) is read as a caption.
            if (const auto* box = qobject_cast<QPlainTextEdit*>(w); box && box->isReadOnly()) {
                const double ratio = contrast(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base));
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1/%2: %3:1").arg(form, w->objectName()).arg(ratio, 0, 'f', 2)));
                return;
            }
            const auto* label = qobject_cast<QLabel*>(w);
            if (!(label || qobject_cast<LinkButton*>(w)) || !w->isEnabled() || caption(w).trimmed().isEmpty()) return;
            if (label && (label->textFormat() == Qt::RichText || !label->pixmap().isNull())) return;
            ++captions;
            const QColor text = w->palette().color(w->foregroundRole());
            const QColor behind = w->autoFillBackground() ? w->palette().color(w->backgroundRole()) : backgroundOf(w);
            const double ratio = contrast(text, behind);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1/%2 \"%3\": %4 on %5 is %6:1")
                                                  .arg(form, w->objectName(), caption(w), text.name(), behind.name())
                                                  .arg(ratio, 0, 'f', 2)));
        });
        // The NOC performance window opened with the SLA screen's rows shows only its grid.
        QVERIFY(captions > 0 || form == "nocPerformanceReport");
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(AccessibilityTest)

#include "tst_accessibility.moc"
