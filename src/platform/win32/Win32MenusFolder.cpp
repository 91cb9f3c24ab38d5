// Where the menus' files live, on Windows: writability judged by a file made
// there, the user's folder in the roaming application data, which follows
// the user from machine to machine and which no uninstaller touches.
#include "platform/MenusFolder.h"

#include <QDir>

#include <windows.h>

namespace tarvik {

bool isWritableFolder(const QString &folder)
{
    // Access rights on Windows are lists, not bits: the one sure answer is
    // a file made there, which the system removes with its last handle.
    const DWORD attributes = GetFileAttributesW(QDir::toNativeSeparators(folder).toStdWString().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const QString probe = withSlash(QDir::fromNativeSeparators(folder))
        + QStringLiteral(".tarvik-write-test-%1").arg(GetCurrentProcessId());
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(probe).toStdWString().c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

QString userMenusFolder()
{
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/AppData/Roaming");
    return withSlash(QDir::cleanPath(QDir::fromNativeSeparators(base))) + QStringLiteral("Tarvik/");
}

} // namespace tarvik
