// The copy registry's Windows parts: the user's local application data
// folder, a file name that ignores case as the file system does, and
// creation times from the process.
#include "platform/CopyRegistry.h"

#include "platform/win32/NamedMutex.h"

#include <QDir>

#include <windows.h>

namespace tarvik {

QString CopyRegistry::fileNameFor(const QString &exePath)
{
    // The hash of the lower-cased absolute path, the one the named locks use.
    const QString name = win32::mutexNameForPath(QStringLiteral("copies"), exePath);
    return QStringLiteral("copies-") + name.mid(name.lastIndexOf(u'.') + 1).left(16) + QStringLiteral(".txt");
}

QString CopyRegistry::defaultDirectory()
{
    QString base = qEnvironmentVariable("LOCALAPPDATA");
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString dir = QDir::fromNativeSeparators(base) + QStringLiteral("/Tarvik");
    return QDir().mkpath(dir) ? dir : QString();
}

quint64 CopyRegistry::processStartTime(qint64 pid)
{
    // The creation time, in 100 ns units; a process that ended but whose
    // handle someone still holds does not run.
    if (pid <= 0)
        return 0;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return 0;
    quint64 start = 0;
    FILETIME created, exited, kernel, user;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT
        && GetProcessTimes(process, &created, &exited, &kernel, &user))
        start = (quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    CloseHandle(process);
    return start;
}

} // namespace tarvik
