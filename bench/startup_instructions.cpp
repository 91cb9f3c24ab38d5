// Start-up of a menu counted in instructions against the least a Qt window
// with text costs, with its wall time against rofi, its resident memory, and
// the time a sub-menu opened from a button takes to show.
//
// 1. Instructions from exec to the first viewable window, counted by
//    valgrind's callgrind, the count cut where the program asks the X server
//    to map its window (--dump-before=xcb_map_window; without a window
//    manager the window is viewable from that request on); and on to the end
//    of the first frame painted, which the window shows once mapped: work
//    moved past the mapping still shows there. Three programs,
//    built by this build with the same flags: an empty Qt window and a Qt
//    window with a label and a button (bench/clients/qt_label_window), and
//    tarvik on a menu of 1,000 entries, 20 buttons and a commands file of
//    1,000 sections. Medians of a few runs (counts vary by a few thousand).
// 2. Wall time from exec to the first window mapped, interleaved runs of the
//    label window, rofi -show run (when installed) and the menu, medians; and
//    the resident memory of each once it is up.
// 3. A sub-menu of the same size opened by a click on the menu's first button:
//    from the click to the sub-menu's window mapped, against a start of that
//    same menu from exec.
//
//   build/startup_instructions [wall runs (10)] [counted runs (3)] [another tarvik]
// Another build of tarvik named last is counted beside this one (its
// instructions only), to compare two builds.
// Without a DISPLAY it starts its own Xvfb; without a session bus it runs
// itself again under dbus-run-session, as on a desktop (without a bus, Qt's
// accessibility bridge spends time failing to reach one).
#include "ResidentMemory.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The value a quarter of the runs stay under: on a machine that now and then
// runs the same work several times slower, what a quiet run takes.
double lowerQuartile(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 4];
}

// Starts args in dir, its output thrown away; 0 when it cannot start.
pid_t spawnIn(const std::vector<std::string> &args, const fs::path &dir)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "startup_instructions: cannot start %s\n", argv[0]);
        return 0;
    }
    return pid;
}

void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string readWhole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the menus ---------------------------------------------------------

// A menu of 1,000 entries (one in seven checked), a commands file of 1,000
// sections and a bar of 20 buttons: "Fermer" and 19 sub-menus.
void writeMenu(const fs::path &dir, const std::string &name)
{
    std::ofstream items(dir / (name + ".items.txt"), std::ios::binary);
    std::ofstream checks(dir / (name + ".items.checked.txt"), std::ios::binary);
    std::ofstream commands(dir / (name + ".items.commands.ini"), std::ios::binary);
    std::ofstream buttons(dir / (name + ".boutons.txt"), std::ios::binary);
    for (int i = 0; i < 1000; ++i) {
        const std::string entry = "/opt/programmes/outil" + std::to_string(i) + (i % 3 ? ".exe" : ".pdf");
        items << entry << "\r\n";
        checks << (i % 7 ? "0" : "-1") << "\r\n";
        commands << (i ? "\r\n" : "") << "[" << entry << "]\r\nSENDKEYS=\r\nARGUMENTS=/AUTO " << i << "\r\nPW=\r\n";
    }
    buttons << "Fermer\r\n";
    for (int i = 1; i < 20; ++i)
        buttons << "MENU" << (i < 10 ? "0" : "") << i << "\r\n";
}

const char *const kRootMenu = "BENCH";
const char *const kSubMenu = "MENU01"; // the bar's first button

// ---- X ----------------------------------------------------------------

struct Mapped {
    Window window = 0;
    double ms = -1;
};

// Waits for the first top-level window mapped on the display after start,
// other than those in seen. rofi shows itself in an override-redirect
// window, which counts for it; a Qt program's first such window would be a
// helper, not what the user sees.
Mapped waitForMap(Display *dpy, Clock::time_point start, bool overrideRedirectCounts, const std::set<Window> &seen = {},
                  int seconds = 20)
{
    const auto deadline = start + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && (overrideRedirectCounts || !ev.xmap.override_redirect)
                && !seen.count(ev.xmap.window))
                return {ev.xmap.window, msSince(start)};
        }
        // Sleep on the connection rather than poll it: the benchmark must
        // not take the cores the program under test starts on.
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return {};
}

