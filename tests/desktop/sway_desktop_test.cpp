// Typing into native Wayland windows under sway, headless, the way a user's
// sway session runs: sway as an ordinary user (an account the test makes
// when it runs as root), Xwayland for the menu, a user's keyboard with a US
// or AZERTY layout (a virtual keyboard the test holds), and GTK 3 text
// windows speaking Wayland that write down what they receive. F5 on the
// menu starts an entry; what each window got is read back.
//
// Each wait polls with a deadline; sway and every process the test started
// are ended by it.

#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "SessionUser.h"

#include "lib/Cryptage.h"
#include "platform/IniFile.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/VirtualKeyboardProtocol.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

using tarvik::CompositorWindow;
using tarvik::SwayIpc;
using tarvik::testing::readFile;
using tarvik::testing::SessionUser;
using tarvik::testing::waitUntil;
using tarvik::testing::writeFile;

constexpr int kDeadlineMs = 20000;
// The menu's password key; the program's own.
const QString kPasswordKey = QStringLiteral("ù*µ$£;ê,!â?§");

// A keyboard of the user's, as sway sees one: a virtual keyboard with the
// keymap of a layout. It stays for the whole suite, as a real one would.
class UserKeyboard {
public:
    bool connect(const QByteArray &runtimeDir, const QByteArray &socket)
    {
        const QByteArray path = runtimeDir + '/' + socket;
        m_display = wl_display_connect(path.constData());
        if (!m_display)
            return false;
        wl_registry *registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *r, uint32_t name, const char *interface, uint32_t) {
                auto *self = static_cast<UserKeyboard *>(data);
                if (std::strcmp(interface, "wl_seat") == 0 && !self->m_seat)
                    self->m_seat = static_cast<wl_seat *>(wl_registry_bind(r, name, &wl_seat_interface, 1));
                else if (std::strcmp(interface, tarvik::wayland::virtualKeyboardManagerInterface.name) == 0)
                    self->m_manager = static_cast<wl_proxy *>(
                        wl_registry_bind(r, name, &tarvik::wayland::virtualKeyboardManagerInterface, 1));
            },
            [](void *, wl_registry *, uint32_t) {}};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip(m_display);
        if (!m_seat || !m_manager)
            return false;
        m_keyboard = tarvik::wayland::createVirtualKeyboard(m_manager, m_seat);
        return wl_display_roundtrip(m_display) >= 0;
    }

    ~UserKeyboard()
    {
        if (m_display)
            wl_display_disconnect(m_display);
    }

    // The layout the user types with (an XKB layout name).
    bool setLayout(const char *layout)
    {
        xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
        bool sent = false;
        if (text) {
            const size_t size = std::strlen(text) + 1;
            const int fd = memfd_create("keymap", MFD_CLOEXEC);
            if (fd >= 0 && ::write(fd, text, size) == ssize_t(size)) {
                tarvik::wayland::sendKeymap(m_keyboard, tarvik::wayland::kKeymapFormatXkbV1, fd, uint32_t(size));
                sent = wl_display_roundtrip(m_display) >= 0;
            }
            if (fd >= 0)
                ::close(fd);
            std::free(text);
        }
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return sent;
    }

    // A key pressed and released by the user (a Linux input code).
    void tap(uint32_t code)
    {
        tarvik::wayland::sendKey(m_keyboard, 0, code, tarvik::wayland::kKeyPressed);
        wl_display_roundtrip(m_display);
        tarvik::wayland::sendKey(m_keyboard, 0, code, tarvik::wayland::kKeyReleased);
        wl_display_roundtrip(m_display);
    }

private:
    wl_display *m_display = nullptr;
    wl_seat *m_seat = nullptr;
    wl_proxy *m_manager = nullptr;
    wl_proxy *m_keyboard = nullptr;
};

constexpr uint32_t kF5 = 63;

