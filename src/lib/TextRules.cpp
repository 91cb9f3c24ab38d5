#include "lib/TextRules.h"

#include <QCollator>

namespace tarvik {

QString upperAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

TarrayOfString Split(const QString &chaine, const QString &separateur)
{
    TarrayOfString out;
    if (separateur.isEmpty()) {
        if (!chaine.isEmpty())
            out << chaine;
        return out;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = chaine.indexOf(separateur, start);
        if (at < 0)
            break;
        out << chaine.mid(start, at - start);
        start = at + separateur.size();
    }
    if (start < chaine.size())
        out << chaine.mid(start);
    return out;
}

int collate(const QString &a, const QString &b)
{
    // Built once: a collator is costly to make, and sorting calls this for
    // every pair it compares.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace tarvik
