// Timed actions and the containers that combine them.
// Containers hand precise seconds (progressTo) to their children so leftover time carries over.
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace gx {
namespace {

// Changes node properties over time and combines timed actions into larger ones. Actions that
// move, scale, turn or colour a node read its current state in startWithTarget and write a new
// value for each progress t in update. Containers own their children through retain and release,
// start and stop them, and override progressTo to give each child its own local seconds. Their
// update(t) converts progress back to seconds, so an easing wrapper can drive them too. Children
// may stop the whole tree while it is being stepped, so the loops recheck m_target after handing
// over control.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = a + (static_cast<float>(b) - a) * t;
    // Eased progress can leave [0, 1], so the result is clamped before the cast: from 200 to 255
    // at t = 1.1 gives about 260, stored as 255 and not wrapped round.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Drops null entries and takes one reference to each action kept; releaseList() gives those
// references back.
std::vector<FiniteTimeAction*> retainedList(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions)
        if (a) {
            a->retain();
            list.push_back(a);
        }
    return list;
}

// The clones are autoreleased and not retained here, so the list must go straight to a create(),
// which takes its own references.
std::vector<FiniteTimeAction*> clonedList(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) list.push_back(a->clone());
    return list;
}

void releaseList(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

}  // namespace

// --- delay and moves ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    // Has no update of its own: only the duration counts, as a gap inside a Sequence.
    auto* a = new DelayTime;
    a->initWithDuration(d);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(m_duration); }

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy;
    a->initWithDuration(d);
    a->m_delta = delta;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}
// Writes start + delta * t but first shifts the start by whatever moved the node since the last
// update, so several moves can run on one node together. Example: with delta 100 from 0 the node
// is at 50 at t = 0.5; if something else pushes it to 60, the start becomes 10 and the move ends
// at 110.
void MoveBy::update(float t) {
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;  // someone else moved the node: keep their change
    Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    // Must be the value just written; the next update takes a difference from it as an outside
    // change.
    m_previous = next;
}
MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }
MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* a = new MoveTo;
    a->initWithDuration(d);
    a->m_end = position;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at each start, not in create(), because the distance depends on where the node is
    // then. clone() therefore copies m_end and not the delta.
    m_delta = m_end - target->getPosition();
}
MoveTo* MoveTo::clone() const { return create(m_duration, m_end); }

// --- scale and rotation ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo;
    a->initWithDuration(d);
    a->m_endX = sx;
    a->m_endY = sy;
    return autoreleased(a);
}
// Keeps start and difference for each axis, so the two can scale by different amounts.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}
void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}
ScaleTo* ScaleTo::clone() const { return create(m_duration, m_endX, m_endY); }

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy;
    a->initWithDuration(d);
    a->m_endX = sx;
    a->m_endY = sy;
    return autoreleased(a);
}
// Here m_endX and m_endY are factors, not final scales. Example: a start of 2 with factor 3 gives
// a delta of 2 * 3 - 2 = 4 and so an end scale of 6.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}
ScaleBy* ScaleBy::clone() const { return create(m_duration, m_endX, m_endY); }
ScaleBy* ScaleBy::reverse() const {
    // The opposite of a factor is its reciprocal, 1 / 4 for 4. A factor of 0 has none, and 0 is
    // used to avoid the division.
    return create(m_duration, m_endX != 0 ? 1 / m_endX : 0, m_endY != 0 ? 1 / m_endY : 0);
}

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo;
    a->initWithDuration(d);
    a->m_end = degrees;
    return autoreleased(a);
}
// Picks the shorter way round. Example: from 350 to 10 the difference is -340, below -180, so 360
// is added and the node turns 20 degrees forward. It ends at 370, the same heading as 10.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = std::fmod(target->getRotation(), 360.f);
    m_delta = std::fmod(m_end - m_start, 360.f);
    if (m_delta > 180) m_delta -= 360;
    if (m_delta < -180) m_delta += 360;
}
void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}
RotateTo* RotateTo::clone() const { return create(m_duration, m_end); }

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy;
    a->initWithDuration(d);
    a->m_delta = degrees;
    return autoreleased(a);
}
// The angle is not reduced to one turn, unlike in RotateTo: 720 degrees spins the node twice.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}
RotateBy* RotateBy::clone() const { return create(m_duration, m_delta); }
RotateBy* RotateBy::reverse() const { return create(m_duration, -m_delta); }

