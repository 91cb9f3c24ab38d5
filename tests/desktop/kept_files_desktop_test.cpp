// Real menus over a damaged file: any one of a menu's five files that a NUL
// cuts short is kept byte for byte, the user is told once, and the menu
// still saves its four other files and closes.
//
// Every wait polls with a deadline; only processes started here are ended,
// by their ids.

#include <gtest/gtest.h>

#include "DesktopSupport.h"

#include <QProcess>

namespace {

using tarvik::testing::WindowId;

class KeptFilesDesktop : public tarvik::testing::MenuDesktopTest {
protected:
    KeptFilesDesktop() : MenuDesktopTest(QStringLiteral(TARVIK_EXE)) {}

    // Closes the menu as its close box does, dismissing the boxes it shows
    // meanwhile; how many it showed, -1 when it never ended.
    int closeCountingNotices(QProcess *menu, WindowId window)
    {
        s_screen.requestClose(window);
        int notices = 0;
        while (!ended(menu, 500)) {
            if (!dismissNotice(menu, 500))
                continue;
            if (++notices > 5)
                return -1;
        }
        return menu->state() == QProcess::NotRunning ? notices : -1;
    }
};

TEST_F(KeptFilesDesktop, EachDamagedFileIsKeptAndTheOthersAreSaved)
{
    // Each file as stored, and as the menu writes it back when it is whole:
    // line files end their lines with CR LF, the settings file gains its
    // caption and options, the commands file the keys of every entry.
    struct File {
        const char *suffix;
        QByteArray stored;
        QByteArray damaged; // the same file cut by a NUL, the rest unread
    };
    const auto cut = [](const QByteArray &before, const QByteArray &after) { return before + '\0' + after; };
    const File files[] = {
        {".MENU.INI", "[tarvik]\r\nForm1=40:50:300:200\r\n", cut("[tarvik]\r\nForm1=40:50:300:200\r\n", "[OPTIONS]\r\n")},
        {".items.txt", "/usr/bin/env\n", cut("/usr/bin/env\r\n", "/usr/bin/yes\r\n")},
        {".items.checked.txt", "-1\n", cut("-1\r\n", "-1\r\n")},
        {".items.commands.ini", "[/usr/bin/env]\nPW=\n", cut("[/usr/bin/env]\r\nPW=\r\n", "[/usr/bin/yes]\r\nPW=x\r\n")},
        {".boutons.txt", "Fermer\nLABO\n", cut("Fermer\r\nLABO\r\n", "JEUX\r\n")},
    };
    const auto savedWhole = [](const QString &menu, const QString &suffix, const QByteArray &bytes) {
        if (suffix == QLatin1String(".MENU.INI"))
            return bytes.contains("\r\n[MENU]\r\ncaption=" + menu.toLatin1() + "\r\n") && bytes.contains("[OPTIONS]");
        if (suffix == QLatin1String(".items.txt"))
            return bytes == "/usr/bin/env\r\n";
        if (suffix == QLatin1String(".items.checked.txt"))
            return bytes == "-1\r\n";
        if (suffix == QLatin1String(".items.commands.ini"))
            return bytes == "[/usr/bin/env]\r\nPW=\r\nSENDKEYS=\r\nARGUMENTS=\r\n";
        return bytes == "Fermer\r\nLABO\r\n";
    };
    int menuNumber = 0;
    for (const File &damaged : files) {
        SCOPED_TRACE(damaged.suffix);
        const QString menu = QStringLiteral("ABIME%1").arg(++menuNumber);
        for (const File &f : files)
            tarvik::testing::writeFile(path(menu + QLatin1String(f.suffix)), &f == &damaged ? f.damaged : f.stored);
        // Only the commands file waits for the first save to be read.
        const bool toldAtStart = QLatin1String(damaged.suffix) != QLatin1String(".items.commands.ini");

        QProcess *p = start(menu);
        if (toldAtStart)
            ASSERT_TRUE(dismissNotice(p)) << "the menu said nothing about the damaged file";
        const WindowId window = waitWindow(menu);
        ASSERT_NE(window, 0u);
        const int toldAtClose = closeCountingNotices(p, window);
        ASSERT_GE(toldAtClose, 0) << "the menu did not close";
        EXPECT_EQ(toldAtClose, toldAtStart ? 0 : 1) << "the user must be told once";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);

        for (const File &f : files) {
            const QByteArray now = readFile(menu + QLatin1String(f.suffix));
            if (&f == &damaged)
                EXPECT_EQ(now, f.damaged) << "the damaged file was written";
            else
                EXPECT_TRUE(savedWhole(menu, QLatin1String(f.suffix), now))
                    << f.suffix << " was not saved: " << now.toStdString();
        }
    }
}

} // namespace
