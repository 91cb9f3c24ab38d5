#include "lib/ProgramPaths.h"

#include "lib/PathParts.h"
#include "lib/TextRules.h"
#include "platform/Platform.h"

namespace tarvik {

QString App_Path() { return platform().applicationDirectory(); }

QString ExeName(bool EnMajuscules)
{
    // A path of this system: only "/" ends the folder part.
    const QString name = PathParts(platform().executablePath(), SeparatorRule::Local).baseName();
    return EnMajuscules ? upperAscii(name) : name;
}

QString Get_IniFileName()
{
    // Beside the menus, which is beside the executable for a portable copy:
    // an installed one may not write into its own folder.
    return App_Path() + ExeName(false) + QStringLiteral(".INI");
}

QString iniFileOrDefault(const QString &file) { return file.isEmpty() ? Get_IniFileName() : file; }

} // namespace tarvik
