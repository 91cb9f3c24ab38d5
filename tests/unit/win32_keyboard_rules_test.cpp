// The Windows keyboard back-end's rules over a stand-in for the system
// calls: what no Wine desktop can show (an elevated target, a SendInput
// that inserts fewer events than asked, a foreground that goes away or
// changes under a key, a target whose thread has another layout than
// Tarvik's, modifiers still held when a sequence starts).
#include <QtGlobal>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN

TEST(Win32KeyboardRules, RunOnWindowsOnly)
{
    GTEST_SKIP() << "the Windows back-ends are built for Windows only";
}

#else

#include "lib/sndkey32.h"
#include "platform/PrivateVirtualKeys.h"
#include "platform/win32/Win32Keyboard.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <windows.h>

using namespace tarvik;
using tarvik::win32::KeyboardInput;
using tarvik::win32::ProcessLevel;

namespace {

constexpr quint64 kTarget = 0x10010;
constexpr quint64 kOther = 0x20020;
constexpr quintptr kUsLayout = 0x04090409;
constexpr quintptr kFrenchLayout = 0x040C040C;

// The system as the back-end sees it, scripted: answers from fields,
// every SendInput recorded with the keys it left down.
class FakeCalls : public win32::KeyboardCalls {
public:
    quint64 foreground = kTarget;
    QHash<quint64, quintptr> layouts{{0, kUsLayout}, {kTarget, kUsLayout}, {kOther, kUsLayout}};
    QHash<quint64, ProcessLevel> levels{{0, {0x2000, false}}, {kTarget, {0x2000, false}}};
    // How many events each SendInput call inserts (-1: all); the calls after
    // the list insert all.
    QList<int> inserted;
    // Runs after each SendInput (a test moves the foreground there).
    std::function<void(FakeCalls &)> afterSend;
    // Modifier keys held: how many more looks each stays down.
    QHash<int, int> heldFor;
    QSet<int> toggled;

    std::vector<std::vector<KeyboardInput>> sent; // what each call inserted
    QList<quintptr> layoutsAsked;
    int sleeps = 0;

    quint64 foregroundWindow() override { return foreground; }
    quintptr layoutOfWindow(quint64 window) override { return layouts.value(window, layouts.value(0)); }
    qint16 vkKeyScanEx(char16_t ch, quintptr layout) override
    {
        layoutsAsked.append(layout);
        // Enough of US and AZERTY for the cases: a, A, q, 1, "é" and "@".
        const bool french = layout == kFrenchLayout;
        switch (ch) {
        case u'a': return french ? 0x51 : 0x41;
        case u'A': return french ? 0x151 : 0x141;
        case u'q': return french ? 0x41 : 0x51;
        case u'1': return french ? 0x131 : 0x31;
        case u'\u00e9': return french ? 0x32 : -1;
        case u'@': return french ? 0x630 : 0x132; // AltGr+0 on AZERTY
        default: return -1;
        }
    }
    unsigned mapVirtualKeyEx(unsigned code, unsigned mapType, quintptr layout) override
    {
        if (mapType == MAPVK_VK_TO_CHAR)
            return 0; // no dead key in these layouts
        return (code + (layout == kFrenchLayout ? 0x80 : 0)) & 0xFF; // tells the layout used apart
    }
    unsigned sendInput(const std::vector<KeyboardInput> &inputs) override
    {
        int count = inserted.isEmpty() ? -1 : inserted.takeFirst();
        if (count < 0 || count > int(inputs.size()))
            count = int(inputs.size());
        sent.emplace_back(inputs.begin(), inputs.begin() + count);
        if (afterSend)
            afterSend(*this);
        return unsigned(count);
    }
    bool keyIsDown(int vk) override
    {
        auto it = heldFor.find(vk);
        if (it == heldFor.end() || *it == 0)
            return false;
        --*it;
        return true;
    }
    bool keyIsToggled(int vk) override { return toggled.contains(vk); }
    ProcessLevel levelOfWindowProcess(quint64 window) override { return levels.value(window); }
    void sleep(int) override { ++sleeps; }

