#include "platform/win32/Win32KeyboardCalls.h"

#include <windows.h>

namespace tarvik::win32 {

namespace {

HWND toHwnd(quint64 window) { return reinterpret_cast<HWND>(static_cast<quintptr>(window)); }

// The token's integrity level and elevation; both unknown when the process
// cannot be opened (another account's, a protected one) or its token read.
ProcessLevel levelOfProcess(HANDLE process)
{
    ProcessLevel level;
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return level;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
        level.elevated = elevation.TokenIsElevated != 0;
    alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
    if (GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
        const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL *>(buffer)->Label.Sid;
        const UCHAR count = *GetSidSubAuthorityCount(sid);
        if (count > 0)
            level.integrity = quint32(*GetSidSubAuthority(sid, count - 1));
    }
    CloseHandle(token);
    return level;
}

class SystemKeyboardCalls : public KeyboardCalls {
public:
    quint64 foregroundWindow() override { return quint64(reinterpret_cast<quintptr>(GetForegroundWindow())); }
    quintptr layoutOfWindow(quint64 window) override
    {
        const DWORD thread = window != 0 ? GetWindowThreadProcessId(toHwnd(window), nullptr) : 0;
        return reinterpret_cast<quintptr>(GetKeyboardLayout(thread));
    }
    qint16 vkKeyScanEx(char16_t ch, quintptr layout) override
    {
        return VkKeyScanExW(wchar_t(ch), reinterpret_cast<HKL>(layout));
    }
    unsigned mapVirtualKeyEx(unsigned code, unsigned mapType, quintptr layout) override
    {
        return MapVirtualKeyExW(code, mapType, reinterpret_cast<HKL>(layout));
    }
    unsigned sendInput(const std::vector<KeyboardInput> &keys) override
    {
        std::vector<INPUT> inputs(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = keys[i].vk;
            inputs[i].ki.wScan = keys[i].scan;
            inputs[i].ki.dwFlags = keys[i].flags;
        }
        return inputs.empty() ? 0 : SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    bool keyIsDown(int vk) override { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
    bool keyIsToggled(int vk) override { return (GetKeyState(vk) & 1) != 0; }
    ProcessLevel levelOfWindowProcess(quint64 window) override
    {
        if (window == 0)
            return levelOfProcess(GetCurrentProcess());
        DWORD pid = 0;
        if (!GetWindowThreadProcessId(toHwnd(window), &pid) || pid == 0)
            return {};
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process)
            return {};
        const ProcessLevel level = levelOfProcess(process);
        CloseHandle(process);
        return level;
    }
    void sleep(int milliseconds) override { Sleep(DWORD(milliseconds)); }
};

} // namespace

KeyboardCalls &systemKeyboardCalls()
{
    static SystemKeyboardCalls calls;
    return calls;
}

} // namespace tarvik::win32
