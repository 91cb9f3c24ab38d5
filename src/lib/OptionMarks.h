#pragma once
// A window's option marks in an INI file: every checkable action or button
// whose component name starts with "chk_", in section OPTIONS, "1" or "0",
// in the order of the window's component list.

#include <QString>

class QWidget;

namespace tarvik {

class IniFile;

void SaveComponents_CHECKED(QWidget &form, const QString &Inifile);
void GetComponents_CHECKED(QWidget &form, const QString &Inifile);
// The same on a file already in memory, for saves that write each file once.
void readComponents_CHECKED(QWidget &form, const IniFile &ini);
void writeComponents_CHECKED(QWidget &form, IniFile &ini);

} // namespace tarvik
