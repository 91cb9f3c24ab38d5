// Typing a launch's keys into the started program, without a window: the
// recording platform plays the desktop (the started process, its windows,
// the active one), the recording keyboard takes the keys, and a scripted
// wait lets the desktop change between two looks or cancels.

#include "lib/TypeIntoTarget.h"

#include "QtPrinters.h"
#include "TestPlatform.h"
#include "TimelineKeyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tarvik {
// Readable outcomes and reasons in failures.
void PrintTo(TypingResult::Outcome o, std::ostream *os)
{
    static const char *const names[] = {"Typed", "NothingTyped", "Stopped"};
    *os << names[int(o)];
}
void PrintTo(TypingResult::Reason r, std::ostream *os)
{
    static const char *const names[] = {"None",        "Cancelled",    "NotInTime",     "ProgramEnded",
                                        "HiddenFromX", "Refused",      "WindowClosed",  "KeyboardMoved",
                                        "NotBackAfterBox", "KeyNotSent"};
    *os << names[int(r)];
}
} // namespace tarvik

namespace {

using namespace tarvik;
using namespace tarvik::testing;
using Outcome = TypingResult::Outcome;
using Reason = TypingResult::Reason;

constexpr WindowHandle kStartedWindow = 0x4200001; // the started program's window
constexpr WindowHandle kMenu = 0x3100007;          // a window of a copy of this program
constexpr WindowHandle kBystander = 0x2600003;     // a window of an unrelated program
constexpr WindowHandle kHandedOver = 0x4500001;    // mapped by a program already running
constexpr qint64 kStartedPid = 4242;
constexpr qint64 kChildPid = 4300;
constexpr qint64 kBystanderPid = 777;
constexpr qint64 kRunningPid = 999;

// The wait: each pause is written into the platform's call list (one
// timeline with the fixed pauses and the keys); onPause may change the
// desktop before the next look or cancel.
class ScriptedWait : public TypingWait {
public:
    explicit ScriptedWait(TestPlatform &sys) : m_sys(sys) {}
    QStringList shown;
    int pauses = 0;
    std::function<bool(int pause)> onPause; // false: the user cancels

    void show(const QString &waitingFor) override { shown << waitingFor; }
    std::optional<int> pause(int milliseconds) override
    {
        m_sys.calls.push_back({QStringLiteral("Pause"), {QString::number(milliseconds)}});
        ++pauses;
        if (onPause && !onPause(pauses))
            return std::nullopt;
        return milliseconds;
    }

private:
    TestPlatform &m_sys;
};

class TypeIntoTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys.programWindows = {kMenu};
        sys.active = kMenu; // the user launched from the menu
        sys.windows = {{kMenu, QStringLiteral("MENU")}, {kBystander, QStringLiteral("témoin")}};
        sys.windowPids = {{kStartedWindow, kStartedPid}, {kBystander, kBystanderPid}, {kHandedOver, kRunningPid},
                          {kStartedWindow + 1, kChildPid}};
        sys.processes = {{kBystanderPid, {1, kBystanderPid}}, {kRunningPid, {1, kRunningPid}}};
        keyboard.focusInTarget = true;
    }

    // The start: the watch sees the desktop before it, then the process runs.
    TypingResult type(const QString &keys, qint64 startedPid = kStartedPid)
    {
        KeyTargetWatch watch;
        sys.startedPid = startedPid;
        if (startedPid > 0)
            startRuns(true);
        return TypeIntoTarget(watch, QStringLiteral("outil.sh"), keys, wait);
    }

    void startRuns(bool runs)
    {
        if (runs)
            sys.processes.insert(kStartedPid, {1, kStartedPid});
        else
            sys.processes.remove(kStartedPid);
    }

    void showWindow(WindowHandle w)
    {
        sys.windows.prepend({w, QStringLiteral("fenêtre")});
        sys.active = w;
    }

    // "Sleep 1000", "Pause 250" × n, "Type abc", … in order.
    QStringList timeline() const
    {
        QStringList out;
        QString typing;
        int pauses = 0;
        const auto flush = [&] {
            if (pauses > 0)
                out << QStringLiteral("Pause 250 x%1").arg(pauses);
            pauses = 0;
            if (!typing.isEmpty())
                out << QStringLiteral("Type ") + typing;
            typing.clear();
        };
        for (const auto &c : sys.calls) {
            if (c.name == QLatin1String("Key")) {
                if (pauses > 0)
                    flush();
                const int vk = c.args[0].toInt();
                if (c.args[1] == QLatin1String("1"))
                    typing += vk == VK_RETURN ? QChar(u'~') : QChar(vk).toLower();
                continue;
            }
            if (c.name == QLatin1String("Pause") && c.args[0] == QLatin1String("250") && typing.isEmpty()) {
                ++pauses;
                continue;
            }
            flush();
            out << c.name + u' ' + c.args.join(u' ');
        }
        flush();
        return out;
    }

    TestPlatform sys;
    TimelineKeyboard keyboard{sys};
    ScriptedWait wait{sys};
};

