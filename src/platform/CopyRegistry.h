#pragma once
// The list of running copies of one executable, shared between processes: a
// small file, one line "pid starttime" per copy in the order they registered,
// read and rewritten whole under an exclusive FileLock, and removed when the
// last copy ends. The start time tells a running copy from a process that
// merely got the pid of a dead one, so copies that were killed are forgotten.
//
// The rules are the same on every system; each back-end folder gives the
// three things that differ: where the file lives, its name, and a process's
// start time.

#include <QList>
#include <QString>

namespace tarvik {

class CopyRegistry {
public:
    // The registry of the executable at exePath, in directory (the system's
    // default folder when empty).
    explicit CopyRegistry(const QString &exePath, const QString &directory = QString());

    // Appends the process (once) after forgetting copies that no longer run;
    // returns its position from 0, or -1 when the registry cannot be used.
    int registerProcess(qint64 pid);
    // The same, as the rank the copy limit counts: a registry that cannot be
    // used must not keep the program from starting, so the copy then counts
    // as the first.
    int registerCopy(qint64 pid);
    void unregisterProcess(qint64 pid);
    // Pids of the copies that still run, oldest first.
    QList<qint64> processes();

    QString filePath() const { return m_filePath; }

    // Per system. The folder of the registries, private to the user; empty
    // when none can be used safely.
    static QString defaultDirectory();
    // The file's name for an executable path: two spellings of one path that
    // the system takes for the same file share one registry.
    static QString fileNameFor(const QString &exePath);
    // When the process started, in the system's units; 0 when it does not
    // run (a zombie included).
    static quint64 processStartTime(qint64 pid);

private:
    struct Entry {
        qint64 pid;
        quint64 startTime;
    };
    QList<Entry> readEntries() const;
    bool writeEntries(const QList<Entry> &entries) const;
    static QList<Entry> running(const QList<Entry> &entries);

    QString m_filePath;
};

} // namespace tarvik
