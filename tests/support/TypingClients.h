#pragma once
// Text windows of other toolkits for the typing tests and benchmark, each a
// process of its own as a started program is (bench/clients): what a window
// holds is read back from the file it keeps. Beside them, busy processes that
// load the machine, and the accented texts both type.

#include "DesktopSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace tarvik::testing {

struct TypingClient {
    QString name;        // "qt", "gtk3", "xterm"
    WindowId window = 0;
    QString file;        // where the window keeps what it holds
    QString holding() const;
};

class TypingClients {
public:
    TypingClients();
    ~TypingClients();
    TypingClients(const TypingClients &) = delete;
    TypingClients &operator=(const TypingClients &) = delete;

    // A text window of a client program (qt_text_client, gtk_text_client);
    // nullptr when its window never showed.
    const TypingClient *startText(const QString &name, const QString &program);
    // An xterm whose shell hands every key to a file at once, in UTF-8;
    // nullptr when xterm is missing or its window never showed.
    const TypingClient *startXterm();

    // Gives the window the X keyboard focus; false after the deadline.
    static bool focus(_XDisplay *dpy, WindowId window);
    // Empties a text window (select all, delete) through the installed
    // keyboard, and waits until the file says it is empty.
    static bool clear(const TypingClient &client);

    std::vector<TypingClient> clients;

private:
    const TypingClient *add(const QString &name, const QString &title, const QString &file,
                            std::unique_ptr<QProcess> process);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Processes that each keep a core busy for as long as they live.
class BusyProcesses {
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;
    bool running() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The keyboard mapping of the server: every keycode's symbols.
std::vector<unsigned long> keyboardMapping(_XDisplay *dpy);

// Characters of the expected text that did not arrive (longest common
// subsequence), and characters that arrived without being asked for.
std::pair<int, int> lostAndExtra(const QString &expected, const QString &received);

// French accents no US key gives, capitals and the euro among them.
QString accentedSequence();
// A password of 200 characters, most of them accented, none a sign of the
// key grammar; the same every time.
QString accentedPassword();

} // namespace tarvik::testing