void watchRoot(Display *dpy)
{
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, True); // drop anything pending
}

pid_t windowPid(Display *dpy, Window w)
{
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success
        && data && count == 1 && format == 32)
        pid = pid_t(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// ---- the three measures -------------------------------------------------

struct Program {
    std::string label;
    std::vector<std::string> args;
    bool overrideRedirectCounts = false;
};

// Instructions from exec to the program's request to map its window, and
// from there to the end of its first frame painted (what the user waits for
// to read the window).
struct Counts {
    double toMap = 0;
    double toFirstFrame = 0;
};

// The count of a finished callgrind dump, or nothing yet.
std::optional<double> dumpTotal(const fs::path &dump)
{
    const std::string text = readWhole(dump);
    // The dump is complete once its totals are written, after the summary.
    const auto summary = text.find("\nsummary: ");
    if (summary == std::string::npos || text.find("\ntotals: ") == std::string::npos)
        return std::nullopt;
    return std::strtod(text.c_str() + summary + 10, nullptr);
}

std::optional<Counts> countInstructions(const Program &p, const fs::path &dir)
{
    const fs::path out = dir / "callgrind";
    fs::create_directories(out);
    std::vector<std::string> args = {"valgrind", "--tool=callgrind", "--vgdb=no",
                                     "--callgrind-out-file=" + (out / "cg.%p").string(),
                                     "--dump-before=xcb_map_window", "--dump-before=QBackingStore::endPaint*"};
    args.insert(args.end(), p.args.begin(), p.args.end());
    const pid_t pid = spawnIn(args, dir);
    if (!pid)
        return std::nullopt;
    const fs::path toMap = out / ("cg." + std::to_string(pid) + ".1");
    const fs::path toPaint = out / ("cg." + std::to_string(pid) + ".2");
    std::optional<double> mapped, painted;
    const auto start = Clock::now();
    while (!painted && msSince(start) < 180000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_instructions: %s ended before painting a window\n", p.label.c_str());
            fs::remove_all(out);
            return std::nullopt;
        }
        if (!mapped)
            mapped = dumpTotal(toMap);
        if (mapped)
            painted = dumpTotal(toPaint);
    }
    end(pid);
    fs::remove_all(out);
    if (!painted)
        return std::nullopt;
    return Counts{*mapped, *mapped + *painted};
}

struct WallRun {
    double ms = -1;
    long rssKiB = -1;
};

WallRun timeStart(Display *dpy, const Program &p, const fs::path &dir)
{
    watchRoot(dpy);
    const auto start = Clock::now();
    const pid_t pid = spawnIn(p.args, dir);
    if (!pid)
        return {};
    WallRun run;
    run.ms = waitForMap(dpy, start, p.overrideRedirectCounts).ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let it settle before reading its memory
    run.rssKiB = residentKiB(pid);
    end(pid);
    // The server and the session bus tidy up after the ended client: the
    // next start must not pay for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return run;
}

