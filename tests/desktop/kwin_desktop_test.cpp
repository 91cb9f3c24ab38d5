// Typing into native Wayland windows under KDE Plasma's compositor: KWin in
// its virtual mode with Xwayland, run by an ordinary user (an account the
// test makes when it runs as root) from a copy of its binary (the installed
// one carries a file capability that an unprivileged container refuses),
// on a session bus of its own, with the US and French layouts. The menu and
// a helper of this test are allowed KWin's fake input by desktop entries,
// as an installed Tarvik is by its own. GTK 3 text windows speaking Wayland
// write down what they receive.
//
// When this test program is started with TARVIK_KWIN_HELPER set it is not a
// test run but the helper, a client of the KWin session: "windows" lists
// the windows (id, pid, focus, title), "activate TITLE" gives one the
// keyboard, "press F5" presses the key through KWin's fake input, "layout N"
// makes the N-th layout the active one.

#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "SessionUser.h"

#include "lib/Cryptage.h"
#include "platform/IniFile.h"
#include "platform/Keyboard.h"
#include "platform/wayland/FakeInputSender.h"
#include "platform/wayland/KWinWindows.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

using tarvik::testing::readFile;
using tarvik::testing::SessionUser;
using tarvik::testing::waitUntil;
using tarvik::testing::writeFile;

constexpr char kHelperVariable[] = "TARVIK_KWIN_HELPER";
constexpr int kDeadlineMs = 30000;
const QString kPasswordKey = QStringLiteral("ù*µ$£;ê,!â?§");

// ---- the helper, a client of the KWin session --------------------------------

int runHelperWhenAsked()
{
    const QString command = qEnvironmentVariable(kHelperVariable);
    if (command.isEmpty())
        return 0;
    static int argc = 1;
    static char name[] = "kwin-helper";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString verb = command.section(u' ', 0, 0);
    const QString rest = command.section(u' ', 1);
    int rc = 1;
    tarvik::KWinWindows kwin;
    if (verb == QLatin1String("windows")) {
        for (const tarvik::CompositorWindow &w : kwin.windows())
            std::printf("%lld\t%d\t%s\n", static_cast<long long>(w.pid), w.focused ? 1 : 0, w.title.toUtf8().constData());
        rc = 0;
    } else if (verb == QLatin1String("activate")) {
        for (const tarvik::CompositorWindow &w : kwin.windows())
            if (w.title == rest && kwin.activate(w.id))
                rc = 0;
    } else if (verb == QLatin1String("press")) {
        tarvik::FakeInputSender sender([] { return 0u; });
        QString refusal;
        constexpr quint8 kF5 = 0x74;
        if (sender.begin(QString(), refusal) && sender.send(kF5, true) && sender.send(kF5, false))
            rc = 0;
        else
            std::fprintf(stderr, "%s\n", refusal.toUtf8().constData());
        sender.end();
    } else if (verb == QLatin1String("layout")) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
                                                           QStringLiteral("org.kde.KeyboardLayouts"),
                                                           QStringLiteral("setLayout"));
        call << uint(rest.toUInt());
        rc = QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage ? 0 : 1;
    }
    std::fflush(stdout);
    std::_Exit(rc);
}

[[maybe_unused]] const int s_helper = runHelperWhenAsked();

// ---- the session ---------------------------------------------------------------

struct ShownWindow {
    qint64 pid = 0;
    bool focused = false;
    QString title;
};

