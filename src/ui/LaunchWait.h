#pragma once
// The menu's side of a launch's wait for the started program's window: the
// menu stays alive meanwhile (it repaints and answers the user), its status
// line says what it waits for, and the user can cancel (Escape, or closing
// the menu, which the window turns into cancel()).

#include "lib/TypeIntoTarget.h"

class QAction;
class QLabel;
class QWidget;

namespace tarvik {

class LaunchWait : public TypingWait {
public:
    // statusShown: the option that shows the status line outside a wait.
    LaunchWait(QWidget &window, QLabel &status, const QAction &statusShown);
    ~LaunchWait() override;
    LaunchWait(const LaunchWait &) = delete;
    LaunchWait &operator=(const LaunchWait &) = delete;

    void show(const QString &waitingFor) override;
    std::optional<int> pause(int milliseconds) override;
    // Ends the wait at its next slice: nothing will be typed.
    void cancel() { m_cancelled = true; }

private:
    QWidget &m_window;
    QLabel &m_status;
    const QAction &m_statusShown;
    QString m_textBefore;
    bool m_showing = false;
    bool m_cancelled = false;
};

} // namespace tarvik
