#pragma once
// The INI helper unit by its usual name: the program's own paths, INI values,
// a window's position and option marks, the tidy layout of an INI file and
// the text rules, each in a unit of its own (included here, so a caller may
// name this unit or the one it needs), with the one-line message and the
// opening of a web address.

#include "lib/IniSpacing.h"
#include "lib/IniValues.h"
#include "lib/OptionMarks.h"
#include "lib/ProgramPaths.h"
#include "lib/TextRules.h"
#include "lib/WindowFrame.h"
#include "lib/WindowPosition.h"

#include <QString>

namespace tarvik {

// A one-line plain message, captioned with the application's title.
void sm(const QString &s);
// Opens a web address in the browser.
void ShellURL(const QString &URL);

} // namespace tarvik
