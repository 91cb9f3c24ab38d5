// Which folder holds the menus, on every system: the portable marker, a
// program folder that already holds menus, and one that holds menus but
// cannot be written, whose menus are copied into the user's folder once,
// with one message that says where they now are.

#include "platform/MenuFileNames.h"
#include "platform/MenusFolder.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarvik;

namespace {

using tarvik::testing::writeFile;

QByteArray readFile(const QString &path) { return tarvik::testing::readFile(path, "<missing>"); }

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString shown(const QString &folder) { return QDir::toNativeSeparators(folder); }

class MenusFolderRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(exe));
    }
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("programme/"));
    const QString user = dir.filePath(QStringLiteral("utilisateur/Tarvik/"));
};

TEST(MenuFileNames, TheFiveSuffixesInAnyCaseAndNothingElse)
{
    const struct {
        const char *name;
        const QString &suffix;
    } menuFiles[] = {
        {"MES JEUX.MENU.INI", MenuFileSuffix::settings},       {"mes jeux.menu.ini", MenuFileSuffix::settings},
        {"MES_JEUX.items.txt", MenuFileSuffix::entries},       {"MES_JEUX.ITEMS.TXT", MenuFileSuffix::entries},
        {"MES_JEUX.items.checked.txt", MenuFileSuffix::checks}, {"A.items.commands.ini", MenuFileSuffix::commands},
        {"MES JEUX.boutons.txt", MenuFileSuffix::buttons},      {".items.txt", MenuFileSuffix::entries},
    };
    for (const auto &f : menuFiles)
        EXPECT_EQ(menuFileSuffixOf(QString::fromUtf8(f.name)), f.suffix) << f.name;
    for (const char *other : {"MENUS.instances.ini", "portable.txt", "tarvik.exe", "MENU.INI.bak", "items.txt"})
        EXPECT_EQ(menuFileSuffixOf(QString::fromUtf8(other)), QString()) << other;
    EXPECT_EQ(fileStemOf(QStringLiteral("MES JEUX À 2")), QStringLiteral("MES_JEUX_À_2"));
    EXPECT_TRUE(isNamedByMenuName(MenuFileSuffix::settings));
    EXPECT_TRUE(isNamedByMenuName(MenuFileSuffix::buttons));
    EXPECT_FALSE(isNamedByMenuName(MenuFileSuffix::entries));
}

// Where the folder may be written, only the marker or menus already there
// keep the menus beside the program; the user's folder is made only when it
// is chosen.
TEST_F(MenusFolderRule, AWritableFolderIsUsedWithTheMarkerOrWithMenusAlreadyThere)
{
    struct Case {
        const char *name;
        bool marker;
        const char *file; // a file beside the program, or nullptr
        bool beside;      // the program's folder is chosen
    } cases[] = {
        {"the zip or a build folder", true, nullptr, true},
        {"an installed copy", false, nullptr, false},
        {"an installed copy with its own files", false, "Qt6Core.dll", false},
        {"a running family's file is no menu", false, "MENUS.instances.ini", false},
        {"menus of an older copy, no marker", false, "TARVIK.MENU.INI", true},
        {"an entry file alone is a menu", false, "COMPTA.items.txt", true},
        {"the marker and menus", true, "TARVIK.boutons.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(exe).removeRecursively();
        QDir(dir.filePath(QStringLiteral("utilisateur"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(exe));
        if (c.marker)
            writeFile(exe + portableMarkerName(), "portable\r\n");
        if (c.file)
            writeFile(exe + QString::fromUtf8(c.file), "x\r\n");

        const MenusFolderChoice choice = chooseMenusFolder(exe, true, user);
        EXPECT_EQ(choice.folder, c.beside ? exe : user);
        EXPECT_EQ(choice.notice, QString());
        EXPECT_EQ(QFileInfo(user).isDir(), !c.beside);
        EXPECT_EQ(holdsMenus(exe), c.file && c.beside);
    }
    // The user's folder may lack its final "/".
    QDir(exe).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(exe));
    EXPECT_EQ(chooseMenusFolder(exe, true, user.chopped(1)).folder, user);
}

// A folder that cannot be written and holds no menu: the user's folder,
// whatever the marker says, and nothing to tell.
TEST_F(MenusFolderRule, AFolderThatCannotBeWrittenWithoutMenusGivesTheUserFolder)
{
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "marker" : "no marker");
        if (marker)
            writeFile(exe + portableMarkerName(), "portable\r\n");
        const MenusFolderChoice choice = chooseMenusFolder(exe, false, user);
        EXPECT_EQ(choice.folder, user);
        EXPECT_EQ(choice.notice, QString());
        EXPECT_TRUE(QFileInfo(user).isDir());
        EXPECT_EQ(filesIn(user), QStringList());
    }
}

