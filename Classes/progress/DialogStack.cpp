// Holding and releasing the listed dialogs. The list is updated before a dialog leaves the screen,
// so a dialog that drops itself from the list as it exits finds it already consistent.
#include "progress/DialogStack.h"

#include <algorithm>

#include "engine/scene/Layer.h"

// Keeps open dialogs alive in opening order and closes them newest first or all together. push
// takes one retain per listed dialog, and each way off the list gives back exactly one release.
// m_backs must match m_dialogs index for index, and m_held may name listed dialogs only.
DialogStack::~DialogStack() { clear(); }

void DialogStack::push(gx::Layer* dialog) { push(dialog, nullptr); }

void DialogStack::push(gx::Layer* dialog, std::function<void()> back) {
    // A repeated push is ignored whole, its back included; a second retain would never be
    // released.
    if (!dialog || contains(dialog)) return;
    dialog->retain();
    m_dialogs.push_back(dialog);
    m_backs.push_back(std::move(back));
}

bool DialogStack::remove(gx::Layer* dialog) {
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
    if (it == m_dialogs.end()) return false;
    // The position comes from the iterator, which the erase on m_dialogs invalidates, so m_backs
    // goes first.
    m_backs.erase(m_backs.begin() + (it - m_dialogs.begin()));
    m_dialogs.erase(it);
    // A stale entry could make a later dialog at the same address count as held.
    setHeld(dialog, false);
    dialog->release();
    return true;
}

void DialogStack::setHeld(const gx::Layer* dialog, bool held) {
    auto it = std::find(m_held.begin(), m_held.end(), dialog);
    if (held && it == m_held.end() && contains(dialog)) m_held.push_back(dialog);
    if (!held && it != m_held.end()) m_held.erase(it);
}

bool DialogStack::isHeld(const gx::Layer* dialog) const {
    return std::find(m_held.begin(), m_held.end(), dialog) != m_held.end();
}

bool DialogStack::contains(const gx::Layer* dialog) const {
    return std::find(m_dialogs.begin(), m_dialogs.end(), dialog) != m_dialogs.end();
}

bool DialogStack::closeNewest() {
    if (m_dialogs.empty()) return false;
    gx::Layer* dialog = m_dialogs.back();
    if (isHeld(dialog)) return true;
    // Moved out before the pop destroys it. With the dialog already unlisted, a remove call from
    // inside the callback finds nothing and cannot release it twice.
    std::function<void()> back = std::move(m_backs.back());
    m_dialogs.pop_back();
    m_backs.pop_back();
    if (back) back();  // the dialog is still held here, whatever its Back does to the screen
    else dialog->removeFromParentAndCleanup(true);
    dialog->release();
    return true;
}

void DialogStack::closeAll() {
    std::vector<gx::Layer*> dialogs;
    // The loop walks a private list, so dialogs that call remove while leaving cannot disturb it
    // or cause a second release.
    dialogs.swap(m_dialogs);
    m_held.clear();
    m_backs.clear();
    for (gx::Layer* dialog : dialogs) {
        dialog->removeFromParentAndCleanup(true);
        dialog->release();
    }
}

void DialogStack::clear() {
    std::vector<gx::Layer*> dialogs;
    dialogs.swap(m_dialogs);
    m_held.clear();
    m_backs.clear();
    for (gx::Layer* dialog : dialogs) dialog->release();
}

std::vector<std::string> DialogStack::names() const {
    std::vector<std::string> out;
    for (const gx::Layer* dialog : m_dialogs) {
        out.push_back(dialog->getName().empty() ? "tag " + std::to_string(dialog->getTag())
                                                : dialog->getName());
    }
    return out;
}
