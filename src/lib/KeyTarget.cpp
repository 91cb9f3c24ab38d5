#include "lib/KeyTarget.h"

namespace tarvik {

namespace {
// Deeper process trees than this are not launcher chains.
constexpr int kMaxAncestry = 64;
// How many of its last looks a start that ended is judged from.
constexpr int kLooksBeforeEnd = 4;
} // namespace

bool belongsToStart(qint64 pid, qint64 started, const QHash<qint64, ProcessInfo> &processes)
{
    if (started <= 0)
        return false;
    qint64 p = pid;
    for (int depth = 0; depth < kMaxAncestry && p > 1; ++depth) {
        if (p == started)
            return true;
        const auto it = processes.constFind(p);
        if (it == processes.cend())
            return false;
        if (it->session == started)
            return true;
        p = it->parent;
    }
    return false;
}

WindowHandle chooseKeyTarget(const KeyTargetFacts &f)
{
    if (f.active == 0 || f.activeIsOurs)
        return 0;
    if (f.activeProcess > 0 && belongsToStart(f.activeProcess, f.started, f.processes))
        return f.active;
    const bool mappedSince = !f.windowsBeforeStart.contains(f.active);
    // A host's window holds whatever the host shows: only one it opened
    // since the start can be the started program's, and one from before
    // may hold anything the user had open (a shell, another program).
    // A host's window counts from the launch itself: one the start opened
    // stays its own however long the start ran.
    if (f.activeIsHost) {
        const QList<WindowHandle> &atLaunch = f.windowsAtLaunch.isEmpty() ? f.windowsBeforeStart : f.windowsAtLaunch;
        return atLaunch.contains(f.active) ? 0 : f.active;
    }
    if (f.startRuns)
        return 0;
    const bool activatedSince = f.active != f.activeAtStart || f.activeAtStartWasLeft;
    return mappedSince || activatedSince ? f.active : 0;
}

KeyTargetWatch::KeyTargetWatch()
{
    m_facts.windowsBeforeStart = platform().topLevelWindows();
    m_facts.windowsAtLaunch = m_facts.windowsBeforeStart;
    m_facts.activeAtStart = platform().activeWindow();
}

WindowHandle KeyTargetWatch::look()
{
    Platform &sys = platform();
    KeyTargetFacts &f = m_facts;
    f.active = sys.activeWindow();
    m_hiddenFromX = f.active == 0 && sys.isWaylandSession();
    if (f.active != f.activeAtStart)
        f.activeAtStartWasLeft = true;
    f.activeIsOurs = f.active != 0 && sys.isWindowOfThisProgram(f.active);
    f.activeProcess = f.active != 0 ? sys.windowProcess(f.active) : 0;
    const QString host = f.active != 0 && !f.activeIsOurs ? sys.windowHostName(f.active) : QString();
    f.activeIsHost = !host.isEmpty();
    m_olderHost = f.activeIsHost && f.windowsAtLaunch.contains(f.active) ? host : QString();

    f.processes.clear();
    f.startRuns = false;
    if (f.started > 0) {
        if (const auto info = sys.processInfo(f.started))
            f.processes.insert(f.started, *info);
        // A launcher that forked the real program and left: the program runs
        // on in the session the start made.
        f.startRuns = f.processes.contains(f.started) || sys.sessionRuns(f.started);
    }
    if (f.startRuns) {
        for (Sight &seen : m_whileRunning)
            seen.activeWasLeft = seen.activeWasLeft || seen.active != f.active;
        m_whileRunning.append({sys.topLevelWindows(), f.active, false});
        if (m_whileRunning.size() > kLooksBeforeEnd)
            m_whileRunning.removeFirst();
    } else if (!m_endSeen && f.started > 0) {
        m_endSeen = true;
        // A start that ran that many looks: the desktop of the oldest of
        // them stands for the one before the start. A program handing over
        // to a running instance may have its window activated that little
        // before it leaves.
        if (m_whileRunning.size() == kLooksBeforeEnd) {
            const Sight &before = m_whileRunning.first();
            f.windowsBeforeStart = before.windows;
            f.activeAtStartWasLeft = before.activeWasLeft || before.active != f.active;
            f.activeAtStart = before.active;
        }
    }
    qint64 p = f.activeProcess;
    for (int depth = 0; depth < kMaxAncestry && p > 1 && p != f.started && !f.processes.contains(p); ++depth) {
        const auto info = sys.processInfo(p);
        if (!info)
            break;
        f.processes.insert(p, *info);
        if (info->session == f.started)
            break;
        p = info->parent;
    }
    return chooseKeyTarget(f);
}

} // namespace tarvik
