// Which Wayland desktop the environment names and what the menu says where
// native windows cannot get keys; the compositors' answers read into
// windows: sway's window tree (over its IPC socket, served here by the test)
// and the answer of the KWin script.

#include "platform/wayland/KWinWindows.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandSession.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace tarvik;

namespace {

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> vars)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return env;
}

TEST(WaylandSession, TheDesktopIsTheOneTheEnvironmentNames)
{
    const struct {
        QProcessEnvironment env;
        WaylandDesktop desktop;
    } cases[] = {
        {environment({{"DISPLAY", ":0"}}), WaylandDesktop::NotWayland},
        {environment({{"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}}), WaylandDesktop::NotWayland},
        {environment({{"WAYLAND_DISPLAY", "wayland-1"}, {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}}),
         WaylandDesktop::Sway},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "KDE"}}), WaylandDesktop::KdePlasma},
        {environment({{"XDG_SESSION_TYPE", "wayland"}, {"KDE_FULL_SESSION", "true"}}), WaylandDesktop::KdePlasma},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}),
         WaylandDesktop::Gnome},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOME"}}),
         WaylandDesktop::Gnome},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "Hyprland"}}), WaylandDesktop::Other},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}}), WaylandDesktop::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(waylandDesktopOf(c.env), c.desktop) << c.env.toStringList().join(u' ').toStdString();
}

TEST(WaylandSession, WhereTheFocusCannotBeKnownTheReasonIsNamed)
{
    EXPECT_EQ(nativeWindowRefusal(WaylandDesktop::Gnome),
              QStringLiteral("GNOME ne permet à aucun programme de savoir quelle fenêtre a le clavier ni à quel "
                             "programme elle appartient"));
    EXPECT_EQ(nativeWindowRefusal(WaylandDesktop::Other),
              QStringLiteral("ce compositeur Wayland ne dit pas quelle fenêtre a le clavier ni à quel programme elle "
                             "appartient (le menu ne le sait que sous sway et sous KDE Plasma)"));
    EXPECT_EQ(nativeWindowRefusal(WaylandDesktop::NotWayland), QString());
    // GNOME and the others get no native back-end; sway and KDE get theirs.
    const QProcessEnvironment env = environment({{"SWAYSOCK", "/nonexistent"}});
    for (WaylandDesktop d : {WaylandDesktop::Gnome, WaylandDesktop::Other, WaylandDesktop::NotWayland}) {
        const WaylandBackends b = createWaylandBackends(d, env);
        EXPECT_FALSE(b.keyboard);
        EXPECT_FALSE(b.compositor);
        EXPECT_EQ(b.refusal, nativeWindowRefusal(d));
    }
    const WaylandBackends sway = createWaylandBackends(WaylandDesktop::Sway, env);
    EXPECT_TRUE(sway.keyboard && sway.compositor);
    EXPECT_FALSE(sway.compositor->focusedWindow()) << "no socket there: no window holds the keyboard";
}

constexpr char kSwayTree[] = R"({"id":1,"type":"root","nodes":[
  {"id":2,"type":"output","name":"__i3","nodes":[]},
  {"id":3,"type":"output","name":"HEADLESS-1","nodes":[
    {"id":4,"type":"workspace","name":"1","focused":false,"nodes":[
      {"id":5,"type":"con","name":"cible","pid":4242,"shell":"xdg_shell","focused":true,"nodes":[]},
      {"id":9,"type":"con","name":null,"nodes":[
        {"id":6,"type":"con","name":"ESSAI","pid":4100,"shell":"xwayland","focused":false,"nodes":[]}]}],
     "floating_nodes":[
      {"id":7,"type":"floating_con","name":"témoin","pid":4343,"shell":"xdg_shell","focused":false,"nodes":[]}]}]}]})";

