#pragma once
// A recording keyboard whose events also land in the recording platform's
// call list, as "Key" calls (virtual key, "1" for a press, "0" for a
// release): pauses and keys then share one timeline.

#include "RecordingKeyboard.h"
#include "TestPlatform.h"

namespace tarvik::testing {

class TimelineKeyboard : public RecordingKeyboard {
public:
    explicit TimelineKeyboard(TestPlatform &platform) : m_platform(platform) {}
    bool keybdEvent(quint8 vk, quint8 scan, unsigned flags) override
    {
        if (!RecordingKeyboard::keybdEvent(vk, scan, flags))
            return false;
        m_platform.calls.push_back({QStringLiteral("Key"),
                                    {QString::number(vk), QString::number(flags & KEYEVENTF_KEYUP ? 0 : 1)}});
        return true;
    }

private:
    TestPlatform &m_platform;
};

} // namespace tarvik::testing
