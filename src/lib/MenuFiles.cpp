#include "lib/MenuFiles.h"

#include "lib/ProgramPaths.h"
#include "platform/MenuFileNames.h"

namespace tarvik {

MenuFiles::MenuFiles(const QString &menuName, const QString &folder)
    : m_name(menuName), m_folder(folder)
{
}

QString MenuFiles::fileStem() const { return fileStemOf(m_name); }

QString MenuFiles::settings() const { return path(MenuFileSuffix::settings); }
QString MenuFiles::entries() const { return path(MenuFileSuffix::entries); }
QString MenuFiles::checks() const { return path(MenuFileSuffix::checks); }
QString MenuFiles::commands() const { return path(MenuFileSuffix::commands); }
QString MenuFiles::buttons() const { return path(MenuFileSuffix::buttons); }

const QStringList &MenuFiles::suffixes() { return menuFileSuffixes(); }

QString MenuFiles::path(const QString &suffix) const
{
    return (m_folder.isEmpty() ? App_Path() : m_folder) + (isNamedByMenuName(suffix) ? m_name : fileStem()) + suffix;
}

} // namespace tarvik
