// The copy registry's Linux parts: the user's runtime folder, a file name
// that ignores case, and start times from /proc.
#include "platform/CopyRegistry.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

QString CopyRegistry::fileNameFor(const QString &exePath)
{
    // The program compares executable paths without regard to case, so two
    // spellings of one path share one registry.
    const QByteArray key = QCryptographicHash::hash(exePath.toCaseFolded().toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(20);
    return QStringLiteral("tarvik-copies-") + QString::fromLatin1(key) + QStringLiteral(".lst");
}

QString CopyRegistry::defaultDirectory()
{
    // $XDG_RUNTIME_DIR, else /tmp/tarvik-<uid> created private.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st {};
        if (stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && access(runtime.constData(), W_OK) == 0)
            return QFile::decodeName(runtime);
    }
    // A folder of our own in /tmp, refused when someone else made it first.
    const uid_t uid = getuid();
    const QByteArray fallback = "/tmp/tarvik-" + QByteArray::number(uid);
    if (mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    if (lstat(fallback.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return QString();
    if ((st.st_mode & 077) != 0 && chmod(fallback.constData(), 0700) != 0)
        return QString();
    return QFile::decodeName(fallback);
}

quint64 CopyRegistry::processStartTime(qint64 pid)
{
    // Field 22 of /proc/PID/stat: clock ticks after boot.
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name may hold blanks and parentheses: fields resume after the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state), so field 22 is fields[19].
    if (fields.size() < 20)
        return 0;
    if (fields[0] == "Z" || fields[0] == "X")
        return 0; // a killed copy nobody reaped yet no longer runs
    bool ok = false;
    const quint64 start = fields[19].toULongLong(&ok);
    return ok ? start : 0;
}

} // namespace tarvik
