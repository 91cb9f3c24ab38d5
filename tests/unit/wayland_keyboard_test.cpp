// The keyboard port for native Wayland windows, over a compositor and a key
// sender that the test plays: a press goes out only when the compositor has
// just said that the target holds the keyboard; a sender that refuses the
// sequence gets no key at all; the Linux keyboard sends each target's keys
// through the back-end that can reach it.

#include "platform/Keyboard.h"
#include "platform/linux/SessionKeyboard.h"
#include "platform/wayland/NativeWindowHandle.h"
#include "platform/wayland/NativeWindows.h"
#include "platform/wayland/WaylandKeyboard.h"

#include "lib/sndkey32.h"

#include "RecordingKeyboard.h"
#include "TestDialogs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvik;

namespace {

class FakeCompositor : public Compositor {
public:
    QList<CompositorWindow> shown;
    bool answers = true;
    int focusQuestions = 0;
    int listQuestions = 0;

    QList<CompositorWindow> windows() override
    {
        ++listQuestions;
        return answers ? shown : QList<CompositorWindow>();
    }
    std::optional<CompositorWindow> focusedWindow() override
    {
        ++focusQuestions;
        for (const CompositorWindow &w : windows())
            if (w.focused)
                return w;
        return std::nullopt;
    }
    bool activate(quint64 id) override
    {
        for (CompositorWindow &w : shown)
            w.focused = w.id == id;
        return true;
    }
};

struct Sent {
    quint8 vk;
    bool press;
    bool operator==(const Sent &) const = default;
};

class FakeSender : public NativeKeySender {
public:
    QString refusal;        // refuses every sequence with it when set
    QStringList begun;      // the characters of each begin()
    int ends = 0;
    std::vector<Sent> sent;
    std::function<void()> afterSend;

    bool begin(const QString &characters, QString &why) override
    {
        begun.append(characters);
        why = refusal;
        return refusal.isEmpty();
    }
    void end() override { ++ends; }
    quint16 vkKeyScan(QChar ch) override { return ch.isLetter() ? quint16(ch.toUpper().unicode()) : INVALIDKEY; }
    unsigned mapVirtualKey(unsigned vk) override { return vk; }
    bool send(quint8 vk, bool press) override
    {
        sent.push_back({vk, press});
        if (afterSend)
            afterSend();
        return true;
    }
};

constexpr quint64 kTarget = 7, kOther = 8;

struct Desk {
    std::shared_ptr<FakeCompositor> compositor = std::make_shared<FakeCompositor>();
    FakeSender *sender = nullptr;
    std::unique_ptr<WaylandKeyboard> keyboard;