constexpr int kLimitPauses = TypingTimes::windowLimit / TypingTimes::step;
constexpr int kHandOverPauses = TypingTimes::handOver / TypingTimes::step;
constexpr int kPatiencePauses = TypingTimes::patience / TypingTimes::step;

TEST_F(TypeIntoTargetTest, WaitsForTheStartedProgramAsLongAsItRunsWithoutAWindow)
{
    struct Case {
        const char *what;
        qint64 startedPid;
        std::vector<std::pair<int, const char *>> scenes; // pause -> what changes
        int pauses;                                       // of the wait before the end
        Outcome outcome;
        Reason reason;
    };
    const Case cases[] = {
        {"the window is there at the first look", kStartedPid, {{0, "window"}}, 0, Outcome::Typed, Reason::None},
        {"a slow program: its window after 8 s", kStartedPid, {{32, "window"}}, 32, Outcome::Typed, Reason::None},
        {"another program's window has the keyboard meanwhile", kStartedPid, {{2, "bystander"}, {40, "window"}}, 40,
         Outcome::Typed, Reason::None},
        {"a launcher hands over to its child, then leaves", kStartedPid, {{4, "child"}, {6, "ended"}, {30, "child window"}},
         30, Outcome::Typed, Reason::None},
        {"the window shows but takes the keyboard later", kStartedPid, {{3, "window elsewhere"}, {9, "keyboard"}}, 9,
         Outcome::Typed, Reason::None},
        {"it runs and never shows a window: the limit", kStartedPid, {}, kLimitPauses, Outcome::NothingTyped,
         Reason::NotInTime},
        {"it ends without a window: told after the hand-over grace", kStartedPid, {{3, "ended"}},
         3 + kHandOverPauses, Outcome::NothingTyped, Reason::ProgramEnded},
        {"it ends, a program already running shows the window", kStartedPid, {{3, "ended"}, {5, "handed over"}}, 5,
         Outcome::Typed, Reason::None},
        {"it ends, only our menu takes the keyboard", kStartedPid, {{3, "ended"}, {4, "menu"}}, 3 + kHandOverPauses,
         Outcome::NothingTyped, Reason::ProgramEnded},
        {"no process to watch: the old patience", 0, {}, kPatiencePauses, Outcome::NothingTyped, Reason::NotInTime},
        {"no process to watch, a new window comes", 0, {{6, "handed over"}}, 6, Outcome::Typed, Reason::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sys.clearCalls();
        keyboard.events.clear();
        keyboard.targetsSet.clear();
        wait.pauses = 0;
        wait.shown.clear();
        const auto play = [&](int pause) {
            for (const auto &[at, what] : c.scenes) {
                if (at != pause)
                    continue;
                const QByteArray w(what);
                if (w == "window") {
                    showWindow(kStartedWindow);
                } else if (w == "bystander") {
                    sys.active = kBystander;
                } else if (w == "child") {
                    sys.processes.insert(kChildPid, {kStartedPid, kStartedPid});
                } else if (w == "ended") {
                    startRuns(false);
                } else if (w == "child window") {
                    showWindow(kStartedWindow + 1);
                } else if (w == "window elsewhere") {
                    showWindow(kStartedWindow);
                    keyboard.focusInTarget = false;
                } else if (w == "keyboard") {
                    keyboard.focusInTarget = true;
                } else if (w == "handed over") {
                    showWindow(kHandedOver);
                } else if (w == "menu") {
                    sys.active = kMenu;
                }
            }
            return true;
        };
        play(0);
        wait.onPause = play;
        const TypingResult r = type(QStringLiteral("pw"), c.startedPid);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reason, c.reason);
        QStringList expected{QStringLiteral("Sleep 1000")};
        if (c.pauses > 0)
            expected << QStringLiteral("Pause 250 x%1").arg(c.pauses);
        if (c.outcome == Outcome::Typed)
            expected << QStringLiteral("Type pw") << QStringLiteral("Sleep 500") << QStringLiteral("Type ~");
        EXPECT_EQ(timeline(), expected);
        EXPECT_EQ(wait.shown.size(), c.pauses);
        if (c.pauses > 0)
            EXPECT_EQ(wait.shown.last(),
                      QStringLiteral("En attente de la fenêtre de « outil.sh » (%1 s) : Échap pour annuler")
                          .arg((c.pauses - 1) * TypingTimes::step / 1000));
        EXPECT_EQ(keyboard.target, 0u) << "the target outlived the typing";
        EXPECT_EQ(keyboard.heldBack, 0);
    }
}