    // Every event inserted, as "vk+" / "vk-" ("u" and the character for a
    // Unicode one), the calls apart with "|".
    QString trace() const
    {
        QStringList calls;
        for (const auto &call : sent) {
            QStringList events;
            for (const KeyboardInput &e : call) {
                const QString key = e.flags & KEYEVENTF_UNICODE
                    ? u'u' + QString(QChar(e.scan))
                    : QString::number(e.vk, 16).toUpper().rightJustified(2, u'0');
                events << key + (e.flags & KEYEVENTF_KEYUP ? u'-' : u'+');
            }
            calls << events.join(u' ');
        }
        return calls.join(QStringLiteral(" | "));
    }
    // Keys inserted down and never up, over every call.
    QList<quint16> keysDown() const
    {
        QList<quint16> down;
        for (const auto &call : sent)
            for (const KeyboardInput &e : call) {
                const quint16 key = e.flags & KEYEVENTF_UNICODE ? e.scan : e.vk;
                if (e.flags & KEYEVENTF_KEYUP)
                    down.removeAll(key);
                else if (!down.contains(key))
                    down.append(key);
            }
        return down;
    }
};

// The back-end over the stand-in, installed as the process's keyboard.
class Installed {
public:
    explicit Installed(FakeCalls &calls) : backend(calls), m_previous(setKeyboard(&backend)) {}
    ~Installed() { setKeyboard(m_previous); }
    win32::Win32Keyboard backend;

private:
    Keyboard *m_previous;
};

} // namespace

// Windows drops the keys a program sends to one of higher integrity without
// a word: such a target is refused before its first key, with the reason.
TEST(Win32KeyboardRules, AnElevatedTargetIsRefusedBeforeItsFirstKey)
{
    constexpr quint32 Medium = SECURITY_MANDATORY_MEDIUM_RID;
    constexpr quint32 High = SECURITY_MANDATORY_HIGH_RID;
    constexpr quint32 System = SECURITY_MANDATORY_SYSTEM_RID;
    const QString higher = QStringLiteral("ce programme fonctionne en administrateur et Tarvik non");
    const QString unknown = QStringLiteral("Tarvik ne peut pas lire les droits de ce programme");
    struct Case {
        const char *what;
        ProcessLevel own;
        ProcessLevel target;
        QString reason; // the start of it; empty: the keys go out
    };
    const Case cases[] = {
        {"both ordinary", {Medium, false}, {Medium, false}, {}},
        {"an elevated target", {Medium, false}, {High, true}, higher},
        {"a target of the system", {Medium, false}, {System, false}, higher},
        {"a target of lower integrity", {Medium, false}, {0x1000, false}, {}},
        {"integrity unknown, elevation known: elevated", {std::nullopt, false}, {std::nullopt, true}, higher},
        {"integrity unknown, elevation known: not elevated", {std::nullopt, false}, {std::nullopt, false}, {}},
        {"the target's token cannot be read", {Medium, false}, {}, unknown},
        {"Tarvik elevated types as before", {High, true}, {High, true}, {}},
        {"Tarvik elevated, even into what it cannot read", {High, true}, {}, {}},
        {"Tarvik elevated by its token alone", {std::nullopt, true}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCalls calls;
        calls.levels = {{0, c.own}, {kTarget, c.target}};
        Installed keyboard(calls);
        const QString reason = keyboard.backend.targetRefusal(kTarget);
        keyboard.backend.setTargetWindow(kTarget);
        const SendKeysEnd end = SendKeysToTarget(QStringLiteral("a"), false, {});
        keyboard.backend.setTargetWindow(0);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(reason.toStdString(), "");
            EXPECT_EQ(end, SendKeysEnd::Played);
            EXPECT_EQ(calls.trace().toStdString(), "41+ 41-");
        } else {
            EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
            EXPECT_TRUE(reason.endsWith(QStringLiteral(
                "démarrez Tarvik en tant qu'administrateur (clic droit sur Tarvik, « Exécuter en tant "
                "qu'administrateur »)")))
                << reason.toStdString();
            EXPECT_EQ(end, SendKeysEnd::TargetLost) << "a target refused gets no press either";
            EXPECT_EQ(calls.trace().toStdString(), "");
        }
    }
}

