// Runs every node's actions once per frame. Running actions and their targets are retained;
// actions may start, stop or remove anything (their own target included) while they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gx {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. An action added while a frame runs is first stepped in the
    // next frame. `paused` pauses the target when it has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const { return m_paused.count(target) != 0; }
    // Whether the target has an entry (actions, or slots not yet swept).
    bool hasTarget(const Node* target) const { return find(target) != nullptr; }
    // Forgets everything about a node that is being destroyed.
    void purgeTarget(const Node* target);

    // Marks the start of a frame: actions added from now on wait for the next frame.
    void beginFrame();
    void update(float dt);

private:
    struct Slot {
        Action* action;
        uint64_t stamp;
    };
    struct Entry {
        Node* target;
        std::vector<Slot> slots;  // a removed action leaves a null slot until the sweep
        size_t live = 0;
        bool paused = false;  // mirrors m_paused, read every frame
    };
    Entry* find(const Node* target) const;
    void removeSlot(Entry& e, size_t index);
    void sweep();

    std::vector<Entry*> m_entries;
    std::unordered_map<const Node*, Entry*> m_byTarget;
    std::unordered_set<const Node*> m_paused;
    uint64_t m_frame = 0;
    bool m_frameBegun = false;
    int m_updating = 0;
    bool m_needsSweep = false;
};

}  // namespace gx