TEST(SwayIpc, TheTreeGivesEachWindowItsProcessShellAndFocus)
{
    const QList<CompositorWindow> windows =
        SwayIpc::windowsOfTree(QJsonDocument::fromJson(kSwayTree).object());
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(windows[0].id, 5u);
    EXPECT_EQ(windows[0].pid, 4242);
    EXPECT_TRUE(windows[0].focused);
    EXPECT_FALSE(windows[0].xwayland);
    EXPECT_EQ(windows[1].id, 6u);
    EXPECT_TRUE(windows[1].xwayland);
    EXPECT_EQ(windows[2].title, QStringLiteral("témoin"));
    EXPECT_EQ(windows[2].pid, 4343);
}

// A socket that answers as sway does: the header "i3-ipc", the length and
// the type, then the payload; it keeps what it was asked.
class FakeSwaySocket {
public:
    FakeSwaySocket()
    {
        path = QFile::encodeName(dir.filePath(QStringLiteral("sway-ipc.sock")));
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.constData());
        ::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(listener, 1);
        server = std::thread([this] { serve(); });
    }
    ~FakeSwaySocket()
    {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        server.join();
    }

    QByteArray path;
    QList<QPair<quint32, QByteArray>> asked;

private:
    void serve()
    {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        for (;;) {
            char header[14];
            if (::recv(c, header, sizeof header, MSG_WAITALL) != sizeof header)
                break;
            quint32 lt[2];
            std::memcpy(lt, header + 6, sizeof lt);
            QByteArray payload(qsizetype(lt[0]), '\0');
            if (lt[0] && ::recv(c, payload.data(), lt[0], MSG_WAITALL) != ssize_t(lt[0]))
                break;
            asked.append({lt[1], payload});
            const QByteArray reply = lt[1] == 4 ? QByteArray(kSwayTree) : QByteArray(R"([{"success":true}])");
            const quint32 out[2] = {quint32(reply.size()), lt[1]};
            QByteArray message("i3-ipc");
            message.append(reinterpret_cast<const char *>(out), sizeof out).append(reply);
            ::send(c, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
        }
        ::close(c);
    }

    QTemporaryDir dir;
    int listener = -1;
    std::thread server;
};

TEST(SwayIpc, AsksSwayOverItsSocketForTheFocusAndToFocus)
{
    FakeSwaySocket sway;
    SwayIpc ipc(sway.path);
    const auto focused = ipc.focusedWindow();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->pid, 4242);
    EXPECT_TRUE(ipc.activate(7));
    ASSERT_EQ(sway.asked.size(), 2);
    EXPECT_EQ(sway.asked[0], (QPair<quint32, QByteArray>(4, QByteArray())));
    EXPECT_EQ(sway.asked[1], (QPair<quint32, QByteArray>(0, QByteArray("[con_id=7] focus"))));
}

TEST(KWinWindows, TheScriptsAnswerNumbersEachWindowOnceAndKeepsNoOddName)
{
    QHash<QString, quint64> numbers;
    const QByteArray first = R"([{"id":"{0b5a1c3e-93f4-4a8e-9d0e-2f6f0c1b7a11}","pid":4242,"title":"cible","active":true},
        {"id":"{7e0d2f61-5c2a-4e57-8a0c-0d5e9b3f4c22}","pid":4343,"title":"témoin","active":false},
        {"id":"\"); workspace.x(); (\"","pid":1,"title":"x","active":false}])";
    const QList<CompositorWindow> a = KWinWindows::windowsOfAnswer(first, numbers);
    ASSERT_EQ(a.size(), 2) << "a name that is no UUID never goes back into a script";
    EXPECT_TRUE(a[0].focused);
    EXPECT_EQ(a[0].pid, 4242);
    EXPECT_FALSE(a[1].focused);
    const QByteArray second = R"([{"id":"{7e0d2f61-5c2a-4e57-8a0c-0d5e9b3f4c22}","pid":4343,"title":"témoin","active":true}])";
    const QList<CompositorWindow> b = KWinWindows::windowsOfAnswer(second, numbers);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].id, a[1].id) << "the same window keeps its number";
    EXPECT_NE(a[0].id, a[1].id);
    EXPECT_TRUE(b[0].focused);
}

} // namespace
