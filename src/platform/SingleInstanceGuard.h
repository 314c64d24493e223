#ifndef SINGLEINSTANCEGUARD_H
#define SINGLEINSTANCEGUARD_H

#include <QString>

// A lock named per user session, held from a successful tryAcquire until destruction.
// The system releases it when the holding process ends, also after a crash.
class SingleInstanceGuard
{
public:
    // directory empty: the user's runtime directory.
    explicit SingleInstanceGuard(const QString& name, const QString& directory = QString());
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False only when another holder has the lock. A lock that cannot be set up at all
    // is logged and treated as free, so the application still starts.
    bool tryAcquire();
    bool isHeld() const { return m_fd >= 0; }
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

#endif // SINGLEINSTANCEGUARD_H
