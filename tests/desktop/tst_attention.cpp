/*
 * Tests DesktopAttention's window alert and desktop notifications in two settings. In the first,
 * the session bus address points at a path where nothing listens. In the others, a fake
 * notification service runs on a private dbus-daemon that the test starts once. In each bus test,
 * one Peer exports FakeNotifications and owns the service name, a second Peer's connection is
 * handed to DesktopAttention, and sometimes a third plays a stranger. FakeNotifications records
 * every Notify and CloseNotification call, and Peer::actionInvoked replays the service's
 * ActionInvoked signal. initTestCase must run first, because it sets the environment and starts
 * the bus that the other tests read.
 */
#include "desktop/DesktopAttention.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {
// The well-known name and path the fake service is registered under; Peer::actionInvoked also uses
// the name as the signal's interface.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// Every message Qt logs while keep is installed, in order; the no-service test clears it first and
// fails, listing whatever it holds.
QStringList printed;

// Ignores type and context, so a debug line counts as much as a warning.
void keep(QtMsgType, const QMessageLogContext &, const QString &message)
{
    printed.push_back(message);
}

// A bus of the test's own, with nothing on it that a name could start.
class PrivateBus
{
public:
    // Any setup failure (no dbus-daemon on the path, no temporary directory, an unwritable config)
    // returns early with the address left empty, which the bus tests take as a reason to skip.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_dir.isValid())
            return;
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // A session-type bus with its socket in the temporary directory, letting any peer send,
        // receive and own any name, so the fake service can take the notification name.
        config.write(QStringLiteral("<busconfig><type>session</type>"
                                    "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/>"
                                    "<allow own=\"*\"/></policy></busconfig>")
                         .arg(m_dir.path())
                         .toUtf8());
        config.close();
        // --nofork keeps the daemon a child of this QProcess so the destructor's kill reaches it;
        // --print-address puts the address on the first line of its output.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(),
                                QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        // Waits until a whole line is there; the loop also ends when a 20 s wait brings nothing or
        // the daemon never started, and then the address may stay empty.
        while (m_daemon.waitForReadyRead(20000) && !m_daemon.canReadLine()) {
        }
        m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    }
    // Kills and reaps the daemon, so it does not outlive the run.
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    [[nodiscard]] const QString &address() const { return m_address; }

private:
    // Holds the config and the socket; as a member it is removed only after the destructor body
    // has stopped the daemon.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// One program's connection to the private bus.
class Peer
{
public:
    // The shared counter gives each Peer its own connection name, e.g. peer-1 then peer-2, so Qt
    // opens a separate connection with its own unique bus name instead of reusing one by that
    // name.
    explicit Peer(const QString &address)
        : m_name(QStringLiteral("peer-%1").arg(++count)),
          m_bus(QDBusConnection::connectToBus(address, m_name))
    {}
    // Closes the named connection, so each test function starts from fresh peers.
    ~Peer() { QDBusConnection::disconnectFromBus(m_name); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    [[nodiscard]] QDBusConnection &bus() { return m_bus; }
    // Sends ActionInvoked as the notification service does, to every listener
    // or to `to` alone. Returns once the bus has passed it on.
    void actionInvoked(uint id, const QString &key, const QString &to = {})
    {
        // An empty `to` broadcasts; otherwise the signal goes only to that unique name, as in the
        // stranger's reply to us alone.
        QDBusMessage signal =
            to.isEmpty() ? QDBusMessage::createSignal(servicePath, serviceName,
                                                      QStringLiteral("ActionInvoked"))
                         : QDBusMessage::createTargetedSignal(to, servicePath, serviceName,
                                                              QStringLiteral("ActionInvoked"));
        // Arguments in the protocol's order: the notification id, then the action key.
        signal << id << key;
        m_bus.send(signal);
        // The bus answers in order, so the signal has gone out before this reply.
        (void)m_bus.interface()->isServiceRegistered(serviceName);
    }

private:
    // Shared by all Peers in the run, so names stay distinct even after earlier Peers are gone.
    static inline int count = 0;
    QString m_name;
    QDBusConnection m_bus;
};

// The desktop's notification service as the protocol gives it.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call's arguments as received, with the id it returned; the app name, replaced id
    // and icon are not kept.
    struct Shown
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        // In milliseconds; the protocol's 0 means the notification never expires by itself.
        int timeout;
    };
    explicit FakeNotifications(QStringList capabilities) : m_capabilities(std::move(capabilities))
    {}
    // The answer's name the service sends for a button's text; a text no
    // button shows is sent as it is.
    [[nodiscard]] QString keyFor(const QString &label) const
    {
        // Reads the latest notification, so shown must not be empty; actions alternates key and
        // label, so labels sit at odd indices, e.g. {"a", "Stop"} gives "a" for "Stop".
        const QStringList &actions = shown.back().actions;
        for (qsizetype i = 1; i < actions.size(); i += 2) {
            if (actions[i] == label)
                return actions[i - 1];
        }
        return label;
    }

    // Each Notify call in arrival order.
    std::vector<Shown> shown;
    // The ids passed to CloseNotification, in order; no NotificationClosed signal is emitted back.
    QList<uint> closed;