    Desk()
    {
        compositor->shown = {{kTarget, 100, false, true, QStringLiteral("cible")},
                             {kOther, 200, false, false, QStringLiteral("témoin")}};
        auto s = std::make_unique<FakeSender>();
        sender = s.get();
        keyboard = std::make_unique<WaylandKeyboard>(compositor, std::move(s));
    }
    void focus(quint64 id) { compositor->activate(id); }
};

TEST(WaylandKeyboard, APressGoesOutOnlyWhileTheTargetItselfHoldsTheKeyboard)
{
    struct Case {
        const char *what;
        std::function<void(FakeCompositor &)> change;
        bool sent;
    } cases[] = {
        {"the target holds it", [](FakeCompositor &) {}, true},
        {"another native window holds it", [](FakeCompositor &c) { c.activate(kOther); }, false},
        {"no window holds it", [](FakeCompositor &c) { c.activate(0); }, false},
        {"the target's number now names another process's window",
         [](FakeCompositor &c) { c.shown[0].pid = 300; }, false},
        {"an XWayland window of that number holds it", [](FakeCompositor &c) { c.shown[0].xwayland = true; }, false},
        {"the compositor does not answer", [](FakeCompositor &c) { c.answers = false; }, false},
    };
    for (const Case &c : cases) {
        Desk d;
        d.keyboard->setTargetWindow(nativeWindowHandle(kTarget));
        d.keyboard->beginSequence();
        c.change(*d.compositor);
        EXPECT_EQ(d.keyboard->targetHasKeyboard(), c.sent) << c.what;
        EXPECT_EQ(d.keyboard->keybdEvent('A', 0, 0), c.sent) << c.what;
        // A release always goes out: no key is left down.
        EXPECT_TRUE(d.keyboard->keybdEvent('A', 0, KEYEVENTF_KEYUP)) << c.what;
        const std::vector<Sent> expected =
            c.sent ? std::vector<Sent>{{'A', true}, {'A', false}} : std::vector<Sent>{{'A', false}};
        EXPECT_EQ(d.sender->sent, expected) << c.what;
        d.keyboard->endSequence();
    }
}

TEST(WaylandKeyboard, TheFocusIsAskedBeforeAndAfterEveryPress)
{
    Desk d;
    setKeyboard(d.keyboard.get());
    d.keyboard->setTargetWindow(nativeWindowHandle(kTarget));
    d.compositor->focusQuestions = 0;
    EXPECT_EQ(SendKeysToTarget(QStringLiteral("abc"), false, {}), SendKeysEnd::Played);
    EXPECT_EQ(d.compositor->focusQuestions, 6);
    EXPECT_EQ(d.sender->begun, QStringList{QStringLiteral("abc")}) << "the sender knew the characters first";
    EXPECT_EQ(d.sender->ends, 1);
    setKeyboard(nullptr);
}

TEST(WaylandKeyboard, AFocusChangeInTheMiddleStopsTheSequenceAndReleasesEverything)
{
    Desk d;
    setKeyboard(d.keyboard.get());
    d.keyboard->setTargetWindow(nativeWindowHandle(kTarget));
    int presses = 0;
    d.sender->afterSend = [&] {
        if (d.sender->sent.back().press && ++presses == 3)
            d.focus(kOther);
    };
    EXPECT_EQ(SendKeysToTarget(QStringLiteral("ab+(cd)ef"), false, {}), SendKeysEnd::TargetLost);
    // a, b, then Shift: the focus moved as the compositor handled it. It is
    // seen at once: Shift comes up, and no c follows it to the other window.
    const std::vector<Sent> expected{{'A', true}, {'A', false}, {'B', true}, {'B', false},
                                     {VK_SHIFT, true}, {VK_SHIFT, false}};
    EXPECT_EQ(d.sender->sent, expected);
    setKeyboard(nullptr);
}

TEST(WaylandKeyboard, ARefusedSequenceSendsNothingAndSaysWhy)
{
    Desk d;
    d.sender->refusal = QStringLiteral("raison");
    setKeyboard(d.keyboard.get());
    d.keyboard->setTargetWindow(nativeWindowHandle(kTarget));
    tarvik::testing::TestDialogs dialogs;
    EXPECT_EQ(SendKeysToTarget(QStringLiteral("secret"), false, {}), SendKeysEnd::TargetLost);
    EXPECT_TRUE(d.sender->sent.empty());
    EXPECT_TRUE(dialogs.records.empty()) << "no box for each character";
    EXPECT_EQ(d.keyboard->sequenceRefusal(), QStringLiteral("raison"));
    EXPECT_EQ(d.sender->begun.size(), 1) << "refused once, not asked again at every key";

    d.sender->refusal.clear();
    EXPECT_EQ(SendKeysToTarget(QStringLiteral("ok"), false, {}), SendKeysEnd::Played);
    EXPECT_EQ(d.keyboard->sequenceRefusal(), QString()) << "the next sequence starts afresh";
    setKeyboard(nullptr);
}

TEST(SessionKeyboard, EachTargetsKeysGoThroughTheBackEndThatReachesIt)
{
    auto x11 = std::make_unique<tarvik::testing::RecordingKeyboard>();
    tarvik::testing::RecordingKeyboard *x = x11.get();
    setKeyboard(nullptr); // the recording keyboard installs itself; the session one is tested here
    Desk d;
    WaylandKeyboard *native = d.keyboard.get();
    SessionKeyboard session(std::move(x11), std::move(d.keyboard), QStringLiteral("pourquoi"));
    EXPECT_EQ(session.nativeWindowRefusal(), QStringLiteral("pourquoi"));

    session.setTargetWindow(0x2a00007);
    EXPECT_TRUE(session.keybdEvent('A', 0, 0));
    EXPECT_EQ(x->target, 0x2a00007u);
    EXPECT_EQ(x->events.size(), 1u);
    EXPECT_TRUE(d.sender->sent.empty());

    session.setTargetWindow(nativeWindowHandle(kTarget));
    EXPECT_EQ(x->target, 0u) << "the X back-end let go of its target";
    EXPECT_TRUE(session.keybdEvent('B', 0, 0));
    EXPECT_EQ(x->events.size(), 1u);
    EXPECT_EQ(d.sender->sent, (std::vector<Sent>{{'B', true}}));
    d.focus(kOther);
    EXPECT_FALSE(session.targetHasKeyboard());
    EXPECT_FALSE(native->targetHasKeyboard());
}

TEST(SessionKeyboard, ANativeTargetWithoutANativeBackEndGetsNothing)
{
    auto x11 = std::make_unique<tarvik::testing::RecordingKeyboard>();
    tarvik::testing::RecordingKeyboard *x = x11.get();
    setKeyboard(nullptr);
    SessionKeyboard session(std::move(x11), nullptr, QStringLiteral("pourquoi"));
    session.setTargetWindow(nativeWindowHandle(kTarget));
    EXPECT_FALSE(session.targetHasKeyboard());
    EXPECT_FALSE(session.keybdEvent('A', 0, 0));
    EXPECT_TRUE(x->events.empty());
}

TEST(NativeWindows, NativeWindowsGetHandlesXWaylandOnesStayX)
{
    auto compositor = std::make_shared<FakeCompositor>();
    compositor->shown = {{kTarget, 100, false, false, QStringLiteral("cible")},
                         {kOther, 200, false, false, QStringLiteral("témoin")},
                         {9, 300, true, true, QStringLiteral("ESSAI")}};
    NativeWindows native(compositor);
    EXPECT_EQ(native.handles(), (QList<quint64>{nativeWindowHandle(kTarget), nativeWindowHandle(kOther)}));
    EXPECT_EQ(native.focused(), 0u) << "the keyboard is on an XWayland window: X's to tell";
    compositor->activate(kOther);
    EXPECT_EQ(native.focused(), nativeWindowHandle(kOther));

    // A walk over the titles after the list asks the compositor no more.
    compositor->listQuestions = 0;
    const QList<quint64> handles = native.handles();
    for (quint64 h : handles)
        EXPECT_TRUE(native.find(h).has_value());
    EXPECT_EQ(compositor->listQuestions, 1);
    EXPECT_EQ(native.find(nativeWindowHandle(kOther))->pid, 200);
    EXPECT_FALSE(native.find(nativeWindowHandle(9))) << "an XWayland window is no native one";
    EXPECT_FALSE(native.find(0x2a00007)) << "an X id is no native handle";
    // A window not seen yet is asked for.
    compositor->shown.append({11, 400, false, false, QStringLiteral("nouvelle")});
    EXPECT_EQ(native.find(nativeWindowHandle(11))->title, QStringLiteral("nouvelle"));
    EXPECT_TRUE(native.activate(nativeWindowHandle(kTarget)));
    EXPECT_EQ(native.focused(), nativeWindowHandle(kTarget));
}

} // namespace
