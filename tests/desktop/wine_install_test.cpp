// The Windows program as a Windows user gets it, under Wine in a fresh prefix
// of its own: the installer, run silently, installs for the user alone,
// registers its uninstall entry and its Start-menu shortcut; the installed
// tarvik.exe keeps its menus in %APPDATA%\Tarvik; an upgrade in place and the
// silent uninstall leave those menus, and any file the user put in the
// program's folder, as they were. The zip's copy stays portable; a copy
// without the portable marker keeps its menus in %APPDATA%\Tarvik unless its
// folder already holds some; menus beside a folder that cannot be written are
// copied into %APPDATA%\Tarvik once, and the user is told once. The
// executables' resources (manifest, icon, version) are read with pefile.
// scripts/test-windows --desktop runs it with the packed folder
// (TARVIK_WINDOWS_FOLDER, the zip and the installer beside it) and Wine
// (TARVIK_WINE); without them it is skipped. Every wait polls with a
// deadline; only the processes started here are ended, and the Wine server
// of the test's own prefix.

#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

using namespace tarvik::testing;

constexpr int kWineDeadlineMs = 60000;
// A fresh prefix is made in tens of seconds on a busy machine.
constexpr int kPrefixDeadlineMs = 240000;

const QString kUninstallKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvik");

struct Outcome {
    int code = -1; // -1: did not end in time
    QByteArray output;
};

// The files under a folder, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    for (const QString &file : filesUnder(root))
        files[file] = readFile(root + u'/' + file);
    return files;
}

// The newest file of the folder whose name matches the pattern.
QString newest(const QString &folder, const QString &pattern)
{
    const QFileInfoList found = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Time);
    return found.isEmpty() ? QString() : found.first().absoluteFilePath();
}

// The values of one key of a file written by "reg export" (UTF-16), unescaped.
QMap<QString, QString> registryValues(const QByteArray &exported)
{
    QMap<QString, QString> values;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(exported.constData()),
                                            exported.size() / 2);
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(u'"'))
            continue;
        const qsizetype equals = line.indexOf(QStringLiteral("\"="));
        QString value = line.mid(equals + 2);
        if (value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(
                QStringLiteral("\\\\"), QStringLiteral("\\"));
        values[line.mid(1, equals - 1)] = value;
    }
    return values;
}

