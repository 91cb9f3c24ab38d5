#pragma once
// The names of a menu's five files, which tell a menu's file from any other
// file of its folder. Settings and buttons are named by the menu name;
// entries, check lines and launch options by the file stem, the name with
// every blank as "_".

#include <QString>
#include <QStringList>

namespace tarvik {

struct MenuFileSuffix {
    static const QString settings; // NAME.MENU.INI
    static const QString entries;  // STEM.items.txt
    static const QString checks;   // STEM.items.checked.txt
    static const QString commands; // STEM.items.commands.ini
    static const QString buttons;  // NAME.boutons.txt
};

// The five suffixes, in the order a rename moves the files.
const QStringList &menuFileSuffixes();
// True for the suffixes that follow the menu name rather than the file stem.
bool isNamedByMenuName(const QString &suffix);
// The file stem of a menu name.
QString fileStemOf(const QString &menuName);
// The suffix the file name ends with, in any case, as listed above; empty
// when the name is no menu's file.
QString menuFileSuffixOf(const QString &fileName);

} // namespace tarvik
