#include "SessionUser.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace tarvik::testing {

namespace {
constexpr char kTestUser[] = "tarvik-essai";
}

QString SessionUser::prepare()
{
    m_uid = ::geteuid();
    m_gid = ::getegid();
    if (m_uid != 0)
        return QString();
    if (!::getpwnam(kTestUser)) {
        QProcess add;
        add.start(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                             QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                             QString::fromLatin1(kTestUser)});
        if (!add.waitForFinished(20000) || add.exitCode() != 0)
            return QStringLiteral("useradd %1 failed: %2")
                .arg(QLatin1String(kTestUser), QString::fromLocal8Bit(add.readAllStandardError()));
    }
    const passwd *pw = ::getpwnam(kTestUser);
    if (!pw)
        return QStringLiteral("no account %1").arg(QLatin1String(kTestUser));
    m_uid = pw->pw_uid;
    m_gid = pw->pw_gid;
    m_other = true;
    return QString();
}

QStringList SessionUser::command(const QString &program, const QStringList &args, const QStringList &env) const
{
    QStringList line;
    if (m_other)
        line << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(m_uid)
             << QStringLiteral("--regid=%1").arg(m_gid) << QStringLiteral("--clear-groups");
    line << QStringLiteral("env") << QStringLiteral("-i") << env << program << args;
    return line;
}

void SessionUser::own(const QString &path) const
{
    if (!m_other)
        return;
    if (::chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
        return;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::lchown(QFile::encodeName(it.next()).constData(), m_uid, m_gid);
}

} // namespace tarvik::testing
