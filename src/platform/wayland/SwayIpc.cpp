#include "platform/wayland/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvik {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr int kHeaderSize = 6 + 4 + 4;
constexpr quint32 kRunCommand = 0;
constexpr quint32 kGetTree = 4;
// sway answers at once; a compositor that hangs must not hang the menu.
constexpr int kAnswerTimeoutMs = 2000;
// A reply larger than this is no window tree.
constexpr quint32 kMaxReply = 64u << 20;

bool waitFor(int fd, short events)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, kAnswerTimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 && (p.revents & events);
    }
}

// Sends (or receives) exactly size bytes; false when sway stops answering.
bool transferAll(int fd, char *data, size_t size, bool sending)
{
    while (size > 0) {
        if (!waitFor(fd, sending ? POLLOUT : POLLIN))
            return false;
        const ssize_t n = sending ? ::send(fd, data, size, MSG_NOSIGNAL) : ::recv(fd, data, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void collect(const QJsonObject &node, QList<CompositorWindow> &out)
{
    const QString type = node.value(QLatin1String("type")).toString();
    if ((type == QLatin1String("con") || type == QLatin1String("floating_con")) && node.contains(QLatin1String("pid"))) {
        CompositorWindow w;
        w.id = quint64(node.value(QLatin1String("id")).toDouble());
        w.pid = qint64(node.value(QLatin1String("pid")).toDouble());
        w.xwayland = node.value(QLatin1String("shell")).toString() == QLatin1String("xwayland");
        w.focused = node.value(QLatin1String("focused")).toBool();
        w.title = node.value(QLatin1String("name")).toString();
        if (w.id != 0)
            out.append(w);
    }
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            collect(child.toObject(), out);
}

} // namespace

SwayIpc::SwayIpc(const QByteArray &socketPath) : m_path(socketPath) {}

SwayIpc::~SwayIpc() { disconnectSocket(); }

bool SwayIpc::connectSocket()
{
    if (m_fd >= 0)
        return true;
    sockaddr_un address{};
    if (m_path.isEmpty() || size_t(m_path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_path.constData(), size_t(m_path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        disconnectSocket();
        return false;
    }
    return true;
}

void SwayIpc::disconnectSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<QByteArray> SwayIpc::request(quint32 type, const QByteArray &payload)
{
    // One retry on a fresh connection: sway may have dropped an idle one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connectSocket())
            return std::nullopt;
        QByteArray message(kMagic, sizeof kMagic);
        const quint32 header[2] = {quint32(payload.size()), type};
        message.append(reinterpret_cast<const char *>(header), sizeof header);
        message.append(payload);
        char replyHeader[kHeaderSize];
        if (transferAll(m_fd, message.data(), size_t(message.size()), true)
            && transferAll(m_fd, replyHeader, sizeof replyHeader, false)
            && std::memcmp(replyHeader, kMagic, sizeof kMagic) == 0) {
            quint32 sizeAndType[2];
            std::memcpy(sizeAndType, replyHeader + sizeof kMagic, sizeof sizeAndType);
            if (sizeAndType[1] == type && sizeAndType[0] <= kMaxReply) {
                QByteArray reply(qsizetype(sizeAndType[0]), Qt::Uninitialized);
                if (transferAll(m_fd, reply.data(), size_t(reply.size()), false))
                    return reply;
            }
        }
        disconnectSocket();
    }
    return std::nullopt;
}

QList<CompositorWindow> SwayIpc::windowsOfTree(const QJsonObject &tree)
{
    QList<CompositorWindow> out;
    collect(tree, out);
    return out;
}

QList<CompositorWindow> SwayIpc::windows()
{
    const auto reply = request(kGetTree, QByteArray());
    if (!reply)
        return {};
    return windowsOfTree(QJsonDocument::fromJson(*reply).object());
}

std::optional<CompositorWindow> SwayIpc::focusedWindow()
{
    for (const CompositorWindow &w : windows())
        if (w.focused)
            return w;
    return std::nullopt;
}

bool SwayIpc::activate(quint64 id)
{
    const auto reply = request(kRunCommand, "[con_id=" + QByteArray::number(id) + "] focus");
    if (!reply)
        return false;
    const QJsonArray results = QJsonDocument::fromJson(*reply).array();
    return !results.isEmpty() && results.first().toObject().value(QLatin1String("success")).toBool();
}

} // namespace tarvik
