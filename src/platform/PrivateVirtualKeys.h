#pragma once
// Virtual-key codes that neither the keystroke grammar nor Windows gives a
// key: a keyboard back-end hands them out, for the length of one sequence,
// to characters that have no virtual key of their own on the layout.

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <functional>

namespace tarvik {

// In the order they are handed out.
const QList<quint8> &privateVirtualKeys();

// The private virtual keys of one sequence, each standing for a Value (what
// pressing it does) and found again by a Key (what it was asked for). The
// player presses a key right after asking for it, so once the pool has gone
// round the oldest code is free again; a code whose key is still down is
// passed over.
template <typename Key, typename Value>
class PrivateKeyPool {
public:
    // The code of key, handed out with its value the first time.
    quint8 take(const Key &key, const Value &value, const std::function<bool(quint8)> &isPressed = {})
    {
        const auto known = m_codeOf.constFind(key);
        if (known != m_codeOf.cend())
            return *known;
        const QList<quint8> &pool = privateVirtualKeys();
        quint8 vk = pool.at(m_next % pool.size());
        for (int tries = 0; isPressed && tries < pool.size() && isPressed(vk); ++tries)
            vk = pool.at(++m_next % pool.size());
        ++m_next;
        for (auto old = m_codeOf.begin(); old != m_codeOf.end(); ++old) {
            if (*old == vk) {
                m_codeOf.erase(old);
                break;
            }
        }
        m_valueOf.insert(vk, value);
        m_codeOf.insert(key, vk);
        return vk;
    }

    // What the code stands for; null when it was not handed out.
    const Value *valueOf(quint8 vk) const
    {
        const auto it = m_valueOf.constFind(vk);
        return it == m_valueOf.cend() ? nullptr : &*it;
    }

    void clear()
    {
        m_valueOf.clear();
        m_codeOf.clear();
        m_next = 0;
    }

private:
    QHash<quint8, Value> m_valueOf;
    QHash<Key, quint8> m_codeOf;
    int m_next = 0;
};

} // namespace tarvik
