#pragma once
// Where the menus' files live. A copy that carries the portable marker beside
// it keeps its menus there: the zip, a USB stick, a build folder. Any other
// copy, installed by a package, an installer or a package manager, keeps them
// in the user's own folder, which no upgrade or uninstall replaces. A program
// folder that already holds menus keeps being their home, so that nobody's
// menus are silently abandoned; when it cannot be written, they are copied
// into the user's folder and the user is told where they now are.

#include <QString>

namespace tarvik {

// The folder of a path, ending in "/".
QString folderOf(const QString &path);
// The folder with a "/" at its end.
QString withSlash(QString folder);

// The file beside the executable that makes a copy portable.
QString portableMarkerName();

// True when the folder holds at least one file of a menu.
bool holdsMenus(const QString &folder);

// The menus' folder, ending in "/", and what to tell the user about it once:
// empty unless menus were just copied, or could not be.
struct MenusFolderChoice {
    QString folder;
    QString notice;
};

// The rule, given what the system says of the executable's folder and the
// user's own folder. The user's folder is made when it is chosen, readable by
// the user alone where the system has such rights (the menus hold scrambled
// passwords). A menu is copied only when the user's folder holds no file of a
// menu of the same file stem: a menu of the user's is never added to or
// replaced.
MenusFolderChoice chooseMenusFolder(const QString &executableFolder, bool executableFolderWritable,
                                    const QString &userFolder);

// Each system's own (src/platform/linux, src/platform/win32):

// True when this user may create files in the folder.
bool isWritableFolder(const QString &folder);
// The user's folder for menus: $XDG_DATA_HOME/tarvik/ (or
// ~/.local/share/tarvik/) on Linux, %APPDATA%\Tarvik\ on Windows.
QString userMenusFolder();

// The rule for this system's executable folder and user.
inline MenusFolderChoice chooseMenusFolder(const QString &executableFolder)
{
    return chooseMenusFolder(executableFolder, isWritableFolder(executableFolder), userMenusFolder());
}

} // namespace tarvik
