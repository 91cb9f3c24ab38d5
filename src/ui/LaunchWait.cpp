#include "ui/LaunchWait.h"

#include "platform/Platform.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

namespace tarvik {

namespace {
// The menu answers its user within this time while it waits.
constexpr int kSliceMs = 25;
} // namespace

LaunchWait::LaunchWait(QWidget &window, QLabel &status, const QAction &statusShown)
    : m_window(window), m_status(status), m_statusShown(statusShown)
{
}

LaunchWait::~LaunchWait()
{
    if (!m_showing)
        return;
    m_status.setText(m_textBefore);
    m_status.setVisible(m_statusShown.isChecked());
    m_window.unsetCursor();
}

void LaunchWait::show(const QString &waitingFor)
{
    if (!m_showing) {
        m_showing = true;
        m_textBefore = m_status.text();
        // The status line shows for the wait even where the user hid it;
        // the pointer says a program is starting wherever it is on the menu.
        m_status.show();
        m_window.setCursor(Qt::BusyCursor);
    }
    m_status.setText(waitingFor);
}

std::optional<int> LaunchWait::pause(int milliseconds)
{
    // Short blocking slices with the menu's events handled between them: the
    // platform's pause is the one clock, so tests pass the time at once.
    QElapsedTimer clock;
    clock.start();
    for (int slept = 0; slept < milliseconds; slept += kSliceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_cancelled)
            return std::nullopt;
        platform().sleep(qMin(kSliceMs, milliseconds - slept));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_cancelled)
        return std::nullopt;
    // A dialog the user opened meanwhile holds the loop: that time counts too.
    return int(qMax<qint64>(milliseconds, clock.elapsed()));
}

} // namespace tarvik