class KWinSession {
public:
    QString start()
    {
        const QString installed = QStringLiteral("/usr/bin/kwin_wayland");
        if (!QFile::exists(installed))
            return QStringLiteral("kwin_wayland is not installed (package kwin-wayland)");
        if (!tarvik::testing::toolInstalled(QStringLiteral("dbus-run-session")))
            return QStringLiteral("dbus-run-session is not installed");
        if (QString why = user.prepare(); !why.isEmpty())
            return why;
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        for (const char *d : {"run", "home/.config", "share/applications", "app", "out"})
            QDir().mkpath(at(d));
        ::chmod(QFile::encodeName(at("run")).constData(), 0700);
        // The copy runs where the capability of the installed one is refused.
        QFile::copy(installed, at("kwin_wayland"));
        QFile::setPermissions(at("kwin_wayland"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        if (!QFile::copy(QStringLiteral(TARVIK_EXE), at("app/tarvik")))
            return QStringLiteral("no copy of the program");
        QFile::setPermissions(at("app/tarvik"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The user's layouts: US first, French second.
        writeFile(at("home/.config/kxkbrc"), "[Layout]\nLayoutList=us,fr\nUse=true\n");
        // KWin gives its fake input to the programs whose entry asks for it.
        for (const auto &[file, exe] : {std::pair{"tarvik", at("app/tarvik")},
                                        std::pair{"kwin-helper", QCoreApplication::applicationFilePath()}})
            writeFile(at(QStringLiteral("share/applications/") + QLatin1String(file) + QStringLiteral(".desktop")),
                      "[Desktop Entry]\nType=Application\nName=" + QByteArray(file) + "\nExec=" + exe.toUtf8()
                          + "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n");
        // Started by KWin once Xwayland runs: writes down the session's display and bus.
        writeFile(at("session.sh"), "#!/bin/sh\nprintenv DBUS_SESSION_BUS_ADDRESS > '" + at("run/bus").toUtf8()
                                        + "'\nprintenv DISPLAY > '" + at("run/display").toUtf8() + "'\n");
        QFile::setPermissions(at("session.sh"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        user.own(at("run"));
        user.own(at("home"));
        user.own(at("app"));
        user.own(at("out"));

        const QStringList line = user.command(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), at("kwin_wayland"), QStringLiteral("--virtual"), QStringLiteral("--xwayland"),
             QStringLiteral("--no-lockscreen"), QStringLiteral("--socket"), QStringLiteral("wayland-tarvik"),
             QStringLiteral("--width"), QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("1024"),
             at("session.sh")},
            {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("HOME=") + at("home"),
             QStringLiteral("XDG_RUNTIME_DIR=") + at("run"),
             QStringLiteral("XDG_DATA_DIRS=") + at("share") + QStringLiteral(":/usr/share")});
        m_process.setStandardOutputFile(at("kwin.log"));
        m_process.setStandardErrorFile(at("kwin.log"), QIODevice::Append);
        m_process.start(line.first(), line.mid(1));
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("KWin did not start");
        const bool up = waitUntil([&] {
            display = readFile(at("run/display")).trimmed();
            bus = readFile(at("run/bus")).trimmed();
            return (!display.isEmpty() && !bus.isEmpty()) || m_process.state() == QProcess::NotRunning;
        }, 60000);
        // Ready once its keyboard layouts answer on the bus.
        if (!up || display.isEmpty() || bus.isEmpty()
            || !waitUntil([&] { return helper(QStringLiteral("layout 0")).has_value(); }, 60000))
            return QStringLiteral("KWin did not come up (display %1, bus %2, %3): ").arg(QString::fromLatin1(display), QString::fromLatin1(bus), lastHelperError)
                + QString::fromUtf8(readFile(at("kwin.log")).right(2000));
        return QString();
    }

    ~KWinSession()
    {
        // KWin first, the bus runner's child: the runner then ends its bus
        // and itself.
        if (m_process.state() != QProcess::NotRunning)
            for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
                const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
                if (fields.size() > 1 && fields[1].toLongLong() == m_process.processId())
                    tarvik::testing::signalIfRunning(entry.toLongLong(), at("kwin_wayland"), SIGTERM);
            }
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(15000))
            tarvik::testing::stopProcess(m_process);
    }

    QString at(const QString &relative) const { return m_dir.filePath(relative); }

    QStringList environment() const
    {
        return {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"),
                QStringLiteral("HOME=") + at("home"),
                QStringLiteral("XDG_RUNTIME_DIR=") + at("run"),
                QStringLiteral("WAYLAND_DISPLAY=wayland-tarvik"),
                QStringLiteral("DISPLAY=") + QString::fromLatin1(display),
                QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromLatin1(bus),
                QStringLiteral("XDG_SESSION_TYPE=wayland"),
                QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                QStringLiteral("LANG=C.UTF-8"),
                // GTK windows start no accessibility bus of their own.
                QStringLiteral("NO_AT_BRIDGE=1")};
    }

    // Runs the helper as the session's user; its output, none when it failed.
    std::optional<QString> helper(const QString &command) const
    {
        QProcess p;
        const QStringList line = user.command(QCoreApplication::applicationFilePath(), {},
                                              environment() << QString::fromLatin1(kHelperVariable) + u'=' + command);
        p.start(line.first(), line.mid(1));
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            lastHelperError = QStringLiteral("%1: exit %2, %3").arg(command).arg(p.exitCode())
                                  .arg(QString::fromUtf8(p.readAllStandardError()));
            return std::nullopt;
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QList<ShownWindow> windows() const
    {
        QList<ShownWindow> out;
        for (const QString &l : helper(QStringLiteral("windows")).value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = l.split(u'\t');
            if (f.size() == 3)
                out.append({f[0].toLongLong(), f[1] == QLatin1String("1"), f[2]});
        }
        return out;
    }
    bool shows(const QString &title, qint64 pid = 0, bool focused = false) const
    {
        for (const ShownWindow &w : windows())
            if (w.title == title && (pid == 0 || w.pid == pid) && (!focused || w.focused))
                return true;
        return false;
    }

    SessionUser user;
    QByteArray display;
    QByteArray bus;
    mutable QString lastHelperError;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

class KWinDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tarvik::testing::ensureCoreApplication();
        s_kwin = std::make_unique<KWinSession>();
        s_why = s_kwin->start();
    }
    static void TearDownTestSuite() { s_kwin.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_why.isEmpty()) << "KWin: " << s_why.toStdString();
        ASSERT_TRUE(QFile::exists(QStringLiteral(TARVIK_GTK_CLIENT))) << "GTK 3 text client missing";
        for (const char *f : {"out/cible.txt", "out/temoin.txt", "out/cible.pid"})
            QFile::remove(at(f));
    }

    void TearDown() override
    {
        tarvik::testing::stopProcess(m_menu);
        tarvik::testing::stopProcess(m_bystander);
        tarvik::testing::signalIfRunning(readFile(at("out/cible.pid")).trimmed().toLongLong(),
                                         QStringLiteral(TARVIK_GTK_CLIENT), SIGTERM);
    }

    static QString at(const QString &relative) { return s_kwin->at(relative); }
    static QByteArray received(const char *name) { return readFile(at(QStringLiteral("out/") + QLatin1String(name))); }

    // The menu ESSAI with one entry, a script that runs a GTK window in its place.
    void prepareMenu(const QString &key, const QString &value)
    {
        const QString script = at("app/cible.sh");
        writeFile(script, "#!/bin/sh\necho $$ > '" + at("out/cible.pid").toUtf8() + "'\nGDK_BACKEND=wayland exec '"
                              + QByteArray(TARVIK_GTK_CLIENT) + "' '" + at("out/cible.txt").toUtf8() + "' cible\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(at("app/ESSAI.items.txt"), script.toUtf8() + "\r\n");
        QFile::remove(at("app/ESSAI.items.commands.ini"));
        tarvik::IniFile commands(at("app/ESSAI.items.commands.ini"));
        commands.writeString(script, key, value);
        commands.save();
        s_kwin->user.own(at("app"));
        s_kwin->user.own(at("out"));
    }

    bool startBystander()
    {
        const QStringList line = s_kwin->user.command(
            QStringLiteral(TARVIK_GTK_CLIENT), {at("out/temoin.txt"), QStringLiteral("témoin")},
            s_kwin->environment() << QStringLiteral("GDK_BACKEND=wayland"));
        m_bystander.start(line.first(), line.mid(1));
        return m_bystander.waitForStarted(10000)
            && waitUntil([&] { return s_kwin->shows(QStringLiteral("témoin"), m_bystander.processId()); }, kDeadlineMs);
    }

    // Starts the menu, gives it the keyboard, presses F5 through KWin.
    void launchWithF5()
    {
        const QStringList line = s_kwin->user.command(at("app/tarvik"), {QStringLiteral("essai")},
                                                      s_kwin->environment() << QStringLiteral("QT_QPA_PLATFORM=xcb"));
        m_menu.setProcessChannelMode(QProcess::MergedChannels);
        m_menu.start(line.first(), line.mid(1));
        ASSERT_TRUE(m_menu.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return s_kwin->shows(QStringLiteral("ESSAI"), m_menu.processId()); }, kDeadlineMs))
            << "the menu window never appeared: " << m_menu.readAll().toStdString();
        ASSERT_TRUE(waitUntil([&] {
            if (s_kwin->shows(QStringLiteral("ESSAI"), m_menu.processId(), true))
                return true;
            s_kwin->helper(QStringLiteral("activate ESSAI"));
            return false;
        }, kDeadlineMs)) << "the menu never held the keyboard";
        // Until the entry's script writes its mark: a menu still busy
        // starting may miss a key.
        ASSERT_TRUE(waitUntil([&] {
            if (!s_kwin->helper(QStringLiteral("press F5")))
                return false;
            return waitUntil([&] { return !received("cible.pid").isEmpty(); }, 5000);
        }, kDeadlineMs)) << "F5 started nothing: " << s_kwin->lastHelperError.toStdString();
    }