// Every SendInput count is checked, and the foreground before and after
// each key: a call that comes back short, a foreground that goes (a locked
// or secure desktop) or changes stops the keys for good, and nothing stays
// down.
TEST(Win32KeyboardRules, AShortCountOrALostForegroundStopsTheKeys)
{
    struct Case {
        const char *what;
        const char *sequence;
        QList<int> inserted;          // per call; the rest insert all
        int foregroundChangesAfter;   // calls; -1: never
        quint64 newForeground;
        SendKeysEnd end;
        const char *trace;
    };
    const Case cases[] = {
        {"everything goes in", "aA1", {}, -1, 0, SendKeysEnd::Played, "41+ 41- | 10+ 41+ 41- 10- | 31+ 31-"},
        // The modifiers of a capital go down and up with it, in one call.
        {"nothing goes in: the desktop is locked", "aA", {0}, -1, 0, SendKeysEnd::TargetLost, ""},
        {"a capital cut after its Shift: the Shift comes up", "aA", {-1, 1}, -1, 0, SendKeysEnd::TargetLost,
         "41+ 41- | 10+ | 10-"},
        {"cut after the letter's press: both come up, the last pressed first", "A", {2}, -1, 0,
         SendKeysEnd::TargetLost, "10+ 41+ | 41- 10-"},
        {"no more keys after a short call", "a1", {1}, -1, 0, SendKeysEnd::TargetLost, "41+ | 41-"},
        {"the foreground goes away (a secure desktop)", "a1A", {}, 1, 0, SendKeysEnd::TargetLost, "41+ 41-"},
        {"another window comes to the front", "a1", {}, 1, kOther, SendKeysEnd::TargetLost, "41+ 41-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCalls calls;
        calls.inserted = c.inserted;
        calls.afterSend = [&c](FakeCalls &f) {
            if (int(f.sent.size()) == c.foregroundChangesAfter)
                f.foreground = c.newForeground;
        };
        Installed keyboard(calls);
        keyboard.backend.setTargetWindow(kTarget);
        const SendKeysEnd end = SendKeysToTarget(QString::fromUtf8(c.sequence), false, {});
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(calls.trace().toStdString(), c.trace);
        EXPECT_TRUE(calls.keysDown().isEmpty()) << calls.trace().toStdString();
        if (c.end == SendKeysEnd::TargetLost) {
            calls.foreground = kTarget;
            EXPECT_FALSE(keyboard.backend.targetHasKeyboard()) << "the target stays lost until set again";
            keyboard.backend.setTargetWindow(kTarget);
            EXPECT_TRUE(keyboard.backend.targetHasKeyboard());
        }
        keyboard.backend.setTargetWindow(0);
    }
}

// Characters are mapped with the layout of the target's thread, which
// translates the keys, not with Tarvik's own; the layout is read again at
// each sequence. A character without a plain key of that layout (one on
// AltGr, one it lacks) still goes as itself.
TEST(Win32KeyboardRules, CharactersAreMappedWithTheTargetsLayout)
{
    struct Case {
        const char *what;
        quintptr own;
        quintptr target;
        const char16_t *sequence;
        const char *trace;
    };
    const Case cases[] = {
        {"both US", kUsLayout, kUsLayout, u"aq1", "41+ 41- | 51+ 51- | 31+ 31-"},
        {"Tarvik US, the target AZERTY", kUsLayout, kFrenchLayout, u"aq1\u00e9@",
         "51+ 51- | 41+ 41- | 10+ 31+ 31- 10- | 32+ 32- | u@+ u@-"},
        {"Tarvik AZERTY, the target US", kFrenchLayout, kUsLayout, u"aq\u00e9@",
         "41+ 41- | 51+ 51- | u\xC3\xA9+ u\xC3\xA9- | 10+ 32+ 32- 10-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCalls calls;
        calls.layouts = {{0, c.own}, {kTarget, c.target}};
        Installed keyboard(calls);
        keyboard.backend.setTargetWindow(kTarget);
        ASSERT_EQ(SendKeysToTarget(QString::fromUtf16(c.sequence), false, {}), SendKeysEnd::Played);
        EXPECT_EQ(calls.trace().toStdString(), c.trace);
        EXPECT_FALSE(calls.layoutsAsked.isEmpty());
        for (quintptr asked : std::as_const(calls.layoutsAsked))
            EXPECT_EQ(asked, c.target) << "a character mapped with another layout";
        // The scan codes come from the same layout.
        const KeyboardInput first = calls.sent.front().front();
        EXPECT_EQ(first.scan, (first.vk + (c.target == kFrenchLayout ? 0x80 : 0)) & 0xFF);

        // The user switches the target's layout between two sequences.
        calls.layouts[kTarget] = c.own;
        calls.layoutsAsked.clear();
        ASSERT_EQ(SendKeysToTarget(QStringLiteral("a"), false, {}), SendKeysEnd::Played);
        EXPECT_EQ(calls.layoutsAsked.value(0), c.own);
        keyboard.backend.setTargetWindow(0);
    }

    // Without a target, the foreground window's layout.
    FakeCalls calls;
    calls.layouts = {{0, kUsLayout}, {kOther, kFrenchLayout}};
    calls.foreground = kOther;
    Installed keyboard(calls);
    ASSERT_TRUE(SendKeys(QStringLiteral("a"), false));
    EXPECT_EQ(calls.trace().toStdString(), "51+ 51-");
}

// Modifiers the user still holds when a sequence starts (the Ctrl of a
// shortcut) would turn every key into another: the sequence waits for them
// to come up; past the wait it releases them itself, after a key no layout
// gives, so that a lone Alt or Windows key release opens no menu. Caps Lock
// is off for the sequence and given back at its end.
TEST(Win32KeyboardRules, HeldModifiersComeUpAndCapsLockIsOffForTheSequence)
{
    struct Case {
        const char *what;
        QHash<int, int> held; // key -> looks it stays down
        bool capsLock;
        int forced;
        const char *trace;
    };
    const Case cases[] = {
        {"nothing held", {}, false, 0, "41+ 41-"},
        {"Ctrl released by the user", {{VK_LCONTROL, 5}}, false, 0, "41+ 41-"},
        {"Alt held past the wait", {{VK_LMENU, 1000000}}, false, 1, "E8+ E8- A4- | 41+ 41-"},
        {"right Ctrl and left Windows held", {{VK_RCONTROL, 1000000}, {VK_LWIN, 1000000}}, false, 2,
         "E8+ E8- A3- 5B- | 41+ 41-"},
        {"Caps Lock on", {}, true, 0, "14+ 14- | 41+ 41- | 14+ 14-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCalls calls;
        calls.heldFor = c.held;
        if (c.capsLock)
            calls.toggled.insert(VK_CAPITAL);
        Installed keyboard(calls);
        keyboard.backend.setHeldModifierWait(200);
        keyboard.backend.setTargetWindow(kTarget);
        ASSERT_EQ(SendKeysToTarget(QStringLiteral("a"), false, {}), SendKeysEnd::Played);
        EXPECT_EQ(calls.trace().toStdString(), c.trace);
        EXPECT_EQ(keyboard.backend.forcedReleases(), c.forced);
        if (c.forced > 0)
            EXPECT_EQ(calls.sleeps, 20) << "the whole wait, in steps";
        else if (!c.held.isEmpty())
            EXPECT_EQ(calls.sleeps, c.held.begin().value()) << "until the key came up";
        keyboard.backend.setTargetWindow(0);
    }
}

#endif