// The menus of a folder that cannot be written (a CD, a write-protected USB
// stick, a shared folder) are copied into the user's folder at the first
// start, whole, the user's to change, and one message says where they now
// are. A later start copies nothing and says nothing. A menu the user's folder
// already has is never added to nor replaced (its launch options could type
// another menu's password), and the message names it.
TEST_F(MenusFolderRule, MenusOfAFolderThatCannotBeWrittenAreCopiedOnceAndSaidOnce)
{
    const QByteArray entries("C:\\jeux\\cartes.exe\r\n");
    const QByteArray commands("[C:\\jeux\\cartes.exe]\r\nPW=secret\r\n");
    writeFile(exe + QStringLiteral("MES JEUX.MENU.INI"), "[Form1]\r\n");
    writeFile(exe + QStringLiteral("MES_JEUX.items.txt"), entries);
    writeFile(exe + QStringLiteral("MES_JEUX.items.commands.ini"), commands);
    writeFile(exe + QStringLiteral("MES JEUX.boutons.txt"), "Fermer\r\n");
    writeFile(exe + QStringLiteral("COMPTA.items.txt"), "C:\\compta.exe\r\n");
    writeFile(exe + QStringLiteral("MENUS.instances.ini"), "1\r\n");
    writeFile(exe + QStringLiteral("tarvik.exe"), "MZ");
    // The user already has a menu TARVIK, without launch options.
    writeFile(exe + QStringLiteral("TARVIK.items.txt"), "C:\\autre.exe\r\n");
    writeFile(exe + QStringLiteral("TARVIK.items.commands.ini"), "[C:\\autre.exe]\r\nPW=autre\r\n");
    ASSERT_TRUE(QDir().mkpath(user));
    writeFile(user + QStringLiteral("TARVIK.MENU.INI"), "[Form1]\r\nForm1=1:2:3:4\r\n");
    writeFile(user + QStringLiteral("TARVIK.items.txt"), "C:\\mien.exe\r\n");
    // Read-only files, as on a CD.
    for (const QString &file : filesIn(exe))
        QFile::setPermissions(exe + file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    const MenusFolderChoice first = chooseMenusFolder(exe, false, user);
    EXPECT_EQ(first.folder, user);
    EXPECT_EQ(first.notice,
              QStringLiteral("Le dossier de Tarvik, « %1 », ne peut pas être modifié. Ses menus ont été copiés dans "
                             "« %2 » : Tarvik les y garde désormais, avec vos changements.\n\n"
                             "Ces menus avaient déjà leurs fichiers dans « %2 », qui sont gardés tels quels : TARVIK.")
                  .arg(shown(exe), shown(user)));
    EXPECT_EQ(filesIn(user), (QStringList{QStringLiteral("COMPTA.items.txt"), QStringLiteral("MES JEUX.MENU.INI"),
                                          QStringLiteral("MES JEUX.boutons.txt"), QStringLiteral("MES_JEUX.items.commands.ini"),
                                          QStringLiteral("MES_JEUX.items.txt"), QStringLiteral("TARVIK.MENU.INI"),
                                          QStringLiteral("TARVIK.items.txt")}));
    EXPECT_EQ(readFile(user + QStringLiteral("MES_JEUX.items.txt")), entries);
    EXPECT_EQ(readFile(user + QStringLiteral("MES_JEUX.items.commands.ini")), commands);
    EXPECT_EQ(readFile(user + QStringLiteral("TARVIK.items.txt")), "C:\\mien.exe\r\n");
    for (const QString &file : filesIn(user))
        EXPECT_TRUE(QFileInfo(user + file).isWritable()) << file.toStdString();

    // The next start: the same folder, nothing to say, nothing changed.
    writeFile(user + QStringLiteral("COMPTA.items.txt"), "C:\\compta.exe\r\nC:\\ajout.exe\r\n");
    const MenusFolderChoice second = chooseMenusFolder(exe, false, user);
    EXPECT_EQ(second.folder, user);
    EXPECT_EQ(second.notice, QString());
    EXPECT_EQ(readFile(user + QStringLiteral("COMPTA.items.txt")), "C:\\compta.exe\r\nC:\\ajout.exe\r\n");
    EXPECT_EQ(filesIn(user).size(), 7);

    for (const QString &file : filesIn(exe))
        QFile::setPermissions(exe + file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A user folder that cannot be made: the menus stay where they are, and the
// message says so rather than opening an empty menu without a word.
TEST_F(MenusFolderRule, MenusThatCannotBeCopiedAreNamedInTheMessage)
{
    writeFile(exe + QStringLiteral("COMPTA.MENU.INI"), "[Form1]\r\n");
    writeFile(exe + QStringLiteral("COMPTA.items.txt"), "C:\\compta.exe\r\n");
    // A file where the user's folder should be made.
    const QString blocked = dir.filePath(QStringLiteral("bloque"));
    writeFile(blocked, "x");
    const QString unreachable = blocked + QStringLiteral("/Tarvik/");

    const MenusFolderChoice choice = chooseMenusFolder(exe, false, unreachable);
    EXPECT_EQ(choice.folder, unreachable);
    EXPECT_EQ(choice.notice, QStringLiteral("Le dossier de Tarvik, « %1 », ne peut pas être modifié.\n\n"
                                            "Ces menus n'ont pas pu être copiés dans « %2 » : COMPTA. Ils restent "
                                            "dans « %1 ».")
                                 .arg(shown(exe), shown(unreachable)));
    EXPECT_EQ(filesIn(exe), (QStringList{QStringLiteral("COMPTA.MENU.INI"), QStringLiteral("COMPTA.items.txt")}));
}

} // namespace