// --- opacity and colour ------------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo;
    a->initWithDuration(d);
    a->m_to = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's present opacity, so a node already at the end value shows no
    // change.
    m_from = target->getOpacity();
}
void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpByte(m_from, m_to, t));
}
FadeTo* FadeTo::clone() const { return create(m_duration, m_to); }

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn;
    a->initWithDuration(d);
    a->m_to = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(m_duration); }
// Reversing gives the opposite fade over the same time; it heads for 0 and does not bring back the
// opacity from before the fade-in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut;
    a->initWithDuration(d);
    a->m_to = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(m_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo;
    a->initWithDuration(d);
    a->m_to = {r, g, b};
    return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}
void TintTo::update(float t) {
    if (m_target)
        m_target->setColor(
            {lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t), lerpByte(m_from.b, m_to.b, t)});
}
TintTo* TintTo::clone() const { return create(m_duration, m_to); }

// The changes are signed 16-bit values, so a channel can be lowered as well as raised.
TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy;
    a->initWithDuration(d);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    return autoreleased(a);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}
// Each value is computed from the stored start and clamped only on output, so clamping does not
// build up between frames. Example: 250 with a change of 20 would be 260 at t = 0.5 and is written
// as 255.
void TintBy::update(float t) {
    if (!m_target) return;
    auto channel = [t](int16_t from, int16_t delta) {
        return static_cast<uint8_t>(std::clamp(std::lround(from + delta * t), 0L, 255L));
    };
    m_target->setColor({channel(m_fromR, m_dr), channel(m_fromG, m_dg), channel(m_fromB, m_db)});
}
TintBy* TintBy::clone() const { return create(m_duration, m_dr, m_dg, m_db); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(m_duration, static_cast<int16_t>(-m_dr), static_cast<int16_t>(-m_dg),
                  static_cast<int16_t>(-m_db));
}

// --- Bézier paths and number tweens ------------------------------------------------------------

namespace {
// One axis of a cubic curve: it is a at t = 0 and d at t = 1, and at t = 0.5 the four weights are
// 0.125, 0.375, 0.375 and 0.125.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& config) {
    auto* a = new BezierBy;
    a->initWithDuration(d);
    a->m_config = config;
    return autoreleased(a);
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}
// The points are offsets from the start, so the first one is 0 on both axes. Outside movement is
// carried into m_start the same way as in MoveBy.
void BezierBy::update(float t) {
    if (!m_target) return;
    const BezierConfig& c = m_config;
    Vec2 offset{cubicBezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                cubicBezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 next = m_start + offset;
    m_target->setPosition(next);
    m_previous = next;
}
BezierBy* BezierBy::clone() const { return create(m_duration, m_config); }
// Runs the same path backwards: the control points swap places and all are measured from the old
// end. Example: controls (0, 50) and (100, 50) with end (100, 0) become (0, 50) and (-100, 50)
// with end (-100, 0).
BezierBy* BezierBy::reverse() const {
    const BezierConfig& c = m_config;
    BezierConfig r;
    r.endPosition = -c.endPosition;
    r.controlPoint1 = c.controlPoint2 - c.endPosition;
    r.controlPoint2 = c.controlPoint1 - c.endPosition;
    return create(m_duration, r);
}

BezierTo* BezierTo::create(float d, const BezierConfig& config) {
    auto* a = new BezierTo;
    a->initWithDuration(d);
    a->m_absolute = config;
    return autoreleased(a);
}
// Turns the absolute points into offsets from the node's position at this start. m_absolute stays
// untouched, so a later run or a clone can do the same from another position.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    m_config.controlPoint1 = m_absolute.controlPoint1 - s;
    m_config.controlPoint2 = m_absolute.controlPoint2 - s;
    m_config.endPosition = m_absolute.endPosition - s;
}
BezierTo* BezierTo::clone() const { return create(m_duration, m_absolute); }

ActionFloat* ActionFloat::create(float d, float from, float to, std::function<void(float)> callback) {
    auto* a = new ActionFloat;
    a->initWithDuration(d);
    a->m_from = from;
    a->m_to = to;
    a->m_callback = std::move(callback);
    return autoreleased(a);
}
// Works without the target: only the callback receives the value, and an empty callback is
// skipped.
void ActionFloat::update(float t) {
    if (m_callback) m_callback(m_from + (m_to - m_from) * t);
}
ActionFloat* ActionFloat::clone() const { return create(m_duration, m_from, m_to, m_callback); }

