#pragma once
// sway's IPC socket ($SWAYSOCK): the window tree with each window's process
// and focus, and commands. Every question is answered by sway at the moment
// it is asked, in the order of its own event handling.

#include "platform/wayland/Compositor.h"

#include <QByteArray>
#include <QJsonObject>

namespace tarvik {

class SwayIpc : public Compositor {
public:
    explicit SwayIpc(const QByteArray &socketPath);
    ~SwayIpc() override;
    SwayIpc(const SwayIpc &) = delete;
    SwayIpc &operator=(const SwayIpc &) = delete;

    QList<CompositorWindow> windows() override;
    std::optional<CompositorWindow> focusedWindow() override;
    bool activate(quint64 id) override;

    // The windows of a get_tree answer (exposed for the tests of the parsing).
    static QList<CompositorWindow> windowsOfTree(const QJsonObject &tree);

private:
    std::optional<QByteArray> request(quint32 type, const QByteArray &payload);
    bool connectSocket();
    void disconnectSocket();

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace tarvik
