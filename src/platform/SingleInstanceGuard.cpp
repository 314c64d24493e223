/*
 * Guards a per-user lock file with flock. The path is chosen at construction. tryAcquire opens the
 * file and takes an exclusive, non-blocking lock. The descriptor kept in m_fd holds the lock until
 * the destructor closes it.
 */
#include "SingleInstanceGuard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The runtime directory is private to the user; without one, the user id keeps the name apart.
QString lockFilePathFor(const QString& name)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    // For example, the name "app" for user id 1000 gives "app-1000.lock" in the temporary
    // directory.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(::getuid()));
}
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& directory)
    : m_path(directory.isEmpty() ? lockFilePathFor(name)
                                 : QDir(directory).filePath(name + QStringLiteral(".lock")))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstanceGuard::tryAcquire()
{
    if (isHeld())
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    // O_NOFOLLOW refuses a symbolic link at the path, and mode 0600 limits a newly created file to
    // its owner.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning() << "single-instance lock unavailable:" << m_path << std::strerror(errno);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    // Only EWOULDBLOCK, meaning another holder has the lock, reports false.
    if (error == EWOULDBLOCK)
        return false;
    qWarning() << "single-instance lock failed:" << m_path << std::strerror(error);
    return true;
}