// --- blink, jump, targeted ----------------------------------------------------------------------

Blink* Blink::create(float d, int times) {
    auto* a = new Blink;
    a->initWithDuration(d);
    // At least one blink, as update() divides by this number.
    a->m_times = std::max(1, times);
    return autoreleased(a);
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}
void Blink::stop() {
    // The visibility must be put back before the base stop() clears m_target; otherwise stopping
    // halfway could leave the node hidden.
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}
void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each blink is hidden in its first half and visible in its second. With 2 blinks the slice is
    // 0.5, so t = 0.1 is hidden, 0.3 visible and 0.6 hidden again.
    float slice = 1.0f / static_cast<float>(m_times);
    m_target->setVisible(std::fmod(t, slice) > slice / 2);
}
Blink* Blink::clone() const { return create(m_duration, m_times); }

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy;
    a->initWithDuration(d);
    a->m_delta = delta;
    a->m_height = height;
    a->m_jumps = std::max(1, jumps);
    return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}
void JumpBy::update(float t) {
    if (!m_target) return;
    // frac is the position within the current jump, and 4 * frac * (1 - frac) is a parabola from 0
    // up to 1 and back. Example: 2 jumps of height 40 at t = 0.125 give frac 0.25 and y = 30; at t
    // = 0.25 the peak of 40 is reached.
    float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float y = t >= 1 ? 0 : m_height * 4 * frac * (1 - frac);
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 next = m_start + Vec2(m_delta.x * t, m_delta.y * t + y);
    m_target->setPosition(next);
    m_previous = next;
}
JumpBy* JumpBy::clone() const { return create(m_duration, m_delta, m_height, m_jumps); }
// Only the travel is negated; the height keeps its sign so the node still hops the same way.
JumpBy* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }

// Holds a reference to the node as well as to the action, so both outlive this object's use of
// them.
TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return nullptr;
    auto* a = new TargetedAction;
    a->initWithDuration(action->getDuration());
    target->retain();
    a->m_forcedTarget = target;
    action->retain();
    a->m_action = action;
    return autoreleased(a);
}
TargetedAction::~TargetedAction() {
    releaseAndNull(m_action);
    releaseAndNull(m_forcedTarget);
}
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets the forced target, while this action's own m_target is the node it was
    // started on.
    m_action->startWithTarget(m_forcedTarget);
    m_innerRunning = true;
}
void TargetedAction::stop() {
    // The flag keeps an inner action that already finished in progressTo() from being stopped a
    // second time.
    if (m_innerRunning) m_action->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}
void TargetedAction::update(float t) { progressTo(static_cast<double>(t) * m_duration); }
void TargetedAction::progressTo(double seconds) {
    m_elapsed = seconds;
    if (!m_innerRunning) return;
    bool reachesEnd = seconds + kActionEpsilon >= m_action->getDuration();
    m_action->progressTo(reachesEnd ? m_action->getDuration() : seconds);
    // The flag is tested again because the inner action may have stopped this one during
    // progressTo().
    if (reachesEnd && m_innerRunning) {
        m_action->stop();
        m_innerRunning = false;
    }
}
// The copy has its own inner action but acts on the same node.
TargetedAction* TargetedAction::clone() const { return create(m_forcedTarget, m_action->clone()); }

// --- sequence ----------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence;
    s->m_actions = retainedList(actions);
    // m_ends holds each child's finishing time from the start of the sequence: durations 1, 0 and
    // 2 give 1, 1 and 3. The sum is kept in double to limit rounding drift.
    double end = 0;
    for (FiniteTimeAction* a : s->m_actions) {
        end += a->getDuration();
        s->m_ends.push_back(end);
    }
    s->initWithDuration(static_cast<float>(end));
    return autoreleased(s);
}

Sequence::~Sequence() { releaseList(m_actions); }

// No child is started here. Each one starts when its turn comes, so it reads the node as the
// earlier children left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) { progressTo(static_cast<double>(t) * m_duration); }

