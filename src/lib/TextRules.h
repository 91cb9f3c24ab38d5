#pragma once
// The program's rules for plain text: the A-to-Z upper case of names and
// types, the split at a separator, and the order of the user's language.

#include <QString>
#include <QStringList>

namespace tarvik {

using TarrayOfString = QStringList;

// Upper-cases the letters a to z only; accented letters stay as they are.
QString upperAscii(const QString &s);

// The pieces of chaine between separators: an empty piece between two
// separators is kept, a trailing one is not.
TarrayOfString Split(const QString &chaine, const QString &separateur);

// Compares two texts by the collation of the user's locale, ignoring case:
// negative when a sorts first, 0 when the collation sees them equal.
int collate(const QString &a, const QString &b);

} // namespace tarvik
