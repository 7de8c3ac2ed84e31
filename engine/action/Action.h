// Action base classes: an action changes its target node over time while the ActionManager
// steps it. Finite actions have a duration; instant ones act once.
#pragma once

#include "engine/base/Ref.h"

namespace gx {

class Node;

// Contract: startWithTarget (once per run), then step(dt) each frame until isDone, then stop.
// `update(t)` applies progress t in [0, 1] (eased actions may pass values slightly outside).
// clone() gives a fresh, unstarted copy; reverse() the opposite action (nullptr when there is
// none). Both return autoreleased objects.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t);
    virtual bool isDone() const { return true; }
    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d < 0 ? 0 : d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

    // Moves the action to `seconds` since its start (containers use this to hand precise time,
    // carry-over included, to their children). Must be started.
    virtual void progressTo(double seconds) = 0;
    // Seconds since start.
    virtual double getElapsed() const = 0;

protected:
    float m_duration = 0;
};

// Sums of float steps drift by a few ulps: an action counts as finished within this margin.
inline constexpr double kActionEpsilon = 1e-5;

// An action spread over a duration. Subclasses implement update(t).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_elapsed + kActionEpsilon >= m_duration; }
    void progressTo(double seconds) override;
    double getElapsed() const override { return m_elapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    bool initWithDuration(float d) {
        setDuration(d);
        return true;
    }
    double m_elapsed = 0;
};

// An action that acts once, at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    void progressTo(double seconds) override;
    double getElapsed() const override { return 0; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
    // Subclasses act here.
    void update(float t) override = 0;

protected:
    bool m_done = false;
};

}  // namespace gx
