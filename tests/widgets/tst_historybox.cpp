// The history box: a history of any length shown in a read-only QPlainTextEdit, a
// line longer than a piece cut where an entry begins, nothing of the history lost or
// moved, and the history read back as it was given.
#include "widgets/HistoryBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest/QTest>

using namespace k7t;

namespace {

QString entries(int size)
{
    QString history = "SPEED ISSUE";
    for (int i = 0; history.size() < size; ++i) history += QStringLiteral("@9-Dec-21 3:5 PM Update by: op1@Update: LINE CHECKED %1").arg(i);
    return history;
}

// The text as the box shows it, line breaks as "\n", with every line break left out.
QString withoutLineBreaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

} // namespace

class HistoryBoxTest : public QObject {
    Q_OBJECT

private slots:
    void shownInPieces_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("lines");     // lines the box shows
        QTest::addColumn<QString>("starts"); // how every line after a cut starts
        QTest::newRow("empty") << QString() << 1 << QString();
        QTest::newRow("short") << "SPEED ISSUE@9-Dec-21 3:5 PM Update by: op1@Update: x" << 1 << QString();
        QTest::newRow("line ends kept, none cut") << "A\r\nB\nC\rD" << 4 << QString();
        QTest::newRow("lines near a piece, none cut") << QString(1100, 'x') + "\r\n" + QString(1200, 'y') + "\n" + QString(900, 'z') << 3 << QString();
        QTest::newRow("entries: cut where one begins") << entries(5000) << 5 << "@";
        QTest::newRow("2 MB of entries") << entries(2 * 1024 * 1024) << 2062 << "@";
        QTest::newRow("words: cut after a blank") << QString("WORD ").repeated(1000) << 5 << "WORD";
        QTest::newRow("one word: cut where the piece ends") << QString(3500, 'x') << 4 << "x";
        QTest::newRow("an entry just past a line break") << QString(999, 'x') + "\n@" + QString(1001, 'y') + "@z" << 3 << "@";
    }
    void shownInPieces()
    {
        QFETCH(QString, history);
        QFETCH(int, lines);
        QFETCH(QString, starts);
        QPlainTextEdit box;
        box.setReadOnly(true);
        historyBox::show(&box, history);
        QVERIFY(historyBox::shown(&box) == history);
        QCOMPARE(box.document()->blockCount(), lines);
        // Nothing lost, nothing moved: only line breaks stand between the two.
        const QString text = box.toPlainText();
        const QString plain = QString(history).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        QVERIFY(text == historyBox::inPieces(plain));
        QVERIFY(withoutLineBreaks(text) == withoutLineBreaks(history));
        // Line by line: each is the history's next part, no longer than a piece and its
        // reach, after the history's own line break or a cut, which comes where it should.
        qsizetype p = 0;
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
            if (b != box.document()->begin()) {
                if (plain.at(p) == QLatin1Char('\n')) ++p;
                else QVERIFY2(!starts.isEmpty() && b.text().startsWith(starts), qPrintable("cut before " + b.text().left(20)));
            }
            QVERIFY2(b.text().size() <= 1250, qPrintable(QString::number(b.text().size())));
            QVERIFY(plain.mid(p, b.text().size()) == b.text());
            p += b.text().size();
        }
        QCOMPARE(p, plain.size());
    }

    // Cleared, the box gives no history back; shown again, the new one.
    void clearedAndShownAgain()
    {
        QPlainTextEdit box;
        historyBox::show(&box, "FIRST");
        historyBox::show(&box, {});
        QVERIFY(historyBox::shown(&box).isEmpty());
        historyBox::show(&box, "SECOND");
        box.clear();
        QVERIFY(historyBox::shown(&box).isEmpty());
        historyBox::show(&box, "THIRD\r\n");
        QCOMPARE(historyBox::shown(&box), QString("THIRD\r\n"));
    }
};

QTEST_MAIN(HistoryBoxTest)
#include "tst_historybox.moc"
