#pragma once
// Desktop entries (.desktop) and internet shortcuts (.url) as the start
// service reads them: the values of their group, and a desktop entry's Exec
// line expanded into a program and its arguments. Nothing here starts
// anything.

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvik {

// The [Desktop Entry] group of a .desktop file, with the string escapes
// (\s \n \t \r \\) already undone.
struct DesktopEntry {
    QString type;
    QString exec;
    QString name;
    QString icon;
    QString url;
    QString path; // working directory
    bool terminal = false; // Terminal=true: the program runs in a terminal window
};
std::optional<DesktopEntry> readDesktopEntry(const QString &fileName);

// Expands an Exec value into the program and its arguments by the desktop
// entry rules: double quotes group and, inside them, a backslash escapes the
// next character; %f %F %u %U receive the files (or vanish), %i gives
// "--icon <icon>", %c the name, %k the entry's own path, %% a literal %, other
// field codes vanish. Files passed to an Exec line without a file field code
// are appended, so a command line given with the entry still reaches the
// program. Empty on a quoting error or an empty command.
std::optional<QStringList> expandDesktopExec(const QString &exec, const QStringList &files,
                                             const QString &name, const QString &icon,
                                             const QString &location);

// The URL= value of the [InternetShortcut] group of a .url file; empty when none.
QString readInternetShortcutUrl(const QString &fileName);

} // namespace tarvik
