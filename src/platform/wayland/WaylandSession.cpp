#include "platform/wayland/WaylandSession.h"

#include "platform/wayland/FakeInputSender.h"
#include "platform/wayland/KWinWindows.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/VirtualKeyboardSender.h"
#include "platform/wayland/WaylandKeyboard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>

namespace tarvik {

namespace {

bool desktopNamed(const QProcessEnvironment &env, const QString &name)
{
    const QStringList desktops = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    for (const QString &d : desktops)
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The index of the layout KDE has in use; the first when it does not say.
unsigned kdeActiveLayout()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
                                                       QStringLiteral("org.kde.KeyboardLayouts"),
                                                       QStringLiteral("getLayout"));
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    return reply.isValid() ? reply.value() : 0;
}

} // namespace

WaylandDesktop waylandDesktopOf(const QProcessEnvironment &env)
{
    if (env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        && env.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0)
        return WaylandDesktop::NotWayland;
    if (!env.value(QStringLiteral("SWAYSOCK")).isEmpty())
        return WaylandDesktop::Sway;
    if (desktopNamed(env, QStringLiteral("KDE")) || env.value(QStringLiteral("KDE_FULL_SESSION")) == QLatin1String("true"))
        return WaylandDesktop::KdePlasma;
    if (desktopNamed(env, QStringLiteral("GNOME")))
        return WaylandDesktop::Gnome;
    return WaylandDesktop::Other;
}

QString nativeWindowRefusal(WaylandDesktop desktop)
{
    switch (desktop) {
    case WaylandDesktop::NotWayland:
        return QString();
    case WaylandDesktop::Sway:
        return QStringLiteral("sway n'a pas dit au menu quelle fenêtre a le clavier (son socket IPC, $SWAYSOCK, "
                              "ne répond pas)");
    case WaylandDesktop::KdePlasma:
        return QStringLiteral("KWin n'a pas dit au menu quelle fenêtre a le clavier (son script D-Bus n'a pas "
                              "répondu)");
    case WaylandDesktop::Gnome:
        return QStringLiteral("GNOME ne permet à aucun programme de savoir quelle fenêtre a le clavier ni à quel "
                              "programme elle appartient");
    case WaylandDesktop::Other:
        break;
    }
    return QStringLiteral("ce compositeur Wayland ne dit pas quelle fenêtre a le clavier ni à quel programme elle "
                          "appartient (le menu ne le sait que sous sway et sous KDE Plasma)");
}

WaylandBackends createWaylandBackends(WaylandDesktop desktop, const QProcessEnvironment &env)
{
    WaylandBackends b;
    b.refusal = nativeWindowRefusal(desktop);
    switch (desktop) {
    case WaylandDesktop::Sway:
        b.compositor = std::make_shared<SwayIpc>(QFile::encodeName(env.value(QStringLiteral("SWAYSOCK"))));
        b.keyboard = std::make_unique<WaylandKeyboard>(b.compositor, std::make_unique<VirtualKeyboardSender>());
        break;
    case WaylandDesktop::KdePlasma:
        b.compositor = std::make_shared<KWinWindows>();
        b.keyboard = std::make_unique<WaylandKeyboard>(b.compositor, std::make_unique<FakeInputSender>(kdeActiveLayout));
        break;
    default:
        break;
    }
    return b;
}

} // namespace tarvik
