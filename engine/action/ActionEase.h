// Easing wrappers: each runs an inner timed action with its progress reshaped by a curve.
// Every curve maps 0 to 0 and 1 to 1.
#pragma once

#include "engine/action/Action.h"

namespace gx {

// The curves, usable on their own.
namespace ease {
// Declares the easing curves as free functions and the wrapper actions built on them. A wrapper is
// itself an ActionInterval, so it can stand wherever a plain timed action could, including inside
// another wrapper. ActionEase does the shared work of holding and driving the inner action; the
// concrete classes supply ease() and the copies made by clone() and reverse(). The rate and period
// wrappers also carry their parameter into those copies.
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
// The period is the length of one oscillation in units of progress, so 0.3 fits a little over
// three swings. It must not be zero, as the curve divides by it.
float elasticOut(float t, float period = 0.3f);
float elasticIn(float t, float period = 0.3f);
float exponentialOut(float t);
float quadInOut(float t);
}  // namespace ease

// Starting, stopping and updating use m_inner unchecked, so initWithAction() must have succeeded
// before.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner; }
    // The curve applied to the progress.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    // A counted reference, released in the destructor.
    ActionInterval* m_inner = nullptr;
};

// reverse() returns the base type because the opposite curve may be a different class.
#define GX_DECLARE_EASE(NAME, REVERSE)               \
    class NAME : public ActionEase {                 \
    public:                                          \
        static NAME* create(ActionInterval* action); \
        float ease(float t) const override;          \
        NAME* clone() const override;                \
        ActionEase* reverse() const override;        \
    };
GX_DECLARE_EASE(EaseBounceOut, EaseBounceIn)
GX_DECLARE_EASE(EaseBounceIn, EaseBounceOut)
GX_DECLARE_EASE(EaseBounceInOut, EaseBounceInOut)
GX_DECLARE_EASE(EaseSineIn, EaseSineOut)
GX_DECLARE_EASE(EaseSineOut, EaseSineIn)
GX_DECLARE_EASE(EaseSineInOut, EaseSineInOut)
GX_DECLARE_EASE(EaseBackIn, EaseBackOut)
GX_DECLARE_EASE(EaseBackOut, EaseBackIn)
GX_DECLARE_EASE(EaseExponentialOut, EaseExponentialOut)
GX_DECLARE_EASE(EaseQuadraticActionInOut, EaseQuadraticActionInOut)
#undef GX_DECLARE_EASE

// Curves with a parameter.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    // Overwritten by create() with the caller's rate. EaseIn and EaseInOut use it as the exponent,
    // EaseOut uses 1 / m_rate.
    float m_rate = 2;
};

#define GX_DECLARE_RATE_EASE(NAME)                               \
    class NAME : public EaseRateAction {                         \
    public:                                                      \
        static NAME* create(ActionInterval* action, float rate); \
        float ease(float t) const override;                      \
        NAME* clone() const override;                            \
        ActionEase* reverse() const override;                    \
    };
GX_DECLARE_RATE_EASE(EaseIn)
GX_DECLARE_RATE_EASE(EaseOut)
GX_DECLARE_RATE_EASE(EaseInOut)
#undef GX_DECLARE_RATE_EASE

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float m_period = 0.3f;
};

class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float m_period = 0.3f;
};

}  // namespace gx
