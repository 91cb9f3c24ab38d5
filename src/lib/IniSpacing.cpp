#include "lib/IniSpacing.h"

#include "lib/ProgramPaths.h"
#include "platform/LineFile.h"

#include <QFileInfo>

namespace tarvik {

namespace {

bool isHeaderLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.size() >= 3 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

} // namespace

QStringList formatIniLines(const QStringList &lines, bool Saut_Apres)
{
    QStringList out;
    out.reserve(lines.size() * 2);
    // Every run of empty lines, those added around the headers included,
    // comes out as one empty line: a second run then finds nothing to do.
    const auto addEmpty = [&out] {
        if (!out.isEmpty() && !out.back().isEmpty())
            out << QString();
    };
    for (const QString &l : lines) {
        if (l.isEmpty()) {
            addEmpty();
        } else if (isHeaderLine(l)) {
            addEmpty();
            out << l;
            if (Saut_Apres)
                addEmpty();
        } else {
            out << l;
        }
    }
    return out;
}

void Inifile_Formate(const QString &Inifile, bool Saut_Apres)
{
    const QString path = iniFileOrDefault(Inifile);
    if (!QFileInfo::exists(path))
        return;
    LineList list;
    list.loadFromFile(path);
    list.requireWhole(path);
    list.lines = formatIniLines(list.lines, Saut_Apres);
    list.saveToFile(path);
}

} // namespace tarvik
