// Which folder holds the menus, the same rule on every system; only how a
// folder's writability is judged and where the user's folder lies differ.
#include "platform/MenusFolder.h"

#include "platform/MenuFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <filesystem>

namespace tarvik {

namespace {

// Calls found(name, suffix) for each menu file of the folder until it
// returns false. The folder of an installed copy is a system folder of
// thousands of files (/usr/bin): the system's own listing, whose entries
// carry their type, takes a tenth of the time of QDirIterator's.
template<typename Found> void forEachMenuFile(const QString &folder, Found found)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.toStdU16String(), error), end; !error && it != end;
         it.increment(error)) {
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        const QString suffix = menuFileSuffixOf(name);
        std::error_code typeError;
        if (!suffix.isEmpty() && it->is_regular_file(typeError) && !found(name, suffix))
            return;
    }
}

// The files of each menu in a folder, by file stem in upper case: the five
// files of a menu share it, and a menu name holds no lower-case a to z.
QMap<QString, QStringList> menusIn(const QString &folder)
{
    QMap<QString, QStringList> menus;
    forEachMenuFile(folder, [&](const QString &name, const QString &suffix) {
        menus[fileStemOf(name.chopped(suffix.size())).toUpper()] << name;
        return true;
    });
    for (QStringList &files : menus)
        files.sort();
    return menus;
}

// The menu's name as the user knows it: the name of its settings or buttons
// file, else its file stem.
QString menuNameOf(const QStringList &files)
{
    for (const QString &file : files) {
        const QString suffix = menuFileSuffixOf(file);
        if (isNamedByMenuName(suffix))
            return file.chopped(suffix.size());
    }
    return files.value(0).chopped(menuFileSuffixOf(files.value(0)).size());
}

QString shown(const QString &folder) { return QDir::toNativeSeparators(folder); }

void makeUserFolder(const QString &folder)
{
    // A folder that cannot be made is reported by the first write into it.
    if (!QDir(folder).exists() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Copies a menu's files; on a failure removes those it copied and returns
// false. A copy is the user's to change, whatever rights the original had
// (a file of a CD is read-only).
bool copyMenu(const QString &from, const QString &to, const QStringList &files)
{
    QStringList copied;
    for (const QString &file : files) {
        if (!QFile::copy(from + file, to + file)) {
            for (const QString &done : std::as_const(copied))
                QFile::remove(to + done);
            return false;
        }
        copied << file;
        QFile::setPermissions(to + file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

// Brings the menus of a folder that cannot be written into the user's folder
// and says what was done.
QString copyMenus(const QString &from, const QString &to)
{
    const QMap<QString, QStringList> mine = menusIn(to);
    QStringList copied, kept, failed;
    const QMap<QString, QStringList> theirs = menusIn(from);
    for (auto it = theirs.begin(); it != theirs.end(); ++it) {
        if (mine.contains(it.key()))
            kept << menuNameOf(it.value());
        else if (copyMenu(from, to, it.value()))
            copied << menuNameOf(it.value());
        else
            failed << menuNameOf(it.value());
    }
    if (copied.isEmpty() && failed.isEmpty())
        return QString();
    QString notice;
    if (!copied.isEmpty())
        notice = QStringLiteral("Le dossier de Tarvik, « %1 », ne peut pas être modifié. Ses menus ont été copiés "
                                "dans « %2 » : Tarvik les y garde désormais, avec vos changements.")
                     .arg(shown(from), shown(to));
    else
        notice = QStringLiteral("Le dossier de Tarvik, « %1 », ne peut pas être modifié.").arg(shown(from));
    if (!kept.isEmpty())
        notice += QStringLiteral("\n\nCes menus avaient déjà leurs fichiers dans « %1 », qui sont gardés tels "
                                 "quels : %2.")
                      .arg(shown(to), kept.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        notice += QStringLiteral("\n\nCes menus n'ont pas pu être copiés dans « %1 » : %2. Ils restent dans « %3 ».")
                      .arg(shown(to), failed.join(QStringLiteral(", ")), shown(from));
    return notice;
}

} // namespace

QString portableMarkerName() { return QStringLiteral("portable.txt"); }

bool holdsMenus(const QString &folder)
{
    bool found = false;
    forEachMenuFile(folder, [&](const QString &, const QString &) { return !(found = true); });
    return found;
}

MenusFolderChoice chooseMenusFolder(const QString &executableFolder, bool executableFolderWritable,
                                    const QString &userFolder)
{
    const QString beside = withSlash(executableFolder);
    const QString user = withSlash(userFolder);
    if (executableFolderWritable
        && (QFileInfo::exists(beside + portableMarkerName()) || holdsMenus(beside)))
        return {beside, QString()};
    makeUserFolder(user);
    if (executableFolderWritable || QDir(beside) == QDir(user) || !holdsMenus(beside))
        return {user, QString()};
    return {user, copyMenus(beside, user)};
}

} // namespace tarvik
