#include "lib/OptionMarks.h"

#include "lib/IniValues.h"
#include "lib/ProgramPaths.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace tarvik {

namespace {

// The option marks of a form, in the order of its component list.
QList<QObject *> optionMarks(QWidget &form)
{
    QList<QObject *> out;
    for (QObject *o : form.findChildren<QObject *>()) {
        if (!o->objectName().startsWith(QLatin1String("chk_")))
            continue;
        if (auto *a = qobject_cast<QAction *>(o); a && a->isCheckable())
            out << o;
        else if (auto *b = qobject_cast<QAbstractButton *>(o); b && b->isCheckable())
            out << o;
    }
    return out;
}

bool isMarkChecked(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isChecked();
    return static_cast<QAbstractButton *>(o)->isChecked();
}

void setMarkChecked(QObject *o, bool on)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setChecked(on);
    else
        static_cast<QAbstractButton *>(o)->setChecked(on);
}

} // namespace

void writeComponents_CHECKED(QWidget &form, IniFile &ini)
{
    for (QObject *o : optionMarks(form))
        ini.writeString(QStringLiteral("OPTIONS"), o->objectName(),
                        isMarkChecked(o) ? QStringLiteral("1") : QStringLiteral("0"));
}

void SaveComponents_CHECKED(QWidget &form, const QString &Inifile)
{
    IniFile ini(iniFileOrDefault(Inifile));
    writeComponents_CHECKED(form, ini);
    ini.save();
}

void GetComponents_CHECKED(QWidget &form, const QString &Inifile)
{
    readComponents_CHECKED(form, IniFile(iniFileOrDefault(Inifile)));
}

void readComponents_CHECKED(QWidget &form, const IniFile &ini)
{
    for (QObject *o : optionMarks(form)) {
        const auto v = ini.value(QStringLiteral("OPTIONS"), o->objectName());
        const bool current = isMarkChecked(o);
        setMarkChecked(o, v ? iniValueToBool(*v, current) : current);
    }
}

} // namespace tarvik
