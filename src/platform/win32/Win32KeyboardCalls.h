#pragma once
// The system calls of the Windows keyboard back-end, behind one interface:
// the back-end's rules (which window may get keys, which layout maps them,
// what a short SendInput means) are then checked against a stand-in that
// plays an elevated target, a refused foreground or another layout, which
// no Wine desktop can show.

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvik::win32 {

// What Windows' input isolation (UIPI) compares between two processes.
struct ProcessLevel {
    // The mandatory integrity level (SECURITY_MANDATORY_*_RID) and whether
    // the token is elevated; each unknown when the token cannot be read.
    std::optional<quint32> integrity;
    std::optional<bool> elevated;
};

// One keyboard event of SendInput: its KEYBDINPUT's virtual key, scan code
// (or character, with KEYEVENTF_UNICODE) and flags.
struct KeyboardInput {
    quint16 vk = 0;
    quint16 scan = 0;
    quint32 flags = 0;
};

class KeyboardCalls {
public:
    virtual ~KeyboardCalls() = default;

    // GetForegroundWindow.
    virtual quint64 foregroundWindow() = 0;
    // The keyboard layout (HKL) of the thread that made the window
    // (GetKeyboardLayout of GetWindowThreadProcessId); of the calling thread
    // for 0, and when the window is gone.
    virtual quintptr layoutOfWindow(quint64 window) = 0;
    virtual qint16 vkKeyScanEx(char16_t ch, quintptr layout) = 0;
    virtual unsigned mapVirtualKeyEx(unsigned code, unsigned mapType, quintptr layout) = 0;
    // SendInput of keyboard events; the number of events inserted.
    virtual unsigned sendInput(const std::vector<KeyboardInput> &inputs) = 0;
    // The key is down now (GetAsyncKeyState's high bit).
    virtual bool keyIsDown(int vk) = 0;
    // The key's toggle (Caps Lock, NumLock) as this thread sees it (GetKeyState).
    virtual bool keyIsToggled(int vk) = 0;
    // The level of the process that made the window; of this process for 0.
    virtual ProcessLevel levelOfWindowProcess(quint64 window) = 0;
    virtual void sleep(int milliseconds) = 0;
};

// The calls made to the system itself.
KeyboardCalls &systemKeyboardCalls();

} // namespace tarvik::win32