// Clicks at (x, y) of the screen with the first button.
void click(Display *dpy, int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

// Click on the root menu's first bar button to the sub-menu's window mapped.
std::vector<double> timeSubMenus(Display *dpy, const std::string &tarvik, const fs::path &dir, int runs)
{
    std::vector<double> out;
    watchRoot(dpy);
    const pid_t root = spawnIn({tarvik, kRootMenu}, dir);
    const Mapped rootWindow = waitForMap(dpy, Clock::now(), false);
    if (!root || !rootWindow.window) {
        end(root);
        return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // its first paint done
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, rootWindow.window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, rootWindow.window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    // The bar lies along the bottom, the buttons of the file's second line
    // on from its left end ("Fermer", the first, fills the right).
    const int clickX = x + 10, clickY = y + attributes.height - 13;
    for (int i = 0; i < runs; ++i) {
        watchRoot(dpy);
        const auto start = Clock::now();
        click(dpy, clickX, clickY);
        const Mapped sub = waitForMap(dpy, start, false, {rootWindow.window});
        if (!sub.window)
            break;
        out.push_back(sub.ms);
        const pid_t pid = windowPid(dpy, sub.window);
        if (pid > 0)
            kill(pid, SIGKILL); // a grandchild: its parent's reaper collects it
        // Gone before the next click, or the click would only raise it.
        XSync(dpy, False);
        const auto gone = Clock::now();
        while (pid > 0 && kill(pid, 0) == 0 && msSince(gone) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    end(root);
    return out;
}

// ---- the environment ---------------------------------------------------

pid_t startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    close(fds[1]);
    char buffer[16] = {};
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 10000) > 0 && read(fds[0], buffer, sizeof buffer - 1) > 0) {
        const std::string display = ":" + std::to_string(std::atoi(buffer));
        setenv("DISPLAY", display.c_str(), 1);
    }
    close(fds[0]);
    return pid;
}

bool onPath(const char *tool)
{
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && access((fs::path(d) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string mega(double n) { return std::to_string(n / 1e6).substr(0, std::to_string(n / 1e6).find('.') + 3) + " M"; }

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("TARVIK_BENCH_NO_BUS") && onPath("dbus-run-session")) {
        setenv("TARVIK_BENCH_NO_BUS", "1", 1); // once
        std::vector<char *> again = {const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        execvp("dbus-run-session", again.data());
    }
    const int wallRuns = argc > 1 ? std::max(5, std::atoi(argv[1])) : 10;
    const int countRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!onPath("valgrind")) {
        std::fprintf(stderr, "startup_instructions: valgrind is not installed (scripts/install-deps)\n");
        return 1;
    }
    pid_t xvfb = 0;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        xvfb = startXvfb();
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup_instructions: no X display, and no Xvfb to start\n");
        end(xvfb);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    const fs::path dir = fs::temp_directory_path() / ("tarvik-startup-instructions-" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeMenu(dir, kRootMenu);
    writeMenu(dir, kSubMenu);
    // A portable copy: the menus are those beside it.
    const fs::path tarvik = dir / "tarvik";
    fs::copy_file(TARVIK_EXE, tarvik, fs::copy_options::overwrite_existing);

    const Program empty{"empty Qt window", {TARVIK_LABEL_WINDOW, "--empty"}};
    const Program label{"Qt window, one label and one button", {TARVIK_LABEL_WINDOW}};
    const Program menu{"tarvik, 1,000 entries, 20 buttons, 1,000 sections", {tarvik.string(), kRootMenu}};
    const Program subMenuStart{"tarvik " + std::string(kSubMenu) + " started alone", {tarvik.string(), kSubMenu}};
    const Program rofi{"rofi -show run", {"rofi", "-show", "run"}, true};
    const bool withRofi = onPath("rofi");
    std::optional<Program> other;
    if (argc > 3) {
        const fs::path copy = dir / "tarvik-other";
        fs::copy_file(fs::absolute(argv[3]), copy, fs::copy_options::overwrite_existing);
        other = Program{std::string("tarvik (") + argv[3] + ")", {copy.string(), kRootMenu}};
    }

    int failures = 0;
    // 1. Instructions.
    std::vector<double> counts, frameCounts;
    std::vector<const Program *> counted = {&empty, &label, &menu};
    if (other)
        counted.push_back(&*other);
    for (const Program *p : counted) {
        std::vector<double> runs, frameRuns;
        for (int i = 0; i < countRuns; ++i)
            if (const auto n = countInstructions(*p, dir)) {
                runs.push_back(n->toMap);
                frameRuns.push_back(n->toFirstFrame);
            }
        if (runs.empty())
            ++failures;
        counts.push_back(median(runs));
        frameCounts.push_back(median(frameRuns));
    }

    // 2. Wall time and memory, interleaved so that a slow moment of the
    // machine weighs on every program.
    std::vector<const Program *> timed = {&label, &menu, &subMenuStart};
    if (withRofi)
        timed.push_back(&rofi);
    std::vector<std::vector<double>> ms(timed.size());
    std::vector<std::vector<double>> rss(timed.size());
    for (int i = 0; i < wallRuns; ++i)
        for (std::size_t k = 0; k < timed.size(); ++k) {
            const WallRun r = timeStart(dpy, *timed[k], dir);
            if (r.ms >= 0)
                ms[k].push_back(r.ms);
            if (r.rssKiB > 0)
                rss[k].push_back(double(r.rssKiB));
        }

    // 3. A sub-menu opened from a button.
    const std::vector<double> clicks = timeSubMenus(dpy, tarvik.string(), dir, wallRuns);

    XCloseDisplay(dpy);
    end(xvfb);
    fs::remove_all(dir);

    std::printf("Instructions from exec to the first viewable window (callgrind, median of %d):\n", countRuns);
    for (std::size_t i = 0; i < counted.size(); ++i)
        std::printf("  %-52s %s\n", counted[i]->label.c_str(), counts[i] > 0 ? mega(counts[i]).c_str() : "did not map");
    if (counts[1] > 0 && counts[2] > 0)
        std::printf("  ratio tarvik / label window: %.3f (goal: at most 1.05)\n", counts[2] / counts[1]);
    if (other && counts[1] > 0 && counts[3] > 0)
        std::printf("  ratio %s / label window: %.3f\n", other->label.c_str(), counts[3] / counts[1]);
    std::printf("Instructions from exec to the end of the first frame painted (median of %d):\n", countRuns);
    for (std::size_t i = 0; i < counted.size(); ++i)
        std::printf("  %-52s %s\n", counted[i]->label.c_str(),
                    frameCounts[i] > 0 ? mega(frameCounts[i]).c_str() : "did not paint");
    if (frameCounts[1] > 0 && frameCounts[2] > 0)
        std::printf("  ratio tarvik / label window: %.3f\n", frameCounts[2] / frameCounts[1]);
    if (other && frameCounts[1] > 0 && frameCounts[3] > 0)
        std::printf("  ratio %s / label window: %.3f\n", other->label.c_str(), frameCounts[3] / frameCounts[1]);

    std::printf("Wall time from exec to the first window mapped (median of %d), resident memory once up (median):\n", wallRuns);
    for (std::size_t k = 0; k < timed.size(); ++k) {
        if (ms[k].empty()) {
            std::printf("  %-52s never mapped a window\n", timed[k]->label.c_str());
            ++failures;
            continue;
        }
        std::printf("  %-52s %7.1f ms  %6.1f MiB\n", timed[k]->label.c_str(), median(ms[k]), median(rss[k]) / 1024.0);
    }
    if (withRofi && !ms[3].empty() && !ms[1].empty())
        std::printf("  wall ratio tarvik / rofi: %.3f; label window / rofi: %.3f\n", median(ms[1]) / median(ms[3]),
                    median(ms[0]) / median(ms[3]));
    else
        std::printf("  rofi is not installed: no wall ratio to it\n");
    if (!rss[0].empty() && !rss[1].empty())
        std::printf("  resident memory ratio tarvik / label window: %.3f (goal: at most 1.00)\n",
                    median(rss[1]) / median(rss[0]));

    std::printf("Sub-menu of the same size, click on its button to its window mapped (median of %zu):\n", clicks.size());
    if (clicks.empty() || ms[2].empty()) {
        std::printf("  the sub-menu never showed\n");
        ++failures;
    } else {
        std::printf("  click to sub-menu: %.1f ms; the same menu started alone: %.1f ms; ratio %.3f\n", median(clicks),
                    median(ms[2]), median(clicks) / median(ms[2]));
        std::printf("  lower quartiles (the quiet runs): click %.1f ms; alone %.1f ms; ratio %.3f\n",
                    lowerQuartile(clicks), lowerQuartile(ms[2]), lowerQuartile(clicks) / lowerQuartile(ms[2]));
    }
    return failures ? 1 : 0;
}
