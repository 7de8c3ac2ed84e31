// The open-dialog list: the dialog layers shown on the map or the play screen, newest last, each
// held (retained) while it is listed. The Back key and a social login close dialogs through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gx {
class Layer;
}

class DialogStack {
public:
    DialogStack() = default;
    DialogStack(const DialogStack&) = delete;
    DialogStack& operator=(const DialogStack&) = delete;
    ~DialogStack();

    // Lists a dialog as the newest and holds it; a dialog already listed stays where it is.
    void push(gx::Layer* dialog);
    // The same for a dialog whose Back means one of its own buttons (leaving a won or lost level
    // for the map) rather than closing it onto a screen with nothing left to do.
    void push(gx::Layer* dialog, std::function<void()> back);
    // Drops a dialog from the list and lets it go; false when it was not listed.
    bool remove(gx::Layer* dialog);
    bool contains(const gx::Layer* dialog) const;

    bool empty() const { return m_dialogs.empty(); }
    size_t size() const { return m_dialogs.size(); }
    gx::Layer* at(size_t index) const { return index < m_dialogs.size() ? m_dialogs[index] : nullptr; }
    // The newest dialog, or nullptr.
    gx::Layer* back() const { return m_dialogs.empty() ? nullptr : m_dialogs.back(); }

    // The Back key: removes the newest dialog from the screen (stopping its actions and timers)
    // and drops it from the list, or runs its own Back when it was listed with one (it leaves the
    // list first). False, doing nothing, when the list is empty. A held newest dialog stays: the
    // key is taken (true) and nothing closes.
    bool closeNewest();
    // A listed dialog that must not be closed by the Back key for now (a purchase it waits for).
    void setHeld(const gx::Layer* dialog, bool held);
    bool isHeld(const gx::Layer* dialog) const;
    // A social login on the map: every listed dialog leaves the screen and the list is emptied.
    void closeAll();
    // Leaving the cover: lets every dialog go without touching the screen.
    void clear();

    // The listed dialogs' names (their tag where they have none), oldest first.
    std::vector<std::string> names() const;

private:
    std::vector<gx::Layer*> m_dialogs;
    std::vector<const gx::Layer*> m_held;
    std::vector<std::function<void()>> m_backs;  // beside m_dialogs; empty: Back closes it
};
