/*
 * Paints the switch from a single number, knob_, which setOn() animates between 0 and 1; the
 * knob's place and the track's colour both derive from it and so move together. on_ changes at
 * once, ahead of the animation, so isOn() is already right while the knob still travels.
 */
#include "ui/design/Toggle.h"

#include "ui/design/Motion.h"
#include "ui/design/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvra {

Toggle::Toggle(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString());
}

void Toggle::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    // Starting from the present knob position lets a change made halfway through an animation turn
    // round without a jump.
    const double from = knob_, to = on ? 1.0 : 0.0;
    Motion::ease(this, 0.18, QEasingCurve::InOutQuad, [this, from, to](double t) {
        knob_ = from + (to - from) * t;
        update();
    });
    update();
}

void Toggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor off = Theme::white(0.22), on = Theme::hex("#30D158");
    // Each channel is interpolated, alpha included: halfway, red is 255 + (48 − 255) × 0.5, cut to
    // 151.
    QColor fill(int(off.red() + (on.red() - off.red()) * knob_), int(off.green() + (on.green() - off.green()) * knob_),
                int(off.blue() + (on.blue() - off.blue()) * knob_), int(off.alpha() + (on.alpha() - off.alpha()) * knob_));
    if (!isEnabled())
        p.setOpacity(0.4);
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(capsule, fill);
    const qreal d = track.height() - 4;
    // At 38 × 22 the track is 37 × 21 and the knob 17 wide, which leaves 37 − 4 − 17 = 16 pixels
    // of travel.
    const QRectF knobRect(track.left() + 2 + (track.width() - 4 - d) * knob_, track.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::black(0.25));
    p.drawEllipse(knobRect.translated(0, 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(knobRect);
    if (Theme::showsFocusRing(this))
        Theme::paintFocusRing(p, capsule);
}

} // namespace kelvra