// What pefile reads in a Windows executable (tests/support/pe_resources.py).
QJsonObject peResources(const QString &exe)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(TARVIK_SOURCE_DIR "/tests/support/pe_resources.py"), exe});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pe_resources.py: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class WineInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureCoreApplication();
        s_folder = qEnvironmentVariable("TARVIK_WINDOWS_FOLDER");
        s_wine = qEnvironmentVariable("TARVIK_WINE");
        if (s_folder.isEmpty() || s_wine.isEmpty())
            return;
        if (s_screen.open())
            s_windowManager.startUnlessRunning();
        s_prefix = std::make_unique<QTemporaryDir>();
        const Outcome boot = runIn(s_prefix->path(), s_wine, {QStringLiteral("wineboot"), QStringLiteral("--init")},
                               kPrefixDeadlineMs);
        s_prefixReady = boot.code == 0 && waitIdle();
    }
    static void TearDownTestSuite()
    {
        if (s_prefix)
            runIn(s_prefix->path(), wineserver(), {QStringLiteral("-k")}, 10000);
        s_prefix.reset();
        s_windowManager.stop();
        s_screen.close();
    }
    void SetUp() override
    {
        if (s_folder.isEmpty() || s_wine.isEmpty())
            GTEST_SKIP() << "run by scripts/test-windows --desktop, which names the Windows folder and Wine";
        ASSERT_TRUE(s_screen.isOpen()) << "desktop tests need an X display";
        ASSERT_TRUE(s_prefixReady) << "no fresh Wine prefix in " << s_prefix->path().toStdString();
    }
    void TearDown() override
    {
        for (auto &p : menus)
            if (p->state() != QProcess::NotRunning)
                killProcess(*p);
    }

    static QString wineserver()
    {
        const QString beside = QFileInfo(s_wine).absolutePath() + QStringLiteral("/wineserver");
        return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("wineserver");
    }
    // The environment of a Windows program of the test's prefix: no Mono or
    // Gecko dialogs, no desktop entries written for the shortcuts it makes.
    static QProcessEnvironment wineEnvironment(const QString &prefix)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("QT_PLUGIN_PATH"));
        env.insert(QStringLiteral("WINEPREFIX"), prefix);
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
        return env;
    }
    static Outcome runIn(const QString &prefix, const QString &program, const QStringList &args, int deadlineMs)
    {
        QProcess p;
        p.setProcessEnvironment(wineEnvironment(prefix));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        Outcome run;
        if (!p.waitForFinished(deadlineMs)) {
            killProcess(p);
            return run;
        }
        run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.output = p.readAll();
        return run;
    }
    static Outcome wine(const QStringList &args, int deadlineMs = kWineDeadlineMs)
    {
        return runIn(s_prefix->path(), s_wine, args, deadlineMs);
    }
    // Until every Windows process of the prefix has ended.
    static bool waitIdle() { return runIn(s_prefix->path(), wineserver(), {QStringLiteral("-w")}, kWineDeadlineMs).code == 0; }

    // The user's profile in the prefix: the one folder of drive_c/users that is not Public.
    static QString profile()
    {
        const QString users = s_prefix->filePath(QStringLiteral("drive_c/users"));
        for (const QString &name : QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name != QStringLiteral("Public"))
                return users + u'/' + name;
        return QString();
    }
    static QString appDataMenus() { return profile() + QStringLiteral("/AppData/Roaming/Tarvik"); }
    static QString installFolder() { return profile() + QStringLiteral("/AppData/Local/Programs/Tarvik"); }
    static QString shortcut()
    {
        return profile() + QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarvik.lnk");
    }

    QProcess *startMenu(const QString &exe, const QString &name)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(wineEnvironment(s_prefix->path()));
        p->setWorkingDirectory(QFileInfo(exe).absolutePath());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(s_wine, {exe, name});
        p->waitForStarted(10000);
        menus.push_back(std::move(p));
        return menus.back().get();
    }
    // The window of that title shown by the process, 0 after the deadline.
    WindowId waitWindowOf(QProcess *menu, const QString &title)
    {
        WindowId window = 0;
        waitUntil(
            [&] {
                for (const auto &[shown, name] : s_screen.windowsOf(menu->processId()))
                    if (name == title)
                        return (window = shown) != 0;
                return false;
            },
            kWineDeadlineMs);
        return window;
    }
    // Opens the menu, closes it as its user would, and waits for its end:
    // its files are then saved.
    void openAndClose(const QString &exe, const QString &name)
    {
        QProcess *menu = startMenu(exe, name);
        const WindowId window = waitWindowOf(menu, name);
        ASSERT_NE(window, 0u) << "no window titled " << name.toStdString();
        s_screen.requestClose(window);
        ASSERT_TRUE(menu->waitForFinished(kWineDeadlineMs)) << name.toStdString() << " did not close";
        EXPECT_EQ(menu->exitCode(), 0);
    }

    // A folder no program may write in, not even an administrator's: the
    // immutable attribute for root (whom permission bits do not stop),
    // else permission bits.
    bool lock(const QString &folder)
    {
        const QString tool = geteuid() == 0 ? QStringLiteral("chattr") : QStringLiteral("chmod");
        const QString mode = geteuid() == 0 ? QStringLiteral("+i") : QStringLiteral("a-w");
        if (runIn(s_prefix->path(), tool, {mode, folder}, 10000).code != 0)
            return false;
        QFile probe(folder + QStringLiteral("/essai"));
        return !probe.open(QIODevice::WriteOnly);
    }
    void unlock(const QString &folder)
    {
        if (geteuid() == 0)
            runIn(s_prefix->path(), QStringLiteral("chattr"), {QStringLiteral("-i"), folder}, 10000);
        else
            runIn(s_prefix->path(), QStringLiteral("chmod"), {QStringLiteral("u+w"), folder}, 10000);
    }

    static inline Screen s_screen;
    static inline WindowManager s_windowManager;
    static inline QString s_folder;
    static inline QString s_wine;
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline bool s_prefixReady = false;
    std::vector<std::unique_ptr<QProcess>> menus;
};

