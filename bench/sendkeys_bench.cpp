// Types into three real X clients with SendKeys through the X11 keyboard,
// each client a process of its own as a started program is: an xterm, a Qt
// text editor and a GTK 3 text view, on a US and a French AZERTY layout, on a
// quiet machine and beside two busy processes. Each client gets 1,000
// characters of plain and of accented text (3 runs each), the accented
// sequence "éèàç€œùÉÀÇêëîïôûÿæ" and a 200-character accented password (20
// runs each); every key press is checked against the client's window as a
// launch does. It reports characters per second, characters lost (the
// typing said it was whole) and runs refused (the typing stopped and said
// so: a window that cannot prove it knows a borrowed key) for each, and a
// summary per toolkit beside the figures before borrowed keys were proven. Run it on an X display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./sendkeys_bench
// (the GTK window is built when GTK 3's headers are installed; xterm must be
// installed; setxkbmap switches the layouts).

#include "lib/sndkey32.h"
#include "platform/linux/X11Keyboard.h"

#include <benchmark/benchmark.h>

#include "TypingClients.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <optional>

namespace {

using tarvik::testing::TypingClient;
using tarvik::testing::TypingClients;

struct Text {
    const char *name;
    QString text;
    int runs;
};

// The figures of one client, text, layout and load, summed over its runs.
struct Figures {
    qint64 characters = 0;
    double seconds = 0;
    int lost = 0;     // silently: the typing said it was whole
    int extra = 0;
    int refused = 0;  // runs the keyboard stopped, saying so
    double perSecond() const { return seconds > 0 ? characters / seconds : 0; }
};

TypingClients *g_clients = nullptr;
tarvik::testing::Screen *g_screen = nullptr;
QMap<QString, Figures> g_figures; // "client|layout|text|load"

QString setxkbmap(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("setxkbmap"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("#failed");
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// 1,000 characters cycled from a sample; none of them is a grammar sign.
QString sampleText(const QString &sample)
{
    QString text;
    while (text.size() < 1000)
        text += sample;
    text.truncate(1000);
    return text;
}

bool useLayout(const QString &layout)
{
    static QString current;
    if (current == layout)
        return true;
    if (setxkbmap({QStringLiteral("-layout"), layout}) == QLatin1String("#failed"))
        return false;
    current = layout;
    // A client reads a key with the layout it had when the key came; the
    // change's notice comes before, so a letter the two layouts place apart
    // arriving right shows the client has the new one.
    for (const TypingClient &c : g_clients->clients) {
        if (!TypingClients::focus(g_screen->display(), c.window))
            return false;
        const QString before = c.holding();
        tarvik::SendKeys(QStringLiteral("q"), true);
        if (!tarvik::testing::waitUntil([&] { return c.holding() == before + u'q'; }, 10000, 5))
            return false;
    }
    return true;
}

void typeInto(benchmark::State &state, const QString &layout, int clientIndex, const Text &text, bool loaded)
{
    const TypingClient &client = g_clients->clients[clientIndex];
    tarvik::X11Keyboard keyboard;
    tarvik::Keyboard *previous = tarvik::setKeyboard(&keyboard);
    if (!useLayout(layout)) {
        tarvik::setKeyboard(previous);
        state.SkipWithError("setxkbmap failed, or a client never typed with the new layout");
        return;
    }
    std::optional<tarvik::testing::BusyProcesses> busy;
    if (loaded)
        busy.emplace(2);
    // As a launch types: every key press checked against the client's window.
    keyboard.setTargetWindow(client.window);
    Figures &f = g_figures[QStringList{client.name, layout, QString::fromLatin1(text.name),
                                       loaded ? QStringLiteral("loaded") : QStringLiteral("quiet")}
                               .join(u'|')];
    for (auto _ : state) {
        if (!TypingClients::focus(g_screen->display(), client.window) || !TypingClients::clear(client)) {
            state.SkipWithError("the client never got the keyboard focus or never emptied");
            break;
        }
        const QString before = client.holding(); // a terminal only appends
        QElapsedTimer t;
        t.start();
        const bool played = tarvik::SendKeys(text.text, true);
        // Until everything arrived: a busy client may take a while to show
        // it (a Qt window writes nothing while keys are still queued), so a
        // run that said it was whole gets ten seconds before what is missing
        // counts as lost. What a stopped run typed settles before the next
        // run looks.
        QString now = client.holding();
        if (played) {
            tarvik::testing::waitUntil([&] { return (now = client.holding()) == before + text.text; }, 10000, 2);
        } else {
            for (QElapsedTimer idle; idle.isValid() ? idle.elapsed() < 200 : (idle.start(), true);) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                if (client.holding() != now) {
                    now = client.holding();
                    idle.restart();
                }
            }
        }
        const double elapsed = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        // A run that stopped said so: what it did not type is not lost.
        if (!played) {
            ++f.refused;
            continue;
        }
        const auto [l, e] = tarvik::testing::lostAndExtra(text.text, now.mid(before.size()));
        f.characters += text.text.size();
        f.seconds += elapsed;
        f.lost += l;
        f.extra += e;
    }
    tarvik::setKeyboard(previous);
    state.counters["chars_per_second"] = f.perSecond();
    state.counters["chars_lost"] = f.lost;
    state.counters["chars_extra"] = f.extra;
    state.counters["runs_refused"] = f.refused;
}

// Characters per second and lost, quiet and loaded, for one client and text
// over both layouts.
void printSummary(const QStringList &clients, const QList<Text> &texts)
{
    // Before borrowed keys were lent in proven batches: 1,000 characters of
    // plain / accented text, quiet machine, US layout.
    const QMap<QString, QString> before{{QStringLiteral("xterm"), QStringLiteral("4,612/2,870")},
                                        {QStringLiteral("qt"), QStringLiteral("3,873/2,500")},
                                        {QStringLiteral("gtk3"), QStringLiteral("2,018/1,574")}};
    std::printf("\n%-6s %-6s %-10s %24s %24s   %s\n", "client", "layout", "text", "quiet cps (lost/refused)",
                "loaded cps (lost/refused)", "before, quiet US plain/accented cps");
    for (const QString &client : clients) {
        for (const QString layout : {QStringLiteral("us"), QStringLiteral("fr")}) {
            for (const Text &text : texts) {
                const QString key = QStringList{client, layout, QString::fromLatin1(text.name)}.join(u'|');
                const Figures quiet = g_figures.value(key + QStringLiteral("|quiet"));
                const Figures loaded = g_figures.value(key + QStringLiteral("|loaded"));
                std::printf("%-6s %-6s %-10s %13.0f (%4d/%3d) %13.0f (%4d/%3d)   %s\n", qPrintable(client),
                            qPrintable(layout), text.name, quiet.perSecond(), quiet.lost, quiet.refused,
                            loaded.perSecond(), loaded.lost, loaded.refused, qPrintable(before.value(client)));
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "sendkeys_bench needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tarvik::testing::Screen screen;
    TypingClients clients;
    if (!screen.open())
        return 1;
    g_screen = &screen;
    g_clients = &clients;
    if (!clients.startText(QStringLiteral("qt"), QStringLiteral(TARVIK_QT_CLIENT)))
        std::fprintf(stderr, "sendkeys_bench: the Qt window never showed\n");
    if (!clients.startXterm())
        std::fprintf(stderr, "sendkeys_bench: xterm is not installed, its figures are skipped\n");
#ifdef TARVIK_GTK_CLIENT
    if (!clients.startText(QStringLiteral("gtk3"), QStringLiteral(TARVIK_GTK_CLIENT)))
        std::fprintf(stderr, "sendkeys_bench: the GTK window never showed\n");
#else
    std::fprintf(stderr, "sendkeys_bench: built without GTK 3, its figures are skipped\n");
#endif
    QString originalLayout;
    for (const QString &line : setxkbmap({QStringLiteral("-query")}).split(u'\n'))
        if (line.startsWith(QLatin1String("layout:")))
            originalLayout = line.section(u':', 1).trimmed();

    // French text: on a US layout every accented letter goes through a
    // borrowed key; on AZERTY most are keys of their own.
    const QList<Text> texts{
        {"plain", sampleText(QStringLiteral(
                      "The quick brown fox jumps over the lazy dog. 0123456789 ,;:!?-_=[]'\"/\\<>@#$&* ")),
         3},
        {"accented", sampleText(QString::fromUtf8("élève à Noël, ça coûte 5 €. ")), 3},
        {"sequence", tarvik::testing::accentedSequence(), 20},
        {"password", tarvik::testing::accentedPassword(), 20},
    };
    QStringList names;
    for (bool loaded : {false, true}) {
        for (const QString layout : {QStringLiteral("us"), QStringLiteral("fr")}) {
            for (int i = 0; i < int(clients.clients.size()); ++i) {
                const QString client = clients.clients[i].name;
                if (!names.contains(client))
                    names << client;
                for (const Text &text : texts) {
                    const QString name = QStringLiteral("SendKeys/%1/%2/%3/%4")
                                             .arg(loaded ? QStringLiteral("loaded") : QStringLiteral("quiet"),
                                                  layout, client, QString::fromLatin1(text.name));
                    benchmark::RegisterBenchmark(qPrintable(name),
                                                 [=](benchmark::State &s) { typeInto(s, layout, i, text, loaded); })
                        ->UseManualTime()->Iterations(text.runs)->Unit(benchmark::kMillisecond);
                }
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(names, texts);
    if (!originalLayout.isEmpty())
        setxkbmap({QStringLiteral("-layout"), originalLayout});
    return 0;
}
