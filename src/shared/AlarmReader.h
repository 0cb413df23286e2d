#pragma once

#include "shared/AlarmRule.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// The alarm rule for the clock's tick: the alarm's date and time texts are
// read again only when a text or the user's formats have changed, not every
// second; reading them was most of an idle tick's work.
class AlarmReader
{
public:
    [[nodiscard]] AlarmRule::State state(bool beepOn, const QString &dateText,
                                         const QString &timeText, const QDateTime &now);

private:
    bool m_read = false;
    QString m_dateText;
    QString m_timeText;
    QLocale m_locale;
    std::optional<QDate> m_date;
    std::optional<QTime> m_time;
};
