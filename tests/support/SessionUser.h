#pragma once
// Who runs a Wayland desktop session in a test: the test's own account, or,
// when the test runs as root, an ordinary account made for it (sway and KWin
// are a user's programs, and KWin's checks look at the user's processes).

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace tarvik::testing {

class SessionUser {
public:
    // Makes the account when needed; an empty string, or why it failed.
    QString prepare();

    // A command line that runs the program as the session's user with only
    // the given environment.
    QStringList command(const QString &program, const QStringList &args, const QStringList &env) const;

    // The folder and everything under it become the user's.
    void own(const QString &path) const;

    uid_t uid() const { return m_uid; }

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_other = false;
};

} // namespace tarvik::testing
