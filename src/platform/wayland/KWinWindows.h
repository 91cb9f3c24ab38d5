#pragma once
// KWin's windows, asked through a KWin script loaded over D-Bus: KWin has
// no other way to tell a client which window holds the keyboard and its
// process. Each question loads a short script that calls back with the
// answer, so every answer is KWin's state at the moment it was asked.

#include "platform/wayland/Compositor.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tarvik {

class KWinWindows : public Compositor {
public:
    KWinWindows();
    ~KWinWindows() override;
    KWinWindows(const KWinWindows &) = delete;
    KWinWindows &operator=(const KWinWindows &) = delete;

    QList<CompositorWindow> windows() override;
    std::optional<CompositorWindow> focusedWindow() override;
    bool activate(quint64 id) override;

    // The windows of the script's answer (a JSON list). KWin names windows
    // by UUID; each gets a number of its own, kept in numbers for the next
    // answers. Exposed for the tests.
    static QList<CompositorWindow> windowsOfAnswer(const QByteArray &json, QHash<QString, quint64> &numbers);

private:
    struct Answerer;
    std::optional<QByteArray> runScript(const QByteArray &body);

    std::unique_ptr<Answerer> m_answerer;
    QHash<QString, quint64> m_numbers;
    int m_scripts = 0;
    bool m_registered = false;
};

} // namespace tarvik
