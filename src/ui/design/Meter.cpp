/*
 * Draws a value as a filled capsule on a translucent track and mirrors it as a percentage in the
 * accessible description.
 */
#include "ui/design/Meter.h"

#include "ui/design/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

Meter::Meter(double value, bool warns, QWidget* parent) : QWidget(parent), value_(value), warns_(warns)
{
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleDescription(valueText());
}

void Meter::setValue(double value)
{
    if (value == value_)
        return;
    value_ = value;
    setAccessibleDescription(valueText());
    update();
}

void Meter::setWarns(bool warns)
{
    if (warns == warns_)
        return;
    warns_ = warns;
    update();
}

// Values from 1 up fill the bar and negative ones count as 0. The fill is at least 4 wide: at
// width 100, 0.5 gives 50 but 0.01 gives 4.
double Meter::fillWidth(double width) const
{
    const double w = value_ < 1 ? width * std::max(value_, 0.0) : width;
    return std::max(w, 4.0);
}

// The limit is strict: exactly 0.9 stays white.
QColor Meter::fillColor() const
{
    return warns_ && value_ > 0.9 ? Theme::hex("#FFB27A") : QColor(Qt::white);
}

// Not clamped like the fill: 1.5 reads "150%".
QString Meter::valueText() const
{
    return QString::number(static_cast<long long>(std::trunc(value_ * 100))) + u'%';
}

void Meter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    const qreal rad = r.height() / 2;
    p.setBrush(Theme::white(0.2));
    p.drawRoundedRect(r, rad, rad);
    p.setBrush(fillColor());
    p.drawRoundedRect(QRectF(r.left(), r.top(), fillWidth(r.width()), r.height()), rad, rad);
}

} // namespace kelvra
