/*
 * The picture comes from the clock at paint time: the timer only asks for repaints and
 * paintEvent() reads spinnerTurn() afresh, so a late tick skips a step instead of slowing the
 * rotation.
 */
#include "ui/design/Spinner.h"

#include "ui/design/Motion.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>

namespace kelvra {

void paintSpinner(QPainter& p, const QRectF& rect, qreal turn, const QColor& color)
{
    constexpr int spokes = 12;
    const qreal side = std::min(rect.width(), rect.height());
    // A turn of 0.5 gives floor(6.0), spoke 6; the modulo brings a full turn of 1.0 back from 12
    // to spoke 0.
    const int lead = int(std::floor(turn * spokes)) % spokes;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.center());
    QPen pen(color, std::max<qreal>(1.5, side / 11), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is brightest; the ones behind it fade out.
        const int behind = (lead - i + spokes) % spokes;
        QColor c = color;
        // The leading spoke keeps the colour's own alpha; the one 11 steps behind gets 1 − 0.75, a
        // quarter of it.
        c.setAlphaF(color.alphaF() * (1.0 - 0.75 * behind / (spokes - 1)));
        pen.setColor(c);
        p.setPen(pen);
        // Taking off a quarter turn puts spoke 0 at twelve o'clock; y grows downwards, so higher
        // spokes follow clockwise.
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(dir * side * 0.25, dir * side * 0.45);
    }
    p.restore();
}

qreal spinnerTurn()
{
    if (!Motion::enabled())
        return 0;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return std::fmod(clock.elapsed() / 1000.0, 1.0);
}

Spinner::Spinner(int side, QWidget* parent) : QWidget(parent), side_(side)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(side, side);
    tick_.setInterval(1000 / 12);
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintSpinner(p, rect(), spinnerTurn(), palette().color(QPalette::WindowText));
}

void Spinner::showEvent(QShowEvent*)
{
    if (Motion::enabled())
        tick_.start();
}

void Spinner::hideEvent(QHideEvent*)
{
    tick_.stop();
}

} // namespace kelvra
