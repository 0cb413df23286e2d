#pragma once

#include "shared/AlarmReader.h"
#include "shared/AlarmRule.h"
#include "shared/Attention.h"

#include <QObject>
#include <QString>
#include <QVariant>

class Beeper;
class TimeSource;

// The clock's alarm: when it rings, how, and whether it rings now. The clock
// window shows and edits it, the editor may lend it a date, and the
// notification answers it; each hears of a change through the signals, which
// come only when a value really changes.
class Alarm : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        // One beep a tick.
        Short,
        // longBeeps beeps a tick.
        Long,
    };
    static constexpr int longBeeps = 30;
    // How far a snooze moves the alarm.
    static constexpr int snoozeMinutes = 5;

    Alarm(TimeSource &time, Beeper &beeper, Attention &attention, QObject *parent = nullptr);
    ~Alarm() override;

    // The date and time as the user wrote them; a text that cannot be read
    // never rings.
    [[nodiscard]] const QString &dateText() const noexcept { return m_dateText; }
    [[nodiscard]] const QString &timeText() const noexcept { return m_timeText; }
    [[nodiscard]] bool isOn() const noexcept { return m_on; }
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] bool isRinging() const noexcept { return m_ringing; }
    // What rings, as the notification says it: the time, with the date
    // before it when the alarm's day has passed. Empty while quiet.
    [[nodiscard]] const QString &ringingText() const noexcept { return m_ringingText; }

    void setDateText(const QString &text);
    void setTimeText(const QString &text);
    void set(const AlarmRule::Alarm &at);
    // Off also ends the ringing: that acknowledges the alarm.
    void setOn(bool on);
    void setKind(Kind kind);

    // The editor's date text at its last change; while it is set, the
    // alarm's date follows it from the next tick.
    [[nodiscard]] const QVariant &alarmDateOverride() const noexcept { return m_dateOverride; }
    void setAlarmDateOverride(const QVariant &date);

    // One tick: rings, beeping as its kind says, while the alarm is due.
    void check();
    // Moves the alarm `minutes` from now and ends this ringing; it stays on
    // and rings again then.
    void snooze(int minutes = snoozeMinutes);
    // Acknowledged for good: off and quiet.
    void stop();
    // The tick's beeps of one ringing, as the kind says.
    void beep();
    // Quiet until the next tick that finds it due: the notification goes.
    void endRinging();

signals:
    void dateTextChanged(const QString &text);
    void timeTextChanged(const QString &text);
    void onChanged(bool on);
    void kindChanged(Alarm::Kind kind);
    void alarmDateOverrideChanged(const QVariant &date);
    void ringingChanged(bool ringing);
    // Each tick it rings: the clock asks the desktop for attention.
    void rang();
    // The user asked, on the notification, to see the clock.
    void showAsked();

private:
    void startRinging(AlarmRule::State state);
    void answered(Attention::Answer answer);

    TimeSource &m_time;
    Beeper &m_beeper;
    Attention &m_attention;
    QString m_dateText;
    QString m_timeText;
    bool m_on = true;
    Kind m_kind = Kind::Short;
    QVariant m_dateOverride;
    AlarmReader m_reader;
    // From the first tick that rings until acknowledged or moved: its
    // notification is up.
    bool m_ringing = false;
    QString m_ringingText;
};
