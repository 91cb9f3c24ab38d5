#include "lib/TypeIntoTarget.h"

#include "lib/sndkey32.h"
#include "platform/Keyboard.h"

#include <variant>

namespace tarvik {

namespace {

using Outcome = TypingResult::Outcome;
using Reason = TypingResult::Reason;

// After one of the player's boxes, the target gets the keyboard back within
// this time and keeps it for a few looks.
constexpr int kRegainStepMs = 50;
constexpr int kRegainPatienceMs = 3000;
constexpr int kRegainAskAgainMs = 500;
constexpr int kRegainSteadyLooks = 2;

TypingResult nothingTyped(Reason reason, const QString &detail = QString())
{
    return {Outcome::NothingTyped, reason, detail};
}

// The keyboard back-end knows why this desktop hides a native window's focus.
TypingResult hiddenFromX()
{
    return nothingTyped(Reason::HiddenFromX, keyboard().nativeWindowRefusal());
}

// No window of the start took the keyboard. When a host's window that was
// there before the start holds it (a terminal with tabs, an app frame), the
// program may well have opened in it: say so, since the user can fix that.
TypingResult noWindow(const KeyTargetWatch &watch, Reason reason)
{
    if (!watch.olderHostWindow().isEmpty())
        return nothingTyped(Reason::OlderHostWindow, watch.olderHostWindow());
    return nothingTyped(reason);
}

QString waitingText(const QString &program, int waitedMs)
{
    return QStringLiteral("En attente de la fenêtre de « %1 » (%2 s) : Échap pour annuler")
        .arg(program)
        .arg(waitedMs / 1000);
}

// Waits for the window the keys are for: the started program's window
// holding the keyboard, or the window a program it handed over to activates.
// The target found, or why there is none.
std::variant<WindowHandle, TypingResult> waitForTarget(KeyTargetWatch &watch, const QString &program,
                                                       TypingWait &wait)
{
    int waited = 0;
    int endedAt = -1;  // when the start was first seen ended
    int hiddenSince = -1; // since when the keyboard sits where keys cannot reach
    for (;;) {
        const WindowHandle target = watch.look();
        if (target != 0) {
            // The X focus follows the window manager's activation closely:
            // a target is taken once it also holds the keyboard.
            keyboard().setTargetWindow(target);
            if (keyboard().targetHasKeyboard())
                return target;
            keyboard().setTargetWindow(0);
        }
        const KeyTargetFacts &facts = watch.facts();
        if (watch.activeHiddenFromX()) {
            if (hiddenSince < 0)
                hiddenSince = waited;
        } else {
            hiddenSince = -1;
        }
        if (hiddenSince >= 0 && waited - hiddenSince >= TypingTimes::patience)
            return hiddenFromX();
        if (facts.started <= 0) {
            if (waited >= TypingTimes::patience)
                return watch.activeHiddenFromX() ? hiddenFromX() : noWindow(watch, Reason::NotInTime);
        } else if (facts.startRuns) {
            endedAt = -1;
            if (waited >= TypingTimes::windowLimit)
                return noWindow(watch, Reason::NotInTime);
        } else {
            if (endedAt < 0)
                endedAt = waited;
            if (waited - endedAt >= TypingTimes::handOver)
                return noWindow(watch, Reason::ProgramEnded);
        }
        wait.show(waitingText(program, waited));
        const std::optional<int> passed = wait.pause(TypingTimes::step);
        if (!passed)
            return nothingTyped(Reason::Cancelled);
        waited += *passed;
    }
}

// Keys typed while the target is set go to it only; leaving clears it.
class TargetScope {
public:
    explicit TargetScope(WindowHandle target) { keyboard().setTargetWindow(target); }
    ~TargetScope() { keyboard().setTargetWindow(0); }
    TargetScope(const TargetScope &) = delete;
    TargetScope &operator=(const TargetScope &) = delete;
};

// After one of the player's boxes: the keyboard goes back to the target and
// stays there for a moment (our own window may still be activated after its
// dialog went). False when the target is gone or never took it back.
bool giveKeyboardBack(WindowHandle target)
{
    int steady = 0;
    for (int waited = 0; waited <= kRegainPatienceMs; waited += kRegainStepMs) {
        keyboard().processOwnKeyboardMessages();
        if (!platform().topLevelWindows().contains(target))
            return false;
        if (keyboard().targetHasKeyboard()) {
            if (++steady >= kRegainSteadyLooks)
                return true;
        } else {
            steady = 0;
            if (waited % kRegainAskAgainMs == 0)
                platform().bringToFront(target);
        }
        platform().sleep(kRegainStepMs);
    }
    return false;
}

} // namespace

QString TypingResult::message(const QString &program) const
{
    const QString onlyThere = QStringLiteral("\r\n\r\nLes touches et les mots de passe ne sont tapés que dans une "
                                             "fenêtre du programme lancé.");
    const QString nothing = QStringLiteral("Rien n'a été tapé pour « %1 » : ").arg(program);
    const QString notX11 = QStringLiteral("la fenêtre active ne peut pas recevoir de touches du menu (ce n'est pas "
                                          "une fenêtre X11)");
    if (outcome == Outcome::NothingTyped) {
        switch (reason) {
        case Reason::NotInTime: return nothing + QStringLiteral("sa fenêtre n'a pas pris le clavier à temps.") + onlyThere;
        case Reason::ProgramEnded:
            return nothing + QStringLiteral("le programme s'est terminé sans montrer de fenêtre.") + onlyThere;
        case Reason::HiddenFromX:
            if (!detail.isEmpty())
                return nothing
                    + QStringLiteral("la fenêtre active est une fenêtre Wayland native, et %1.\r\n\r\n"
                                     "Sur ce bureau, le menu ne tape que dans les fenêtres qui passent par XWayland : "
                                     "lancez le programme en mode X11 (par exemple avec GDK_BACKEND=x11 pour un "
                                     "programme GTK, QT_QPA_PLATFORM=xcb pour un programme Qt).")
                          .arg(detail);
            return nothing + notX11
                + QStringLiteral(".\r\n\r\nSous Wayland, le menu ne tape que dans les fenêtres des programmes qui "
                                 "passent par XWayland.");
        case Reason::OlderHostWindow:
            return nothing
                + QStringLiteral("la fenêtre active appartient à « %1 » et existait avant le lancement ; le programme "
                                 "s'y est peut-être ouvert, mais le menu ne tape jamais dans une fenêtre déjà "
                                 "ouverte.\r\n\r\nFermez cette fenêtre avant de lancer l'entrée, pour que le "
                                 "programme s'ouvre dans une nouvelle.")
                      .arg(detail);
        case Reason::Refused: return nothing + detail + u'.';
        default: return QString();
        }
    }
    if (outcome != Outcome::Stopped)
        return QString();
    QString why;
    switch (reason) {
    case Reason::WindowClosed: why = QStringLiteral("sa fenêtre s'est fermée"); break;
    case Reason::KeyNotSent:
        // The character is not named: it may belong to a password.
        why = QStringLiteral("un caractère sans touche sur ce clavier n'a pas pu être tapé de façon sûre (sa fenêtre "
                             "n'a pas confirmé qu'elle connaissait la touche prêtée pour lui)");
        break;
    case Reason::HiddenFromX: why = notX11; break;
    case Reason::NotBackAfterBox: why = QStringLiteral("sa fenêtre n'a pas repris le clavier après le message"); break;
    default: why = QStringLiteral("le clavier est passé à une autre fenêtre"); break;
    }
    return QStringLiteral("La frappe pour « %1 » a été arrêtée : %2.\r\n\r\n"
                          "Le reste des touches et la touche Entrée n'ont été tapés nulle part ; "
                          "le début a pu l'être dans sa fenêtre.")
        .arg(program, why);
}

TypingResult TypeIntoTarget(KeyTargetWatch &watch, const QString &program, const QString &keys, TypingWait &wait)
{
    watch.setStarted(platform().lastStartedProcess());
    platform().sleep(TypingTimes::beforeKeys);
    const auto found = waitForTarget(watch, program, wait);
    if (const auto *why = std::get_if<TypingResult>(&found))
        return *why;
    const WindowHandle target = std::get<WindowHandle>(found);
    const TargetScope scope(target);
    const QString refusal = keyboard().targetRefusal(target);
    if (!refusal.isEmpty())
        return nothingTyped(Reason::Refused, refusal);

    bool lostAfterBox = false;
    const auto regain = [&] {
        if (giveKeyboardBack(target))
            return true;
        lostAfterBox = true;
        return false;
    };
    const auto stopped = [](SendKeysEnd end) {
        return end == SendKeysEnd::TargetLost || end == SendKeysEnd::KeyNotSent;
    };
    SendKeysEnd end = SendKeysToTarget(keys, true, regain);
    if (!stopped(end)) {
        platform().sleep(TypingTimes::beforeEnter);
        end = SendKeysToTarget(QStringLiteral("~"), true, regain);
    }
    if (!stopped(end))
        return {};
    // A back-end that refused the sequence before its first key says why.
    if (const QString refusal = keyboard().sequenceRefusal(); !refusal.isEmpty())
        return nothingTyped(Reason::Refused, refusal);
    Reason why = Reason::KeyboardMoved;
    if (!platform().topLevelWindows().contains(target))
        why = Reason::WindowClosed;
    else if (end == SendKeysEnd::KeyNotSent)
        why = Reason::KeyNotSent;
    else if (platform().activeWindow() == 0 && platform().isWaylandSession())
        why = Reason::HiddenFromX;
    else if (lostAfterBox)
        why = Reason::NotBackAfterBox;
    return {Outcome::Stopped, why, QString()};
}

} // namespace tarvik
