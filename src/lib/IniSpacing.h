#pragma once
// The tidy layout of an INI file: each section header set apart by empty
// lines.

#include <QString>
#include <QStringList>

namespace tarvik {

// Gives each section header one empty line before it (and one after it
// when Saut_Apres), drops leading empty lines and turns every run of empty
// lines into one, so that running it again changes nothing. Non-empty
// lines are never changed.
void Inifile_Formate(const QString &Inifile, bool Saut_Apres);
// The same on lines in memory.
QStringList formatIniLines(const QStringList &lines, bool Saut_Apres);

} // namespace tarvik