// Headless sway with Xwayland, run as the session's user.
class Sway {
public:
    QString start()
    {
        if (!tarvik::testing::toolInstalled(QStringLiteral("sway")))
            return QStringLiteral("sway is not installed");
        if (QString why = user.prepare(); !why.isEmpty())
            return why;
        if (!m_runtime.isValid())
            return QStringLiteral("no runtime folder");
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        const QString config = m_runtime.filePath(QStringLiteral("config"));
        // Xwayland at once, and its display written down for the test.
        writeFile(config, "xwayland force\nexec printenv DISPLAY > '" + QFile::encodeName(m_runtime.filePath(QStringLiteral("display"))) + "'\n");
        user.own(m_runtime.path());
        const QStringList line = user.command(
            QStringLiteral("sway"), {QStringLiteral("-c"), config},
            {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("HOME=") + m_runtime.path(),
             QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime.path(), QStringLiteral("WLR_BACKENDS=headless"),
             QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"), QStringLiteral("WLR_RENDERER=pixman")});
        m_process.setStandardOutputFile(m_runtime.filePath(QStringLiteral("sway.log")));
        m_process.setStandardErrorFile(m_runtime.filePath(QStringLiteral("sway.log")), QIODevice::Append);
        m_process.start(line.first(), line.mid(1));
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("sway did not start");
        const bool up = waitUntil([&] {
            display = readFile(m_runtime.filePath(QStringLiteral("display"))).trimmed();
            const QStringList sockets = QDir(m_runtime.path()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (!sockets.isEmpty())
                swaySocket = QFile::encodeName(m_runtime.filePath(sockets.first()));
            return (!display.isEmpty() && !swaySocket.isEmpty()) || m_process.state() == QProcess::NotRunning;
        }, kDeadlineMs);
        if (!up || display.isEmpty() || swaySocket.isEmpty())
            return QStringLiteral("sway did not come up: ") + log();
        waylandSocket = "wayland-1";
        for (const QString &s : QDir(m_runtime.path()).entryList({QStringLiteral("wayland-*")}, QDir::System))
            if (!s.endsWith(QLatin1String(".lock")))
                waylandSocket = QFile::encodeName(s);
        ipc = std::make_unique<SwayIpc>(swaySocket);
        if (!keyboard.connect(runtimeDir(), waylandSocket))
            return QStringLiteral("no virtual keyboard for the user");
        return QString();
    }

    ~Sway()
    {
        ipc.reset();
        if (m_process.state() != QProcess::NotRunning)
            tarvik::testing::stopProcess(m_process);
    }

    QByteArray runtimeDir() const { return QFile::encodeName(m_runtime.path()); }
    QString log() const { return QString::fromUtf8(readFile(m_runtime.filePath(QStringLiteral("sway.log")))); }

    // The environment of a program of the session.
    QStringList environment(const QString &home) const
    {
        return {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"),
                QStringLiteral("HOME=") + home,
                QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime.path(),
                QStringLiteral("WAYLAND_DISPLAY=") + QString::fromLatin1(waylandSocket),
                QStringLiteral("DISPLAY=") + QString::fromLatin1(display),
                QStringLiteral("XDG_SESSION_TYPE=wayland"),
                QStringLiteral("LANG=C.UTF-8"),
                // GTK windows start no accessibility bus of their own.
                QStringLiteral("NO_AT_BRIDGE=1")};
    }

    // The windows titled so, of any process.
    QList<CompositorWindow> windowsTitled(const QString &title) const
    {
        QList<CompositorWindow> out;
        for (const CompositorWindow &w : ipc->windows())
            if (w.title == title)
                out.append(w);
        return out;
    }
    std::optional<CompositorWindow> waitWindow(const QString &title, qint64 pid = 0, int ms = kDeadlineMs) const
    {
        std::optional<CompositorWindow> found;
        waitUntil([&] {
            for (const CompositorWindow &w : windowsTitled(title))
                if (pid == 0 || w.pid == pid)
                    found = w;
            return found.has_value();
        }, ms);
        return found;
    }
    bool focused(quint64 id) const
    {
        const auto f = ipc->focusedWindow();
        return f && f->id == id;
    }

    SessionUser user;
    QByteArray display;
    QByteArray swaySocket;
    QByteArray waylandSocket;
    std::unique_ptr<SwayIpc> ipc;
    UserKeyboard keyboard;

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
};

class SwayDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tarvik::testing::ensureCoreApplication();
        s_sway = std::make_unique<Sway>();
        s_why = s_sway->start();
    }
    static void TearDownTestSuite() { s_sway.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_why.isEmpty()) << "headless sway: " << s_why.toStdString();
        ASSERT_TRUE(QFile::exists(QStringLiteral(TARVIK_GTK_CLIENT))) << "GTK 3 text client missing";
        ASSERT_TRUE(m_dir.isValid());
        for (const char *d : {"app", "home", "out", "mes progs"})
            ASSERT_TRUE(QDir().mkpath(at(d))) << d;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIK_EXE), at("app/tarvik")));
        QFile::setPermissions(at("app/tarvik"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        ASSERT_TRUE(s_sway->keyboard.setLayout("us"));
    }

    void TearDown() override
    {
        tarvik::testing::stopProcess(m_menu);
        tarvik::testing::stopProcess(m_bystander);
        tarvik::testing::signalIfRunning(readFile(at("out/cible.pid")).trimmed().toLongLong(),
                                         QStringLiteral(TARVIK_GTK_CLIENT), SIGTERM);
        tarvik::testing::signalIfRunning(readFile(at("out/muet.pid")).trimmed().toLongLong(),
                                         QStringLiteral("/usr/bin/sleep"), SIGTERM);
    }

    QString at(const QString &relative) const { return m_dir.filePath(relative); }
    QByteArray received(const char *name) const { return readFile(at(QStringLiteral("out/") + QLatin1String(name))); }

    // A GTK window speaking Wayland, run by the session's user.
    QStringList textWindowCommand(const QString &out, const QString &title) const
    {
        return s_sway->user.command(QStringLiteral(TARVIK_GTK_CLIENT), {out, title},
                                    s_sway->environment(at("home")) << QStringLiteral("GDK_BACKEND=wayland"));
    }

    // The entry's script: runs the GTK window in its place.
    QString targetScript() const
    {
        const QString script = at("mes progs/cible.sh");
        writeFile(script, "#!/bin/sh\necho $$ > '" + at("out/cible.pid").toUtf8() + "'\nGDK_BACKEND=wayland exec '"
                              + QByteArray(TARVIK_GTK_CLIENT) + "' '" + at("out/cible.txt").toUtf8() + "' cible\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    // The menu ESSAI with one entry and its launch options.
    void prepareMenu(const QString &entry, const QString &key, const QString &value)
    {
        writeFile(at("app/ESSAI.items.txt"), entry.toUtf8() + "\r\n");
        tarvik::IniFile commands(at("app/ESSAI.items.commands.ini"));
        commands.writeString(entry, key, value);
        commands.save();
    }

    // A text window of the desktop that the menu did not start.
    std::optional<CompositorWindow> startBystander()
    {
        s_sway->user.own(m_dir.path());
        const QStringList line = textWindowCommand(at("out/temoin.txt"), QStringLiteral("témoin"));
        m_bystander.start(line.first(), line.mid(1));
        if (!m_bystander.waitForStarted(10000))
            return std::nullopt;
        return s_sway->waitWindow(QStringLiteral("témoin"), m_bystander.processId());
    }

    // Starts the menu as the session's user, waits for its window to hold
    // the keyboard, and presses F5 on the user's keyboard until the entry's
    // script writes its mark (a menu still busy starting may miss a key).
    void launchWithF5(const char *startedMark, const QStringList &extraEnvironment = {})
    {
        s_sway->user.own(m_dir.path());
        QStringList env = s_sway->environment(at("home")) << QStringLiteral("QT_QPA_PLATFORM=xcb")
                                                          << QStringLiteral("SWAYSOCK=") + QString::fromLatin1(s_sway->swaySocket);
        for (const QString &e : extraEnvironment) {
            const QString name = e.section(u'=', 0, 0);
            env.erase(std::remove_if(env.begin(), env.end(), [&](const QString &v) { return v.startsWith(name + u'='); }),
                      env.end());
            if (e.contains(u'='))
                env << e;
        }
        const QStringList line = s_sway->user.command(at("app/tarvik"), {QStringLiteral("essai")}, env);
        m_menu.setProcessChannelMode(QProcess::MergedChannels);
        m_menu.start(line.first(), line.mid(1));
        ASSERT_TRUE(m_menu.waitForStarted(10000));
        const auto window = s_sway->waitWindow(QStringLiteral("ESSAI"), m_menu.processId());
        ASSERT_TRUE(window) << "the menu window never appeared: " << m_menu.readAll().toStdString();
        ASSERT_TRUE(waitUntil([&] {
            if (!s_sway->focused(window->id))
                s_sway->ipc->activate(window->id);
            return s_sway->focused(window->id);
        })) << "the menu never held the keyboard";
        ASSERT_TRUE(waitUntil([&] {
            s_sway->keyboard.tap(kF5);
            return waitUntil([&] { return !received(startedMark).isEmpty(); }, 5000);
        })) << "F5 started nothing: " << m_menu.readAll().toStdString();
    }

    // The menu's warning box, once it shows.
    bool menuWarns(int ms = kDeadlineMs) const
    {
        return s_sway->waitWindow(QStringLiteral("Avertissement"), m_menu.processId(), ms).has_value();
    }

    static inline std::unique_ptr<Sway> s_sway;
    static inline QString s_why;

    QTemporaryDir m_dir;
    QProcess m_menu;
    QProcess m_bystander;
};

TEST_F(SwayDesktop, APasswordReachesTheNativeWindowItStartedWholeOnUsAndAzerty)
{
    const QString password = QString::fromUtf8("aé ç €Zß-Mot2Passe!");
    for (const char *layout : {"us", "fr"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(s_sway->keyboard.setLayout(layout));
        QFile::remove(at("out/cible.txt"));
        const auto bystander = startBystander();
        ASSERT_TRUE(bystander) << "the bystander window never showed";
        prepareMenu(targetScript(), QStringLiteral("PW"), tarvik::AnsiCrypt(password, kPasswordKey));
        launchWithF5("cible.pid");
        EXPECT_TRUE(waitUntil([&] { return received("cible.txt") == password.toUtf8() + '\n'; }))
            << "the target holds \"" << received("cible.txt").toStdString() << "\"; the menu said "
            << m_menu.readAll().toStdString();
        EXPECT_EQ(received("temoin.txt"), QByteArray());
        EXPECT_FALSE(menuWarns(500));
        TearDown();
    }
}

TEST_F(SwayDesktop, ABystanderThatTakesTheFocusMidSequenceGetsNoMoreThanTheKeyOfThatInstant)
{
    const auto bystander = startBystander();
    ASSERT_TRUE(bystander);
    QByteArray sequence;
    while (sequence.size() < 1000)
        sequence += "Abcdefghij";
    prepareMenu(targetScript(), QStringLiteral("SENDKEYS"), QString::fromLatin1(sequence));
    launchWithF5("cible.pid");
    // The focus moves as soon as the target holds its first characters.
    ASSERT_TRUE(waitUntil([&] { return !received("cible.txt").isEmpty(); }, kDeadlineMs)) << "the target got nothing";
    ASSERT_TRUE(s_sway->ipc->activate(bystander->id));
    EXPECT_TRUE(menuWarns()) << "the user was not told";
    const QByteArray prefix = received("cible.txt");
    EXPECT_LT(prefix.size(), sequence.size());
    EXPECT_TRUE(sequence.startsWith(prefix)) << prefix.toStdString();
    // sway cannot be held still between the menu's question and its key: a
    // focus moved in that instant takes that one key, and typing stops there
    // (without the checks, the bystander gets the rest of the sequence).
    const QByteArray stolen = received("temoin.txt");
    EXPECT_LE(stolen.size(), 1) << stolen.toStdString();
    EXPECT_TRUE(stolen.isEmpty() || sequence.mid(prefix.size(), 1) == stolen)
        << "the bystander got a key that was not the next one: " << stolen.toStdString();
}

TEST_F(SwayDesktop, AStartedProgramThatShowsNoWindowGetsNothingAndNeitherDoesAnother)
{
    const auto bystander = startBystander();
    ASSERT_TRUE(bystander);
    const QString script = at("mes progs/muet.sh");
    writeFile(script, "#!/bin/sh\necho $$ > '" + at("out/muet.pid").toUtf8() + "'\nexec sleep 60\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prepareMenu(script, QStringLiteral("PW"), tarvik::AnsiCrypt(QStringLiteral("secret"), kPasswordKey));
    launchWithF5("muet.pid");
    // Another program takes the keyboard while the menu waits.
    ASSERT_TRUE(s_sway->ipc->activate(bystander->id));
    EXPECT_TRUE(menuWarns()) << "the user was not told";
    EXPECT_EQ(received("temoin.txt"), QByteArray());
}

TEST_F(SwayDesktop, WhereTheCompositorCannotTellTheFocusNothingIsTyped)
{
    // The same native window, with the menu taking the session for GNOME's:
    // it cannot see which window holds the keyboard, so it types nothing.
    prepareMenu(targetScript(), QStringLiteral("PW"), tarvik::AnsiCrypt(QStringLiteral("secret"), kPasswordKey));
    launchWithF5("cible.pid", {QStringLiteral("SWAYSOCK"), QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")});
    const auto target = s_sway->waitWindow(QStringLiteral("cible"));
    ASSERT_TRUE(target) << "the started window never showed";
    EXPECT_TRUE(menuWarns()) << "the user was not told";
    EXPECT_EQ(received("cible.txt"), QByteArray());
}

} // namespace
