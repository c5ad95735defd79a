// Statement text: literals, date-time patterns, hour marks.
#include "core/SqlText.h"

#include <QLocale>
#include <QScopeGuard>
#include <QtTest/QTest>

using namespace k7t;

class SqlTextTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds a raw value and the text sql::text must return for it: every apostrophe
    // doubled and nothing else changed, with no surrounding quotes added. In the injection row,
    // each of the five quotes becomes two, so no quote in the value can end the literal early.
    void literalKeepsQuotes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("inside");
        QTest::newRow("plain") << "Sharma" << "Sharma";
        QTest::newRow("apostrophe") << "D'Souza" << "D''Souza";
        QTest::newRow("injection") << "' or '1'='1" << "'' or ''1''=''1";
        // Quotes that are already doubled are doubled again, two becoming four, so callers must
        // pass the raw value and escape it only once.
        QTest::newRow("doubled already") << "''" << "''''";
        QTest::newRow("empty") << "" << "";
    }
    void literalKeepsQuotes()
    {
        QFETCH(QString, value);
        QFETCH(QString, inside);
        // sql::text returns only the inside of the literal; the caller supplies the enclosing
        // quotes.
        QCOMPARE(sql::text(value), inside);
    }

    // Each row gives one moment and its five stored forms. The 12-hour forms (stamp, us) print
    // minutes unpadded, so 21:05 gives "9:5 PM". The clock form is 24-hour with padded minutes.
    // The server form pads the minutes and adds seconds, but leaves month and day unpadded, while
    // the us form pads them to two digits.
    void patterns_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("us");
        QTest::addColumn<QString>("server");
        QTest::newRow("quarter past nine pm") << QDateTime(QDate(2023, 1, 4), QTime(21, 15)) << "4-Jan-23" << "4-Jan-23 9:15 PM" << "4-Jan-23 21:15" << "01/04/2023 9:15 PM" << "1/4/2023 9:15:00 PM";
        // At 21:05:07 only the server form keeps the seconds; every other form drops them.
        QTest::newRow("five past nine pm") << QDateTime(QDate(2023, 1, 4), QTime(21, 5, 7)) << "4-Jan-23" << "4-Jan-23 9:5 PM" << "4-Jan-23 21:05" << "01/04/2023 9:5 PM" << "1/4/2023 9:05:07 PM";
        // Noon prints as 12 PM, not 0 PM, and zero minutes print as a bare "0" in the 12-hour
        // day-first and us forms.
        QTest::newRow("noon") << QDateTime(QDate(2021, 12, 9), QTime(12, 0)) << "9-Dec-21" << "9-Dec-21 12:0 PM" << "9-Dec-21 12:00" << "12/09/2021 12:0 PM" << "12/9/2021 12:00:00 PM";
        // Hour 0 prints as 12 AM in the 12-hour forms but as 00 in the clock form.
        QTest::newRow("half past midnight") << QDateTime(QDate(2009, 3, 31), QTime(0, 30)) << "31-Mar-09" << "31-Mar-09 12:30 AM" << "31-Mar-09 00:30" << "03/31/2009 12:30 AM" << "3/31/2009 12:30:00 AM";
        QTest::newRow("before noon") << QDateTime(QDate(2024, 2, 29), QTime(11, 59)) << "29-Feb-24" << "29-Feb-24 11:59 AM" << "29-Feb-24 11:59" << "02/29/2024 11:59 AM" << "2/29/2024 11:59:00 AM";
    }
    void patterns()
    {
        QFETCH(QDateTime, t);
        QFETCH(QString, day);
        QFETCH(QString, stamp);
        QFETCH(QString, clock);
        QFETCH(QString, us);
        QFETCH(QString, server);
        // The stored patterns are English on a workstation set to any language.
        const QLocale workstation;
        // With a Hindi default locale, any formatter that used the default locale would produce
        // other month names or day-period markers, and the comparisons below would fail.
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        // The guard restores the captured locale even when a QCOMPARE fails and returns early, so
        // later tests do not run under Hindi.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(workstation); });
        QCOMPARE(sql::dayText(t), day);
        QCOMPARE(sql::stampText(t), stamp);
        QCOMPARE(sql::clockText(t), clock);
        QCOMPARE(sql::usStampText(t), us);
        QCOMPARE(sql::serverDateTimeText(t), server);
        // Every pattern that carries the time reads back to the same minute.
        QCOMPARE(sql::parseDateTime(stamp).value(), t.addSecs(-t.time().second()));
        QCOMPARE(sql::parseDateTime(clock).value(), t.addSecs(-t.time().second()));
        QCOMPARE(sql::parseDateTime(us).value(), t.addSecs(-t.time().second()));
        // The server form keeps the seconds, so it must reproduce the original moment exactly.
        QCOMPARE(sql::parseDateTime(server).value(), t);
    }

    // A day's bounds are written in ISO form and start at 00:00:01, not 00:00:00; the end is the
    // day's last whole second.
    void periodLimits()
    {
        QCOMPARE(sql::periodStartText(QDate(2023, 1, 4)), QString("2023-01-04 00:00:01"));
        QCOMPARE(sql::periodEndText(QDate(2023, 1, 4)), QString("2023-01-04 23:59:59"));
    }

    // The rows fix these parsing rules: a date alone means midnight, and surrounding spaces and
    // letter case do not matter. Two-digit years 00 to 49 fall in the 2000s and 50 to 99 in the
    // 1900s. Impossible calendar days, an hour above 12 before PM, a missing year and trailing
    // characters all give no value.
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date-time
        QTest::newRow("placeholder") << "4/4/1990 12:00:00 AM" << QDateTime(QDate(1990, 4, 4), QTime(0, 0));
        QTest::newRow("fault placeholder") << "4/4/1970" << QDateTime(QDate(1970, 4, 4), QTime(0, 0));
        QTest::newRow("iso") << "2023-01-04 21:15:00" << QDateTime(QDate(2023, 1, 4), QTime(21, 15));
        // The .250 is dropped: the expected value has zero milliseconds, and QDateTime equality
        // compares milliseconds.
        QTest::newRow("iso T millis") << "2023-01-04T21:15:07.250" << QDateTime(QDate(2023, 1, 4), QTime(21, 15, 7));
        QTest::newRow("padded") << "  4-Jan-23 9:5 PM " << QDateTime(QDate(2023, 1, 4), QTime(21, 5));
        QTest::newRow("lower case") << "4-jan-23 9:05 pm" << QDateTime(QDate(2023, 1, 4), QTime(21, 5));
        QTest::newRow("year 49 is 2049") << "1-Jan-49" << QDateTime(QDate(2049, 1, 1), QTime(0, 0));
        QTest::newRow("year 50 is 1950") << "1-Jan-50" << QDateTime(QDate(1950, 1, 1), QTime(0, 0));
        QTest::newRow("30 February") << "30-Feb-23" << QDateTime();
        // The PM suffix makes this a 12-hour time, in which 13 is out of range.
        QTest::newRow("13 PM") << "4-Jan-23 13:00 PM" << QDateTime();
        QTest::newRow("word") << "NA" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("trailing junk") << "4-Jan-23 9:5 PMX" << QDateTime();
        QTest::newRow("day and month, no year") << "1-Jan-" << QDateTime();
        QTest::newRow("month and day, no year") << "12/31/" << QDateTime();
        QTest::newRow("no year, a time") << "1-Jan- 9:5 PM" << QDateTime();
        QTest::newRow("day and month only") << "1-Jan" << QDateTime();
        QTest::newRow("year 00 is 2000") << "12/31/00" << QDateTime(QDate(2000, 12, 31), QTime(0, 0));
        QTest::newRow("29 February of a leap year") << "2024-02-29 10:00:00" << QDateTime(QDate(2024, 2, 29), QTime(10, 0));
        QTest::newRow("29 February of 2000") << "29-Feb-00" << QDateTime(QDate(2000, 2, 29), QTime(0, 0));
        // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000, divisible by
        // 400, does (row above).
        QTest::newRow("29 February of 1900") << "2/29/1900" << QDateTime();
        QTest::newRow("31 April") << "4/31/2023" << QDateTime();
        // Dates before the 1970 epoch parse like any other.
        QTest::newRow("before 1970") << "12/31/1969 11:59:59 PM" << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59));
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = sql::parseDateTime(text);
        // A parse must succeed exactly when the expected value is valid; the values are compared
        // only when both exist.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) QCOMPARE(*parsed, expected);
    }

    // The rows show that hourBoundaries counts hour starts after 'from' up to and including 'to'.
    // 10:00 to 10:59 gives 0 because the starting 10:00 is excluded. 09:00 to 09:00 two days later
    // gives 48. Midnight counts as a mark, and a reversed range gives the negative count.
    void hourMarks_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<qint64>("marks");
        const QDate d(2023, 1, 4);
        QTest::newRow("10:59 to 11:01") << QDateTime(d, QTime(10, 59)) << QDateTime(d, QTime(11, 1)) << qint64(1);
        QTest::newRow("10:00 to 10:59") << QDateTime(d, QTime(10, 0)) << QDateTime(d, QTime(10, 59)) << qint64(0);
        QTest::newRow("23:30 to 00:10") << QDateTime(d, QTime(23, 30)) << QDateTime(d.addDays(1), QTime(0, 10)) << qint64(1);
        QTest::newRow("two days") << QDateTime(d, QTime(9, 0)) << QDateTime(d.addDays(2), QTime(9, 0)) << qint64(48);
        QTest::newRow("backwards") << QDateTime(d, QTime(11, 1)) << QDateTime(d, QTime(10, 59)) << qint64(-1);
    }
    void hourMarks()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(qint64, marks);
        QCOMPARE(sql::hourBoundaries(from, to), marks);
    }

    // The runs a statement is read in: every pass over statement text (Unicode literals,
    // the embedded dialect, the number check) reads it through these.
    void pieces_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("read"); // kind:text|..., literals and names as their values
        // Expected text lists each piece as kind:text, joined by '|'. Literals and names appear
        // with their quotes removed and doubled closers undone: '' becomes ', ]] becomes ] and ""
        // becomes ". A comment appears only as K.
        QTest::newRow("plain") << "select * from t" << "C:select * from t";
        QTest::newRow("literal with doubled quote") << "a='it''s' and b=''" << "C:a=|L:it's|C: and b=|L:";
        QTest::newRow("names") << "select [a]]b],\"x\"\"y\" from t" << "C:select |N:a]b|C:,|N:x\"y|C: from t";
        // The line comment stops before the newline, which starts the next code piece. The
        // apostrophe inside the comment opens no literal.
        QTest::newRow("line comment") << "a=1 -- it's\nb='x'" << "C:a=1 |K|C:\nb=|L:x";
        QTest::newRow("nested block comment") << "/* a /* 'b' */ c' */d" << "K|C:d";
        QTest::newRow("marks inside a literal") << "'-- [x] /* \"'" << "L:-- [x] /* \"";
        // An unclosed literal or comment runs to the end of the statement instead of failing.
        QTest::newRow("unclosed literal") << "a='b" << "C:a=|L:b";
        QTest::newRow("unclosed comment") << "a /* b" << "C:a |K";
    }
    void pieces()
    {
        QFETCH(QString, statement);
        QFETCH(QString, read);
        QStringList out;
        qsizetype at = 0;
        for (const sql::Piece& p : sql::pieces(statement)) {
            // Each piece must start where the previous one ended. Together with the final check,
            // this proves the pieces cover the statement with no gap or overlap.
            QCOMPARE(p.begin, at); // every character in exactly one piece
            at = p.end;
            switch (p.kind) {
            case sql::Piece::Code: out << "C:" + statement.mid(p.begin, p.end - p.begin); break;
            case sql::Piece::Literal: out << "L:" + sql::unquoted(statement, p); break;
            case sql::Piece::Name: out << "N:" + sql::unquoted(statement, p); break;
            case sql::Piece::Comment: out << "K"; break;
            }
        }
        QCOMPARE(at, statement.size());
        QCOMPARE(out.join('|'), read);
    }

    // Only an unbroken run of ASCII digits passes. Ten digits are accepted even though the value
    // exceeds the 32-bit int range. Signs, spaces, exponents, separators, hex and a statement tail
    // are all refused, as is the empty string.
    void plainNumbers()
    {
        QVERIFY(sql::isPlainNumber("9876543210"));
        for (const char* bad : {"", " 98", "98 ", "9e3", "-1", "1,2", "0x1F", "1;drop"})
            QVERIFY2(!sql::isPlainNumber(bad), bad);
    }
};

// No QApplication is created; these checks need neither widgets nor an event loop.
QTEST_APPLESS_MAIN(SqlTextTest)
#include "tst_sqltext.moc"
