#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// How times and dates are written and read back. The user's formats come from
// QLocale(), the default locale.
namespace TimeText {
// 14:05:07, always 24-hour: the clock display.
QString clockText(QTime time);
// The user's time format with seconds, joined as the locale joins them:
// 2:05:07 PM (en_US), 14:05:07 (de_DE), 14 h 05 min 07 (fr_CA).
QString systemTimeText(QTime time);
// The user's short date format with a four-digit year: 1/2/2002, 02.01.2002.
QString systemDateText(QDate date);
// 01-02-2002.
QString fixedDateText(QDate date);

// The user's time format, H:mm[:ss] and h:mm[:ss] AM/PM; nullopt when unreadable.
// The locale's own AM/PM texts and digits are read as written, whatever the
// spaces in them and the case.
std::optional<QTime> readTime(const QString &text);
// The user's short date format (two- or four-digit year), yyyy-MM-dd and
// MM-dd-yyyy; nullopt when unreadable.
std::optional<QDate> readDate(const QString &text);

// The format behind systemTimeText.
QString systemTimeFormat();
} // namespace TimeText
