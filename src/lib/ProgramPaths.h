#pragma once
// The program's own names: the folder of the menus' files, the executable's
// name, and the default INI file every INI helper falls back on.

#include <QString>

namespace tarvik {

// The folder of the menus' files, ending in "/": the executable's own folder
// for a portable copy, the user's data folder for an installed one (case
// kept: a case-sensitive file system would name another folder otherwise).
QString App_Path();
// The executable's file name without folder and type (a name that starts
// with its only dot keeps it), upper-cased (A to Z) when EnMajuscules. The
// menu without a name is titled by it, and the window positions are stored
// under it: one rule for both.
QString ExeName(bool EnMajuscules);
// App_Path + the executable's name without extension + ".INI".
QString Get_IniFileName();
// The INI file an INI helper works on: an empty name stands for Get_IniFileName.
QString iniFileOrDefault(const QString &file);

} // namespace tarvik
