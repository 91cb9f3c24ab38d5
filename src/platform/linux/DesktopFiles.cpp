#include "platform/linux/DesktopFiles.h"

#include <QFile>
#include <QRegularExpression>

namespace tarvik {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The general string escapes of desktop entry values.
QString unescapeDesktopValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's': out += u' '; ++i; break;
        case 'n': out += u'\n'; ++i; break;
        case 't': out += u'\t'; ++i; break;
        case 'r': out += u'\r'; ++i; break;
        case '\\': out += u'\\'; ++i; break;
        default: out += c; break; // left for the Exec quoting rules (\" \` \$)
        }
    }
    return out;
}

// Reads key=value pairs of one group of an INI-like file (desktop entries and
// internet shortcuts), the group compared without regard to case.
QList<QPair<QString, QString>> readGroup(const QString &fileName, const QString &group, bool *found)
{
    QList<QPair<QString, QString>> pairs;
    *found = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return pairs;
    const QString text = QString::fromUtf8(file.readAll());
    bool inGroup = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inGroup = line.mid(1, line.size() - 2).compare(group, Qt::CaseInsensitive) == 0;
            if (inGroup) {
                if (*found)
                    break; // only the first group of that name counts
                *found = true;
            }
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        pairs.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return pairs;
}

} // namespace

std::optional<DesktopEntry> readDesktopEntry(const QString &fileName)
{
    bool found = false;
    const auto pairs = readGroup(fileName, QStringLiteral("Desktop Entry"), &found);
    if (!found)
        return std::nullopt;
    DesktopEntry entry;
    for (const auto &[key, value] : pairs) {
        // Keys are case-sensitive in desktop entries; localised keys (Name[fr]) are ignored.
        if (key == QLatin1String("Type"))
            entry.type = unescapeDesktopValue(value);
        else if (key == QLatin1String("Exec"))
            entry.exec = unescapeDesktopValue(value);
        else if (key == QLatin1String("Name"))
            entry.name = unescapeDesktopValue(value);
        else if (key == QLatin1String("Icon"))
            entry.icon = unescapeDesktopValue(value);
        else if (key == QLatin1String("URL"))
            entry.url = unescapeDesktopValue(value);
        else if (key == QLatin1String("Path"))
            entry.path = unescapeDesktopValue(value);
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
    }
    return entry;
}

std::optional<QStringList> expandDesktopExec(const QString &exec, const QStringList &files,
                                             const QString &name, const QString &icon,
                                             const QString &location)
{
    QStringList out;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    bool filesUsed = false;
    const qsizetype n = exec.size();

    // A field code inside a word: substituted as text, never parsed again.
    auto substitute = [&](QChar code) {
        switch (code.unicode()) {
        case 'f':
        case 'u': current += files.value(0); filesUsed = true; break;
        case 'F':
        case 'U': current += files.join(u' '); filesUsed = true; break;
        case 'i': current += icon; break;
        case 'c': current += name; break;
        case 'k': current += location; break;
        case '%': current += u'%'; break;
        default: break; // deprecated or unknown codes vanish
        }
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < n) {
                current += exec.at(++i);
            } else if (c == u'%' && i + 1 < n) {
                substitute(exec.at(++i));
            } else {
                current += c;
            }
            continue;
        }
        if (isBlank(c) || c == u'\n') {
            if (inArgument) {
                out << current;
                current.clear();
                inArgument = false;
            }
        } else if (c == u'"') {
            inQuotes = true;
            inArgument = true;
        } else if (c == u'\\' && i + 1 < n) {
            current += exec.at(++i);
            inArgument = true;
        } else if (c == u'%' && i + 1 < n) {
            const QChar code = exec.at(i + 1);
            const bool alone = !inArgument && (i + 2 == n || isBlank(exec.at(i + 2)) || exec.at(i + 2) == u'\n');
            ++i;
            if (alone && QStringView(u"fFuU").contains(code)) {
                out << files; // one argument per file, or none
                filesUsed = true;
            } else if (alone && code == u'i') {
                if (!icon.isEmpty())
                    out << QStringLiteral("--icon") << icon;
            } else if (alone && !QStringView(u"ck%").contains(code)) {
                // a deprecated code standing alone leaves no empty argument behind
            } else {
                substitute(code);
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inArgument)
        out << current;
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    if (!filesUsed)
        out << files;
    return out;
}

QString readInternetShortcutUrl(const QString &fileName)
{
    bool found = false;
    const auto pairs = readGroup(fileName, QStringLiteral("InternetShortcut"), &found);
    for (const auto &[key, value] : pairs)
        if (key.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

} // namespace tarvik
