// Named notifications between subsystems ("onUserDataDownload", "buyMovesScucess", ...).
// Observers are (target, name) pairs; a target is any object address, used only as a key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {

class NotificationCenter {
public:
    using Callback = std::function<void(void* object)>;

    static NotificationCenter& getInstance();

    // Adds an observer; a second add of the same (target, name) is ignored.
    void addObserver(const void* target, Callback callback, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    // Removes every observer of `target`; returns how many there were.
    int removeAllObservers(const void* target);
    // Calls every observer of `name` in the order they were added. Observers may add or remove
    // observers (themselves included) while being called; removed ones are not called afterwards,
    // added ones only from the next post.
    void postNotification(const std::string& name, void* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    void clear();

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace gx
