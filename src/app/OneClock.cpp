#include "app/OneClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {
// What a later start says, and all the running clock listens for.
constexpr char showRequest[] = "show\n";
constexpr int waitMs = 1000;

QString nameFor(const QString &schedulePath)
{
    // The same schedule however it was named; the user's home makes it one
    // user's name on a machine several share.
    const QFileInfo file(schedulePath);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString path =
        (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    const QByteArray key = (QDir::homePath() + QLatin1Char('\n') + path).toUtf8();
    const QString name =
        QStringLiteral("chimewell-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
#ifdef Q_OS_UNIX
    // In the user's own runtime folder, which no other user can enter: a
    // name in the shared temporary folder could be taken first by anyone,
    // and every start would then hand over to them and end.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(name);
#else
    return name;
#endif
}
} // namespace

OneClock::OneClock(const QString &schedulePath, QObject *parent)
    : QObject(parent), m_name(nameFor(schedulePath))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &OneClock::answer);
}

bool OneClock::askToShow() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(showRequest);
    return socket.waitForBytesWritten(waitMs);
}

OneClock::Start OneClock::start()
{
    if (m_name.isEmpty())
        return Start::Alone;
    if (askToShow())
        return Start::Shown;
    if (m_server.listen(m_name))
        return Start::First;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return Start::Alone;
    // Started at the same moment as another clock, which listens now.
    if (askToShow())
        return Start::Shown;
    // Left behind by a clock that ended without closing it.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name) ? Start::First : Start::Alone;
}

void OneClock::answer()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer says its one line at once or is let go: none holds the
        // clock's attention or its memory.
        socket->setReadBufferSize(sizeof showRequest);
        QTimer::singleShot(waitMs, socket, [socket] { socket->abort(); });
        const QPointer<QLocalSocket> alive(socket);
        const auto read = [this, alive] {
            if (!alive)
                return;
            if (!alive->canReadLine()) {
                if (alive->bytesAvailable() >= qint64(sizeof showRequest))
                    alive->abort();
                return;
            }
            if (alive->readLine(sizeof showRequest) == showRequest)
                emit showAsked();
            alive->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read();
    }
}
