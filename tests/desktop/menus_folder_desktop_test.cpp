// Menus beside a program whose folder cannot be written (a write-protected
// USB stick, a CD, a shared read-only folder): the first start copies them
// into the user's data folder and says so in one box before the menu opens
// with its entries; the next start opens at once, without a word, and the
// program's folder is never written.
//
// Every wait polls with a deadline; only processes started here are ended,
// by their ids.

#include <gtest/gtest.h>

#include "DesktopSupport.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using tarvik::testing::WindowId;
using tarvik::testing::xdotool;

class MenusFolderDesktop : public tarvik::testing::MenuDesktopTest {
protected:
    MenusFolderDesktop() : MenuDesktopTest(QStringLiteral(TARVIK_EXE)) {}

    // The windows of the process, by title.
    QStringList titlesOf(QProcess *menu)
    {
        QStringList titles;
        for (const auto &[window, title] : s_screen.windowsOf(menu->processId()))
            titles << title;
        return titles;
    }
};

TEST_F(MenusFolderDesktop, MenusBesideAReadOnlyProgramAreCopiedAndSaidOnce)
{
    const QByteArray entries("/usr/bin/env\r\n/usr/bin/yes\r\n");
    const QByteArray settings("[tarvik]\r\nForm1=40:50:300:200\r\n");
    tarvik::testing::writeFile(path(QStringLiteral("CLE.items.txt")), entries);
    tarvik::testing::writeFile(path(QStringLiteral("CLE.MENU.INI")), settings);
    QTemporaryDir data;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] {
        chmod(QFile::encodeName(app.path()).constData(), 0755);
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
    });
    ASSERT_EQ(chmod(QFile::encodeName(app.path()).constData(), 0555), 0);
    const QStringList programFiles = QDir(app.path()).entryList(QDir::Files | QDir::Hidden);
    const QString menus = data.filePath(QStringLiteral("tarvik/"));

    QProcess *first = start(QStringLiteral("CLE"));
    WindowId box = 0;
    ASSERT_TRUE(waitUntil([&] {
        box = s_screen.windowTitled(QStringLiteral("Information"));
        return box != 0 && s_screen.pidOf(box) == first->processId();
    })) << "no word about the copied menus";
    EXPECT_EQ(titlesOf(first), QStringList{QStringLiteral("Information")}) << "the menu opened before the box was read";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const WindowId window = waitWindow(QStringLiteral("CLE"));
    ASSERT_NE(window, 0u) << "the menu did not open after the box";
    s_screen.requestClose(window);
    ASSERT_TRUE(ended(first));

    // The menu loaded its copied entries: closing saved them back whole.
    EXPECT_EQ(tarvik::testing::readFile(menus + QStringLiteral("CLE.items.txt")), entries);
    EXPECT_TRUE(tarvik::testing::readFile(menus + QStringLiteral("CLE.MENU.INI")).contains("caption=CLE"));
    EXPECT_EQ(readFile(QStringLiteral("CLE.items.txt")), entries);
    EXPECT_EQ(readFile(QStringLiteral("CLE.MENU.INI")), settings);
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files | QDir::Hidden), programFiles);

    QProcess *second = start(QStringLiteral("CLE"));
    const WindowId again = waitWindow(QStringLiteral("CLE"));
    ASSERT_NE(again, 0u) << "the menu did not open at once";
    EXPECT_EQ(s_screen.pidOf(again), second->processId());
    EXPECT_EQ(titlesOf(second), QStringList{QStringLiteral("CLE")});
    s_screen.requestClose(again);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(tarvik::testing::readFile(menus + QStringLiteral("CLE.items.txt")), entries);
}

} // namespace
