// Accented characters typed through borrowed keys (spare keycodes lent to the
// characters no key gives) into a GTK 3 and a Qt 6 window, each a process of
// its own as a started program is, with two busy processes beside them: on a
// US and a French AZERTY layout every character arrives, in order, every
// time. And a window that cannot prove it knows a borrowed key gets no key
// through it: typing stops there.

#include "lib/sndkey32.h"
#include "QtPrinters.h"
#include "TypingClients.h"
#include "platform/linux/X11ClientPing.h"
#include "platform/linux/X11Keyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using tarvik::SendKeysEnd;
using tarvik::testing::TypingClient;
using tarvik::testing::TypingClients;

constexpr int kRuns = 20;

QString setxkbmap(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("setxkbmap"), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("#failed");
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class BorrowedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "desktop tests need an X display";
        tarvik::testing::ensureCoreApplication();
        m_dpy = XOpenDisplay(nullptr);
        ASSERT_NE(m_dpy, nullptr);
        m_previous = tarvik::setKeyboard(&m_keyboard);
    }

    void TearDown() override
    {
        tarvik::setKeyboard(m_previous);
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }

    Display *m_dpy = nullptr;
    tarvik::X11Keyboard m_keyboard;
    tarvik::Keyboard *m_previous = nullptr;
};

TEST_F(BorrowedKeys, EveryCharacterArrivesInOrderInGtkAndQtOnABusyMachine)
{
#ifndef TARVIK_GTK_CLIENT
    FAIL() << "built without GTK 3's headers (libgtk-3-dev): the GTK window cannot be tested";
#else
    QString original;
    for (const QString &line : setxkbmap({QStringLiteral("-query")}).split(u'\n'))
        if (line.startsWith(QLatin1String("layout:")))
            original = line.section(u':', 1).trimmed();
    ASSERT_FALSE(original.isEmpty()) << "setxkbmap is not available (package x11-xkb-utils)";

    TypingClients clients;
    ASSERT_NE(clients.startText(QStringLiteral("qt"), QStringLiteral(TARVIK_QT_CLIENT)), nullptr);
    ASSERT_NE(clients.startText(QStringLiteral("gtk3"), QStringLiteral(TARVIK_GTK_CLIENT)), nullptr);
    const tarvik::testing::BusyProcesses busy(2);
    ASSERT_TRUE(busy.running());
    tarvik::X11ClientPing ping(m_dpy);
    const QString texts[] = {tarvik::testing::accentedSequence(), tarvik::testing::accentedPassword()};

    for (const QString layout : {QStringLiteral("us"), QStringLiteral("fr")}) {
        ASSERT_NE(setxkbmap({QStringLiteral("-layout"), layout}), QStringLiteral("#failed"));
        for (const TypingClient &client : clients.clients) {
            // Its answer comes after it handled the new layout's notice.
            const quint64 pingable = ping.pingableWindow(client.window);
            ASSERT_NE(pingable, 0u) << qPrintable(client.name);
            ASSERT_TRUE(ping.roundTrip(pingable, 10000, {})) << qPrintable(client.name);
        }
        for (const TypingClient &client : clients.clients) {
            ASSERT_TRUE(TypingClients::focus(m_dpy, client.window)) << qPrintable(client.name);
            m_keyboard.setTargetWindow(client.window);
            for (const QString &text : texts) {
                int failedRuns = 0;
                QElapsedTimer typing;
                qint64 typingMs = 0;
                for (int run = 0; run < kRuns; ++run) {
                    SCOPED_TRACE(qPrintable(QStringLiteral("%1 layout, %2, %3 characters, run %4")
                                                .arg(layout, client.name).arg(text.size()).arg(run + 1)));
                    ASSERT_TRUE(TypingClients::clear(client));
                    typing.start();
                    ASSERT_EQ(tarvik::SendKeysToTarget(text, true, {}), SendKeysEnd::Played);
                    typingMs += typing.elapsed();
                    // Every key was read before the keys were given back: the
                    // text is whole once the window wrote it down.
                    tarvik::testing::waitUntil([&] { return client.holding() == text; }, 10000, 5);
                    const QString got = client.holding();
                    if (got != text) {
                        const auto [lost, extra] = tarvik::testing::lostAndExtra(text, got);
                        ADD_FAILURE() << lost << " lost, " << extra << " extra: " << got.toStdString();
                        ++failedRuns;
                    }
                }
                std::printf("%s layout, %s, %d characters: %d runs, %d with a character lost or wrong, "
                            "%.0f characters per second\n",
                            qPrintable(layout), qPrintable(client.name), int(text.size()), kRuns, failedRuns,
                            text.size() * kRuns * 1000.0 / std::max<qint64>(1, typingMs));
            }
            m_keyboard.setTargetWindow(0);
        }
    }
    EXPECT_NE(setxkbmap({QStringLiteral("-layout"), original}), QStringLiteral("#failed"));
#endif
}

TEST_F(BorrowedKeys, AWindowThatCannotProveItKnowsABorrowedKeyGetsNoneOfIt)
{
    // A window that says it answers pings on a connection nobody reads, and
    // one that does not take part in pings (an xterm).
    for (const bool listsPing : {true, false}) {
        SCOPED_TRACE(listsPing ? "never answers" : "answers no ping");
        const Window w = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 200, 100, 0, 0, 0);
        Atom ping = XInternAtom(m_dpy, "_NET_WM_PING", False);
        if (listsPing)
            XSetWMProtocols(m_dpy, w, &ping, 1);
        XSelectInput(m_dpy, w, KeyPressMask);
        XMapWindow(m_dpy, w);
        XSync(m_dpy, False);
        ASSERT_TRUE(TypingClients::focus(m_dpy, w));
        const std::vector<unsigned long> before = tarvik::testing::keyboardMapping(m_dpy);

        m_keyboard.setProofPatience(300);
        m_keyboard.setTargetWindow(w);
        EXPECT_EQ(tarvik::SendKeysToTarget(QString::fromUtf8("ab\xc3\xa9" "c"), true, {}), SendKeysEnd::KeyNotSent);
        m_keyboard.setTargetWindow(0);

        // "a" and "b" arrived; neither the borrowed key nor anything after it.
        XSync(m_dpy, False);
        QString pressed;
        while (XPending(m_dpy)) {
            XEvent e;
            XNextEvent(m_dpy, &e);
            if (e.type != KeyPress)
                continue;
            char text[8] = {};
            KeySym sym = NoSymbol;
            XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
            pressed += sym == NoSymbol ? QStringLiteral("?") : QString::fromLatin1(text);
        }
        EXPECT_EQ(pressed, QStringLiteral("ab"));
        EXPECT_TRUE(tarvik::testing::keyboardMapping(m_dpy) == before) << "the borrowed keys were not given back";
        XDestroyWindow(m_dpy, w);
        XSync(m_dpy, False);
    }
}

} // namespace
