#include "platform/MenuFileNames.h"

namespace tarvik {

const QString MenuFileSuffix::settings = QStringLiteral(".MENU.INI");
const QString MenuFileSuffix::entries = QStringLiteral(".items.txt");
const QString MenuFileSuffix::checks = QStringLiteral(".items.checked.txt");
const QString MenuFileSuffix::commands = QStringLiteral(".items.commands.ini");
const QString MenuFileSuffix::buttons = QStringLiteral(".boutons.txt");

const QStringList &menuFileSuffixes()
{
    static const QStringList all{MenuFileSuffix::settings, MenuFileSuffix::commands, MenuFileSuffix::checks,
                                 MenuFileSuffix::entries, MenuFileSuffix::buttons};
    return all;
}

bool isNamedByMenuName(const QString &suffix)
{
    return suffix == MenuFileSuffix::settings || suffix == MenuFileSuffix::buttons;
}

QString fileStemOf(const QString &menuName)
{
    QString stem = menuName;
    stem.replace(u' ', u'_');
    return stem;
}

QString menuFileSuffixOf(const QString &fileName)
{
    for (const QString &suffix : menuFileSuffixes())
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return suffix;
    return QString();
}

} // namespace tarvik
