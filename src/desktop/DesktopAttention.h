#pragma once

#include "Attention.h"

#include <QObject>

// The toolkit's alert (the urgency hint on X11, the compositor's request on
// Wayland) and the desktop's notification service over the session bus.
// Where no bus or no notification service answers, nothing is shown and
// nothing fails.
class DesktopAttention final : public QObject, public Attention
{
    Q_OBJECT
public:
    explicit DesktopAttention(QObject *parent = nullptr);
    ~DesktopAttention() override;

    void alert(QWidget *window) override;
    void notify(const QString &summary, const QString &body) override;
    void withdraw() override;

private:
    void close(uint id);

    // The service's number for the notification shown, 0 for none.
    uint m_shown = 0;
    // Counts every notify and withdraw: a reply to an older call (withdrawn,
    // or overtaken by a newer one) takes its notification down at once.
    quint64 m_generation = 0;
};
