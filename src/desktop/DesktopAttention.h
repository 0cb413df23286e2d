#pragma once

#include "shared/Attention.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusMessage;

// The toolkit's alert (the urgency hint on X11, the compositor's request on
// Wayland) and the desktop's notification service. Where no bus or no
// notification service answers, nothing is shown and nothing fails. Where the
// service offers actions, the notification offers snooze and stop, and a
// click on it shows the clock.
class DesktopAttention final : public QObject, public Attention
{
    Q_OBJECT
public:
    // On the session bus, reached only once an alarm rings.
    explicit DesktopAttention(QObject *parent = nullptr);
    explicit DesktopAttention(const QDBusConnection &bus, QObject *parent = nullptr);
    ~DesktopAttention() override;

    void alert(QWidget *window) override;
    void notify(const QString &summary, const QString &body, Answered answered) override;
    void withdraw() override;
    void tell(const QString &summary, const QString &body) override;

private slots:
    void actionInvoked(uint id, const QString &action, const QDBusMessage &signal);

private:
    QDBusConnection &bus();
    void show(quint64 generation, const QString &summary, const QString &body, bool withActions);
    void close(uint id);

    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
    // The service's number for the notification shown, 0 for none, and the
    // bus name of the service that showed it: only it answers for it.
    uint m_shown = 0;
    QString m_shownBy;
    Answered m_answered;
    // Counts every notify and withdraw: a reply to an older call (withdrawn,
    // or overtaken by a newer one) takes its notification down at once.
    quint64 m_generation = 0;
};
