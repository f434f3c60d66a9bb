/*
 * Turns elapsed time into progress values and hands them to a caller's step function. spring()
 * converts a damped spring into a play time and a position curve, ease() lets an easing curve
 * through unchanged, and both end in run(), which handles the delay, the signals and the final
 * value. The switches are function-local statics; run() reads the enabled one when called, so a
 * later change leaves running animations alone. Reduced motion is not consulted here.
 */
#include "ui/design/Motion.h"

#include <QTimer>

#include <cmath>
#include <memory>

namespace kelvra::Motion {

namespace {
bool& enabledFlag()
{
    // Read from the environment once, at the first call. Being set at all counts, whatever the
    // value.
    static bool on = !qEnvironmentVariableIsSet("KELVRA_NO_ANIMATIONS");
    return on;
}
bool& reduceFlag()
{
    static bool on = qEnvironmentVariableIsSet("KELVRA_REDUCE_MOTION");
    return on;
}
} // namespace

bool enabled() { return enabledFlag(); }
void setEnabled(bool on) { enabledFlag() = on; }
bool reduceMotion() { return reduceFlag(); }
void setReduceMotion(bool on) { reduceFlag() = on; }

double Spring::at(double t) const
{
    if (t <= 0)
        return 0;
    const double omega = 2 * M_PI / response;
    const double zeta = damping;
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t)
                       * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
    }
    // Critically (or over-) damped: treat as critical.
    return 1 - std::exp(-omega * t) * (1 + omega * t);
}

double Spring::settleSeconds() const
{
    const double omega = 2 * M_PI / response;
    // Solves exp(-decay * t) = 0.001 for t. With the defaults 0.5 and 0.825, omega is about 12.57
    // and decay 10.37, so 6.908 / 10.37 gives roughly 0.67 s.
    const double decay = std::min(damping, 1.0) * omega;
    return std::log(1000.0) / decay;
}

namespace {
QVariantAnimation* run(QObject* owner, int ms, double delaySeconds, QEasingCurve curve,
                       std::function<double(double)> map, std::function<void(double)> step)
{
    if (!enabled()) {
        step(1.0);
        return nullptr;
    }
    auto* anim = new QVariantAnimation(owner);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(std::max(ms, 1));
    anim->setEasingCurve(curve);
    // The end is delivered once, by finished(): the animation also reports its last value
    // through valueChanged(), and a step that tears down at t = 1 must not run twice.
    auto ended = std::make_shared<bool>(false);
    // A spring's mapped value at full duration is only close to 1, so that tick is skipped and
    // finished() sends the exact 1.0.
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner, [anim, map, step, ended](const QVariant& v) {
        if (!*ended && anim->currentTime() < anim->duration())
            step(map(v.toDouble()));
    });
    QObject::connect(anim, &QVariantAnimation::finished, owner, [step, ended] {
        if (*ended)
            return;
        *ended = true;
        step(1.0);
    });
    const int delayMs = int(std::lround(delaySeconds * 1000));
    // With anim as the timer's context, destroying the owner during the delay also drops the
    // pending start.
    if (delayMs > 0)
        QTimer::singleShot(delayMs, anim, [anim] { anim->start(QAbstractAnimation::DeleteWhenStopped); });
    else
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    return anim;
}
} // namespace

QVariantAnimation* spring(QObject* owner, Spring s, double delaySeconds,
                          std::function<void(double)> step)
{
    const double total = s.settleSeconds();
    return run(owner, int(total * 1000), delaySeconds, QEasingCurve::Linear,
               [s, total](double p) { return s.at(p * total); }, std::move(step));
}

QVariantAnimation* ease(QObject* owner, double seconds, QEasingCurve curve,
                        std::function<void(double)> step)
{
    return run(owner, int(seconds * 1000), 0, curve, [](double p) { return p; }, std::move(step));
}

} // namespace kelvra::Motion
