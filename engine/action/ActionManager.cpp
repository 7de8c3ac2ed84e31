// ActionManager: per-target action lists walked by index; removals null a slot and the lists are
// swept (and emptied targets released) once no walk is in progress.
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace gx {

// Keeps one heap-allocated entry per target, found through a map and walked through a vector, each
// holding its action slots and a live count. addAction retains and starts an action, update steps
// it until it is done, and removals go through removeSlot, which stops and releases it. A frame
// number stamped on each slot decides when its first step is due. sweep then drops entries without
// live actions and gives up their hold on the target.
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

// Counts a frame once however often it is called, until update clears the flag. If this makes
// m_frame 5, an action added next is stamped 5 and skipped by the coming update; without the early
// call, update moves to 6 and steps it at once.
void ActionManager::beginFrame() {
    if (!m_frameBegun) {
        ++m_frame;
        m_frameBegun = true;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry{target, {}, 0, false};
        target->retain();
        m_entries.push_back(e);
        m_byTarget[target] = e;
        // The argument counts only for a new entry; an existing one keeps its state. A pause set
        // before the target had actions is picked up from m_paused.
        if (paused) m_paused.insert(target);
        e->paused = isTargetPaused(target);
    }
    for (const Slot& s : e->slots)
        if (s.action == action) return;  // already running
    action->retain();
    e->slots.push_back({action, m_frame});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Entry& e, size_t index) {
    Action* a = e.slots[index].action;
    if (!a) return;
    // Cleared before stop(), so a call back into the manager from there cannot find this action
    // and release it twice.
    e.slots[index].action = nullptr;
    --e.live;
    m_needsSweep = true;
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : m_entries)
        for (size_t i = 0; i < e->slots.size(); ++i)
            if (e->slots[i].action == action) {
                removeSlot(*e, i);
                if (!m_updating) sweep();
                // The sweep may have erased from the vectors being iterated, so the loops must not
                // continue.
                return;
            }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i)
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            removeSlot(*e, i);
            break;
        }
    if (!m_updating) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i)
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) removeSlot(*e, i);
    if (!m_updating) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i) removeSlot(*e, i);
    if (!m_updating) sweep();
}

void ActionManager::removeAllActions() {
    for (size_t k = 0; k < m_entries.size(); ++k) {
        Entry* e = m_entries[k];
        for (size_t i = 0; i < e->slots.size(); ++i) removeSlot(*e, i);
    }
    if (!m_updating) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Entry* e : m_entries) n += e->live;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    m_paused.insert(target);
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    m_paused.erase(target);
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::purgeTarget(const Node* target) {
    removeAllActionsFromTarget(target);
    // Pauses are keyed by address, so one left behind would apply to a later node allocated there.
    resumeTarget(target);
}

void ActionManager::update(float dt) {
    beginFrame();
    ++m_updating;
    // Steps may add entries or slots and reallocate the vectors, hence indexes and a fresh size
    // check each turn.
    for (size_t k = 0; k < m_entries.size(); ++k) {
        Entry* e = m_entries[k];
        if (e->live == 0 || e->paused) continue;
        for (size_t i = 0; i < e->slots.size(); ++i) {
            Action* a = e->slots[i].action;
            if (!a || e->slots[i].stamp == m_frame) continue;
            a->retain();  // the action may remove itself, or its target, while it runs
            a->step(dt);
            // The step may already have removed the action; slots keep their index during the
            // walk, so comparing the pointer shows whether it is still there.
            if (e->slots[i].action == a && a->isDone()) removeSlot(*e, i);
            a->release();
            if (e->paused) break;
        }
    }
    --m_updating;
    m_frameBegun = false;
    if (m_needsSweep) sweep();
}

void ActionManager::sweep() {
    // Leaves m_needsSweep set, so the outermost update still sweeps after a nested one.
    if (m_updating) return;
    m_needsSweep = false;
    // Releasing a target can destroy nodes whose clean-up comes back here; take the dead entries
    // out first and release them afterwards.
    std::vector<Entry*> dead;
    for (Entry* e : m_entries) {
        std::erase_if(e->slots, [](const Slot& s) { return s.action == nullptr; });
        if (e->live == 0) dead.push_back(e);
    }
    if (dead.empty()) return;
    std::erase_if(m_entries, [](const Entry* e) { return e->live == 0; });
    // The map lets go of all dead entries before the first release, so clean-up code that calls
    // find cannot reach an entry about to be deleted.
    for (Entry* e : dead) m_byTarget.erase(e->target);
    for (Entry* e : dead) {
        e->target->release();
        delete e;
    }
}

}  // namespace gx
