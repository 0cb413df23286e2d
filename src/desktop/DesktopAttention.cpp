#include "DesktopAttention.h"

#include "AppInfo.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notifications(const char *method)
{
    return QDBusMessage::createMethodCall(service, path, service, QLatin1String(method));
}
} // namespace

DesktopAttention::DesktopAttention(QObject *parent) : QObject(parent) {}

DesktopAttention::~DesktopAttention()
{
    // An alarm never outlives the program on the screen.
    withdraw();
}

void DesktopAttention::alert(QWidget *window)
{
    QApplication::alert(window);
}

void DesktopAttention::notify(const QString &summary, const QString &body)
{
    const quint64 generation = ++m_generation;
    // The bus is reached only when an alarm rings.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = notifications("Notify");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("chimewell")},
                            // Critical: it stays until acknowledged.
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
                            {QStringLiteral("category"), QStringLiteral("x-chimewell.alarm")}};
    call << AppInfo::title() << m_shown << QStringLiteral("chimewell") << summary << body
         << QStringList() << hints << 0;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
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
            });
}

void DesktopAttention::withdraw()
{
    ++m_generation;
    if (m_shown == 0)
        return;
    close(m_shown);
    m_shown = 0;
}

void DesktopAttention::close(uint id)
{
    QDBusMessage call = notifications("CloseNotification");
    call << id;
    QDBusConnection::sessionBus().send(call);
}
