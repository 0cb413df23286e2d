#pragma once

#include <QDateTime>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>

class QLineEdit;
class TimeSource;

// An alarm field as the alarm reads it. While the user types, the alarm keeps
// the text the field held before the typing began, so a half-typed date or
// time never rings; the typed text counts from Enter, from leaving the field,
// or once no key has come for a pause. A text that counts but cannot be read
// shows in the error colour, so an alarm that cannot ring does not look set.
class AlarmField : public QObject
{
    Q_OBJECT
public:
    static constexpr int pauseSeconds = 3;

    AlarmField(QLineEdit *field, const TimeSource &time,
               std::function<bool(const QString &)> readable, QObject *parent = nullptr);

    // The tick asks: typing that has paused long enough counts from now.
    void takeTypingAfterPause();

signals:
    // The text counts from now: the alarm is to test it.
    void taken(const QString &text);

private:
    void changed();
    void take(const QString &text);

    QLineEdit *m_field;
    const TimeSource &m_time;
    std::function<bool(const QString &)> m_readable;
    const QPalette m_normal;
    bool m_typing = false;
    QDateTime m_lastKey;
};
