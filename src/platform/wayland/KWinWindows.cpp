#include "platform/wayland/KWinWindows.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

namespace tarvik {

namespace {

constexpr char kKWinService[] = "org.kde.KWin";
constexpr char kScriptingPath[] = "/Scripting";
constexpr char kScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char kScriptInterface[] = "org.kde.kwin.Script";
constexpr char kAnswerPath[] = "/org/tarvik/KWinAnswer";
constexpr char kAnswerInterface[] = "org.tarvik.KWinAnswer";
constexpr int kAnswerTimeoutMs = 2000;

// The windows as the script sees them: KWin 5 names the active one
// activeClient and the list clientList(), KWin 6 activeWindow and windowList().
constexpr char kListWindows[] = R"(
var active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
var out = [];
for (var i = 0; i < list.length; ++i) {
    var w = list[i];
    out.push({id: String(w.internalId), pid: w.pid, title: w.caption, active: w === active});
}
answer(JSON.stringify(out));
)";

} // namespace

// Receives the scripts' calls back on this process's bus name.
struct KWinWindows::Answerer : QDBusVirtualObject {
    QString token;
    std::optional<QByteArray> answer;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.member() != QLatin1String("answer") || args.size() != 2 || args.at(0).toString() != token)
            return false;
        answer = args.at(1).toString().toUtf8();
        return true;
    }
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"answer\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/></method></interface>")
            .arg(QLatin1String(kAnswerInterface));
    }
};

KWinWindows::KWinWindows() : m_answerer(std::make_unique<Answerer>()) {}

KWinWindows::~KWinWindows()
{
    if (m_registered)
        QDBusConnection::sessionBus().unregisterObject(QLatin1String(kAnswerPath));
}

std::optional<QByteArray> KWinWindows::runScript(const QByteArray &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    // The bus is joined at the first question: a menu that never types
    // under KDE never needs it.
    if (!m_registered)
        m_registered = bus.registerVirtualObject(QLatin1String(kAnswerPath), m_answerer.get());
    if (!m_registered)
        return std::nullopt;
    const QString plugin = QStringLiteral("tarvik-%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_scripts);
    m_answerer->token = plugin;
    m_answerer->answer.reset();
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tarvik-kwin-XXXXXX.js"));
    if (!file.open())
        return std::nullopt;
    const QByteArray answerCall = "function answer(text) { callDBus(\"" + bus.baseService().toUtf8() + "\", \""
        + kAnswerPath + "\", \"" + kAnswerInterface + "\", \"answer\", \"" + plugin.toUtf8() + "\", text); }\n";
    file.write(answerCall + body);
    file.close();

    QDBusMessage load = QDBusMessage::createMethodCall(QLatin1String(kKWinService), QLatin1String(kScriptingPath),
                                                      QLatin1String(kScriptingInterface), QStringLiteral("loadScript"));
    load << file.fileName() << plugin;
    const QDBusReply<int> id = bus.call(load, QDBus::Block, kAnswerTimeoutMs);
    if (!id.isValid() || id.value() < 0)
        return std::nullopt;
    // KWin 5.27 and later publish a loaded script here; older ones at /<id>.
    bool ran = false;
    for (const QString &path : {QStringLiteral("/Scripting/Script%1").arg(id.value()), QStringLiteral("/%1").arg(id.value())}) {
        const QDBusMessage run = QDBusMessage::createMethodCall(QLatin1String(kKWinService), path,
                                                                QLatin1String(kScriptInterface), QStringLiteral("run"));
        if (bus.call(run, QDBus::Block, kAnswerTimeoutMs).type() == QDBusMessage::ReplyMessage) {
            ran = true;
            break;
        }
    }
    QElapsedTimer waited;
    waited.start();
    while (ran && !m_answerer->answer && waited.elapsed() < kAnswerTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!m_answerer->answer)
            QThread::msleep(1);
    }
    QDBusMessage unload = QDBusMessage::createMethodCall(QLatin1String(kKWinService), QLatin1String(kScriptingPath),
                                                        QLatin1String(kScriptingInterface), QStringLiteral("unloadScript"));
    unload << plugin;
    bus.call(unload, QDBus::Block, kAnswerTimeoutMs);
    return m_answerer->answer;
}

QList<CompositorWindow> KWinWindows::windowsOfAnswer(const QByteArray &json, QHash<QString, quint64> &numbers)
{
    QList<CompositorWindow> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = v.toObject();
        const QString uuid = o.value(QLatin1String("id")).toString();
        // A UUID, braces and all: it goes back into a script as text.
        static const QRegularExpression uuidForm(QStringLiteral("^\\{?[0-9a-fA-F-]{32,36}\\}?$"));
        if (!uuidForm.match(uuid).hasMatch())
            continue;
        auto it = numbers.find(uuid);
        if (it == numbers.end())
            it = numbers.insert(uuid, quint64(numbers.size()) + 1);
        CompositorWindow w;
        w.id = *it;
        w.pid = qint64(o.value(QLatin1String("pid")).toDouble());
        w.focused = o.value(QLatin1String("active")).toBool();
        w.title = o.value(QLatin1String("title")).toString();
        out.append(w);
    }
    return out;
}

QList<CompositorWindow> KWinWindows::windows()
{
    const auto answer = runScript(kListWindows);
    return answer ? windowsOfAnswer(*answer, m_numbers) : QList<CompositorWindow>();
}

std::optional<CompositorWindow> KWinWindows::focusedWindow()
{
    for (const CompositorWindow &w : windows())
        if (w.focused)
            return w;
    return std::nullopt;
}

bool KWinWindows::activate(quint64 id)
{
    const QString uuid = m_numbers.key(id);
    if (uuid.isEmpty())
        return false;
    const QByteArray body = R"(
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
var done = false;
for (var i = 0; i < list.length; ++i) {
    if (String(list[i].internalId) === ")" + uuid.toUtf8() + R"(") {
        if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i]; else workspace.activeClient = list[i];
        done = true;
    }
}
answer(done ? "true" : "false");
)";
    const auto answer = runScript(body);
    return answer && *answer == "true";
}

} // namespace tarvik
