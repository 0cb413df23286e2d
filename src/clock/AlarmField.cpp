#include "clock/AlarmField.h"

#include "shared/TimeSource.h"

#include <QLineEdit>
#include <QPalette>

#include <utility>

namespace {
// The palette has no role for errors: a red that stands out from the
// field's own background, dark on a light one and light on a dark one.
QColor errorColour(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(0xC0, 0x10, 0x10)
                                                            : QColor(0xFF, 0x70, 0x70);
}
} // namespace

AlarmField::AlarmField(QLineEdit *field, const TimeSource &time,
                       std::function<bool(const QString &)> readable, QObject *parent)
    : QObject(parent), m_field(field), m_time(time), m_readable(std::move(readable)),
      m_normal(field->palette())
{
    connect(field, &QLineEdit::textChanged, this, &AlarmField::changed);
    connect(field, &QLineEdit::editingFinished, this, [this] {
        if (m_typing)
            take(m_field->text());
    });
}

void AlarmField::changed()
{
    // Text the program writes counts at once; the user's typing waits. The
    // field is asked for its text, since a change made while this one was
    // announced (a too-wide text made narrow) is announced first.
    if (!m_field->isModified()) {
        take(m_field->text());
        return;
    }
    m_typing = true;
    m_lastKey = m_time.now();
}

void AlarmField::takeTypingAfterPause()
{
    if (!m_typing)
        return;
    // A clock set back while the user typed ends the pause too, rather than
    // holding the typing until the clock catches up.
    const qint64 pause = m_lastKey.secsTo(m_time.now());
    if (pause >= pauseSeconds || pause < 0)
        take(m_field->text());
}

void AlarmField::take(const QString &text)
{
    m_typing = false;
    QPalette palette = m_normal;
    if (!text.isEmpty() && !m_readable(text)) {
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Text, errorColour(m_normal));
    }
    m_field->setPalette(palette);
    emit taken(text);
}