TEST_F(TypeIntoTargetTest, NothingIsTypedWhenTheUserCancelsOrTheBackEndRefuses)
{
    {
        SCOPED_TRACE("cancelled at the fifth look; the window comes after");
        wait.onPause = [&](int pause) {
            if (pause == 6)
                showWindow(kStartedWindow);
            return pause != 5;
        };
        const TypingResult r = type(QStringLiteral("pw"));
        EXPECT_EQ(r.outcome, Outcome::NothingTyped);
        EXPECT_EQ(r.reason, Reason::Cancelled);
        EXPECT_EQ(r.message(QStringLiteral("outil.sh")), QString());
        EXPECT_EQ(timeline(), (QStringList{"Sleep 1000", "Pause 250 x5"}));
        EXPECT_TRUE(keyboard.events.empty());
    }
    {
        SCOPED_TRACE("the keyboard back-end refuses the window");
        sys.clearCalls();
        wait.onPause = nullptr;
        keyboard.targetRefusalText = QStringLiteral("sa fenêtre a plus de droits que le menu");
        showWindow(kStartedWindow);
        const TypingResult r = type(QStringLiteral("pw"));
        EXPECT_EQ(r.outcome, Outcome::NothingTyped);
        EXPECT_EQ(r.reason, Reason::Refused);
        EXPECT_EQ(r.detail, keyboard.targetRefusalText);
        EXPECT_EQ(timeline(), QStringList{"Sleep 1000"});
        EXPECT_TRUE(keyboard.events.empty());
        EXPECT_EQ(keyboard.target, 0u);
    }
    {
        SCOPED_TRACE("the keyboard back-end refuses the sequence before its first key");
        sys.clearCalls();
        keyboard.targetRefusalText.clear();
        keyboard.refusal = QStringLiteral("la disposition n'a pas ce caractère");
        const TypingResult r = type(QStringLiteral("pw"));
        keyboard.refusal.clear();
        EXPECT_EQ(r.outcome, Outcome::NothingTyped);
        EXPECT_EQ(r.reason, Reason::Refused);
        EXPECT_EQ(r.detail, QStringLiteral("la disposition n'a pas ce caractère"));
        EXPECT_EQ(timeline(), QStringList{"Sleep 1000"});
        EXPECT_TRUE(keyboard.events.empty());
        EXPECT_EQ(keyboard.target, 0u);
    }
}

TEST_F(TypeIntoTargetTest, AKeyboardOnAWindowKeysCannotReachEndsTheWaitAfterThePatience)
{
    sys.wayland = true;
    sys.active = 0; // XWayland sees no active window: a native one has the focus
    wait.onPause = [&](int pause) {
        // A moment back on an X window restarts the patience.
        sys.active = pause == 4 ? kBystander : 0;
        return true;
    };
    const TypingResult r = type(QStringLiteral("pw"));
    EXPECT_EQ(r.outcome, Outcome::NothingTyped);
    EXPECT_EQ(r.reason, Reason::HiddenFromX);
    EXPECT_EQ(timeline(), (QStringList{"Sleep 1000", QStringLiteral("Pause 250 x%1").arg(5 + kPatiencePauses)}));
}

