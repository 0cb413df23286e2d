/*
 * Checks the TimeText functions: the locale-dependent writers, the fixed clock and date writers,
 * and the readers, which return an empty optional for text they cannot read. Each row sets the
 * default QLocale itself, and the writers and readers follow that default. The round-trip checks
 * require that whatever a writer produces, the matching reader turns back into the same value. The
 * readers are also expected to accept 12-hour text in a 24-hour locale and the reverse, missing
 * seconds, non-Latin digits, ISO dates and the fixed date form.
 */
#include "shared/TimeText.h"

#include <QLocale>
#include <QTest>

using namespace TimeText;

// The user's formats, each locale set in the test itself.
class TimeTextTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every data row, so resetting to the C locale keeps one row's
    // locale from reaching the next row or test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The sample date, 2 January, has a day and a month that differ, so the expected texts show
    // each locale's field order.
    void shouldWriteTheUsersFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::newRow("en_US") << "en_US"
                               << "2:05:07 PM"
                               << "1/2/2002";
        QTest::newRow("de_DE") << "de_DE"
                               << "14:05:07"
                               << "02.01.2002";
        QTest::newRow("en_GB") << "en_GB"
                               << "14:05:07"
                               << "02/01/2002";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "14:05:07"
                               << "2002/01/02";
        // Seconds after the minutes as the locale writes them, outside its quoted "h".
        QTest::newRow("fr_CA") << "fr_CA"
                               << "14 h 05 min 07"
                               << "2002-01-02";
        // This locale separates the time fields with dots and writes the date unpadded.
        QTest::newRow("fi_FI") << "fi_FI"
                               << "14.05.07"
                               << "2.1.2002";
        // The marker's own no-break space stays in the text written.
        QTest::newRow("es_US") << "es_US"
                               << "2:05:07 P. M."
                               << "2/1/2002";
        QTest::newRow("zh_HK") << "zh_HK"
                               << "下午2:05:07"
                               << "2/1/2002";
    }
    // Each row writes 14:05:07 on 2 January 2002 in its locale, then checks both the fixed forms
    // and reading back.
    void shouldWriteTheUsersFormats()
    {
        QFETCH(QString, locale);
        QFETCH(QString, time);
        QFETCH(QString, date);
        QLocale::setDefault(QLocale(locale));
        const QTime t(14, 5, 7);
        const QDate d(2002, 1, 2);
        // Narrow and ordinary no-break spaces are turned into plain spaces only for this
        // comparison, so the expected rows can be written with plain spaces.
        QCOMPARE(systemTimeText(t)
                     .replace(QChar(0x202F), QLatin1Char(' '))
                     .replace(QChar(0x00A0), QLatin1Char(' ')),
                 time);
        QCOMPARE(systemDateText(d), date);
        // The clock and fixed date forms do not depend on the locale: always 24-hour HH:mm:ss, and
        // month first with padding, so 2 January 2002 gives "01-02-2002".
        QCOMPARE(clockText(t), QStringLiteral("14:05:07"));
        QCOMPARE(fixedDateText(d), QStringLiteral("01-02-2002"));
        // What is written reads back as the same value.
        QCOMPARE(readTime(systemTimeText(t)), std::optional<QTime>(t));
        QCOMPARE(readDate(systemDateText(d)), std::optional<QDate>(d));
        QCOMPARE(readDate(fixedDateText(d)), std::optional<QDate>(d));
        // ISO yyyy-MM-dd text must read in every locale, beside the locale's form and the fixed
        // form.
        QCOMPARE(readDate(QStringLiteral("2002-01-02")), std::optional<QDate>(d));
    }

    void shouldReadTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        // A default QTime is invalid; rows carrying it expect readTime to return no value at all.
        const QTime invalid;
        QTest::newRow("24h unpadded") << "de_DE"
                                      << "9:30:00" << QTime(9, 30);
        QTest::newRow("24h no seconds") << "de_DE"
                                        << "9:30" << QTime(9, 30);
        QTest::newRow("12h in a 24h locale") << "de_DE"
                                             << "2:05:07 PM" << QTime(14, 5, 7);
        QTest::newRow("12h padded") << "en_US"
                                    << "02:05:07 PM" << QTime(14, 5, 7);
        QTest::newRow("12h narrow space")
            << "en_US" << QString::fromUtf8("2:05:07\u202FPM") << QTime(14, 5, 7);
        // "12 AM" is hour 0, so "12:00:10 AM" reads as 00:00:10, while 12 with the afternoon
        // marker, in the zh_HK row below, stays 12:01.
        QTest::newRow("12h midnight") << "en_US"
                                      << "12:00:10 AM" << QTime(0, 0, 10);
        QTest::newRow("24h in a 12h locale") << "en_US"
                                             << "14:05:07" << QTime(14, 5, 7);
        // An alarm typed without seconds in a 12-hour locale.
        QTest::newRow("24h no seconds in a 12h locale") << "en_US"
                                                        << "14:30" << QTime(14, 30);
        QTest::newRow("morning no seconds in a 12h locale") << "en_US"
                                                            << "9:30" << QTime(9, 30);
        QTest::newRow("marker with its no-break space")
            << "es_US" << QString::fromUtf8("10:03:50 a.\u00A0m.") << QTime(10, 3, 50);
        // A marker typed with plain spaces still has to match the locale's form, which contains a
        // no-break space, so "p. m." gives 22:03:50.
        QTest::newRow("marker typed with a plain space") << "es_US"
                                                         << "10:03:50 p. m." << QTime(22, 3, 50);
        QTest::newRow("marker in front")
            << "zh_HK" << QString::fromUtf8("下午12:01:00") << QTime(12, 1);
        // The marker is written in upper case here, and the time it marks stays 9:05:07.
        QTest::newRow("marker upper case")
            << "ee_GH" << QString::fromUtf8("ŊDI ga 9:05:07") << QTime(9, 5, 7);
        // The expected text is produced at run time by the locale itself; each of its digits takes
        // two QChars, so the row fails unless readTime handles digits as whole code points.
        QTest::newRow("digits beyond the first plane")
            << "ff_Adlm_GN"
            << QLocale(QStringLiteral("ff_Adlm_GN"))
                   .toString(QTime(9, 5, 7), QStringLiteral("HH:mm:ss"))
            << QTime(9, 5, 7);
        QTest::newRow("words between the fields") << "fr_CA"
                                                  << "9 h 05 min 07" << QTime(9, 5, 7);
        QTest::newRow("garbage") << "en_US"
                                 << "soon" << invalid;
        QTest::newRow("empty") << "de_DE"
                               << "" << invalid;
        // An hour of 25 is rejected rather than wrapped into the next day.
        QTest::newRow("out of range") << "de_DE"
                                      << "25:00:00" << invalid;
    }
    void shouldReadTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QLocale::setDefault(QLocale(locale));
        const auto t = readTime(text);
        // Presence is compared before the value, so a row that wrongly yields no value fails here
        // instead of being dereferenced.
        QCOMPARE(t.has_value(), expected.isValid());
        if (t)
            QCOMPARE(*t, expected);
    }

    void shouldReadDates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        const QDate invalid;
        // A two-digit year is read as 20yy: "02" gives 2002 and "26" gives 2026.
        QTest::newRow("us two-digit year is this century") << "en_US"
                                                           << "1/2/02" << QDate(2002, 1, 2);
        QTest::newRow("us padded") << "en_US"
                                   << "01/02/2002" << QDate(2002, 1, 2);
        QTest::newRow("de unpadded") << "de_DE"
                                     << "2.1.2002" << QDate(2002, 1, 2);
        QTest::newRow("de two-digit") << "de_DE"
                                      << "02.01.26" << QDate(2026, 1, 2);
        QTest::newRow("gb day first") << "en_GB"
                                      << "02/01/2002" << QDate(2002, 1, 2);
        // The ISO form and the fixed month-first form are read in any locale, whatever the
        // locale's own field order.
        QTest::newRow("iso anywhere") << "en_GB"
                                      << "2026-12-13" << QDate(2026, 12, 13);
        QTest::newRow("fixed anywhere") << "ja_JP"
                                        << "12-13-2026" << QDate(2026, 12, 13);
        QTest::newRow("digits beyond the first plane")
            << "ff_Adlm_GN"
            << QLocale(QStringLiteral("ff_Adlm_GN"))
                   .toString(QDate(2026, 3, 5), QStringLiteral("d-M-yyyy"))
            << QDate(2026, 3, 5);
        // This locale's digits are within the first plane but are not ASCII, so digit mapping is
        // tested apart from the two-QChar case.
        QTest::newRow("the locale's own digits")
            << "as_IN"
            << QLocale(QStringLiteral("as_IN"))
                   .toString(QDate(2026, 3, 5), QStringLiteral("d-M-yyyy"))
            << QDate(2026, 3, 5);
        // An impossible day is rejected rather than rolled into March.
        QTest::newRow("no such day") << "en_US"
                                     << "2/30/2002" << invalid;
        QTest::newRow("words") << "en_US"
                               << "tomorrow" << invalid;
        QTest::newRow("empty") << "en_US"
                               << "" << invalid;
    }
    void shouldReadDates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QLocale::setDefault(QLocale(locale));
        const auto d = readDate(text);
        QCOMPARE(d.has_value(), expected.isValid());
        if (d)
            QCOMPARE(*d, expected);
    }
};

// QTEST_GUILESS_MAIN is enough here, since these tests use no widgets.
QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
