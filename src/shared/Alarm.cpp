#include "shared/Alarm.h"

#include "shared/Beeper.h"
#include "shared/TimeSource.h"

Alarm::Alarm(TimeSource &time, Beeper &beeper, Attention &attention, QObject *parent)
    : QObject(parent), m_time(time), m_beeper(beeper), m_attention(attention)
{}

Alarm::~Alarm()
{
    // A notification of an alarm that no longer exists would answer nothing.
    if (m_ringing)
        m_attention.withdraw();
}

void Alarm::setDateText(const QString &text)
{
    if (text == m_dateText)
        return;
    m_dateText = text;
    emit dateTextChanged(m_dateText);
}

void Alarm::setTimeText(const QString &text)
{
    if (text == m_timeText)
        return;
    m_timeText = text;
    emit timeTextChanged(m_timeText);
}

void Alarm::set(const AlarmRule::Alarm &at)
{
    setDateText(at.date);
    setTimeText(at.time);
}

void Alarm::setOn(bool on)
{
    if (!on)
        endRinging();
    if (on == m_on)
        return;
    m_on = on;
    emit onChanged(m_on);
}

void Alarm::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged(m_kind);
}

void Alarm::setAlarmDateOverride(const QVariant &date)
{
    if (date == m_dateOverride)
        return;
    m_dateOverride = date;
    emit alarmDateOverrideChanged(m_dateOverride);
}

void Alarm::check()
{
    // The date the editor lends is taken at the tick, and wins also over one
    // typed in the clock since.
    const QString lent = m_dateOverride.toString();
    if (!lent.isEmpty())
        setDateText(lent);
    const AlarmRule::State state = m_reader.state(m_on, m_dateText, m_timeText, m_time.now());
    if (state == AlarmRule::State::Quiet) {
        endRinging();
        return;
    }
    startRinging(state);
    emit rang();
    beep();
}

void Alarm::startRinging(AlarmRule::State state)
{
    if (m_ringing)
        return;
    m_ringing = true;
    // One notification stands for the whole ringing.
    m_ringingText =
        state == AlarmRule::State::Past ? m_dateText + QLatin1Char(' ') + m_timeText : m_timeText;
    m_attention.notify(QStringLiteral("Alarm"), m_ringingText,
                       [this](Attention::Answer answer) { answered(answer); });
    emit ringingChanged(true);
}

void Alarm::endRinging()
{
    if (!m_ringing)
        return;
    m_ringing = false;
    m_ringingText.clear();
    m_attention.withdraw();
    emit ringingChanged(false);
}

void Alarm::answered(Attention::Answer answer)
{
    switch (answer) {
    case Attention::Answer::Snooze:
        snooze();
        break;
    case Attention::Answer::Stop:
        stop();
        break;
    case Attention::Answer::Show:
        emit showAsked();
        break;
    }
}

void Alarm::snooze(int minutes)
{
    set(AlarmRule::minutesAhead(m_time.now(), minutes));
    endRinging();
}

void Alarm::stop()
{
    setOn(false);
}

void Alarm::beep()
{
    // The beeper plays a run after the tick, so the clock never waits for it.
    const int beeps = m_kind == Kind::Long ? longBeeps : 1;
    for (int i = 0; i < beeps; ++i)
        m_beeper.beep();
}
