#include "desktop/DesktopAttention.h"

#include "shared/Alarm.h"
#include "shared/AppInfo.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The service's name for a click on the notification itself.
const QString defaultAction = QStringLiteral("default");
const QString snoozeAction = QStringLiteral("snooze");
const QString stopAction = QStringLiteral("stop");

QDBusMessage notifications(const char *method)
{
    return QDBusMessage::createMethodCall(service, path, service, QLatin1String(method));
}
} // namespace

DesktopAttention::DesktopAttention(QObject *parent) : QObject(parent) {}

DesktopAttention::DesktopAttention(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{}

DesktopAttention::~DesktopAttention()
{
    // An alarm never outlives the program on the screen.
    withdraw();
}

QDBusConnection &DesktopAttention::bus()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

void DesktopAttention::alert(QWidget *window)
{
    QApplication::alert(window);
}

void DesktopAttention::notify(const QString &summary, const QString &body, Answered answered)
{
    const quint64 generation = ++m_generation;
    m_answered = std::move(answered);
    // The bus is reached only when an alarm rings.
    if (!bus().isConnected())
        return;
    if (!m_listening) {
        // Given the service's name, the bus passes on only what its owner sends.
        m_listening = bus().connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                                    SLOT(actionInvoked(uint, QString, QDBusMessage)));
    }
    auto *watcher =
        new QDBusPendingCallWatcher(bus().asyncCall(notifications("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, summary, body](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                // Withdrawn, or overtaken by a newer alarm, before it was shown.
                if (generation != m_generation)
                    return;
                // A service that does not say what it offers gets the
                // notification without buttons.
                const QDBusPendingReply<QStringList> reply = *finished;
                show(generation, summary, body,
                     !reply.isError() && reply.value().contains(QStringLiteral("actions")));
            });
}

void DesktopAttention::show(quint64 generation, const QString &summary, const QString &body,
                            bool withActions)
{
    QDBusMessage call = notifications("Notify");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("chimewell")},
                            // Critical: it stays until acknowledged.
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
                            {QStringLiteral("category"), QStringLiteral("x-chimewell.alarm")}};
    // Pairs of the answer's name and the button's text.
    QStringList actions;
    if (withActions) {
        actions << defaultAction << QStringLiteral("Show the clock") << snoozeAction
                << QStringLiteral("Snooze %1 minutes").arg(Alarm::snoozeMinutes) << stopAction
                << QStringLiteral("Stop");
    }
    call << AppInfo::title() << m_shown << QStringLiteral("chimewell") << summary << body << actions
         << hints << 0;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // No service: the alert and the sound go on alone.
                if (reply.isError())
                    return;
                if (generation != m_generation) {
                    close(reply.value());
                    return;
                }
                if (m_shown != 0 && m_shown != reply.value())
                    close(m_shown);
                m_shown = reply.value();
                m_shownBy = reply.reply().service();
            });
}

void DesktopAttention::tell(const QString &summary, const QString &body)
{
    if (!bus().isConnected())
        return;
    // A notification of its own each time, kept by the desktop until read
    // like any other: nothing replaces or withdraws it.
    QDBusMessage call = notifications("Notify");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("chimewell")},
                            {QStringLiteral("category"), QStringLiteral("x-chimewell.runner")}};
    call << AppInfo::title() << 0u << QStringLiteral("chimewell") << summary << body
         << QStringList() << hints << -1;
    bus().asyncCall(call);
}

void DesktopAttention::actionInvoked(uint id, const QString &action, const QDBusMessage &signal)
{
    // Any program on the bus may send this signal: only the service that
    // showed the notification shown now answers for it.
    if (m_shown == 0 || id != m_shown || signal.service() != m_shownBy || !m_answered)
        return;
    Answer answer = Answer::Show;
    if (action == snoozeAction)
        answer = Answer::Snooze;
    else if (action == stopAction)
        answer = Answer::Stop;
    else if (action != defaultAction)
        return;
    // The answer may take the notification down, and its listener with it.
    const Answered answered = m_answered;
    answered(answer);
}

void DesktopAttention::withdraw()
{
    ++m_generation;
    m_answered = nullptr;
    if (m_shown == 0)
        return;
    close(m_shown);
    m_shown = 0;
    m_shownBy.clear();
}

void DesktopAttention::close(uint id)
{
    QDBusMessage call = notifications("CloseNotification");
    call << id;
    bus().send(call);
}