// Silent install, first start, upgrade in place, silent uninstall: the
// menus in %APPDATA%\Tarvik, and a file of the user's in the program's
// folder, come through unchanged; the installer's own files, its uninstall
// entry and its shortcut go. An installer run while a menu is open leaves
// everything as it was.
TEST_F(WineInstall, SilentInstallUpgradeAndUninstallKeepTheMenus)
{
    const QString installer = newest(QFileInfo(s_folder).absolutePath(), QStringLiteral("Tarvik-*-installation.exe"));
    ASSERT_FALSE(installer.isEmpty()) << "no installer beside " << s_folder.toStdString();
    const QJsonObject program = peResources(s_folder + QStringLiteral("/tarvik.exe"));
    const QJsonObject strings = program.value(QStringLiteral("strings")).toObject();

    ASSERT_EQ(wine({installer, QStringLiteral("/S")}).code, 0);
    ASSERT_TRUE(waitIdle());
    QStringList packed = filesUnder(s_folder);
    packed.removeAll(QStringLiteral("portable.txt"));
    QStringList expectedInstalled = packed;
    expectedInstalled << QStringLiteral("uninstall.exe");
    expectedInstalled.sort();
    EXPECT_EQ(filesUnder(installFolder()), expectedInstalled);
    EXPECT_EQ(readFile(installFolder() + QStringLiteral("/tarvik.exe")), readFile(s_folder + QStringLiteral("/tarvik.exe")));

    // The uninstall entry.
    const QString exported = s_prefix->filePath(QStringLiteral("entry.reg"));
    const QString instdir = QStringLiteral("C:") + installFolder().mid(s_prefix->filePath(QStringLiteral("drive_c")).size()).replace(u'/', u'\\');
    ASSERT_EQ(wine({QStringLiteral("reg"), QStringLiteral("export"), kUninstallKey, windowsPath(exported), QStringLiteral("/y")}).code, 0);
    const QMap<QString, QString> entry = registryValues(readFile(exported));
    EXPECT_EQ(entry.value(QStringLiteral("DisplayName")), QStringLiteral("Tarvik"));
    EXPECT_EQ(entry.value(QStringLiteral("DisplayIcon")), instdir + QStringLiteral("\\tarvik.exe,0"));
    EXPECT_EQ(entry.value(QStringLiteral("DisplayVersion")), strings.value(QStringLiteral("040c04b0/ProductVersion")).toString());
    EXPECT_EQ(entry.value(QStringLiteral("Publisher")), strings.value(QStringLiteral("040c04b0/CompanyName")).toString());
    EXPECT_FALSE(entry.value(QStringLiteral("Publisher")).isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("UninstallString")), u'"' + instdir + QStringLiteral("\\uninstall.exe\""));
    EXPECT_EQ(entry.value(QStringLiteral("QuietUninstallString")), u'"' + instdir + QStringLiteral("\\uninstall.exe\" /S"));
    // The Start-menu shortcut names the installed program.
    EXPECT_TRUE(readFile(shortcut()).contains((instdir + QStringLiteral("\\tarvik.exe")).toLatin1()))
        << "no shortcut to tarvik.exe at " << shortcut().toStdString();

    // The installed program: its menus in %APPDATA%\Tarvik, none beside it.
    // While it runs, an installer run silently changes nothing and fails.
    ASSERT_TRUE(QDir().mkpath(appDataMenus()));
    writeFile(appDataMenus() + QStringLiteral("/ESSAI.items.txt"), "C:\\windows\\notepad.exe\r\n");
    QProcess *menu = startMenu(installFolder() + QStringLiteral("/tarvik.exe"), QStringLiteral("ESSAI"));
    const WindowId window = waitWindowOf(menu, QStringLiteral("ESSAI"));
    ASSERT_NE(window, 0u) << "the installed program shows no menu";
    EXPECT_EQ(wine({installer, QStringLiteral("/S")}).code, 2) << "installed over a running menu";
    EXPECT_EQ(filesUnder(installFolder()), expectedInstalled);
    EXPECT_EQ(menu->state(), QProcess::Running);
    s_screen.requestClose(window);
    ASSERT_TRUE(menu->waitForFinished(kWineDeadlineMs)) << "the menu did not close";
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(readFile(appDataMenus() + QStringLiteral("/ESSAI.MENU.INI")).contains("caption=ESSAI"));
    EXPECT_EQ(readFile(appDataMenus() + QStringLiteral("/ESSAI.items.txt")), "C:\\windows\\notepad.exe\r\n");
    EXPECT_EQ(filesUnder(installFolder()), expectedInstalled);
    const QMap<QString, QByteArray> menusBefore = snapshot(appDataMenus());

    // Upgrade in place.
    writeFile(installFolder() + QStringLiteral("/NOTES.txt"), "les miennes\r\n");
    ASSERT_EQ(wine({installer, QStringLiteral("/S")}).code, 0);
    ASSERT_TRUE(waitIdle());
    expectedInstalled << QStringLiteral("NOTES.txt");
    expectedInstalled.sort();
    EXPECT_EQ(filesUnder(installFolder()), expectedInstalled);
    EXPECT_EQ(snapshot(appDataMenus()), menusBefore);
    EXPECT_TRUE(QFile::exists(shortcut()));

    // Silent uninstall, by the entry's own command.
    ASSERT_EQ(wine({instdir + QStringLiteral("\\uninstall.exe"), QStringLiteral("/S")}).code, 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(filesUnder(installFolder()), QStringList{QStringLiteral("NOTES.txt")});
    EXPECT_EQ(snapshot(appDataMenus()), menusBefore);
    EXPECT_FALSE(QFile::exists(shortcut()));
    EXPECT_NE(wine({QStringLiteral("reg"), QStringLiteral("query"), kUninstallKey}).code, 0) << "the uninstall entry is still there";
}

