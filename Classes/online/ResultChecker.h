// The pollers: nodes that belong to no scene and, while started, look once a frame whether a load
// they wait for has finished, and then hand it to their client on the main thread. ResultChecker
// serves RequestHandler (CheckType 0 scores, 1 pictures), ResultChecker2 serves RequestUtil
// (CheckType2 0 cloud data). A poller waits for every kind it was started for, so that a picture
// batch started during a scores load does not make the scores answer go unnoticed.
#pragma once

#include <functional>
#include <set>

#include "engine/scene/Node.h"

class ResultPoller : public gx::Node {
public:
    // Asked each frame for each kind waited for: whether its load has finished.
    using Check = std::function<bool(int kind)>;
    // Hands a finished kind to the client (which may start the kind again).
    using Deliver = std::function<void(int kind)>;

    void setClient(Check check, Deliver deliver) {
        m_check = std::move(check);
        m_deliver = std::move(deliver);
    }
    // Starts waiting for `kind` (again).
    void start(int kind);
    // Stops waiting for anything.
    void stop();
    bool isWaiting(int kind) const { return m_kinds.count(kind) > 0; }

    void update(float dt) override;

protected:
    ~ResultPoller() override;

private:
    Check m_check;
    Deliver m_deliver;
    std::set<int> m_kinds;
    bool m_scheduled = false;
};

class ResultChecker : public ResultPoller {
public:
    enum CheckType { Scores = 0, Pictures = 1 };
    static ResultChecker* create();
};

class ResultChecker2 : public ResultPoller {
public:
    enum CheckType2 { CloudData = 0 };
    static ResultChecker2* create();
};
