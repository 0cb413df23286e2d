#include "schedule/RunnerLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

RunnerLock::~RunnerLock()
{
    release();
}

QString RunnerLock::fileFor(const QString &schedulePath, const QString &role)
{
    // The same schedule through a link or another spelling of its folder; a
    // schedule not made yet is named by its folder.
    const QFileInfo file(schedulePath);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    QString path = file.canonicalFilePath();
    if (path.isEmpty())
        path =
            (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    const QString name =
        QStringLiteral("chimewell-") +
        QString::fromLatin1(
            QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)) +
        QLatin1Char('.') + role + QStringLiteral(".lock");
    // The user's own folder, which no other user can enter to hold the lock
    // and stop the user's commands.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(name);
}

bool RunnerLock::holds() const noexcept
{
    return m_file != -1;
}

RunnerLock::Take RunnerLock::take(const QString &schedulePath)
{
    if (holds() && schedulePath == m_schedule)
        return Take::Held;
    release();
    const QString file = fileFor(schedulePath, m_role);
    if (file.isEmpty()) {
        m_failure = QStringLiteral("there is no runtime folder to keep it in");
        return Take::Unavailable;
    }
#ifdef Q_OS_WIN
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(file.utf16()),
                                GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_failure = QStringLiteral("%1 cannot be made").arg(file);
        return Take::Unavailable;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Take::HeldElsewhere;
        m_failure = QStringLiteral("%1 cannot be locked").arg(file);
        return Take::Unavailable;
    }
    m_file = reinterpret_cast<qintptr>(handle);
#else
    // Not handed down to the commands launched: a command still running
    // would hold the schedule after its runner ended.
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_failure = QStringLiteral("%1 cannot be made: %2").arg(file, qt_error_string(errno));
        return Take::Unavailable;
    }
    // Held by the open file itself, which the system closes when the
    // process ends however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Take::HeldElsewhere;
        m_failure = QStringLiteral("%1 cannot be locked: %2").arg(file, qt_error_string(error));
        return Take::Unavailable;
    }
    m_file = fd;
#endif
    m_schedule = schedulePath;
    return Take::Held;
}

void RunnerLock::release()
{
    // The file stays: removing it would let a runner lock a new file while
    // another still holds the old one.
    if (holds()) {
#ifdef Q_OS_WIN
        CloseHandle(reinterpret_cast<HANDLE>(m_file));
#else
        ::close(int(m_file));
#endif
    }
    m_file = -1;
    m_schedule.clear();
}
