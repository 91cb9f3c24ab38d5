#pragma once
// A popup menu built the first time it is needed: a run that never opens a
// menu never pays for it, and the window shows sooner. It reads as a
// QMenu pointer; copies share the one menu.

#include <QMenu>

#include <functional>
#include <memory>
#include <utility>

namespace tarvik {

class LazyMenu {
public:
    LazyMenu() = default;
    explicit LazyMenu(std::function<QMenu *()> build) : m_state(std::make_shared<State>(std::move(build))) {}

    QMenu *get() const
    {
        if (!m_state)
            return nullptr;
        if (!m_state->menu && m_state->build)
            m_state->menu = std::exchange(m_state->build, nullptr)();
        return m_state->menu;
    }
    // Whether the menu exists yet (it is never built by asking).
    bool built() const { return m_state && m_state->menu; }
    QMenu *operator->() const { return get(); }
    operator QMenu *() const { return get(); }

private:
    struct State {
        explicit State(std::function<QMenu *()> b) : build(std::move(b)) {}
        std::function<QMenu *()> build;
        QMenu *menu = nullptr;
    };
    std::shared_ptr<State> m_state;
};

} // namespace tarvik