public slots:
    // The list given at construction; tests vary it to see when actions are offered.
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int timeout)
    {
        // A nonzero replacesId keeps that id, as a replacement does; otherwise ids count up from
        // 1, so separate notifications get distinct ids.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        shown.push_back({id, summary, body, actions, hints, timeout});
        return id;
    }
    void CloseNotification(uint id) { closed.push_back(id); }

private:
    QStringList m_capabilities;
    uint m_lastId = 0;
};

// The words the data rows list; a value that no case covers gives an empty string.
QString answerName(Attention::Answer answer)
{
    switch (answer) {
    case Attention::Answer::Snooze:
        return QStringLiteral("snooze");
    case Attention::Answer::Stop:
        return QStringLiteral("stop");
    case Attention::Answer::Show:
        return QStringLiteral("show");
    }
    return {};
}

// Who sends the answer: the service that showed the notification, another
// program (to every listener, or to us alone), or another program that took
// over the service's name since.
enum class Sender { Service, Stranger, StrangerToUs, ServiceSince };
// Which id the answer names: the one shown now, one 1000 past it that was never shown, or the
// first of two after a withdraw.
enum class Notification { Shown, Other, Withdrawn };
} // namespace

// The real alert and notification: where no notification service answers (a
// headless machine, a session without a bus), and against a notification
// service on a bus of the test's own. The test reaches no real bus.
class AttentionTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before any test, so DesktopAttention's default connection finds no bus.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A bus address where nothing listens, set before the first use.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                QByteArray("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")).toLocal8Bit());
        // Started once for the whole run; every bus test skips when its address is empty.
        m_bus = std::make_unique<PrivateBus>();
    }

    // Three alert-and-notify rounds, as over a ringing alarm's seconds, then a withdraw and one
    // more notify, all without a service: nothing may be logged.
    void ringingWithoutAServiceShouldNeitherFailNorPrint()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Cleared only once the window is exposed, so messages from showing it are not counted.
        printed.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        {
            DesktopAttention attention;
            for (int second = 0; second < 3; ++second) {
                attention.alert(&window);
                attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"), {});
            }
            attention.withdraw();
            attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:01:30"), {});
            // Gives asynchronous bus failures time to arrive while attention lives; the wait after
            // the scope covers its destruction.
            QTest::qWait(300);
        }
        QTest::qWait(100);
        qInstallMessageHandler(previous);
        QVERIFY2(printed.isEmpty(), qPrintable(printed.join(QLatin1Char('\n'))));
    }

    // What the runner with no window tells stands beside a ringing alarm's
    // notification, one of its own each time: no buttons, not urgent.
    void toldTextShouldBeANotificationOfItsOwnWithoutChoices()
    {
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian: dbus-daemon)");
        Peer service(m_bus->address());
        // Offers actions, so any missing buttons on told text come from tell itself.
        FakeNotifications notifications({QStringLiteral("body"), QStringLiteral("actions")});
        QVERIFY(serve(service, notifications));
        Peer program(m_bus->address());
        // Built on the program's connection, so its calls reach the private bus and not the
        // unreachable session address.
        DesktopAttention attention(program.bus());

        attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"),
                         [](Attention::Answer) {});
        // The alarm's notification comes first, so each tell must add a notification and not
        // replace this one.
        QTRY_COMPARE(notifications.shown.size(), std::size_t(1));
        attention.tell(QStringLiteral("Chimewell"), QStringLiteral("The schedule cannot be read."));
        attention.tell(QStringLiteral("Chimewell"), QStringLiteral("The command did not start."));
        QTRY_COMPARE(notifications.shown.size(), std::size_t(3));
        QCOMPARE(notifications.shown[1].body, QStringLiteral("The schedule cannot be read."));
        QCOMPARE(notifications.shown[2].body, QStringLiteral("The command did not start."));
        QSet<uint> ids;
        for (const FakeNotifications::Shown &shown : notifications.shown)
            ids.insert(shown.id);
        // Three distinct ids: neither tell reused the alarm's id or the other's, since a reused id
        // would mean a replacement.
        QCOMPARE(ids.size(), 3);
        for (std::size_t told = 1; told < 3; ++told) {
            QCOMPARE(notifications.shown[told].summary, QStringLiteral("Chimewell"));
            QCOMPARE(notifications.shown[told].actions, QStringList());
            QVERIFY(!notifications.shown[told].hints.contains(QStringLiteral("urgency")));
        }
        // Telling closes nothing, the alarm's notification included.
        QCOMPARE(notifications.closed, QList<uint>());
    }

    void notificationShouldBeCriticalAndOfferActionsWhereTheServiceDoes_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a service with actions")
            << QStringList{"body", "actions", "persistence"} << true;
        QTest::newRow("a service without actions") << QStringList{"body"} << false;
        QTest::newRow("a service with icons on actions it lacks")
            << QStringList{"body", "action-icons"} << false;
    }
    void notificationShouldBeCriticalAndOfferActionsWhereTheServiceDoes()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, offered);
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian: dbus-daemon)");
        Peer service(m_bus->address());
        FakeNotifications notifications(capabilities);
        QVERIFY(serve(service, notifications));
        Peer program(m_bus->address());
        DesktopAttention attention(program.bus());

        attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"), {});
        QTRY_COMPARE(notifications.shown.size(), std::size_t(1));
        const FakeNotifications::Shown &shown = notifications.shown.front();
        QCOMPARE(shown.summary, QStringLiteral("Alarm"));
        QCOMPARE(shown.body, QStringLiteral("15:00:30"));
        // The protocol's critical urgency, a byte: it stays until acknowledged.
        const uchar critical = 2;
        QCOMPARE(shown.hints.value(QStringLiteral("urgency")), QVariant::fromValue(critical));
        QCOMPARE(shown.timeout, 0);
        QStringList labels;
        // Labels sit at odd indices, after each key.
        for (qsizetype i = 1; i < shown.actions.size(); i += 2)
            labels.push_back(shown.actions[i]);
        QCOMPARE(labels.contains(QStringLiteral("Snooze 5 minutes")), offered);
        QCOMPARE(labels.contains(QStringLiteral("Stop")), offered);
        // The service's name for a click on the notification itself.
        QCOMPARE(shown.actions.contains(QStringLiteral("default")), offered);
        // Without actions the list is entirely empty, not merely lacking the two labels.
        if (!offered)
            QVERIFY(shown.actions.isEmpty());

        attention.withdraw();
        // Withdrawing closes exactly the one shown id.
        QTRY_COMPARE(notifications.closed, QList<uint>{shown.id});
    }

    void answersShouldComeOnlyFromTheNotificationShown_data()
    {
        // After each, the service reports a click on the notification shown
        // then, which is always heard.
        QTest::addColumn<Sender>("sender");
        QTest::addColumn<Notification>("notification");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("answers");
        const QString body; // a click on the notification itself
        QTest::newRow("Snooze 5 minutes")
            << Sender::Service << Notification::Shown << QStringLiteral("Snooze 5 minutes")
            << QStringList{"snooze"};
        QTest::newRow("Stop") << Sender::Service << Notification::Shown << QStringLiteral("Stop")
                              << QStringList{"stop"};
        QTest::newRow("a click on the notification")
            << Sender::Service << Notification::Shown << body << QStringList{"show"};
        QTest::newRow("an action never offered")
            << Sender::Service << Notification::Shown << QStringLiteral("dismiss") << QStringList{};
        QTest::newRow("another notification")
            << Sender::Service << Notification::Other << QStringLiteral("Stop") << QStringList{};
        QTest::newRow("a notification taken down since")
            << Sender::Service << Notification::Withdrawn << QStringLiteral("Stop")
            << QStringList{};
        QTest::newRow("another program on the bus")
            << Sender::Stranger << Notification::Shown << QStringLiteral("Stop") << QStringList{};
        QTest::newRow("another program, sent to us alone")
            << Sender::StrangerToUs << Notification::Shown << QStringLiteral("Stop")
            << QStringList{};
        QTest::newRow("a service started since, on the same number")
            << Sender::ServiceSince << Notification::Shown << QStringLiteral("Stop")
            << QStringList{};
    }
    void answersShouldComeOnlyFromTheNotificationShown()
    {
        QFETCH(Sender, sender);
        QFETCH(Notification, notification);
        QFETCH(QString, clicked);
        QFETCH(QStringList, answers);
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian: dbus-daemon)");
        Peer service(m_bus->address());
        FakeNotifications notifications({QStringLiteral("actions")});
        QVERIFY(serve(service, notifications));
        Peer stranger(m_bus->address());
        Peer program(m_bus->address());
        DesktopAttention attention(program.bus());
        QStringList heard;
        const auto hear = [&heard](Attention::Answer answer) {
            heard.push_back(answerName(answer));
        };

        attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"), hear);
        QTRY_COMPARE(notifications.shown.size(), std::size_t(1));
        uint id = notifications.shown.back().id;
        // An empty clicked stands for the default key; otherwise it is the key the service gave
        // that label.
        const QString key =
            clicked.isEmpty() ? QStringLiteral("default") : notifications.keyFor(clicked);
        // With ids counting from 1 and a single notification shown, this id names nothing shown.
        if (notification == Notification::Other)
            id += 1000;
        // Withdraw and show again: the new notification gets a fresh id, so id now names one taken
        // down.
        if (notification == Notification::Withdrawn) {
            attention.withdraw();
            attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"), hear);
            QTRY_COMPARE(notifications.shown.size(), std::size_t(2));
            QVERIFY(notifications.shown.back().id != id);
        }
        if (sender == Sender::Service) {
            service.actionInvoked(id, key);
        } else if (sender == Sender::ServiceSince) {
            QVERIFY(service.bus().unregisterService(serviceName));
            QVERIFY(stranger.bus().registerService(serviceName));
            stranger.actionInvoked(id, key);
            QVERIFY(stranger.bus().unregisterService(serviceName));
            QVERIFY(service.bus().registerService(serviceName));
        } else {
            // Broadcast, or targeted at our connection's unique name.
            stranger.actionInvoked(
                id, key, sender == Sender::StrangerToUs ? program.bus().baseService() : QString());
        }

        // Each actionInvoked returns only once the bus has passed its signal on, so this click
        // arrives last and heard must end with show.
        service.actionInvoked(notifications.shown.back().id, QStringLiteral("default"));
        // Waits for the row's answers plus that click, e.g. two entries for the Stop row and one
        // for the rows that must be ignored.
        QTRY_COMPARE(heard.size(), answers.size() + 1);
        QCOMPARE(heard, answers + QStringList{QStringLiteral("show")});
    }

private:
    static bool serve(Peer &service, FakeNotifications &notifications)
    {
        // Exports every public slot as a method at the protocol path, then owns the name; false if
        // either step fails.
        return service.bus().registerObject(servicePath, &notifications,
                                            QDBusConnection::ExportAllSlots) &&
               service.bus().registerService(serviceName);
    }

    // Only its path is used, for the bus address where nothing listens; it outlives every test
    // since the environment points into it.
    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
};

QTEST_MAIN(AttentionTest)
#include "tst_attention.moc"
