#pragma once
// Typing a launch's keys into the program it started, and there only.
//
// After a start: a short fixed pause, then the wait for a window of the
// started program (KeyTarget's rule) to hold the keyboard, the keys, another
// short pause, Enter. The keys go to that one window: typing stops at once
// when the keyboard leaves it. A slow program (a cold start, a loaded
// machine) is waited for as long as it runs without a window, up to a limit;
// the caller decides how that time passes, so that a window can stay alive
// and let its user cancel.

#include "lib/KeyTarget.h"

#include <QString>

#include <optional>

namespace tarvik {

// How the wait for the started program's window lets time pass.
class TypingWait {
public:
    virtual ~TypingWait() = default;
    // What the launch waits for, shown to the user while it waits.
    virtual void show(const QString &waitingFor) = 0;
    // Lets about that long pass; how long really passed, in milliseconds,
    // or none when the user cancelled the wait.
    virtual std::optional<int> pause(int milliseconds) = 0;
};

struct TypingResult {
    enum class Outcome {
        Typed,        // the keys and Enter, all into the target
        NothingTyped, // not one key
        Stopped,      // the keyboard left the target: the rest went nowhere
    };
    enum class Reason {
        None,              // typed
        Cancelled,         // the user cancelled the wait
        NotInTime,         // no window of the program took the keyboard in time
        ProgramEnded,      // the program ended without such a window
        OlderHostWindow,   // a host's window from before the start holds the keyboard (detail: the host)
        HiddenFromX,       // the keyboard is on a window keys cannot reach (detail: why, when known)
        Refused,           // the keyboard back-end refuses the target or the sequence (detail: why)
        WindowClosed,      // stopped: the target closed
        KeyboardMoved,     // stopped: another window took the keyboard
        NotBackAfterBox,   // stopped: the target did not take the keyboard back
        KeyNotSent,        // stopped: a key could not be sent so that it surely types its character
    };
    Outcome outcome = Outcome::Typed;
    Reason reason = Reason::None;
    QString detail;

    // What the user is told, naming the program; empty when there is
    // nothing to tell (all typed, or a wait the user cancelled).
    QString message(const QString &program) const;
};

// The fixed pauses and the patience of the wait, in milliseconds.
struct TypingTimes {
    static constexpr int beforeKeys = 1000;
    static constexpr int beforeEnter = 500;
    // One look at the desktop every step while waiting.
    static constexpr int step = 250;
    // How long a program that runs without a window is waited for.
    static constexpr int windowLimit = 120000;
    // Once the program and every process of its session ended: how long a
    // window of a program it handed the start over to may still come.
    static constexpr int handOver = 2000;
    // Without a started process to watch, and while the keyboard sits on a
    // window keys cannot reach: the patience before giving up.
    static constexpr int patience = 5000;
};

// Types keys and then Enter into the program the last start created (the
// watch was made before that start). Keys typed while a target is set reach
// it only; the target is cleared on return. Throws what the keystroke player
// throws (a repeat count that is not a whole number).
TypingResult TypeIntoTarget(KeyTargetWatch &watch, const QString &program, const QString &keys, TypingWait &wait);

} // namespace tarvik
