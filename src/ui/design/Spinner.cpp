#include "ui/design/Spinner.h"

#include "ui/design/Motion.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kelvra {

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Đang chạy"));
}

void Spinner::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!Motion::enabled() || Motion::reduceMotion() || anim_)
        return;
    anim_ = new QVariantAnimation(this);
    anim_->setStartValue(0.0);
    anim_->setEndValue(1.0);
    anim_->setDuration(900);
    anim_->setLoopCount(-1);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        turn_ = v.toDouble();
        update();
    });
    anim_->start();
}

void Spinner::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    delete anim_;
    anim_ = nullptr;
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawArc(r, int(-turn_ * 360 * 16), 270 * 16);
}

} // namespace kelvra