// The zip unpacked anywhere: a portable copy, its menus beside it.
TEST_F(WineInstall, TheZipCopyKeepsItsMenusBesideIt)
{
    const QString zip = newest(QFileInfo(s_folder).absolutePath(), QStringLiteral("Tarvik-*-windows.zip"));
    ASSERT_FALSE(zip.isEmpty()) << "no zip beside " << s_folder.toStdString();
    QTemporaryDir unpacked;
    QProcess tar;
    tar.setWorkingDirectory(unpacked.path());
    tar.start(QStringLiteral(TARVIK_CMAKE), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), zip});
    ASSERT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0) << tar.readAllStandardError().toStdString();
    const QString folder = unpacked.filePath(QStringLiteral("Tarvik"));
    EXPECT_EQ(filesUnder(folder), filesUnder(s_folder));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/portable.txt")));

    openAndClose(folder + QStringLiteral("/tarvik.exe"), QStringLiteral("ZIP"));
    EXPECT_TRUE(readFile(folder + QStringLiteral("/ZIP.MENU.INI")).contains("caption=ZIP"));
    EXPECT_FALSE(QFile::exists(appDataMenus() + QStringLiteral("/ZIP.MENU.INI")));
}

// Without the marker a copy keeps its menus in %APPDATA%\Tarvik, unless its
// folder already holds menus: those are not abandoned.
TEST_F(WineInstall, WithoutTheMarkerMenusGoToAppDataUnlessTheFolderHoldsSome)
{
    const struct {
        const char *menu;
        const char *besideAlready; // a menu file already beside the program, or nullptr
        bool beside;
    } cases[] = {
        {"SANS", nullptr, false},
        {"ANCIEN", "ANCIEN.items.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        const QString menu = QString::fromLatin1(c.menu);
        QTemporaryDir copy;
        ASSERT_TRUE(copyTree(s_folder, copy.path(), {QStringLiteral("portable.txt")}));
        if (c.besideAlready)
            writeFile(copy.filePath(QString::fromLatin1(c.besideAlready)), "C:\\windows\\notepad.exe\r\n");

        openAndClose(copy.filePath(QStringLiteral("tarvik.exe")), menu);
        const QString settings = menu + QStringLiteral(".MENU.INI");
        EXPECT_EQ(QFile::exists(copy.filePath(settings)), c.beside);
        EXPECT_EQ(QFile::exists(appDataMenus() + u'/' + settings), !c.beside);
        EXPECT_TRUE(readFile(c.beside ? copy.filePath(settings) : appDataMenus() + u'/' + settings)
                        .contains("caption=" + QByteArray(c.menu)));
    }
}

// Menus beside a program whose folder cannot be written (a CD, a locked USB
// stick): the first start copies them into %APPDATA%\Tarvik and says so in
// one box, before the menu opens with its entries; the next start opens at
// once, without a word.
TEST_F(WineInstall, MenusBesideAFolderThatCannotBeWrittenAreCopiedAndSaidOnce)
{
    QTemporaryDir copy;
    ASSERT_TRUE(copyTree(s_folder, copy.path()));
    const QByteArray entries("C:\\windows\\notepad.exe\r\n");
    writeFile(copy.filePath(QStringLiteral("CLE.items.txt")), entries);
    writeFile(copy.filePath(QStringLiteral("CLE.boutons.txt")), "Fermer\r\n");
    // Writable again before the temporary folder goes.
    const auto unlocker = qScopeGuard([&] { unlock(copy.path()); });
    ASSERT_TRUE(lock(copy.path())) << "the folder could not be made read-only";
    const QStringList lockedFiles = filesUnder(copy.path());

    QProcess *first = startMenu(copy.filePath(QStringLiteral("tarvik.exe")), QStringLiteral("CLE"));
    const WindowId box = waitWindowOf(first, QStringLiteral("Information"));
    ASSERT_NE(box, 0u) << "no word about the copied menus";
    EXPECT_TRUE(s_screen.windowsTitled(QStringLiteral("CLE")).isEmpty()) << "the menu opened before the box was read";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const WindowId window = waitWindowOf(first, QStringLiteral("CLE"));
    ASSERT_NE(window, 0u) << "the menu did not open after the box";
    s_screen.requestClose(window);
    ASSERT_TRUE(first->waitForFinished(kWineDeadlineMs));

    EXPECT_EQ(readFile(appDataMenus() + QStringLiteral("/CLE.items.txt")), entries);
    EXPECT_TRUE(readFile(appDataMenus() + QStringLiteral("/CLE.MENU.INI")).contains("caption=CLE"));
    EXPECT_EQ(filesUnder(copy.path()), lockedFiles);

    QProcess *second = startMenu(copy.filePath(QStringLiteral("tarvik.exe")), QStringLiteral("CLE"));
    const WindowId again = waitWindowOf(second, QStringLiteral("CLE"));
    ASSERT_NE(again, 0u) << "the menu did not open at once";
    for (const auto &[shown, title] : s_screen.windowsOf(second->processId()))
        EXPECT_EQ(title, QStringLiteral("CLE"));
    s_screen.requestClose(again);
    ASSERT_TRUE(second->waitForFinished(kWineDeadlineMs));
    EXPECT_EQ(readFile(appDataMenus() + QStringLiteral("/CLE.items.txt")), entries);
}

// What the executables say of themselves, as Windows, the Explorer and
// SmartScreen read it: the manifest runs the program with its user's rights
// on Windows 10 and 11 and leaves DPI to Qt; the icon holds every size of
// data/icons, the largest as that very PNG; the version information is
// French and names the product, its version and its maker. The installer
// asks for no administrator rights either.
TEST_F(WineInstall, TheExecutablesDescribeThemselves)
{
    const QJsonObject program = peResources(s_folder + QStringLiteral("/tarvik.exe"));
    const QString manifest = program.value(QStringLiteral("manifest")).toString();
    EXPECT_TRUE(manifest.contains(QStringLiteral("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>")))
        << manifest.toStdString();
    EXPECT_TRUE(manifest.contains(QStringLiteral("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>")));
    EXPECT_FALSE(manifest.contains(QStringLiteral("dpiAware"), Qt::CaseInsensitive));
    EXPECT_FALSE(manifest.contains(QStringLiteral("requireAdministrator")));

    const QJsonObject strings = program.value(QStringLiteral("strings")).toObject();
    const QString version = strings.value(QStringLiteral("040c04b0/FileVersion")).toString();
    EXPECT_EQ(strings.value(QStringLiteral("040c04b0/ProductName")).toString(), QStringLiteral("Tarvik"));
    EXPECT_EQ(strings.value(QStringLiteral("040c04b0/FileDescription")).toString(), QStringLiteral("Tarvik, lanceur de programmes"));
    EXPECT_EQ(strings.value(QStringLiteral("040c04b0/CompanyName")).toString(), QStringLiteral("Les développeurs de Tarvik"));
    EXPECT_EQ(version, program.value(QStringLiteral("fileVersion")).toString());
    EXPECT_TRUE(version.startsWith(strings.value(QStringLiteral("040c04b0/ProductVersion")).toString() + u'.')) << version.toStdString();

    QList<int> sizes;
    for (const QString &size : QDir(QStringLiteral(TARVIK_SOURCE_DIR "/data/icons")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sizes << size.toInt();
    std::sort(sizes.begin(), sizes.end());
    QList<int> embedded;
    for (const QJsonValue &icon : program.value(QStringLiteral("icons")).toArray()) {
        const QJsonObject image = icon.toObject();
        EXPECT_EQ(image.value(QStringLiteral("width")), image.value(QStringLiteral("height")));
        EXPECT_EQ(image.value(QStringLiteral("bits")).toInt(), 32);
        embedded << image.value(QStringLiteral("width")).toInt();
        if (embedded.last() == 256)
            EXPECT_EQ(QByteArray::fromHex(image.value(QStringLiteral("data")).toString().toLatin1()),
                      readFile(QStringLiteral(TARVIK_SOURCE_DIR "/data/icons/256/tarvik.png")));
    }
    std::sort(embedded.begin(), embedded.end());
    EXPECT_EQ(embedded, sizes);

    const QString installer = newest(QFileInfo(s_folder).absolutePath(), QStringLiteral("Tarvik-*-installation.exe"));
    const QJsonObject setup = peResources(installer);
    EXPECT_TRUE(setup.value(QStringLiteral("manifest")).toString().contains(QStringLiteral("level=\"asInvoker\"")));
    EXPECT_EQ(setup.value(QStringLiteral("strings")).toObject().value(QStringLiteral("040c04b0/ProductName")).toString(),
              QStringLiteral("Tarvik"));
    EXPECT_EQ(setup.value(QStringLiteral("icons")).toArray().size(), sizes.size());
}

} // namespace
