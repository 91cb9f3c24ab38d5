#pragma once
// One INI value read or written at a time: each call opens the file, does
// its one read or write, and (for a write) saves the file whole. An empty
// file name stands for the default INI file (Get_IniFileName).

#include <QString>

namespace tarvik {

QString GetStr(const QString &Rubrique, const QString &Titre, const QString &Valeur_Defaut, const QString &Fichier);
void SaveStr(const QString &Rubrique, const QString &Titre, const QString &Valeur, const QString &Fichier);
bool GetBool(const QString &Rubrique, const QString &Titre, bool Valeur_Defaut, const QString &Fichier);
void SaveBool(const QString &Rubrique, const QString &Titre, bool Valeur, const QString &Fichier);

// Reads a boolean stored as an integer (decimal or 0x hexadecimal).
bool iniValueToBool(const QString &value, bool defaultValue);

} // namespace tarvik
