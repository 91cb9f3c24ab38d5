#include "lib/IniValues.h"

#include "lib/ProgramPaths.h"
#include "platform/IniFile.h"

namespace tarvik {

QString GetStr(const QString &Rubrique, const QString &Titre, const QString &Valeur_Defaut, const QString &Fichier)
{
    return IniFile(iniFileOrDefault(Fichier)).readString(Rubrique, Titre, Valeur_Defaut);
}

void SaveStr(const QString &Rubrique, const QString &Titre, const QString &Valeur, const QString &Fichier)
{
    IniFile ini(iniFileOrDefault(Fichier));
    ini.writeString(Rubrique, Titre, Valeur);
    ini.save();
}

bool iniValueToBool(const QString &value, bool defaultValue)
{
    const QString v = value.trimmed();
    bool ok = false;
    qlonglong n = 0;
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toLongLong(&ok, 16);
    else
        n = v.toLongLong(&ok, 10);
    return ok ? n != 0 : defaultValue;
}

bool GetBool(const QString &Rubrique, const QString &Titre, bool Valeur_Defaut, const QString &Fichier)
{
    const auto v = IniFile(iniFileOrDefault(Fichier)).value(Rubrique, Titre);
    return v ? iniValueToBool(*v, Valeur_Defaut) : Valeur_Defaut;
}

void SaveBool(const QString &Rubrique, const QString &Titre, bool Valeur, const QString &Fichier)
{
    SaveStr(Rubrique, Titre, Valeur ? QStringLiteral("1") : QStringLiteral("0"), Fichier);
}

} // namespace tarvik
