#include "clock/clockFrm.h"
#include "editor/commandFrm2.h"
#include "shared/ClockModule.h"
#include "shared/TimeText.h"
#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

// What the program writes into a time or date field it reads back as the
// value meant, in every locale the toolkit knows.
namespace {
const QList<QTime> times{QTime(0, 0, 15),   QTime(0, 59, 59), QTime(9, 5, 7),
                         QTime(11, 59, 30), QTime(12, 0, 0),  QTime(23, 59, 30)};
// 5 March reads as 3 May where days come first.
const QList<QDate> dates{QDate(2026, 1, 1),  QDate(2026, 1, 31), QDate(2026, 2, 28),
                         QDate(2028, 2, 29), QDate(2026, 3, 5),  QDate(2026, 4, 30),
                         QDate(2026, 12, 31)};

// Every locale, none left out, each with a name of its own.
QList<std::pair<QString, QLocale>> everyLocale()
{
    QList<std::pair<QString, QLocale>> named;
    const auto all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : all) {
        named.push_back({QStringLiteral("%1_%2_%3")
                             .arg(QLocale::languageToCode(locale.language()),
                                  QLocale::scriptToCode(locale.script()),
                                  QLocale::territoryToCode(locale.territory())),
                         locale});
    }
    return named;
}

// The whole text is in view: it does not move when the cursor goes from its
// start to its end.
bool showsWholeText(QLineEdit *field)
{
    field->setCursorPosition(0);
    const QImage atStart = field->grab().toImage();
    field->setCursorPosition(int(field->text().size()));
    return field->grab().toImage() == atStart;
}

// Rows of the field's picture that hold the text's ink.
int inkRows(const QImage &picture)
{
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 96) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The text's whole height is in view: the field shows as many rows of its
// ink as a field three times as high.
bool showsFullHeight(QLineEdit *field)
{
    QLineEdit tall;
    tall.setStyleSheet(field->styleSheet());
    tall.setFont(field->font());
    tall.setFixedSize(field->width(), 3 * field->height());
    tall.setText(field->text());
    tall.setCursorPosition(0);
    field->setCursorPosition(0);
    return inkRows(field->grab().toImage()) == inkRows(tall.grab().toImage());
}

std::optional<QTime> timeOf(const QString &text)
{
    return TimeText::readTime(text);
}

std::optional<QDate> dateOf(const QString &text)
{
    return TimeText::readDate(text);
}
} // namespace

class EveryLocaleTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void everyLocaleIsServed()
    {
        // The table below is only as good as the list it walks.
        QVERIFY(QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                         QLocale::AnyTerritory)
                    .size() > 500);
    }

    void stepsReadBackAsTheTimeAndDayMeant_data()
    {
        QTest::addColumn<QLocale>("locale");
        for (const auto &[name, locale] : everyLocale())
            QTest::newRow(qPrintable(name)) << locale;
    }
    void stepsReadBackAsTheTimeAndDayMeant()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        const QDate day(2026, 3, 1);
        for (const QTime &time : times) {
            // From the user's own time text, and from the clock text the
            // clock's load writes.
            for (const QString &start :
                 {TimeText::systemTimeText(time), TimeText::clockText(time)}) {
                QCOMPARE(timeOf(start), std::optional<QTime>(time));
                QString up = start;
                QVERIFY2(ClockModule::stepMinuteUp(up), qPrintable(start));
                QCOMPARE(timeOf(up), std::optional<QTime>(time.addSecs(60)));
                // A second step starts from what the first one wrote.
                QVERIFY2(ClockModule::stepMinuteUp(up), qPrintable(up));
                QCOMPARE(timeOf(up), std::optional<QTime>(time.addSecs(120)));

                QString down = start;
                QString date = TimeText::systemDateText(day);
                QVERIFY2(ClockModule::stepMinuteDown(down, date), qPrintable(start));
                QCOMPARE(timeOf(down), std::optional<QTime>(time.addSecs(-60)));
                // Only the wrap below midnight moves the field's own date.
                const int daysBack = time < QTime(0, 1) ? 1 : 0;
                QCOMPARE(dateOf(date), std::optional<QDate>(day.addDays(-daysBack)));
            }
        }
        for (const QDate &date : dates) {
            const QString text = TimeText::systemDateText(date);
            QCOMPARE(dateOf(text), std::optional<QDate>(date));
            QString after = text;
            QVERIFY2(ClockModule::stepDay(after, 1), qPrintable(text));
            QCOMPARE(dateOf(after), std::optional<QDate>(date.addDays(1)));
            QString before = text;
            QVERIFY2(ClockModule::stepDay(before, -1), qPrintable(text));
            QCOMPARE(dateOf(before), std::optional<QDate>(date.addDays(-1)));
        }
    }

    void twelveHourTimesShowTheLocalesDayPeriod_data()
    {
        QTest::addColumn<QLocale>("locale");
        // Formats with a day period: "a", and the flexible "B" the toolkit
        // cannot write.
        for (const char *name : {"en_US", "ko_KR", "ar_EG", "zh_TW"})
            QTest::newRow(name) << QLocale(QString::fromLatin1(name));
    }
    void twelveHourTimesShowTheLocalesDayPeriod()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        for (const QTime &time : {QTime(8, 3, 58), QTime(20, 3, 58)}) {
            const QString shown = TimeText::systemTimeText(time);
            const QString period = time.hour() < 12 ? locale.amText() : locale.pmText();
            QVERIFY2(shown.contains(period, Qt::CaseInsensitive), qPrintable(shown));
            // In a 12-hour time, with no letter of a format left in it.
            QVERIFY2(!shown.contains(locale.toString(20)), qPrintable(shown));
            QVERIFY2(!shown.contains(QLatin1Char('B')), qPrintable(shown));
            QCOMPARE(timeOf(shown), std::optional<QTime>(time));
        }
    }

    void windowsWriteAlarmsThatRing_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("start");
        // One start per locale, the spread of times and dates taken in turn.
        int turn = 0;
        for (const auto &[name, locale] : everyLocale()) {
            ++turn;
            QTest::newRow(qPrintable(name))
                << locale << QDateTime(dates[turn % dates.size()], times[turn % times.size()]);
        }
    }
    void windowsWriteAlarmsThatRing()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, start);
        QLocale::setDefault(locale);
        TestProgram t(start);
        t.program->showClock();
        clockFrm *clock = t.program->clockWindow();
        auto *alarmTime = control<QLineEdit>(clock, "beepTime");
        auto *alarmDate = control<QLineEdit>(clock, "beepDate");
        const QDateTime alarm = start.addSecs(60);
        QCOMPARE(timeOf(alarmTime->text()), std::optional<QTime>(alarm.time()));
        QCOMPARE(dateOf(alarmDate->text()), std::optional<QDate>(alarm.date()));

        // One click later, the alarm rings on its second and not before.
        QTest::mouseClick(control(clock, "arrowRight2"), Qt::LeftButton);
        const QDateTime stepped = start.addSecs(120);
        QCOMPARE(timeOf(alarmTime->text()), std::optional<QTime>(stepped.time()));
        t.time->set(stepped.addSecs(-1));
        clock->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 0);
        t.time->set(stepped);
        clock->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 1);

        // The editor on an empty schedule shows today, and the clock then
        // takes it over as a date it reads the same.
        t.time->set(start);
        t.program->setDbPath(m_emptySchedule.filePath(QStringLiteral("Clock.mdb")));
        t.program->showEditor();
        commandFrm2 *editor = t.program->editorWindow();
        QVERIFY(editor);
        QCOMPARE(dateOf(control<QLineEdit>(editor, "beepDate")->text()),
                 std::optional<QDate>(start.date()));
        clock->Timer1_Timer();
        QCOMPARE(dateOf(alarmDate->text()), std::optional<QDate>(start.date()));
        editor->close();
    }

    void alarmTextsFitTheirFields_data()
    {
        QTest::addColumn<QLocale>("locale");
        for (const auto &[name, locale] : everyLocale())
            QTest::newRow(qPrintable(name)) << locale;
    }
    void alarmTextsFitTheirFields()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        TestProgram t(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        t.program->showClock();
        clockFrm *clock = t.program->clockWindow();
        auto *alarmTime = control<QLineEdit>(clock, "beepTime");
        auto *alarmDate = control<QLineEdit>(clock, "beepDate");
        QVERIFY2(showsWholeText(alarmTime), qPrintable(alarmTime->text()));
        QVERIFY2(showsWholeText(alarmDate), qPrintable(alarmDate->text()));
        QVERIFY2(showsFullHeight(alarmTime), qPrintable(alarmTime->text()));
        QVERIFY2(showsFullHeight(alarmDate), qPrintable(alarmDate->text()));
        // The widest hours of either half of the day, each reached by a click.
        for (const QTime &time : {QTime(0, 0, 15), QTime(10, 58, 58), QTime(11, 59, 30),
                                  QTime(12, 58, 58), QTime(22, 58, 58), QTime(23, 59, 30)}) {
            alarmTime->setText(TimeText::clockText(time.addSecs(-60)));
            QTest::mouseClick(control(clock, "arrowRight2"), Qt::LeftButton);
            QCOMPARE(timeOf(alarmTime->text()), std::optional<QTime>(time));
            QVERIFY2(showsWholeText(alarmTime), qPrintable(alarmTime->text()));
            QVERIFY2(showsFullHeight(alarmTime), qPrintable(alarmTime->text()));
        }
        for (const QDate &date : {QDate(2028, 9, 28), QDate(2028, 10, 28), QDate(2028, 12, 28)}) {
            alarmDate->setText(date.addDays(-1).toString(Qt::ISODate));
            QTest::mouseClick(control(clock, "arrowRight1"), Qt::LeftButton);
            QCOMPARE(dateOf(alarmDate->text()), std::optional<QDate>(date));
            QVERIFY2(showsWholeText(alarmDate), qPrintable(alarmDate->text()));
            QVERIFY2(showsFullHeight(alarmDate), qPrintable(alarmDate->text()));
        }
    }

private:
    // One empty schedule for every locale: the editor only reads it.
    QTemporaryDir m_emptySchedule;
};

QTEST_MAIN(EveryLocaleTest)
#include "tst_everylocale.moc"
