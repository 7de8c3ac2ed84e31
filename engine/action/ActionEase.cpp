// Easing curves and the wrappers that apply them to timed actions.
// The curves follow the usual easing formulas; wrappers reverse into their mirrored curve.
#include "engine/action/ActionEase.h"

#include <cmath>
#include <numbers>

namespace gx {

namespace ease {
namespace {
// Computes easing curves and feeds them to wrapped actions. The functions in the ease namespace
// map a progress value to a reshaped one and hold no state. ActionEase keeps a retained inner
// action, starts and stops it alongside itself, and on each update passes ease(t) to the inner
// update. The two macros generate the concrete wrappers, so a wrapper comes down to a curve, its
// counterpart for reverse() and, in the second macro, one parameter.
constexpr float kPi = std::numbers::pi_v<float>;
// With this value backIn dips to about -0.1 near t = 0.42, and backOut rises to about 1.1.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

// Four parabolas joined end to end; 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75. Example: t = 0.5 falls in the second, shifts to about -0.045 and gives 0.765625.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) { return t < 0.5f ? bounceIn(t * 2) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f; }
float in(float t, float rate) { return std::pow(t, rate); }
// The reciprocal exponent makes this the inverse of in(): with rate 2, in(0.5) is 0.25 and
// out(0.25) is 0.5.
float out(float t, float rate) { return std::pow(t, 1 / rate); }
// Two half-size power curves meeting at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}
float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
// Without the test the curve would stop at 1 - 2^-10, about 0.999, short of the end value.
float exponentialOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float quadInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
}
}  // namespace ease

ActionEase::~ActionEase() { releaseAndNull(m_inner); }

// Reads the inner duration once, here; the retain is balanced in the destructor.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    m_inner = action;
    setDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// Calls the inner update directly, so a plain inner action's own elapsed time does not advance,
// and curves such as backOut hand it values beyond 1.
void ActionEase::update(float t) { m_inner->update(ease(t)); }

// clone() copies the inner action too, so two copies share no running state. reverse() has to turn
// both halves round, the inner action and the curve, and gives nullptr if the inner action has no
// reverse.
#define GX_DEFINE_EASE(NAME, REVERSE, CURVE)                       \
    NAME* NAME::create(ActionInterval* action) {                   \
        if (!action) return nullptr;                               \
        auto* e = new NAME;                                        \
        e->initWithAction(action);                                 \
        return autoreleased(e);                                    \
    }                                                              \
    float NAME::ease(float t) const { return CURVE; }              \
    NAME* NAME::clone() const { return create(m_inner->clone()); } \
    ActionEase* NAME::reverse() const {                            \
        ActionInterval* r = m_inner->reverse();                    \
        return r ? REVERSE::create(r) : nullptr;                   \
    }
GX_DEFINE_EASE(EaseBounceOut, EaseBounceIn, ease::bounceOut(t))
GX_DEFINE_EASE(EaseBounceIn, EaseBounceOut, ease::bounceIn(t))
GX_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, ease::bounceInOut(t))
GX_DEFINE_EASE(EaseSineIn, EaseSineOut, ease::sineIn(t))
GX_DEFINE_EASE(EaseSineOut, EaseSineIn, ease::sineOut(t))
GX_DEFINE_EASE(EaseSineInOut, EaseSineInOut, ease::sineInOut(t))
GX_DEFINE_EASE(EaseBackIn, EaseBackOut, ease::backIn(t))
GX_DEFINE_EASE(EaseBackOut, EaseBackIn, ease::backOut(t))
GX_DEFINE_EASE(EaseExponentialOut, EaseExponentialOut, ease::exponentialOut(t))
GX_DEFINE_EASE(EaseQuadraticActionInOut, EaseQuadraticActionInOut, ease::quadInOut(t))
#undef GX_DEFINE_EASE

// Curves with one parameter: the rate of the power curves, the period of the elastic ones.
#define GX_DEFINE_PARAM_EASE(NAME, REVERSE, PARAM, CURVE)                 \
    NAME* NAME::create(ActionInterval* action, float value) {             \
        if (!action) return nullptr;                                      \
        auto* e = new NAME;                                               \
        e->initWithAction(action);                                        \
        e->PARAM = value;                                                 \
        return autoreleased(e);                                           \
    }                                                                     \
    float NAME::ease(float t) const { return CURVE; }                     \
    NAME* NAME::clone() const { return create(m_inner->clone(), PARAM); } \
    ActionEase* NAME::reverse() const {                                   \
        ActionInterval* r = m_inner->reverse();                           \
        return r ? REVERSE::create(r, PARAM) : nullptr;                   \
    }
GX_DEFINE_PARAM_EASE(EaseIn, EaseOut, m_rate, ease::in(t, m_rate))
GX_DEFINE_PARAM_EASE(EaseOut, EaseIn, m_rate, ease::out(t, m_rate))
GX_DEFINE_PARAM_EASE(EaseInOut, EaseInOut, m_rate, ease::inOut(t, m_rate))
GX_DEFINE_PARAM_EASE(EaseElasticOut, EaseElasticIn, m_period, ease::elasticOut(t, m_period))
GX_DEFINE_PARAM_EASE(EaseElasticIn, EaseElasticOut, m_period, ease::elasticIn(t, m_period))
#undef GX_DEFINE_PARAM_EASE

}  // namespace gx
