#pragma once
// Animation timing shared by the controls: springs, the ease curves, the global switch that
// turns every animation off (tests and screenshots need still pictures), and the reduced-
// motion preference.

#include <QObject>
#include <QVariantAnimation>

#include <functional>

namespace kelvra::Motion {

// False turns every animation into an instant jump to its end value. Starts true unless
// the environment variable KELVRA_NO_ANIMATIONS is set.
bool enabled();
void setEnabled(bool on);

// The desktop's reduced-motion preference. Linux desktops have no common setting for it;
// KELVRA_REDUCE_MOTION set in the environment turns it on, and tests can set it.
bool reduceMotion();
void setReduceMotion(bool on);

// A damped spring described like the platform's springs: response (seconds for one
// undamped period) and damping fraction (1 = critically damped).
struct Spring {
    double response = 0.5;
    double damping = 0.825;
    // Position from 0 (start) towards 1 (target) after `seconds`; may overshoot 1.
    double at(double seconds) const;
    // Time after which the spring is within 0.1 % of its target for good.
    double settleSeconds() const;
};

// Runs `step` with progress values from 0 to 1 (a spring may overshoot) over time on an
// animation owned by `owner`, after `delaySeconds`. With animations off `step(1)` runs at
// once and nothing is returned. The returned animation deletes itself when it ends. `step`
// receives the end value 1 exactly once (at the end) and nothing after it, so it may tear
// down what it animates then; a stopped animation never reaches it.
QVariantAnimation* spring(QObject* owner, Spring spring, double delaySeconds,
                          std::function<void(double)> step);
// The same with a plain easing curve over `seconds`.
QVariantAnimation* ease(QObject* owner, double seconds, QEasingCurve curve,
                        std::function<void(double)> step);

} // namespace kelvra::Motion
