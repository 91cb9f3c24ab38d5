// Saving the menu: settings, entry list with check states and launch-option
// keys, and the button bar. Each file is read at most once and written once
// per save action, whatever the number of entries.
#include "ui/Unit1.h"

#include "lib/LaunchOptions.h"
#include "lib/MenuFiles.h"
#include "lib/Orvo_ini.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QPushButton>
#include <algorithm>

namespace tarvik {

namespace {
const QString kLaunchKeys[] = {kSendKeys, kArguments, kPassword};
}

QString TForm1::Get_CommandsINI() const { return MenuFiles(MenuName()).commands(); }

void TForm1::announceKeptFile(const QString &path)
{
    if (m_keptFiles.contains(path))
        return;
    m_keptFiles.insert(path);
    try {
        dialogs().messageBox(applicationTitle(), keptFileMessage(path), MB_OK | MB_ICONWARNING);
    } catch (...) {
        // No dialog back-end: nothing more can be shown.
    }
}

void TForm1::keepUnreadFile(const QString &path, const QString &why)
{
    if (m_keptFiles.contains(path))
        return;
    m_keptFiles.insert(path);
    showErrorBox(why);
}

bool TForm1::runLoadStep(const QString &path, const std::function<void()> &step)
{
    bool whole = true;
    const bool ran = runGuarded([&] {
        try {
            step();
        } catch (const KeptFileError &e) {
            announceKeptFile(e.path());
            whole = false;
        }
    });
    // The error box has told why: the file, read in part or not at all, is kept.
    if (!ran)
        m_keptFiles.insert(path);
    return ran && whole;
}

void TForm1::INI_SAVE()
{
    // A settings file kept as it is is left alone, and so is one that a NUL
    // has cut short since: neither is a failed save.
    if (!isKept(_INI_FILE)) {
        IniFile settings(_INI_FILE);
        if (settings.cutAtNul()) {
            announceKeptFile(_INI_FILE);
        } else {
            writePosition(*this, settings);
            settings.writeString(QStringLiteral("MENU"), QStringLiteral("caption"), windowTitle());
            writeComponents_CHECKED(*this, settings);
            settings.save();
        }
    }
    SAUVE_LISTE();
    SAUVE_BOUTONS();
}

void TForm1::SAUVE_LISTE()
{
    // Each of the three files on its own: one kept as it is never stops the
    // others from being saved.
    if (!isKept(EntryFileName()))
        LineList{ListBox1.Items, ListBox1.encoding}.saveToFile(EntryFileName());
    // Check line i belongs to entry i: beside a kept entry file, the check
    // file is written only while the entries are still those it stands by.
    if (!isKept(CheckFileName()) && (!isKept(EntryFileName()) || ListBox1.Items == m_entriesAsRead))
        LineList{JvCheckListBox1->Texts(), JvCheckListBox1->encoding}.saveToFile(CheckFileName());

    const QString commandsFile = Get_CommandsINI();
    if (isKept(commandsFile))
        return;
    IniFile commands(commandsFile);
    // Written back unread, it would lose every launch option and password.
    if (!commands.loadError().isEmpty()) {
        keepUnreadFile(commandsFile, commands.loadError());
        return;
    }
    if (ListBox1.Count() == 0 && !commands.fileExisted())
        return;
    if (commands.cutAtNul()) {
        announceKeptFile(commandsFile);
        return;
    }
    for (const QString &entry : std::as_const(ListBox1.Items))
        for (const QString &key : kLaunchKeys)
            if (commands.readString(entry, key, QString()).isEmpty())
                commands.writeString(entry, key, QString());
    const QStringList formatted = formatIniLines(commands.lines(), false);
    try {
        writeWholeFile(commandsFile, encodeLines(formatted, encodingForSave(formatted, commands.encoding())));
    } catch (const FileError &) {
        throw Error(QStringLiteral("Impossible d'écrire dans %1").arg(commandsFile));
    }
}

void TForm1::SAUVE_BOUTONS()
{
    if (isKept(ButtonsFileName()))
        return;
    ListBox_BOUTONS.lines.clear();
    for (QPushButton *b : barButtons())
        ListBox_BOUTONS.lines << b->text();
    std::stable_sort(ListBox_BOUTONS.lines.begin(), ListBox_BOUTONS.lines.end(),
                     [](const QString &a, const QString &b) { return compareText(a, b) < 0; });
    if (ListBox_BOUTONS.lines.isEmpty() || ListBox_BOUTONS.lines.first() != QLatin1String("Fermer"))
        ListBox_BOUTONS.lines.prepend(QStringLiteral("Fermer"));
    ListBox_BOUTONS.saveToFile(ButtonsFileName());
}

} // namespace tarvik
