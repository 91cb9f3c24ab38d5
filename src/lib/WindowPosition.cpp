#include "lib/WindowPosition.h"

#include "lib/ProgramPaths.h"
#include "lib/TextRules.h"
#include "lib/WindowFrame.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"

#include <QWidget>

namespace tarvik {

QString PositionString(QWidget &F)
{
    const QRect outer = outerGeometry(F);
    return QStringLiteral("%1:%2:%3:%4").arg(outer.left()).arg(outer.top()).arg(outer.width()).arg(outer.height());
}

void writePosition(QWidget &F, IniFile &ini)
{
    ini.writeString(ExeName(false), F.objectName(), PositionString(F));
}

void SavePosition(QWidget &F, const QString &Inifile)
{
    IniFile ini(iniFileOrDefault(Inifile));
    writePosition(F, ini);
    ini.save();
}

void GetPosition(QWidget &F, const QString &Inifile) { readPosition(F, IniFile(iniFileOrDefault(Inifile))); }

QRect readPosition(QWidget &F, const IniFile &ini)
{
    const QRect area = platform().workArea();
    const QRect current = outerGeometry(F);
    const QStringList pieces = Split(ini.readString(ExeName(false), F.objectName(), PositionString(F)), QStringLiteral(":"));
    // Anything but four whole numbers keeps the window where it is.
    if (pieces.size() < 4)
        return QRect();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = pieces[i].trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    int left = v[0], top = v[1], width = v[2], height = v[3];
    if (left > area.width())
        left = area.width() - current.width();
    if (top < 0)
        top = 0;
    if (area.width() < width)
        width = area.width();
    if (area.height() < height)
        height = area.height();
    setOuterGeometry(F, left, top, width, height);
    return QRect(left, top, width, height);
}

} // namespace tarvik