TEST_F(TypeIntoTargetTest, TypingStopsWhenTheKeyboardLeavesTheTargetOrAKeyCannotGo)
{
    struct Case {
        const char *what;
        int afterEvents; // what happens once that many events went out
        bool keyRefused; // the next press is refused by the keyboard, the focus stays
        bool targetCloses;
        bool wayland;
        Reason reason;
        const char *typed;
    };
    const Case cases[] = {
        {"another window takes the keyboard", 4, false, false, false, Reason::KeyboardMoved, "Type ab"},
        {"the target closes", 2, false, true, false, Reason::WindowClosed, "Type a"},
        {"a native window takes the keyboard", 2, false, false, true, Reason::HiddenFromX, "Type a"},
        {"a key cannot be sent safely", 4, true, false, false, Reason::KeyNotSent, "Type ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sys.clearCalls();
        keyboard.events.clear();
        keyboard.heldBack = 0;
        keyboard.refusePressAt = c.keyRefused ? c.afterEvents : -1;
        sys.wayland = c.wayland;
        showWindow(kStartedWindow);
        keyboard.afterEvent = [&](RecordingKeyboard &k) {
            if (c.keyRefused || int(k.events.size()) != c.afterEvents)
                return;
            k.focusInTarget = false;
            sys.active = c.wayland ? 0 : kBystander;
            if (c.targetCloses)
                sys.windows.removeFirst();
        };
        const TypingResult r = type(QStringLiteral("abcdef"));
        keyboard.afterEvent = nullptr;
        keyboard.refusePressAt = -1;
        EXPECT_EQ(r.outcome, Outcome::Stopped);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(timeline(), (QStringList{"Sleep 1000", QString::fromUtf8(c.typed)}));
        EXPECT_EQ(keyboard.heldBack, c.keyRefused ? 0 : 1);
        EXPECT_TRUE(keyboard.keysDown().isEmpty()) << keyboard.trace().toStdString();
        EXPECT_EQ(keyboard.target, 0u);
    }
}

TEST(TypingResult, WhatTheUserIsTold)
{
    const QString onlyThere = QStringLiteral("\r\n\r\nLes touches et les mots de passe ne sont tapés que dans une "
                                             "fenêtre du programme lancé.");
    const QString stopped = QStringLiteral("\r\n\r\nLe reste des touches et la touche Entrée n'ont été tapés nulle "
                                           "part ; le début a pu l'être dans sa fenêtre.");
    struct Case {
        Outcome outcome;
        Reason reason;
        const char *detail;
        QString text;
    };
    const Case cases[] = {
        {Outcome::Typed, Reason::None, "", QString()},
        {Outcome::NothingTyped, Reason::Cancelled, "", QString()},
        {Outcome::NothingTyped, Reason::NotInTime, "",
         QStringLiteral("Rien n'a été tapé pour « x.sh » : sa fenêtre n'a pas pris le clavier à temps.") + onlyThere},
        {Outcome::NothingTyped, Reason::ProgramEnded, "",
         QStringLiteral("Rien n'a été tapé pour « x.sh » : le programme s'est terminé sans montrer de fenêtre.")
             + onlyThere},
        {Outcome::NothingTyped, Reason::HiddenFromX, "",
         QStringLiteral("Rien n'a été tapé pour « x.sh » : la fenêtre active ne peut pas recevoir de touches du menu "
                        "(ce n'est pas une fenêtre X11).\r\n\r\nSous Wayland, le menu ne tape que dans les fenêtres "
                        "des programmes qui passent par XWayland.")},
        {Outcome::NothingTyped, Reason::HiddenFromX, "GNOME ne dit pas quelle fenêtre a le clavier",
         QStringLiteral("Rien n'a été tapé pour « x.sh » : la fenêtre active est une fenêtre Wayland native, et GNOME "
                        "ne dit pas quelle fenêtre a le clavier.\r\n\r\nSur ce bureau, le menu ne tape que dans les "
                        "fenêtres qui passent par XWayland : lancez le programme en mode X11 (par exemple avec "
                        "GDK_BACKEND=x11 pour un programme GTK, QT_QPA_PLATFORM=xcb pour un programme Qt).")},
        {Outcome::NothingTyped, Reason::Refused, "sa fenêtre a plus de droits que le menu",
         QStringLiteral("Rien n'a été tapé pour « x.sh » : sa fenêtre a plus de droits que le menu.")},
        {Outcome::Stopped, Reason::WindowClosed, "",
         QStringLiteral("La frappe pour « x.sh » a été arrêtée : sa fenêtre s'est fermée.") + stopped},
        {Outcome::Stopped, Reason::KeyboardMoved, "",
         QStringLiteral("La frappe pour « x.sh » a été arrêtée : le clavier est passé à une autre fenêtre.") + stopped},
        {Outcome::Stopped, Reason::NotBackAfterBox, "",
         QStringLiteral("La frappe pour « x.sh » a été arrêtée : sa fenêtre n'a pas repris le clavier après le "
                        "message.")
             + stopped},
        {Outcome::Stopped, Reason::KeyNotSent, "",
         QStringLiteral("La frappe pour « x.sh » a été arrêtée : un caractère sans touche sur ce clavier n'a pas pu "
                        "être tapé de façon sûre (sa fenêtre n'a pas confirmé qu'elle connaissait la touche prêtée "
                        "pour lui).")
             + stopped},
        {Outcome::Stopped, Reason::HiddenFromX, "",
         QStringLiteral("La frappe pour « x.sh » a été arrêtée : la fenêtre active ne peut pas recevoir de touches du "
                        "menu (ce n'est pas une fenêtre X11).")
             + stopped},
    };
    for (const Case &c : cases) {
        const TypingResult r{c.outcome, c.reason, QString::fromUtf8(c.detail)};
        EXPECT_EQ(r.message(QStringLiteral("x.sh")), c.text) << int(c.outcome) << ' ' << int(c.reason);
    }
}

} // namespace
