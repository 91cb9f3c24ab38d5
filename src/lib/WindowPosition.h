#pragma once
// A window's position in an INI file: "left:top:width:height" of its outer
// frame, in the section named after the executable (ExeName, case kept),
// under the window's component name.

#include <QRect>
#include <QString>

class QWidget;

namespace tarvik {

class IniFile;

// "left:top:width:height" of the window's outer frame.
QString PositionString(QWidget &F);
void SavePosition(QWidget &F, const QString &Inifile);
void GetPosition(QWidget &F, const QString &Inifile);
// The same read from a file already in memory; the outer rectangle the
// window was given, the null rectangle when nothing usable was stored.
QRect readPosition(QWidget &F, const IniFile &ini);
// The same write into a file already in memory, for saves that write each
// file once.
void writePosition(QWidget &F, IniFile &ini);

} // namespace tarvik
