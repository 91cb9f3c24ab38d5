#include "TypingClients.h"

#include "lib/sndkey32.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <random>

#include <X11/Xlib.h>

namespace tarvik::testing {

namespace {

// The X focus on the window or inside it (an xterm focuses a child).
bool focusIsIn(Display *dpy, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    for (int guard = 0; focus != 0 && guard < 32; ++guard) {
        if (focus == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

// xterm names itself only in WM_NAME: xdotool finds either name.
WindowId waitWindow(const QString &title)
{
    WindowId w = 0;
    waitUntil([&] {
        w = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     u'^' + title + u'$'})
                .section(u'\n', 0, 0)
                .toULong();
        return w != 0;
    });
    return w;
}

} // namespace

QString TypingClient::holding() const { return QString::fromUtf8(readFile(file)); }

TypingClients::TypingClients() = default;

TypingClients::~TypingClients()
{
    for (auto &p : m_processes)
        killProcess(*p);
}

const TypingClient *TypingClients::add(const QString &name, const QString &title, const QString &file,
                                       std::unique_ptr<QProcess> process)
{
    const WindowId w = waitWindow(title);
    m_processes.push_back(std::move(process));
    if (!w)
        return nullptr;
    clients.push_back({name, w, file});
    return &clients.back();
}

const TypingClient *TypingClients::startText(const QString &name, const QString &program)
{
    if (!m_dir.isValid())
        return nullptr;
    const QString file = m_dir.filePath(name + QStringLiteral(".txt"));
    const QString title = QStringLiteral("banc-") + name;
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, {file, title});
    return add(name, title, file, std::move(p));
}

const TypingClient *TypingClients::startXterm()
{
    if (!m_dir.isValid() || QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        return nullptr;
    const QString file = m_dir.filePath(QStringLiteral("xterm.txt"));
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral("xterm"), {QStringLiteral("-u8"), QStringLiteral("-title"), QStringLiteral("banc-xterm"),
                                       QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                       QStringLiteral("stty -icanon -echo; exec cat >> '") + file + u'\''});
    return add(QStringLiteral("xterm"), QStringLiteral("banc-xterm"), file, std::move(p));
}

bool TypingClients::focus(_XDisplay *dpy, WindowId window)
{
    return waitUntil([&] {
        XRaiseWindow(dpy, window);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
        XSync(dpy, False);
        return focusIsIn(dpy, window);
    }, 5000, 20);
}

bool TypingClients::clear(const TypingClient &client)
{
    if (client.name == QLatin1String("xterm"))
        return true; // a terminal only appends
    tarvik::SendKeys(QStringLiteral("^a{DEL}"), true);
    return waitUntil([&] { return client.holding().isEmpty(); }, kDesktopDeadlineMs, 10);
}

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        m_processes.push_back(std::move(p));
    }
}

BusyProcesses::~BusyProcesses()
{
    for (auto &p : m_processes)
        killProcess(*p);
}

bool BusyProcesses::running() const
{
    return std::all_of(m_processes.begin(), m_processes.end(), [](const auto &p) {
        return p->waitForStarted(5000) && p->state() == QProcess::Running;
    });
}

std::vector<unsigned long> keyboardMapping(_XDisplay *dpy)
{
    int minKc = 0, maxKc = 0, perKey = 0;
    XDisplayKeycodes(dpy, &minKc, &maxKc);
    KeySym *map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minKc), maxKc - minKc + 1, &perKey);
    std::vector<unsigned long> all(map, map + (maxKc - minKc + 1) * perKey);
    XFree(map);
    return all;
}

std::pair<int, int> lostAndExtra(const QString &expected, const QString &received)
{
    const int n = static_cast<int>(expected.size());
    const int m = static_cast<int>(received.size());
    std::vector<int> prev(m + 1, 0), cur(m + 1, 0);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j)
            cur[j] = expected[i - 1] == received[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        std::swap(prev, cur);
    }
    const int common = prev[m];
    return {n - common, m - common};
}

QString accentedSequence()
{
    return QString::fromUtf8("éèàç€œùÉÀÇêëîïôûÿæ");
}

QString accentedPassword()
{
    const QString accented = QString::fromUtf8("éèàçùâêîôûëïüÿæœÉÈÀÇÙÂÊÎÔÛËÏÜÆŒ€£§µ");
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-_=*/@#$&");
    std::mt19937 rng(29); // the same 200 characters on every machine
    QString password;
    while (password.size() < 200) {
        const QString &from = rng() % 5 < 3 ? accented : plain;
        password += from.at(static_cast<qsizetype>(rng() % static_cast<unsigned>(from.size())));
    }
    return password;
}

} // namespace tarvik::testing