    bool menuWarns(int ms = kDeadlineMs) const
    {
        return waitUntil([&] { return s_kwin->shows(QStringLiteral("Avertissement"), m_menu.processId()); }, ms);
    }

    static inline std::unique_ptr<KWinSession> s_kwin;
    static inline QString s_why;
    QProcess m_menu;
    QProcess m_bystander;
};

TEST_F(KWinDesktop, APasswordIsTypedWithTheActiveLayoutOrRefusedWhole)
{
    // On AZERTY every character has a key (é, ç; € through AltGr); on US é
    // has none, and nothing at all is typed.
    const QString password = QString::fromUtf8("aé ç€Z-Mot2Passe!");
    const struct {
        const char *layout;
        bool typed;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(s_kwin->helper(QStringLiteral("layout ") + QLatin1String(c.layout)));
        QFile::remove(at("out/cible.txt"));
        prepareMenu(QStringLiteral("PW"), tarvik::AnsiCrypt(password, kPasswordKey));
        launchWithF5();
        ASSERT_TRUE(waitUntil([&] { return s_kwin->shows(QStringLiteral("cible")); }, kDeadlineMs))
            << "the started window never showed";
        if (c.typed) {
            EXPECT_TRUE(waitUntil([&] { return received("cible.txt") == password.toUtf8() + '\n'; }, kDeadlineMs))
                << "the target holds \"" << received("cible.txt").toStdString() << '"';
            EXPECT_FALSE(menuWarns(500));
        } else {
            EXPECT_TRUE(menuWarns()) << "the user was not told";
            EXPECT_EQ(received("cible.txt"), QByteArray());
        }
        TearDown();
    }
}

