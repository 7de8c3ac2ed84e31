// Notification centre: a flat observer list walked over a snapshot, so callbacks may edit it.
// Observers are keyed by target and name; a removed one is marked so a running walk skips it.
#include "engine/event/NotificationCenter.h"

#include <algorithm>

namespace gx {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name) {
    if (hasObserver(target, name)) return;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            m_observers.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (auto& o : m_observers) {
        if (o->target == target) {
            o->removed = true;
            ++count;
        }
    }
    std::erase_if(m_observers, [](const auto& o) { return o->removed; });
    return count;
}

void NotificationCenter::postNotification(const std::string& name, void* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : m_observers)
        if (o->name == name) snapshot.push_back(o);
    for (const auto& o : snapshot) {
        // The shared pointer keeps the callback alive even if it removes itself mid-call.
        if (!o->removed) o->callback(object);
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::clear() {
    for (auto& o : m_observers) o->removed = true;
    m_observers.clear();
}

}  // namespace gx