// Runs through as many children as the time covers, so one long frame skips none. Example: with
// durations 1 and 2 and seconds = 1.5, the first child is taken to 1 and stopped, then the second
// starts and gets 0.5. Finished children are not revisited if the time later goes back.
void Sequence::progressTo(double seconds) {
    m_elapsed = seconds;
    // A child (a callback) may stop this sequence; the ActionManager keeps the running action
    // tree alive while it steps it, so only m_target needs checking.
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* a = m_actions[m_current];
        double start = m_ends[m_current] - a->getDuration();
        if (!m_currentStarted) {
            if (seconds + kActionEpsilon < start) break;
            a->startWithTarget(m_target);
            m_currentStarted = true;
        }
        bool reachesEnd = seconds + kActionEpsilon >= m_ends[m_current];
        // A finishing child gets exactly its duration, so its last update lands on the end value;
        // the surplus goes to the next child.
        a->progressTo(reachesEnd ? a->getDuration() : seconds - start);
        if (!m_target || !reachesEnd) break;  // stopped from inside, or still running
        a->stop();
        m_currentStarted = false;
        ++m_current;
    }
}

Sequence* Sequence::clone() const { return create(clonedList(m_actions)); }

// Children are reversed one by one and in opposite order. A single child without a reverse, such
// as Place, makes the whole result nullptr.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> list;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        list.push_back(r);
    }
    return create(list);
}

// --- spawn -------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn;
    s->m_actions = retainedList(actions);
    float longest = 0;
    // The longest child sets the length; an empty list gives 0.
    for (FiniteTimeAction* a : s->m_actions) longest = std::max(longest, a->getDuration());
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() { releaseList(m_actions); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Reset before the children start, because stop() reads these flags.
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* a : m_actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    // Marking all as finished makes a second stop() leave the children alone.
    m_finished.assign(m_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) { progressTo(static_cast<double>(t) * m_duration); }

// All children get the same seconds, each capped at its own duration. Example: with durations 1
// and 3 at 1.5, the first is taken to 1 and stopped while the second gets 1.5.
void Spawn::progressTo(double seconds) {
    m_elapsed = seconds;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        bool reachesEnd = seconds + kActionEpsilon >= a->getDuration();
        a->progressTo(reachesEnd ? a->getDuration() : seconds);
        // If the child stopped the spawn from inside, stop() has already dealt with it, and it
        // must not be stopped again.
        if (reachesEnd && m_target && !m_finished[i]) {
            a->stop();
            m_finished[i] = true;
        }
    }
}

Spawn* Spawn::clone() const { return create(clonedList(m_actions)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : m_actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        list.push_back(r);
    }
    return create(list);
}

// --- repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat;
    action->retain();
    r->m_inner = action;
    r->m_times = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleased(r);
}

Repeat::~Repeat() { releaseAndNull(m_inner); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_run = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { progressTo(static_cast<double>(t) * m_duration); }

// Completes every run that fits into the time and carries the rest on. Example: a 2-second action
// repeated 3 times and taken straight to 4.5 finishes two runs, then starts the third at 0.5. An
// inner action of zero length does all its runs in one call, bounded by m_times.
void Repeat::progressTo(double seconds) {
    m_elapsed = seconds;
    double d = m_inner->getDuration();
    while (m_run < m_times && m_target) {
        if (!m_innerRunning) {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
        double local = seconds - d * m_run;
        bool reachesEnd = local + kActionEpsilon >= d;
        m_inner->progressTo(reachesEnd ? d : local);
        if (!m_target || !reachesEnd) break;
        m_inner->stop();
        m_innerRunning = false;
        ++m_run;
    }
}

Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever;
    action->retain();
    r->m_inner = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() { releaseAndNull(m_inner); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// Steps the inner action by the raw frame time and restarts it as long as it is done, passing on
// the time it overshot.
void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // A bounded number of restarts per frame, so an action of zero length cannot spin forever.
    // A zero-length inner action runs once per frame.
    for (int guard = 0; guard < 1000 && m_target && m_inner->isDone(); ++guard) {
        // Must be read before the restart, which sets the elapsed time back to 0. Example: a
        // 1-second action at 0.9 stepped by 0.25 reaches 1.15, so the next run begins at 0.15. A
        // leftover longer than a full run is used up by further rounds of the loop.
        double leftover = std::max(0.0, m_inner->getElapsed() - m_inner->getDuration());
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        if (m_inner->getDuration() <= 0) break;
        // Also at zero leftover, so what starts the next run happens in this frame, as in Repeat.
        m_inner->progressTo(leftover);
    }
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace gx