TEST_F(KWinDesktop, ABystanderThatTakesTheFocusMidSequenceGetsNoMoreThanTheKeyOfThatInstant)
{
    ASSERT_TRUE(s_kwin->helper(QStringLiteral("layout 0")));
    ASSERT_TRUE(startBystander()) << "the bystander window never showed";
    QByteArray sequence;
    while (sequence.size() < 300)
        sequence += "Abcdefghij";
    prepareMenu(QStringLiteral("SENDKEYS"), QString::fromLatin1(sequence));
    launchWithF5();
    ASSERT_TRUE(waitUntil([&] { return !received("cible.txt").isEmpty(); }, kDeadlineMs)) << "the target got nothing";
    // KWin, busy with the menu's questions, may let one request time out.
    ASSERT_TRUE(waitUntil([&] { return s_kwin->helper(QStringLiteral("activate témoin")).has_value(); }, kDeadlineMs))
        << s_kwin->lastHelperError.toStdString();
    EXPECT_TRUE(menuWarns()) << "the user was not told";
    const QByteArray prefix = received("cible.txt");
    EXPECT_LT(prefix.size(), sequence.size());
    EXPECT_TRUE(sequence.startsWith(prefix)) << prefix.toStdString();
    // As under sway: at most the one key of the instant the focus moved.
    const QByteArray stolen = received("temoin.txt");
    EXPECT_LE(stolen.size(), 1) << stolen.toStdString();
    EXPECT_TRUE(stolen.isEmpty() || sequence.mid(prefix.size(), 1) == stolen)
        << "the bystander got a key that was not the next one: " << stolen.toStdString();
}

} // namespace
