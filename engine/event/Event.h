// Events handed to listeners: touches and keys. A listener may stop an event's propagation.
// Touch points are in design units with the origin at the bottom-left of the window.
#pragma once

#include "engine/event/Touch.h"

namespace gx {

class Node;

// Key codes the engine reports. The Android Back key is 6; desktop hosts report their
// "go back" key (Escape) as Back too.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Menu = 15,
    Enter = 35,
    Space = 59,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;
    Type getType() const { return m_type; }
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, Touch* touch) : Event(Type::Touch), m_phase(phase), m_touch(touch) {}
    TouchPhase getPhase() const { return m_phase; }
    Touch* getTouch() const { return m_touch; }

private:
    TouchPhase m_phase;
    Touch* m_touch;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), m_key(key), m_pressed(pressed) {}
    KeyCode getKeyCode() const { return m_key; }
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_key;
    bool m_pressed;
};

}  // namespace gx
