#include "platform/CopyRegistry.h"

#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/LineFile.h"

#include <QFile>

namespace tarvik {

namespace {

// Private to the user, and never through a link someone else planted. A
// reader that finds no file finds no copy: it creates none.
constexpr FileLock::Options kWriterLock{.create = true, .permissions = 0600, .followLinks = false};
constexpr FileLock::Options kReaderLock{.create = false, .followLinks = false};

} // namespace

CopyRegistry::CopyRegistry(const QString &exePath, const QString &directory)
{
    const QString dir = directory.isEmpty() ? defaultDirectory() : directory;
    if (!dir.isEmpty())
        m_filePath = dir + u'/' + fileNameFor(exePath);
}

QList<CopyRegistry::Entry> CopyRegistry::readEntries() const
{
    QByteArray data;
    try {
        data = readWholeFile(m_filePath);
    } catch (const Error &) {
        return {}; // read as empty: the copies still running register again
    }
    QList<Entry> entries;
    for (const QByteArray &line : data.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 2)
            continue; // a torn or foreign line is ignored
        bool pidOk = false, startOk = false;
        const qint64 pid = parts[0].toLongLong(&pidOk);
        const quint64 start = parts[1].toULongLong(&startOk);
        if (pidOk && startOk && pid > 0)
            entries.append({pid, start});
    }
    return entries;
}

bool CopyRegistry::writeEntries(const QList<Entry> &entries) const
{
    // The last copy to end leaves no file behind.
    if (entries.isEmpty())
        return QFile::remove(m_filePath) || !QFile::exists(m_filePath);
    QByteArray data;
    for (const Entry &e : entries)
        data += QByteArray::number(e.pid) + ' ' + QByteArray::number(e.startTime) + '\n';
    // Replaced whole while the lock is held: a copy waiting for the lock of
    // the file replaced takes the new one (FileLock checks the file it got).
    // None of its readers outlives a power cut, so no flush to the disk.
    try {
        writeWholeFile(m_filePath, data, Durability::Transient);
    } catch (const Error &) {
        return false;
    }
    return true;
}

QList<CopyRegistry::Entry> CopyRegistry::running(const QList<Entry> &entries)
{
    QList<Entry> alive;
    for (const Entry &e : entries)
        if (e.startTime != 0 && processStartTime(e.pid) == e.startTime)
            alive.append(e);
    return alive;
}

int CopyRegistry::registerProcess(qint64 pid)
{
    const quint64 start = processStartTime(pid);
    if (start == 0 || m_filePath.isEmpty())
        return -1;
    const FileLock held(m_filePath, FileLock::Mode::Exclusive, kWriterLock);
    if (!held.locked())
        return -1;
    QList<Entry> entries = running(readEntries());
    int position = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].pid == pid)
            position = i;
    if (position < 0) {
        entries.append({pid, start});
        position = static_cast<int>(entries.size()) - 1;
    }
    return writeEntries(entries) ? position : -1;
}

int CopyRegistry::registerCopy(qint64 pid)
{
    const int position = registerProcess(pid);
    return position < 0 ? 0 : position;
}

void CopyRegistry::unregisterProcess(qint64 pid)
{
    if (m_filePath.isEmpty())
        return;
    const FileLock held(m_filePath, FileLock::Mode::Exclusive, kWriterLock);
    if (!held.locked())
        return;
    QList<Entry> entries = running(readEntries());
    entries.removeIf([pid](const Entry &e) { return e.pid == pid; });
    writeEntries(entries);
}

QList<qint64> CopyRegistry::processes()
{
    QList<qint64> pids;
    if (m_filePath.isEmpty())
        return pids;
    const FileLock held(m_filePath, FileLock::Mode::Shared, kReaderLock);
    if (!held.locked())
        return pids;
    for (const Entry &e : running(readEntries()))
        pids.append(e.pid);
    return pids;
}

} // namespace tarvik
